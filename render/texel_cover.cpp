#include "render/texel_cover.h"

#include <algorithm>
#include <cmath>

namespace {

// The texels a read between low and high (texture coordinates, low first)
// can mix along one side of size texels: first to last, unwrapped.
void ReadSpan(float low, float high, int size, long& first, long& last) {
    const double reach = static_cast<double>(TexelCover::kReadReach) - 0.5;
    first = static_cast<long>(std::floor(static_cast<double>(low) * size - 0.5 - reach));
    last = static_cast<long>(std::floor(static_cast<double>(high) * size - 0.5 + reach)) + 1;
}

} // namespace

void TexelCover::Build(const std::uint8_t* texels, int width, int height, int channels) {
    Forget();
    if (!texels || width <= 0 || height <= 0 || channels != 4) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    m_shown.resize(count);
    for (std::size_t i = 0; i < count; ++i) m_shown[i] = texels[4 * i + 3] != 0 ? 1 : 0;
    m_width = width;
    m_height = height;
}

void TexelCover::Forget() {
    m_width = m_height = 0;
    m_shown.clear();
}

bool TexelCover::ClearWithin(const Vec2& uvMin, const Vec2& uvMax) const {
    if (!Known()) return false;
    const float s0 = std::min(uvMin.x, uvMax.x), s1 = std::max(uvMin.x, uvMax.x);
    const float t0 = std::min(uvMin.y, uvMax.y), t1 = std::max(uvMin.y, uvMax.y);
    // Far outside the texture (or no number) the rectangle is never clear.
    constexpr float kFar = 1.0e6f;
    if (!(s0 > -kFar && s1 < kFar && t0 > -kFar && t1 < kFar)) return false;
    long firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    ReadSpan(s0, s1, m_width, firstColumn, lastColumn);
    ReadSpan(t0, t1, m_height, firstRow, lastRow);
    // A span as long as the side reads every texel of it.
    lastColumn = std::min(lastColumn, firstColumn + m_width - 1);
    lastRow = std::min(lastRow, firstRow + m_height - 1);
    for (long row = firstRow; row <= lastRow; ++row) {
        const long y = ((row % m_height) + m_height) % m_height;
        for (long column = firstColumn; column <= lastColumn; ++column) {
            const long x = ((column % m_width) + m_width) % m_width;
            if (m_shown[static_cast<std::size_t>(y * m_width + x)]) return false;
        }
    }
    return true;
}
