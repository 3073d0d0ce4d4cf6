// The front-end backdrop: its start from a seeded random source, its
// animation over fixed steps, what it queues, and what it draws, by pixels.
#include "modes/front_end_backdrop.h"

#include "platform/gl.h"
#include "platform/random.h"
#include "render/texture.h"
#include "shell/draw_queue.h"
#include "shell/font.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The pictures load from the program's folder, as in the game.
class BackdropTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0);
    }
    void TearDown() override { EXPECT_EQ(chdir(m_oldDir), 0); }

private:
    char m_oldDir[4096] = {};
};

std::string PictureName(const CBackdropSprite& s) { return s.picture ? s.picture->name : "(none)"; }

// What Randomize must draw from a source seeded with `seed`, in its order.
struct Draws {
    explicit Draws(std::uint32_t seed) {
        KestSeedRandom(seed);
        x = static_cast<float>(KestRand() % 1200 - 200);
        angle = static_cast<float>(KestRand() % 360);
        speed = static_cast<float>(KestRand() % 50 + 40);
        spin = static_cast<float>(KestRand() % 20 + 10);
        size = static_cast<float>(KestRand() % 5 + 88);
    }
    void Expect(const CBackdropSprite& s) const {
        EXPECT_EQ(s.x, x);
        EXPECT_EQ(s.angle, angle);
        EXPECT_EQ(s.speed, speed);
        EXPECT_EQ(s.spin, spin);
        EXPECT_EQ(s.size, size);
    }
    float x, angle, speed, spin, size;
};

using Rgb = std::array<int, 3>;

void ExpectPixel(int x, int y, Rgb want, int tolerance = 3) {
    const auto px = testgl::ReadPixel(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], want[c], tolerance) << "channel " << c << " at " << x << "," << y;
}

// A 2D pass as the game's frame has it: window pixels, blending on, back
// faces culled, so a quad wound the wrong way would vanish.
void GameState2D() {
    testgl::ResetForPixels();
    SetScreenSize(800, 600);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

} // namespace

TEST(FrontEndBackdrop, IsBuiltWithoutAWindow) {
    CFrontEndBackdrop b;
    EXPECT_FLOAT_EQ(b.GetDepth(), -1.0f);
    EXPECT_EQ(b.RarePictureTimer(), 0.0f);
    EXPECT_EQ(b.GradientOffset(), 0.0f);
    EXPECT_TRUE(b.GradientRising());
    EXPECT_FLOAT_EQ(b.banner.GetDepth(), 990.0f);
    EXPECT_EQ(b.banner.text, "");
    EXPECT_EQ(b.banner.alpha, 1.0f);
    EXPECT_EQ(b.banner.targetAlpha, 1.0f);
    EXPECT_EQ(b.banner.fadeSpeed, 1.0f);
    for (int i = 0; i < CFrontEndBackdrop::kSpriteCount; ++i) {
        const CBackdropSprite& s = b.Sprite(i);
        EXPECT_EQ(s.x, 0.0f);
        EXPECT_EQ(s.speed, 200.0f);
        EXPECT_EQ(s.spin, 120.0f);
        EXPECT_EQ(s.size, 40.0f);
        EXPECT_EQ(s.picture, nullptr);
        EXPECT_FALSE(s.rarePictureAllowed);
    }
}

TEST(FrontEndBackdrop, QueuesTheBannerOnlyWhileItShows) {
    CFrontEndBackdrop b;
    for (float alpha : {1.0f, 0.01f, 0.0f, -0.5f}) {
        b.banner.alpha = alpha;
        DrawQueue queue;
        b.CollectDrawables(queue);
        queue.Sort();
        ASSERT_EQ(queue.Count(), alpha > 0.0f ? 2 : 1) << alpha;
        EXPECT_EQ(queue.At(0), &b);
        if (alpha > 0.0f) {
            EXPECT_EQ(queue.At(1), &b.banner) << "the banner is drawn over the backdrop";
        }
    }
    // A plain layer queues itself.
    CBackdropLayer layer;
    layer.SetRect(1, 2, 3, 4);
    EXPECT_EQ(layer.width, 3.0f);
    DrawQueue queue;
    layer.CollectDrawables(queue);
    EXPECT_EQ(queue.Count(), 1);
}

TEST(FrontEndBackdrop, BannerWobblesAndFadesToItsTarget) {
    CBackdropBanner banner;
    banner.Update(0.4f);
    EXPECT_FLOAT_EQ(banner.phase, 0.5f);
    EXPECT_EQ(banner.alpha, 1.0f) << "at its target it stays";
    banner.targetAlpha = 0.0f;
    banner.fadeSpeed = 2.0f;
    banner.Update(0.25f);
    EXPECT_FLOAT_EQ(banner.alpha, 0.5f);
    banner.Update(0.5f);
    EXPECT_EQ(banner.alpha, 0.0f) << "a fade stops at the target";
    banner.targetAlpha = 0.3f;
    banner.Update(0.1f);
    EXPECT_FLOAT_EQ(banner.alpha, 0.2f);
    banner.Update(1.0f);
    EXPECT_FLOAT_EQ(banner.alpha, 0.3f);
}

TEST_F(BackdropTest, StartLaysTheSpritesOnTheirRowsFromTheSeededSource) {
    CFrontEndBackdrop b;
    b.SetBannerText("old text");
    b.Update(20.0f); // flags set, gradient and sprites moved
    ASSERT_TRUE(b.Sprite(0).rarePictureAllowed);

    KestSeedRandom(99);
    b.Start();
    const int rowSprite = 3;
    EXPECT_EQ(b.banner.text, "");
    EXPECT_EQ(b.RarePictureTimer(), 0.0f);
    EXPECT_EQ(b.GradientOffset(), 0.0f);
    EXPECT_TRUE(b.GradientRising());
    for (int i = 0; i < CFrontEndBackdrop::kSpriteCount; ++i) {
        const CBackdropSprite& s = b.Sprite(i);
        EXPECT_FLOAT_EQ(s.y, static_cast<float>(i) * 600.0f / 18.0f);
        EXPECT_EQ(PictureName(s), kBackdropPicture);
        EXPECT_FALSE(s.rarePictureAllowed);
        EXPECT_GE(s.x, -200.0f);
        EXPECT_LE(s.x, 999.0f);
    }
    EXPECT_FLOAT_EQ(b.Sprite(rowSprite).y, 100.0f);
    EXPECT_FLOAT_EQ(b.Sprite(18).y, 600.0f) << "the rows span 600 pixels whatever the window";

    // Sprite 0 drew the first five numbers, in the order x, angle, speed,
    // spin, size; sprite 1 starts right after them. Each was randomised while
    // still flagged, and only then lost its flag.
    Draws(99).Expect(b.Sprite(0));
    KestSeedRandom(99);
    CBackdropSprite replay;
    replay.rarePictureAllowed = true;
    for (int i = 0; i < 3; ++i) {
        replay.Randomize();
        EXPECT_EQ(b.Sprite(i).x, replay.x) << i;
        EXPECT_EQ(b.Sprite(i).size, replay.size) << i;
    }
}

TEST_F(BackdropTest, RarePicturesNeedTheFlagAndBothTests) {
    // An unflagged sprite draws five numbers, a flagged one at least six.
    for (bool flagged : {false, true}) {
        CBackdropSprite s;
        s.rarePictureAllowed = flagged;
        KestSeedRandom(5);
        s.Randomize();
        const int next = KestRand();
        KestSeedRandom(5);
        for (int i = 0; i < (flagged ? 6 : 5); ++i) KestRand();
        EXPECT_EQ(next, KestRand()) << (flagged ? "flagged" : "unflagged");
    }

    // A seed whose sixth number passes "% 100" and seventh "% 80": the
    // eighth picks the picture. Any other seed shows the eye.
    int found = 0;
    for (std::uint32_t seed = 1; found < 3 && seed < 400000; ++seed) {
        KestSeedRandom(seed);
        for (int i = 0; i < 5; ++i) KestRand();
        if (KestRand() % 100 != 0 || KestRand() % 80 != 0) continue;
        const int pick = KestRand() % 3;
        CBackdropSprite s;
        s.rarePictureAllowed = true;
        KestSeedRandom(seed);
        s.Randomize();
        EXPECT_EQ(PictureName(s), kBackdropRarePictures[pick]) << seed;
        Draws(seed).Expect(s);
        s.rarePictureAllowed = false;
        KestSeedRandom(seed);
        s.Randomize();
        EXPECT_EQ(PictureName(s), kBackdropPicture) << "without the flag: " << seed;
        ++found;
    }
    EXPECT_EQ(found, 3);

    // Over many draws a flagged sprite shows a rare picture about once in 8000.
    CBackdropSprite s;
    s.rarePictureAllowed = true;
    KestSeedRandom(1234);
    int rare = 0;
    for (int i = 0; i < 80000; ++i) {
        s.Randomize();
        if (PictureName(s) != kBackdropPicture) ++rare;
    }
    EXPECT_GE(rare, 2);
    EXPECT_LE(rare, 30);
}

TEST_F(BackdropTest, SpritesDriftSpinAndWrapOnTheirRow) {
    CBackdropSprite s;
    s.x = 990.0f;
    s.y = 123.0f;
    s.speed = 10.0f;
    s.spin = 20.0f;
    s.angle = 350.0f;
    s.Update(0.5f);
    EXPECT_FLOAT_EQ(s.x, 995.0f);
    EXPECT_FLOAT_EQ(s.angle, 360.0f) << "360 itself is not past a turn";
    s.Update(0.5f);
    EXPECT_FLOAT_EQ(s.angle, 10.0f);
    EXPECT_FLOAT_EQ(s.x, 1000.0f) << "1000 itself does not wrap";

    KestSeedRandom(42);
    s.Update(0.5f);
    const Draws fresh(42);
    EXPECT_EQ(s.x, -200.0f);
    EXPECT_EQ(s.y, 123.0f);
    EXPECT_EQ(s.angle, fresh.angle);
    EXPECT_EQ(s.speed, fresh.speed);
    EXPECT_EQ(s.spin, fresh.spin);
    EXPECT_EQ(s.size, fresh.size);
    EXPECT_EQ(PictureName(s), kBackdropPicture);
}

TEST_F(BackdropTest, GradientTurnsAtItsLimitsAndTheRareTimerStopsAtFifteen) {
    CFrontEndBackdrop b;
    b.Start();
    std::vector<float> rows;
    for (int i = 0; i < CFrontEndBackdrop::kSpriteCount; ++i) rows.push_back(b.Sprite(i).y);
    const float dt = 0.01f; // each turn overshoots by up to one step
    std::vector<float> turns; // times at which the direction changed
    float low = 0.0f, high = 0.0f, timerWhenSet = -1.0f;
    bool rising = b.GradientRising();
    for (int step = 1; step <= 6000; ++step) { // 60 s
        b.Update(dt);
        const float t = static_cast<float>(step) * dt;
        low = std::min(low, b.GradientOffset());
        high = std::max(high, b.GradientOffset());
        if (b.GradientRising() != rising) {
            turns.push_back(t);
            rising = b.GradientRising();
        }
        const bool allowed = b.Sprite(7).rarePictureAllowed;
        if (t < 14.95f || t > 15.05f) {
            EXPECT_EQ(allowed, t > 15.0f) << "no rare picture before 15 s: " << t;
        }
        if (allowed && timerWhenSet < 0.0f) timerWhenSet = b.RarePictureTimer();
    }
    EXPECT_GE(timerWhenSet, 15.0f);
    EXPECT_LT(timerWhenSet, 15.0f + dt);
    EXPECT_EQ(b.RarePictureTimer(), timerWhenSet) << "the timer stops once it is reached";
    ASSERT_EQ(turns.size(), 4u);
    EXPECT_NEAR(turns[0], 7.0f, 0.025f);
    EXPECT_NEAR(turns[1], 21.0f, 0.045f);
    EXPECT_NEAR(turns[2] - turns[0], 28.0f, 0.045f) << "a full cycle";
    EXPECT_NEAR(turns[3] - turns[1], 28.0f, 0.045f);
    EXPECT_NEAR(high, 0.7f, 0.0015f);
    EXPECT_NEAR(low, -0.7f, 0.0015f);
    // 60 s carried every sprite past the right edge at least once.
    for (int i = 0; i < CFrontEndBackdrop::kSpriteCount; ++i) EXPECT_EQ(b.Sprite(i).y, rows[i]) << i;
}

TEST_F(BackdropTest, ShadedPanelCornersAndSoftBorder) {
    GameState2D();
    DrawShadedPanel(100, 100, 300, 200, ColorRGBA().Set(0.5f, 0.4f, 0.3f, 1.0f));
    ExpectPixel(101, 198, {128, 102, 77});  // bottom left: the colour
    ExpectPixel(298, 198, {102, 77, 51});   // bottom right: 0.1 darker
    ExpectPixel(298, 101, {128, 102, 77});  // top right: the colour
    ExpectPixel(101, 101, {153, 128, 102}); // top left: 0.1 lighter
    // The border fades from the body's alpha to 0 over 4 pixels, on all four sides.
    for (auto [x, y] : {std::pair{98, 150}, {302, 150}, {200, 98}, {200, 202}}) {
        const auto px = testgl::ReadPixel(x, y);
        EXPECT_GT(px[0], 30) << x << "," << y;
        EXPECT_LT(px[0], 100) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{95, 150}, {305, 150}, {200, 95}, {200, 205}, {95, 95}})
        ExpectPixel(x, y, {0, 0, 0}, 0);

    // A half-transparent panel blends over what lies beneath.
    GameState2D();
    DrawShadedPanel(100, 100, 300, 200, ColorRGBA().Set(1.0f, 1.0f, 1.0f, 0.5f));
    ExpectPixel(298, 101, {128, 128, 128});
    ExpectPixel(101, 101, {128, 128, 128}); // 1.1 is clamped to 1
}

TEST_F(BackdropTest, DrawsTheGradientUnderTheVeil) {
    GameState2D();
    CFrontEndBackdrop b; // not started: every sprite lies at the top left corner
    b.Draw();
    // Each corner's colour, 0.4 of it under 0.6 of the veil (0.125, 0.125, 0.25).
    ExpectPixel(0, 599, {32, 32, 64});
    ExpectPixel(799, 599, {19, 19, 140});
    ExpectPixel(799, 0, {70, 70, 140});
    ExpectPixel(0, 0, {121, 121, 140});
}

TEST_F(BackdropTest, FrontEndScreenDrawsTheQueueAndRestoresTheMatrices) {
    if (FontFirstList() == 0) BuildFont(); // without its texture a glyph is a solid block
    CFrontEndBackdrop b;
    // The application hands its own once it exists; it gets it back.
    const struct Restore {
        CFrontEndBackdrop* handed = GetFrontEndBackdrop();
        ~Restore() { SetFrontEndBackdrop(handed); }
    } restore;
    SetFrontEndBackdrop(&b);
    auto frame = [&] {
        GameState2D();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(5.0f, 6.0f, 0.0f);
        EXPECT_TRUE(DrawFrontEndScreen());
        std::array<float, 16> projection{}, modelview{};
        glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
        EXPECT_EQ(projection[0], 1.0f) << "the projection is restored";
        EXPECT_EQ(modelview[12], 5.0f) << "the modelview is restored";
    };
    // The rightmost pixel of the banner text's colour in its line.
    auto textRight = [] {
        std::vector<std::uint8_t> row(800 * 4);
        int right = -1;
        for (int y = 20; y < 90; ++y) {
            glReadPixels(0, 599 - y, 800, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
            for (int x = 0; x < 800; ++x)
                if (row[x * 4] > 200 && row[x * 4 + 2] > 200) right = std::max(right, x);
        }
        return right;
    };

    b.banner.alpha = 0.0f;
    frame();
    const auto bare = testgl::ReadPixel(300, 50);
    EXPECT_EQ(textRight(), -1);
    b.banner.alpha = 1.0f;
    frame();
    const auto banded = testgl::ReadPixel(300, 50);
    EXPECT_NE(bare, banded) << "the banner's band lies over the backdrop";
    EXPECT_EQ(textRight(), -1) << "an empty text draws only the panels";

    // A long line is squeezed to 560 pixels from x = 20; the text is drawn
    // literally, never as a format.
    b.SetBannerText("%s%n%s%n 44 characters of banner text %s%n%s");
    ASSERT_EQ(b.banner.text.size(), 44u);
    frame();
    EXPECT_GT(textRight(), 560);
    EXPECT_LE(textRight(), 594);
    b.SetBannerText("Quit");
    frame();
    EXPECT_GT(textRight(), 20 + 3 * 34);
    EXPECT_LT(textRight(), 20 + 4 * 34 + 30) << "a short line keeps its 2.5 scale";

    SetFrontEndBackdrop(nullptr);
    GameState2D();
    EXPECT_TRUE(DrawFrontEndScreen()) << "no backdrop handed: nothing to draw";
    ExpectPixel(300, 300, {0, 0, 0}, 0);
    EXPECT_TRUE(UpdateFrontEndScreen(0.1f));
}
