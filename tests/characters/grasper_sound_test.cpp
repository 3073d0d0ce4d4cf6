// The grasper model's movement and matrix, and the brush sound: volume and
// pitch, the fade, and the looping voice loaded through the world's audio
// manager on OpenAL's null device.
#include "characters/grasper_model.h"

#include "audio/sound_manager.h"
#include "platform/gl.h"
#include "terrain/terrain.h"
#include "tests/characters/brush_fixture.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Length(const Vec3& v) { return std::sqrt(v.Dot(v)); }

// Uniform in -1..1 from the game's random source.
float Spread() { return static_cast<float>(KestRand() % 2001 - 1000) * 0.001f; }

} // namespace

TEST(GrasperModel, RandomMotionKeepsTheTrailRollAndPointingWithinTheirLimits) {
    KestSeedRandom(3);
    CGrasperModel g;
    bool flippedUp = false, flippedBack = false;
    for (int i = 0; i < 2000; ++i) {
        // Mostly across the ground, as the hand moves.
        g.position = g.position + Vec3{Spread() * 2.0f, Spread() * 2.0f, Spread() * 0.1f};
        const std::uint8_t side = g.rollSide;
        g.Move(0.02f);
        ASSERT_LE(g.trail.size(), CGrasperModel::kTrailLength);
        EXPECT_EQ(g.trail.back(), g.position);
        ASSERT_LE(std::fabs(g.roll), 80.0f);
        if (i > 0) {
            ASSERT_NEAR(Length(g.pointing), 1.0f, 1e-4f); // unit once moved
        }
        ASSERT_LE(g.pointing.z, 0.85f + 1e-5f);
        ASSERT_GE(g.pointing.z, -0.65f - 1e-5f);
        if (g.rollSide != side) {
            EXPECT_EQ(g.flipTimer, 0.0f);
            (side == 0 ? flippedUp : flippedBack) = true;
            EXPECT_TRUE(side == 0 ? g.roll > 30.0f : g.roll < -30.0f);
        }
    }
    EXPECT_TRUE(flippedUp);
    EXPECT_TRUE(flippedBack);
}

TEST(GrasperModel, VelocityRollEaseAndASweepToTheSide) {
    CGrasperModel g;
    g.Move(0.1f);
    g.position = {1.0f, 0.0f, 0.0f};
    g.Move(0.1f);
    EXPECT_FLOAT_EQ(g.velocity.x, 10.0f);
    // The direction trails behind the motion: towards -x.
    EXPECT_LT(g.pointing.x, 0.0f);
    g.Move(0.0f); // no time: the velocity is kept
    EXPECT_FLOAT_EQ(g.velocity.x, 10.0f);
    // The roll eases back to rest by 260 a second, then the damping.
    g.roll = 50.0f;
    g.Move(0.1f);
    EXPECT_NEAR(g.roll, (50.0f - 26.0f) * 0.3f, 1e-4f);
    g.roll = -10.0f;
    g.Move(0.1f);
    EXPECT_EQ(g.roll, 0.0f);
    // A sideways sweep rolls it, its sign from the side.
    g.pointing = {0.0f, -1.0f, 0.0f};
    g.position = g.position + Vec3{1.0f, 0.0f, 0.0f};
    g.Move(0.01f);
    const float right = g.roll;
    EXPECT_NE(right, 0.0f);
    CGrasperModel h;
    h.Move(0.01f);
    h.pointing = {0.0f, -1.0f, 0.0f};
    h.position = {-1.0f, 0.0f, 0.0f};
    h.Move(0.01f);
    EXPECT_LT(right * h.roll, 0.0f);
}

TEST(GrasperModel, AngleBetweenVectors) {
    EXPECT_EQ(AngleBetween({}, {1, 0, 0}), 0.0f);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 2, 0}), 1.5707963f, 1e-6f);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {-3, 0, 0}), 3.1415927f, 1e-6f);
    EXPECT_EQ(AngleBetween({1, 1, 0}, {1, 1, 0}), 0.0f);
}

class GrasperMatrixTest : public GLTest {};

// The matrix equals the one the renderer's stack builds from the same steps.
TEST_F(GrasperMatrixTest, TheWorldMatrixIsTheStacksTranslateTiltTurnAndRoll) {
    const Vec3 directions[] = {{0, -1, 0}, {1, 0, 0}, {0.3f, 0.4f, 0.5f}, {-0.6f, 0.2f, -0.4f}, {0, 0, 1}};
    for (Vec3 d : directions) {
        d.Normalize();
        CGrasperModel g;
        g.position = {1.0f, 2.0f, 3.0f};
        g.pointing = d;
        g.roll = 35.0f;
        float m[16];
        g.ComputeWorldMatrix(m);

        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(1.0f, 2.0f, 3.0f);
        Vec3 t{d.y, -d.x, 0.0f};
        t.Normalize();
        glRotatef(90.0f - AngleBetween(d, {0, 0, 1}) * 57.29578f, t.x, t.y, t.z);
        const float h = d.x == 0.0f && d.y == 0.0f ? 1.0f : std::sqrt(d.x * d.x + d.y * d.y);
        const float c = std::acos(-d.y / h);
        const float heading = d.x > 0.0f ? c : 6.2831853f - c;
        glRotatef(heading * 57.29578f + 180.0f, 0.0f, 0.0f, 1.0f);
        glRotatef(35.0f, 0.0f, 1.0f, 0.0f);
        float expected[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, expected);
        glPopMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5f) << i;
    }
}

// The decibels are truncated toward zero: 0.1f, a hair above 0.1, gives -19.
TEST(BrushSound, VolumeInWholeDecibelsAndPitchFromTheRoll) {
    struct Volume {
        float level;
        std::int32_t hundredths;
    } volumes[] = {{1.0f, 0}, {0.5f, -600}, {0.1f, -1900}, {0.001f, -5900}, {0.0999f, -2000}, {0.0f, -10000}, {-1.0f, -10000},
                   {1e-6f, -10000}, {2.0f, 0}};
    for (const Volume& v : volumes) EXPECT_EQ(CPaintBrush::BrushVolume(v.level), v.hundredths) << v.level;
    struct Pitch {
        std::uint32_t rate;
        float roll;
        std::uint32_t hertz;
    } pitches[] = {{22050, 0.0f, 16537}, {22050, 80.0f, 33075}, {22050, -40.0f, 24806}, {0, 30.0f, 0}};
    for (const Pitch& p : pitches) EXPECT_EQ(CPaintBrush::BrushFrequency(p.rate, p.roll), p.hertz) << p.roll;
}

TEST(BrushSound, FadeToStartsFromWhereTheFadeStands) {
    CPaintBrush brush;
    EXPECT_EQ(brush.fade.Evaluate(), 1.0f);
    brush.FadeTo(0.0f, 1.0f);
    EXPECT_EQ(brush.fade.times, (std::vector<float>{0.0f, 1.0f}));
    brush.fade.clock = 0.5f;
    const float half = brush.fade.Evaluate();
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    brush.FadeTo(1.0f, 4.0f);
    EXPECT_EQ(brush.fade.clock, 0.0f);
    EXPECT_EQ(brush.fade.values, (std::vector<float>{half, 1.0f}));
    brush.fade.clock = 5.0f;
    EXPECT_EQ(brush.fade.Evaluate(), 1.0f);
}

class BrushSoundTest : public BrushTest {};

TEST_F(BrushSoundTest, TheMoveSoundLoopsThroughTheWorldsAudioManager) {
    DirectSoundManager sound;
    ASSERT_TRUE(sound.Initialize());
    CKestWorld heard(&sound);
    heard.NewLevel(8, 8);
    CPaintBrush b;
    b.Update(0.01f, heard);
    ASSERT_TRUE(b.voice.AcquireBuffer());
    EXPECT_TRUE(b.voice.IsPlaying());
    EXPECT_GT(b.sampleRate, 0u);
    b.voice.Stop();
    b.source.DetachVoice(&b.voice);

    // A refused name is a sound that cannot be loaded: no voice, no crash,
    // and the list is read again at the next update.
    TempDir dir;
    dir.Write("brush_sounds.qel", "*move = \"../../etc/passwd\";\n");
    SetBrushStringVar("path_var", dir.Path());
    CPaintBrush refused;
    refused.Update(0.01f, heard);
    refused.Update(0.01f, heard);
    EXPECT_FALSE(refused.voice.AcquireBuffer());
    EXPECT_EQ(refused.sampleRate, 0u);
}
