// A texture rectangle is clear only where no bilinear read at a point of it,
// the texture repeating, can mix in a texel holding alpha.
#include "render/texel_cover.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 32;

// RGBA texels of kSide square, row 0 at t = 0: clear but for the texels
// listed, which hold alpha 1.
std::vector<std::uint8_t> Texels(std::initializer_list<std::pair<int, int>> shown) {
    std::vector<std::uint8_t> texels(kSide * kSide * 4, 255);
    for (std::size_t i = 3; i < texels.size(); i += 4) texels[i] = 0;
    for (auto [x, y] : shown) texels[static_cast<std::size_t>((y * kSide + x) * 4 + 3)] = 1;
    return texels;
}

} // namespace

TEST(TexelCoverTest, ARectangleIsClearWhereNoReadReachesATexelHoldingAlpha) {
    // One texel at column 8, row 8 (its middle at 8.5 / 32), one on the
    // left edge at row 20, read across the repeat from the right edge.
    const std::vector<std::uint8_t> texels = Texels({{8, 8}, {0, 20}});
    TexelCover cover;
    cover.Build(texels.data(), kSide, kSide, 4);
    ASSERT_TRUE(cover.Known());
    const float texel = 1.0f / kSide;
    const struct {
        const char* what;
        Vec2 uvMin, uvMax;
        bool clear;
    } cases[] = {
        {"far from both", {12 * texel, 0}, {30 * texel, 16 * texel}, true},
        {"its own cell", {8 * texel, 8 * texel}, {9 * texel, 9 * texel}, false},
        {"a texel beside it, which reads it", {10 * texel, 8 * texel}, {11 * texel, 9 * texel}, false},
        {"turned over", {11 * texel, 9 * texel}, {10 * texel, 8 * texel}, false},
        {"a texel and a half off, within the margin for rounding", {10.2f * texel, 0}, {12 * texel, 16 * texel}, false},
        {"two texels off, out of reach", {11 * texel, 0}, {12 * texel, 16 * texel}, true},
        {"the right edge, across the repeat", {31 * texel, 20 * texel}, {1.0f, 21 * texel}, false},
        {"the top edge, across the repeat to row 0", {0, 31 * texel}, {8 * texel, 1.0f}, true},
        {"a repeat away", {1 + 8 * texel, 8 * texel}, {1 + 9 * texel, 9 * texel}, false},
        {"far away", {1.0e9f, 0}, {1.0e9f, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(cover.ClearWithin(c.uvMin, c.uvMax), c.clear) << c.what;
}

TEST(TexelCoverTest, ATextureWithoutACoverIsNeverClear) {
    const std::vector<std::uint8_t> clear = Texels({});
    TexelCover cover;
    EXPECT_FALSE(cover.ClearWithin({0, 0}, {0.5f, 0.5f})); // nothing built
    cover.Build(clear.data(), kSide, kSide, 4);
    EXPECT_TRUE(cover.ClearWithin({0, 0}, {1, 1}));
    cover.Build(clear.data(), kSide, kSide, 3); // no alpha: every texel shows
    EXPECT_FALSE(cover.Known());
    EXPECT_FALSE(cover.ClearWithin({0, 0}, {0.5f, 0.5f}));
    cover.Build(clear.data(), kSide, kSide, 4);
    cover.Forget();
    EXPECT_FALSE(cover.ClearWithin({0, 0}, {0.5f, 0.5f}));
}
