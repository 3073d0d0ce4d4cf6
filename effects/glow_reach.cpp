#include "effects/internal/glow_reach.h"

#include <algorithm>
#include <cmath>

void DustAlphaProfile::Build(const std::uint8_t* alpha, int width, int height) {
    m_built = false;
    if (!alpha || width <= 0 || height <= 0) return;
    m_farthest.fill(-1.0f);
    const float halfW = 0.5f * static_cast<float>(width), halfH = 0.5f * static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - halfW) / halfW;
            const float dy = (static_cast<float>(y) + 0.5f - halfH) / halfH;
            float& farthest = m_farthest[alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)]];
            farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
        }
    }
    // Of that alpha or more.
    for (int a = 254; a >= 0; --a) m_farthest[a] = std::max(m_farthest[a], m_farthest[a + 1]);
    // The four texels a bilinear read mixes lie within a texel's diagonal of
    // the point read (1.42 texels); 1.5 for the rounding of where it reads.
    m_filterReach = 3.0f / static_cast<float>(std::min(width, height));
    m_built = true;
}

float DustAlphaProfile::Reach(float layerAlpha) const {
    if (!(layerAlpha > 0.0f)) return 0.0f;
    // A mix of texels below `least` times the layer's alpha stays under half
    // of 1/255, a hundredth to spare for the sums in floating point.
    const float least = std::floor(0.99f * 0.5f / std::min(layerAlpha, 1.0f));
    if (least > 255.0f) return 0.0f;
    const float farthest = m_farthest[static_cast<std::size_t>(least)];
    return farthest < 0.0f ? 0.0f : farthest + m_filterReach;
}
