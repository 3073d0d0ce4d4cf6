// How far a glow layer reaches in the dust sprite: no point the bilinear
// filter can read beyond a layer's reach holds enough alpha to show at the
// layer's alpha once rounded to 8 bits, for faint and bright layers, over a
// soft sprite, a hard-edged one and one with alpha to its corners; fainter
// layers reach less in the soft one; an empty sprite builds nothing.
#include "effects/internal/glow_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Sprite {
    int width, height;
    std::vector<std::uint8_t> alpha;
    // The filter's alpha at (u, v) of the sprite (0 to 1 across it), the
    // texture repeating as the game's does.
    float Read(float u, float v) const {
        const float x = u * static_cast<float>(width) - 0.5f, y = v * static_cast<float>(height) - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        auto at = [&](int i, int j) {
            i = ((i % width) + width) % width;
            j = ((j % height) + height) % height;
            return static_cast<float>(alpha[static_cast<std::size_t>(j * width + i)]);
        };
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
               (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// A disc of alpha falling from `middle` by `fall` a texel.
Sprite Disc(int width, int height, float middle, float fall) {
    Sprite s{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(width),
                                       static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(height));
            s.alpha.push_back(static_cast<std::uint8_t>(std::clamp(middle - fall * r, 0.0f, 255.0f)));
        }
    }
    return s;
}

TEST(DustAlphaProfile, NothingShowsBeyondALayersReach) {
    const Sprite sprites[] = {Disc(64, 64, 250.0f, 9.0f), Disc(64, 32, 255.0f, 40.0f), Disc(16, 16, 200.0f, 2.0f)};
    for (const Sprite& sprite : sprites) {
        const bool soft = &sprite == &sprites[0];
        DustAlphaProfile profile;
        profile.Build(sprite.alpha.data(), sprite.width, sprite.height);
        ASSERT_TRUE(profile.Built());
        float fainter = 0.0f;
        for (float layer : {0.0005f, 0.0333f, 0.03f, 0.06f, 0.45f, 1.0f}) {
            const float reach = profile.Reach(layer);
            int shown = 0;
            for (int j = 0; j <= 400; ++j) {
                for (int i = 0; i <= 400; ++i) {
                    const float u = static_cast<float>(i) / 400.0f, v = static_cast<float>(j) / 400.0f;
                    if (std::floor(layer * sprite.Read(u, v) + 0.5f) == 0.0f) continue;
                    ++shown;
                    const float r = std::hypot(2.0f * u - 1.0f, 2.0f * v - 1.0f);
                    ASSERT_LE(r, reach) << sprite.width << "x" << sprite.height << " layer " << layer;
                }
            }
            if (layer >= 0.03f) {
                EXPECT_GT(shown, 0) << "layer " << layer << " shows";
            }
            if (layer == 0.06f) fainter = reach;
            if (layer == 0.45f) {
                EXPECT_LE(fainter, reach);
                if (soft) {
                    EXPECT_LT(fainter, reach) << "a fainter layer reaches less in a soft sprite";
                }
            }
        }
        EXPECT_EQ(profile.Reach(0.0f), 0.0f);
    }
    // A layer that rounds to nothing anywhere reaches nowhere.
    const Sprite faint = Disc(8, 8, 3.0f, 0.0f);
    DustAlphaProfile profile;
    profile.Build(faint.alpha.data(), 8, 8);
    EXPECT_EQ(profile.Reach(0.06f), 0.0f);
    EXPECT_GT(profile.Reach(0.5f), 1.0f) << "alpha in the corners";

    DustAlphaProfile empty;
    empty.Build(nullptr, 0, 0);
    EXPECT_FALSE(empty.Built());
}

} // namespace
