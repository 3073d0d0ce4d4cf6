#include "render/key_track.h"
#include "render/render_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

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

// Float curves and Vec3 tracks share one implementation: every case runs on
// both, the Vec3 track with the values (a, 2a, -a), whose components must be
// exactly the float curve's results scaled the same way.
namespace {

struct Key {
    float value, time;
};

struct CurveCase {
    const char* what;
    std::vector<Key> keys;
    float clock;
    float value, slope;
};

const CurveCase kCurveCases[] = {
    {"no keys", {}, 1.0f, 0.0f, 0.0f},
    {"one key, before it", {{4, 2}}, 0.0f, 4.0f, 0.0f},
    {"one key, after it", {{4, 2}}, 9.0f, 4.0f, 0.0f},
    // Keys (0, 0) and (1, 1): both tangents 0.5.
    {"halfway", {{0, 0}, {1, 1}}, 0.5f, 0.5f, 1.25f},
    {"before the first", {{0, 0}, {1, 1}}, -1.0f, 0.0f, 0.5f},
    {"at the last", {{0, 0}, {1, 1}}, 1.0f, 1.0f, 0.5f},
    {"after the last", {{0, 0}, {1, 1}}, 2.0f, 1.0f, 0.5f},
    // Keys (0, 0), (2, 1), (2, 3): tangents 1, 1, 0; u = 0.25 in the first
    // segment, 0.5 in the second, tangents unscaled by the segment length.
    {"first segment", {{0, 0}, {2, 1}, {2, 3}}, 0.25f, 0.40625f, 2.125f},
    {"second segment", {{0, 0}, {2, 1}, {2, 3}}, 2.0f, 2.125f, -0.25f},
    {"at an inner key", {{0, 0}, {2, 1}, {2, 3}}, 1.0f, 2.0f, 1.0f},
    {"past the end", {{0, 0}, {2, 1}, {2, 3}}, 3.0f, 2.0f, 0.0f},
    // Two keys at one time, as the camera commands make them: flat, and the
    // later key of that time holds.
    {"equal times, at them", {{1, 0}, {5, 0}}, 0.0f, 5.0f, 0.0f},
    {"equal times, before", {{1, 0}, {5, 0}}, -1.0f, 1.0f, 0.0f},
    // ... and a key after them: tangents 0, 1, 1.
    {"equal times, then a segment", {{1, 0}, {5, 0}, {9, 2}}, 1.0f, 7.0f, 5.5f},
    // A segment shorter than a microsecond counts as flat.
    {"sub-microsecond segment", {{0, 0}, {1, 0.0000005f}}, 0.00000025f, 0.5f, 1.5f},
    {"sub-microsecond, then a segment", {{0, 0}, {1, 0.0000005f}, {2, 1}}, -1.0f, 0.0f, 0.0f},
};

template <typename Track>
struct CurveTraits;

template <>
struct CurveTraits<CFloatKeyCurve> {
    static float Make(float a) { return a; }
    static void Expect(float got, float want) { EXPECT_FLOAT_EQ(got, want); }
    static bool Finite(float v) { return std::isfinite(v); }
};

template <>
struct CurveTraits<CVec3Track> {
    static Vec3 Make(float a) { return {a, 2 * a, -a}; }
    static void Expect(const Vec3& got, float want) {
        EXPECT_FLOAT_EQ(got.x, want);
        EXPECT_EQ(got.y, 2 * got.x);
        EXPECT_EQ(got.z, -got.x);
    }
    static bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

template <typename Track>
class KeyTrackTest : public testing::Test {
protected:
    using Traits = CurveTraits<Track>;

    static Track Build(const std::vector<Key>& keys) {
        Track track;
        for (const Key& k : keys) EXPECT_TRUE(track.AddKey(Traits::Make(k.value), k.time));
        return track;
    }

    // Keys (1, 0), (3, 0.5), (3, 2), clock 1.25.
    static std::string SavedRecord() {
        Track track = Build({{1, 0}, {3, 0.5f}, {3, 2}});
        track.clock = 1.25f;
        std::stringstream out;
        EXPECT_TRUE(track.Save(out));
        return out.str();
    }
};

using TrackTypes = testing::Types<CFloatKeyCurve, CVec3Track>;
TYPED_TEST_SUITE(KeyTrackTest, TrackTypes);

} // namespace

TYPED_TEST(KeyTrackTest, EvaluateAndSlopeAlongTheKeys) {
    using Traits = typename TestFixture::Traits;
    for (const CurveCase& c : kCurveCases) {
        SCOPED_TRACE(c.what);
        TypeParam track = TestFixture::Build(c.keys);
        track.clock = c.clock;
        Traits::Expect(track.Evaluate(), c.value);
        Traits::Expect(track.Slope(), c.slope);
        EXPECT_EQ(track.LastKeyTime(), c.keys.empty() ? 0.0f : c.keys.back().time);
        for (const auto& t : track.tangents) EXPECT_TRUE(Traits::Finite(t));
        // Every clock across the keys gives a finite value and slope.
        for (float clock = -0.5f; clock < 3.5f; clock += 0.0625f) {
            track.clock = clock;
            EXPECT_TRUE(Traits::Finite(track.Evaluate()) && Traits::Finite(track.Slope())) << clock;
        }
    }
}

TYPED_TEST(KeyTrackTest, AddKeyRefusesAnEarlierTimeAndClearEmpties) {
    using Traits = typename TestFixture::Traits;
    TypeParam track = TestFixture::Build({{0, 0}, {2, 1}});
    EXPECT_FALSE(track.AddKey(Traits::Make(7), 0.5f));
    EXPECT_EQ(track.values.size(), 2u);
    EXPECT_EQ(track.tangents.size(), 2u);
    Traits::Expect(track.tangents[0], 1.0f); // half the slope of the one segment
    Traits::Expect(track.tangents[1], 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(track.AddKey(Traits::Make(2), inf)); // no time or value that is not finite
    EXPECT_FALSE(track.AddKey(Traits::Make(inf), 1.0f));
    EXPECT_FALSE(track.AddKey(Traits::Make(2), std::nanf("")));
    EXPECT_TRUE(track.AddKey(Traits::Make(2), 1.0f)); // equal to the last time
    Traits::Expect(track.tangents[1], 1.0f);          // mean of slopes 2 and 0
    Traits::Expect(track.tangents[2], 0.0f);
    // Keys far toward both ends of the float range a moment apart: the slope
    // is held at the largest float, so the track still saves and loads.
    const float far = 0.5f * std::numeric_limits<float>::max();
    TypeParam steep = TestFixture::Build({{far, 0}, {-far, 0.5f}});
    for (const auto& t : steep.tangents) EXPECT_TRUE(Traits::Finite(t));
    std::stringstream record;
    ASSERT_TRUE(steep.Save(record));
    TypeParam back;
    EXPECT_TRUE(back.Load(record));
    track.clock = 0.5f;
    track.Clear();
    EXPECT_TRUE(track.values.empty() && track.tangents.empty() && track.times.empty());
    EXPECT_EQ(track.clock, 0.0f);
    EXPECT_EQ(track.LastKeyTime(), 0.0f);
}

TYPED_TEST(KeyTrackTest, RecordBytesAndRoundTrip) {
    const std::string saved = TestFixture::SavedRecord();
    const std::size_t element = sizeof(TypeParam().values.front());
    const std::size_t key = 2 * element + 4;
    ASSERT_EQ(saved.size(), 4 + 3 * key + 4);
    EXPECT_EQ(saved.substr(0, 4), std::string("\x03\0\0\0", 4));
    // Key 1: value 3 (0x40400000), tangent (mean of slopes 4 and 0) 2
    // (0x40000000), time 0.5 (0x3F000000); the clock 1.25 (0x3FA00000) last.
    EXPECT_EQ(saved.substr(4 + key, 4), std::string("\0\0\x40\x40", 4));
    EXPECT_EQ(saved.substr(4 + key + element, 4), std::string("\0\0\0\x40", 4));
    EXPECT_EQ(saved.substr(4 + key + 2 * element, 4), std::string("\0\0\0\x3F", 4));
    EXPECT_EQ(saved.substr(saved.size() - 4), std::string("\0\0\xA0\x3F", 4));

    TypeParam copy;
    std::istringstream in(saved);
    ASSERT_TRUE(copy.Load(in));
    EXPECT_EQ(copy.values, TestFixture::Build({{1, 0}, {3, 0.5f}, {3, 2}}).values);
    EXPECT_EQ(copy.clock, 1.25f);
    std::stringstream again;
    ASSERT_TRUE(copy.Save(again));
    EXPECT_EQ(again.str(), saved);

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(copy.Save(broken));

    // A clock that ran off to infinity is saved as the largest float, which
    // evaluates the same and loads back.
    copy.clock = std::numeric_limits<float>::infinity();
    const auto atInfinity = copy.Evaluate();
    std::stringstream far;
    ASSERT_TRUE(copy.Save(far));
    TypeParam loaded;
    ASSERT_TRUE(loaded.Load(far));
    EXPECT_EQ(loaded.clock, std::numeric_limits<float>::max());
    EXPECT_EQ(loaded.Evaluate(), atInfinity);
}

TYPED_TEST(KeyTrackTest, HostileRecordsLeaveTheTrackUnchanged) {
    using Traits = typename TestFixture::Traits;
    const std::string saved = TestFixture::SavedRecord();
    const std::size_t key = 2 * sizeof(TypeParam().values.front()) + 4;
    auto refuses = [](const std::string& record) {
        TypeParam kept = TestFixture::Build({{9, 4}});
        kept.clock = 0.75f;
        std::istringstream in(record);
        EXPECT_FALSE(kept.Load(in));
        ASSERT_EQ(kept.values.size(), 1u);
        Traits::Expect(kept.values[0], 9.0f);
        EXPECT_EQ(kept.times, std::vector<float>{4.0f});
        EXPECT_EQ(kept.clock, 0.75f);
    };
    for (std::size_t cut = 0; cut < saved.size(); ++cut) {
        SCOPED_TRACE(cut);
        refuses(saved.substr(0, cut));
    }
    refuses(std::string("\xFF\xFF\xFF\xFF", 4) + saved.substr(4)); // count -1
    refuses(std::string("\x04\0\0\0", 4) + saved.substr(4));       // one key more than the bytes
    refuses(std::string("\xFF\xFF\xFF\x7F", 4) + saved.substr(4));
    std::string backwards = saved; // the third key's time before the second's
    backwards.replace(4 + 2 * key + key - 4, 4, std::string("\0\0\x80\xBF", 4));
    refuses(backwards);
    std::string notANumber = saved;
    notANumber.replace(4 + key - 4, 4, std::string("\0\0\xC0\x7F", 4));
    refuses(notANumber);
    // Numbers no writer stores: the blend would give a point that is not finite.
    const std::string infinity("\0\0\x80\x7F", 4), nan("\0\0\xC0\x7F", 4);
    const std::size_t element = (key - 4) / 2;
    const std::size_t lastTime = saved.size() - 8, clock = saved.size() - 4;
    for (const auto& [at, bytes] : {std::pair{lastTime, infinity}, std::pair{clock, infinity}, std::pair{clock, nan},
                                    std::pair{std::size_t(4), infinity}, std::pair{4 + element, nan}}) {
        SCOPED_TRACE(at);
        std::string bad = saved;
        bad.replace(at, 4, bytes);
        refuses(bad);
    }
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
