// The light's record, weight, spot volume and icon text; no GL.
#include "scene/light.h"

#include "scene/light_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// A light for the record tests: its three flags are the opposite of a default light's, and
// neighbouring numbers differ, so a field skipped or swapped with the next one shows up in the
// bytes.
CLight DistinctLight() {
    CLight l;
    l.range = 55.5f;
    l.position = {1, 2, 3};
    l.direction = {4, 5, 6};
    l.aimAtTarget = true;
    l.isSpot = true;
    l.castsShadows = false;
    l.spotCutoff = 22.5f;
    l.spotExponent = 7;
    l.constantAttenuation = 0.5f;
    l.linearAttenuation = 0.25f;
    l.quadraticAttenuation = 0.125f;
    l.diffuse.Set(0.1f, 0.2f, 0.3f, 0.4f);
    l.ambient.Set(0.5f, 0.6f, 0.7f, 0.8f);
    l.specular.Set(0.9f, 1.0f, 1.1f, 1.2f);
    return l;
}

// Copies the bytes out instead of casting the pointer, because the floats after the two flag bytes
// start at offsets such as 30 that are not multiples of four.
float FloatAt(const std::string& bytes, std::size_t offset) {
    float f;
    std::memcpy(&f, bytes.data() + offset, 4); // the machine is little-endian too
    return f;
}

std::string Record(const CLight& l) {
    std::ostringstream out;
    // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(l.Save(out));
    return out.str();
}

void ExpectSameFields(const CLight& a, const CLight& b) {
    // Compares only what Save writes, so state such as volumeDirty needs a check of its own.
    EXPECT_EQ(Record(a), Record(b));
}

} // namespace

TEST(LightRecord, FieldsAtTheirOffsets) {
    const std::string bytes = Record(DistinctLight());
    // Fatal, since the reads below index the string at fixed offsets.
    ASSERT_EQ(bytes.size(), kLightRecordBytes);
    // The two flag bytes at 28 and 29 push the later floats to 30 and on. Of each colour only the
    // first and last component are looked up: diffuse starts at 50 and its alpha is at 50 + 3 * 4
    // = 62.
    const std::pair<std::size_t, float> floats[] = {
        {0, 55.5f}, {4, 1},  {8, 2},     {12, 3},     {16, 4},     {20, 5},     {24, 6},
        {30, 22.5f}, {34, 7}, {38, 0.5f}, {42, 0.25f}, {46, 0.125f}, {50, 0.1f}, {62, 0.4f},
        {66, 0.5f}, {78, 0.8f}, {82, 0.9f}, {94, 1.2f}};
    for (const auto& [offset, value] : floats) EXPECT_FLOAT_EQ(FloatAt(bytes, offset), value) << offset;
    EXPECT_EQ(bytes[28], 1);    // aimAtTarget
    EXPECT_EQ(bytes[29], 0x03); // spot, no shadows

    CLight defaults;
    const std::string plain = Record(defaults);
    EXPECT_EQ(plain[28], 0);
    EXPECT_EQ(plain[29], 0); // a point light casting shadows: bit 1 clear
}

TEST(LightRecord, RoundTrip) {
    const CLight original = DistinctLight();
    std::istringstream in(Record(original));
    CLight copy;
    // Cleared first, so that the true expected below can only come from Load.
    copy.volumeDirty = false;
    ASSERT_TRUE(copy.Load(in));
    ExpectSameFields(copy, original);
    EXPECT_TRUE(copy.volumeDirty); // a loaded spot must rebuild its volume
}

TEST(LightRecord, ShortRecordFailsAndChangesNothing) {
    const std::string bytes = Record(DistinctLight());
    // Tries each length short of a full record. Even a cut inside the last float must leave the
    // earlier fields at their defaults.
    for (std::size_t n = 0; n < kLightRecordBytes; ++n) {
        std::istringstream in(bytes.substr(0, n));
        CLight l;
        EXPECT_FALSE(l.Load(in)) << n;
        ExpectSameFields(l, CLight());
    }
}

TEST(LightRecord, FlagsBeyondTheTwoBitsAreIgnored) {
    // Bit 0 means spot and bit 1 means no shadows. 0xFE has bit 0 clear and bit 1 set, hence
    // neither a spot nor shadows.
    const struct {
        std::uint8_t flags;
        bool spot, shadows;
    } cases[] = {{0x00, false, true}, {0x01, true, true}, {0x02, false, false},
                 {0x03, true, false}, {0xFC, false, true}, {0xFD, true, true},
                 {0xFE, false, false}, {0xFF, true, false}};
    for (const auto& c : cases) {
        std::string bytes = Record(CLight());
        bytes[29] = static_cast<char>(c.flags);
        bytes[28] = 7; // any non-zero byte aims at the target
        std::istringstream in(bytes);
        CLight l;
        ASSERT_TRUE(l.Load(in));
        EXPECT_EQ(l.isSpot, c.spot) << int(c.flags);
        EXPECT_EQ(l.castsShadows, c.shadows) << int(c.flags);
        EXPECT_TRUE(l.aimAtTarget);
        EXPECT_EQ(static_cast<std::uint8_t>(Record(l)[29]) & 0xFC, 0); // written back clean
    }
}

TEST(LightRecord, SaveReportsAFailedStream) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(CLight().Save(out));
}

TEST(Light, InfluenceByDiffuseLightnessAndAttenuation) {
    const struct {
        const char* what;
        ColorRGBA diffuse;
        float c, l, q;
        Vec3 point;
        float radius;
        float weight;
    } cases[] = {
        {"black light", {0, 0, 0}, 1, 0, 0, {0, 0, 0}, 0, 0},
        {"white, no falloff", {1, 1, 1}, 1, 0, 0, {50, 0, 0}, 0, 1},
        {"lightness is (max + min) / 2", {1, 0.2f, 0}, 1, 0, 0, {0, 0, 0}, 0, 0.5f},
        {"alpha plays no part", {0.4f, 0.4f, 0.4f}, 2, 0, 0, {0, 0, 0}, 0, 0.2f},
        {"linear on the distance outside the radius", {1, 1, 1}, 1, 1, 0, {5, 0, 0}, 3, 0.2f},
        {"quadratic", {1, 1, 1}, 0, 0, 1, {0, 4, 0}, 0, 1.0f / 16},
        {"inside the radius floors d2 at 0.01", {1, 1, 1}, 0, 0, 1, {1, 0, 0}, 5, 100},
        {"below 0.01 is nothing", {1, 1, 1}, 0, 0, 1, {0, 0, 11}, 0, 0},
        {"no attenuation and no light is nothing", {0, 0, 0}, 0, 0, 0, {0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        CLight l;
        l.diffuse = c.diffuse;
        // Zero alpha in each case: a weight that multiplied it in would come out as 0.
        l.diffuse.a = 0.0f;
        l.constantAttenuation = c.c;
        l.linearAttenuation = c.l;
        l.quadraticAttenuation = c.q;
        // The tolerance scales with the weight, so an expected 0 must be exactly 0.
        EXPECT_NEAR(l.Influence(c.point, c.radius), c.weight, c.weight * 1e-5f) << c.what;
    }
}

// The apex is at z = 10 and the axis points down for 10 units, so the far face lies at z = 0 with
// a half width of 10.
TEST(Light, SpotVolumeAlongAnAxis) {
    CLight l;
    l.isSpot = true;
    l.position = {0, 0, 10};
    l.direction = {0, 0, -1};
    l.spotCutoff = 45;
    l.range = 10;
    l.volumeDirty = true;
    l.UpdateVolume();
    EXPECT_TRUE(l.volumeDirty); // left to the caller
    const CConvexVolume& v = l.volume;
    ASSERT_EQ(v.corners.size(), 8u);
    // d.x = 0 takes u = (1, 0, 0); v = d x u = (0, -1, 0); h = tan 45 * 10.
    const Vec3 far[4] = {{10, -10, 0}, {-10, -10, 0}, {-10, 10, 0}, {10, 10, 0}};
    EXPECT_TRUE(v.corners[4].NearlyEquals(far[0]));
    EXPECT_TRUE(v.corners[5].NearlyEquals(far[1]));
    // Corners 6 and 7 are swapped against the list above, which goes round the rim; the volume
    // stores its corners in two rows, 4-5 and 6-7.
    EXPECT_TRUE(v.corners[7].NearlyEquals(far[2]));
    EXPECT_TRUE(v.corners[6].NearlyEquals(far[3]));
    // The near corners sit this far from the apex along the edges, about 0.035 here, rather than
    // on the apex itself.
    const float nearDistance = std::cos(45 * 0.017453289f) * 10 * 0.005f;
    EXPECT_NEAR((v.corners[0] - l.position).Dot(v.corners[0] - l.position),
                nearDistance * nearDistance, 1e-6f);
    EXPECT_EQ(v.normals.size(), 6u);
    EXPECT_TRUE(PointInsidePlanes({0, 0, 5}, v));
    // At z = 4.5 the depth is 5.5 and so is the half width, which takes in 4. At z = 5 the half
    // width is 5, which leaves out x = 6 below.
    EXPECT_TRUE(PointInsidePlanes({4, 4, 4.5f}, v));
    EXPECT_FALSE(PointInsidePlanes({0, 0, 11}, v));
    EXPECT_FALSE(PointInsidePlanes({6, 0, 5}, v));
    EXPECT_NEAR(l.volumeMin.x, -10, 1e-4f);
    EXPECT_NEAR(l.volumeMax.y, 10, 1e-4f);
    EXPECT_NEAR(l.volumeMin.z, 0, 1e-4f);
    // An edge runs along (±1, ±1, -1), so only 1/√3 of its length is depth: the top is at about
    // 9.98.
    EXPECT_NEAR(l.volumeMax.z, 10 - nearDistance / std::sqrt(3.0f), 1e-4f); // the near face
}

TEST(Light, SpotAimedAtATargetOrAtItself) {
    CLight l;
    l.isSpot = true;
    l.position = {5, 5, 5};
    l.aimAtTarget = true;
    l.direction = {5, 5, 5}; // its own position: the axis becomes (1, 0, 0)
    l.range = 4;
    l.UpdateVolume();
    ASSERT_EQ(l.volume.corners.size(), 8u);
    // Position 5 plus range 4 along the fallback axis puts the far face at x = 9.
    for (int k = 4; k < 8; ++k) EXPECT_NEAR(l.volume.corners[k].x, 9, 1e-4f) << k;

    l.direction = {5, 9, 9}; // aimed along (0, 1, 1)
    l.UpdateVolume();
    const Vec3 mid = l.position + Vec3{0, 1, 1} * 1.5f;
    EXPECT_TRUE(PointInsidePlanes(mid, l.volume));
    EXPECT_FALSE(PointInsidePlanes(l.position - Vec3{0, 1, 1}, l.volume));

    // The axis is (1, 2, 3), so u is along (1, -0.5, 0), square to it since 1 - 1 + 0 = 0.
    l.direction = {6, 7, 8}; // no zero component: u = normalised (1, -dx/dy, 0)
    l.UpdateVolume();
    Vec3 d{1, 2, 3};
    d.Normalize();
    EXPECT_TRUE(PointInsidePlanes(l.position + d * 2.0f, l.volume));
    // The normals point inward, so no corner may lie behind a plane; the small allowance is for
    // corners on the plane itself.
    for (const Vec3& c : l.volume.corners)
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_GE(l.volume.normals[i].Dot(c) + l.volume.distances[i], -1e-3f);
}

TEST(Light, CutOffsWithoutAConeHaveNoVolume) {
    // A volume needs a spot, a range above 0 and a cut-off strictly between 0 and 90; NaN must
    // fail that test too.
    const struct {
        bool spot;
        float cutoff, range;
        bool volume;
    } cases[] = {{true, 30, 100, true},   {true, 89.9f, 100, true}, {true, 0, 100, false},
                 {true, 90, 100, false},  {true, 120, 100, false},  {true, 180, 100, false},
                 {true, -10, 100, false}, {true, NAN, 100, false},  {true, 30, 0, false},
                 {false, 30, 100, false}};
    for (const auto& c : cases) {
        CLight l;
        l.isSpot = c.spot;
        l.spotCutoff = c.cutoff;
        l.range = c.range;
        l.position = {1, 2, 3};
        // A leftover corner, so that an empty list afterwards shows UpdateVolume cleared it.
        l.volume.corners = {{9, 9, 9}};
        EXPECT_EQ(l.HasSpotVolume(), c.volume) << c.cutoff;
        l.UpdateVolume();
        if (c.volume) {
            EXPECT_EQ(l.volume.corners.size(), 8u);
            continue;
        }
        EXPECT_TRUE(l.volume.corners.empty()) << c.cutoff;
        EXPECT_TRUE(l.volume.normals.empty());
        // Without a volume the box shrinks to the light's position.
        EXPECT_EQ(l.volumeMin, l.position);
        EXPECT_EQ(l.volumeMax, l.position);
    }
}

TEST(Light, IconLabelTruncatesTheHeightTowardZero) {
    // Converting NaN or a float beyond int's range is undefined in C++, so the label has to deal
    // with them first: 3e9 stops at the largest int and NaN reads as 0. -0.5 must give "0",
    // without a sign.
    const std::pair<float, const char*> cases[] = {
        {-2.7f, "-2"}, {2.7f, "2"}, {-0.5f, "0"}, {0.0f, "0"}, {123.99f, "123"},
        {3e9f, "2147483647"}, {-3e9f, "-2147483648"}, {NAN, "0"}};
    for (const auto& [z, text] : cases) {
        CLight l;
        l.position.z = z;
        EXPECT_EQ(l.IconLabel(), text) << z;
    }
}
