#include "render/key_track.h"
#include "render/render_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

Vec3 At(CVec3Track& track, float clock) {
    track.clock = clock;
    return track.Evaluate();
}

void ExpectAllFinite(const CVec3Track& track) {
    for (const Vec3& t : track.tangents) {
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
    }
}

} // namespace

TEST(Vec3Track, HermiteBetweenKeysAndHeldAtTheEnds) {
    CVec3Track track;
    EXPECT_EQ(At(track, 1.0f), (Vec3{0, 0, 0}));
    ASSERT_TRUE(track.AddKey({0, 0, 0}, 0.0f));
    EXPECT_EQ(At(track, 5.0f), (Vec3{0, 0, 0}));
    ASSERT_TRUE(track.AddKey({8, 0, 4}, 1.0f));
    // Both tangents are (q - p) / 2; at s = 0.25 the basis is
    // h00 = 0.84375, h01 = 0.15625, h10 = 0.140625, h11 = -0.046875.
    EXPECT_EQ(track.tangents[0], (Vec3{4, 0, 2}));
    EXPECT_EQ(track.tangents[1], (Vec3{4, 0, 2}));
    const Vec3 v = At(track, 0.25f);
    EXPECT_FLOAT_EQ(v.x, 0.15625f * 8 + (0.140625f - 0.046875f) * 4);
    EXPECT_FLOAT_EQ(v.z, 0.15625f * 4 + (0.140625f - 0.046875f) * 2);
    EXPECT_EQ(At(track, 0.5f), (Vec3{4, 0, 2}));
    EXPECT_EQ(At(track, -1.0f), (Vec3{0, 0, 0}));
    EXPECT_EQ(At(track, 1.0f), (Vec3{8, 0, 4}));
    EXPECT_EQ(At(track, 9.0f), (Vec3{8, 0, 4}));

    // Inner keys carry the mean of the slopes on both sides; the ends half
    // the slope of their one interval.
    ASSERT_TRUE(track.AddKey({8, 0, 4}, 3.0f));
    EXPECT_EQ(track.tangents[0], (Vec3{4, 0, 2}));
    EXPECT_EQ(track.tangents[1], (Vec3{4, 0, 2}));
    EXPECT_EQ(track.tangents[2], (Vec3{0, 0, 0}));
    const Vec3 mid = At(track, 2.0f); // h10 = 0.125 of tangent[1] past the key
    EXPECT_FLOAT_EQ(mid.x, 8 + 0.125f * 4);

    track.Clear();
    EXPECT_EQ(track.clock, 0.0f);
    EXPECT_TRUE(track.values.empty() && track.tangents.empty() && track.times.empty());
    EXPECT_EQ(At(track, 0.5f), (Vec3{0, 0, 0}));
}

TEST(Vec3Track, KeysOutOfOrderAreRefusedAndRepeatedTimesStayFinite) {
    CVec3Track track;
    ASSERT_TRUE(track.AddKey({1, 1, 1}, 1.0f));
    ASSERT_TRUE(track.AddKey({2, 2, 2}, 2.0f));
    EXPECT_FALSE(track.AddKey({3, 3, 3}, 1.5f));
    EXPECT_EQ(track.values.size(), 2u);
    EXPECT_EQ(track.tangents[1], (Vec3{0.5f, 0.5f, 0.5f}));

    // Same time as the last key: accepted, and the zero-length interval
    // counts as a flat slope.
    ASSERT_TRUE(track.AddKey({5, 5, 5}, 2.0f));
    ExpectAllFinite(track);
    EXPECT_EQ(track.tangents[2], (Vec3{0, 0, 0}));
    EXPECT_EQ(track.tangents[1], (Vec3{0.5f, 0.5f, 0.5f})); // mean of 1 and 0
    ASSERT_TRUE(track.AddKey({5, 5, 5}, 2.0f));
    ASSERT_TRUE(track.AddKey({6, 6, 6}, 4.0f));
    ExpectAllFinite(track);
    for (float c : {1.0f, 1.5f, 1.999f, 2.0f, 3.0f, 4.0f}) {
        const Vec3 v = At(track, c);
        EXPECT_TRUE(std::isfinite(v.x)) << c;
    }
    EXPECT_EQ(At(track, 2.0f), (Vec3{5, 5, 5})); // the last key of that time holds
    // A clock that is not a number holds the first value rather than reading
    // past the keys.
    EXPECT_EQ(At(track, std::nanf("")), (Vec3{1, 1, 1}));
}

TEST(Vec3Track, SaveAndLoadRoundTripAndRefuseShortRecords) {
    CVec3Track track;
    track.AddKey({1, 2, 3}, 0.0f);
    track.AddKey({4, 5, 6}, 0.5f);
    track.AddKey({7, 8, 9}, 2.0f);
    track.clock = 1.25f;
    std::stringstream bytes;
    ASSERT_TRUE(track.Save(bytes));
    const std::string saved = bytes.str();
    ASSERT_EQ(saved.size(), 4u + 3 * 28 + 4);
    EXPECT_EQ(saved.substr(0, 4), std::string("\x03\0\0\0", 4));

    CVec3Track copy;
    std::istringstream in(saved);
    ASSERT_TRUE(copy.Load(in));
    EXPECT_EQ(copy.values, track.values);
    EXPECT_EQ(copy.tangents, track.tangents);
    EXPECT_EQ(copy.times, track.times);
    EXPECT_EQ(copy.clock, 1.25f);
    EXPECT_EQ(copy.Evaluate(), track.Evaluate());

    CVec3Track kept;
    kept.AddKey({9, 9, 9}, 1.0f);
    auto refuses = [&](const std::string& record) {
        std::istringstream s(record);
        EXPECT_FALSE(kept.Load(s));
        EXPECT_EQ(kept.values.size(), 1u); // unchanged after a failed load
        EXPECT_EQ(kept.values[0], (Vec3{9, 9, 9}));
    };
    refuses(saved.substr(0, saved.size() - 1));        // clock cut short
    refuses(saved.substr(0, 4 + 28 + 10));             // inside a key
    refuses(std::string("\xFF\xFF\xFF\x7F", 4) + saved.substr(4)); // count beyond the bytes
    refuses("");
    std::string backwards = saved;                     // second key time before the first
    const float early = -1.0f;
    backwards.replace(4 + 28 + 24, 4, reinterpret_cast<const char*>(&early), 4);
    refuses(backwards);

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(track.Save(broken));
}

TEST(RenderState, DefaultsDrawAModelAsItIs) {
    const CRenderState s;
    EXPECT_FALSE(s.additive);
    EXPECT_TRUE(s.textured);
    EXPECT_EQ(s.ambientScale, 1.0f);
    EXPECT_EQ(s.diffuseScale, 1.0f);
    EXPECT_EQ(s.specularScale, 1.0f);
    EXPECT_EQ(s.emissionScale, 1.0f);
    EXPECT_EQ(s.alphaScale, 1.0f);
    EXPECT_FALSE(s.overrideAmbient || s.overrideDiffuse || s.overrideSpecular ||
                 s.overrideEmission);
    for (const ColorRGBA* c : {&s.ambientColor, &s.diffuseColor, &s.specularColor,
                               &s.emissionColor}) {
        EXPECT_EQ(c->r + c->g + c->b, 0.0f);
        EXPECT_EQ(c->a, 1.0f);
    }
    EXPECT_EQ(s.textureOverride, nullptr);
    EXPECT_EQ(s.highlightTexture, nullptr);
    for (float m : s.viewMatrix.m) EXPECT_EQ(m, 0.0f);
}
