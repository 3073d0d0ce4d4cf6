// The intro and splash sequences as numbers over fixed steps, their skip
// rules, the intro's ground by its pixels, and the main menu's layout.
#include "modes/intro_mode.h"
#include "modes/main_menu_mode.h"
#include "modes/splash_mode.h"

#include "modes/front_end_backdrop.h"
#include "platform/keys.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using Spring = CIntroSequence::Spring;

// A spring's value after each update of a sequence stepped at 60 updates a
// second; the first update at which it rests for good.
struct SpringRun {
    float peak = 0.0f;
    float firstMoved = -1.0f; // the time before the update in which it first moved
    float restsFrom = -1.0f;
};
SpringRun RunSpring(int index) {
    CIntroSequence sequence;
    SpringRun run;
    const float dt = 1.0f / 60.0f;
    float before = sequence.SpringAt(index).value;
    for (int i = 0; i < 300; ++i) {
        const float t = sequence.Elapsed();
        sequence.Update(dt);
        const Spring& s = sequence.SpringAt(index);
        if (s.value != before && run.firstMoved < 0.0f) run.firstMoved = t;
        run.peak = std::max(run.peak, s.value);
        if (s.value == before && run.firstMoved >= 0.0f) {
            if (run.restsFrom < 0.0f) run.restsFrom = t;
        } else {
            run.restsFrom = -1.0f;
        }
        before = s.value;
    }
    return run;
}

} // namespace

TEST(IntroSequence, ASpringRestsOnlyNearItsTargetWithAVelocityBelowTheThreshold) {
    struct Case {
        Spring in;
        bool rests;
        const char* why;
    } const cases[] = {
        {{1.0005f, 0.001f}, true, "slow and close"},
        {{0.9995f, -3.0f}, true, "any negative velocity counts as slow"},
        {{1.0005f, 0.0012f}, false, "too fast"},
        {{1.002f, 0.0f}, false, "too far"},
        {{0.0f, 1.5f}, false, "at the start"},
    };
    for (const Case& c : cases) {
        Spring s = c.in;
        CIntroSequence::StepSpring(0.01f, s, 14.0f);
        EXPECT_EQ(s.value == c.in.value && s.velocity == c.in.velocity, c.rests) << c.why;
    }
    // Below the target the force pulls up, above it down; the damping acts
    // on the new velocity and the value moves by the velocity after both.
    Spring below{0.5f, 0.0f}, above{1.5f, 0.0f};
    CIntroSequence::StepSpring(0.1f, below, 14.0f);
    CIntroSequence::StepSpring(0.1f, above, 14.0f);
    const float v = 1.4f - 5.5f * 1.4f * 0.1f;
    EXPECT_FLOAT_EQ(below.velocity, v);
    EXPECT_FLOAT_EQ(below.value, 0.5f + 0.1f * v);
    EXPECT_FLOAT_EQ(above.velocity, -v);
    EXPECT_FLOAT_EQ(above.value, 1.5f - 0.1f * v);
}

// Springs start in the first update that begins after their start time, all
// overshoot to about 1.13 and come to rest long before 5 s: the strips'
// twenty sub-steps cover 4/3 of an update's time, the nuts' 5/3.
TEST(IntroSequence, EachSpringStartsAfterItsTimeOvershootsAndSettles) {
    struct Case {
        int index;
        float start, restBy;
    } const cases[] = {
        {CIntroSequence::kCentreStrip, 0.85f, 1.5f}, {CIntroSequence::kLeftStrip, 1.0f, 1.9f},
        {CIntroSequence::kRightStrip, 1.0f, 1.9f},   {CIntroSequence::kFirstNut, 2.1f, 2.7f},
        {CIntroSequence::kSecondNut, 2.9f, 3.5f},
    };
    for (const Case& c : cases) {
        const SpringRun run = RunSpring(c.index);
        EXPECT_GT(run.firstMoved, c.start) << c.index;
        EXPECT_LT(run.firstMoved, c.start + 1.0f / 60.0f + 1e-4f) << c.index;
        if (c.index == CIntroSequence::kCentreStrip || c.index >= CIntroSequence::kFirstNut) {
            EXPECT_NEAR(run.peak, 1.13f, 0.03f) << c.index;
        }
        EXPECT_GT(run.restsFrom, 0.0f) << c.index;
        EXPECT_LT(run.restsFrom, c.restBy) << c.index;
    }
    CIntroSequence sequence;
    for (int i = 0; i < 300; ++i) sequence.Update(1.0f / 60.0f);
    for (int i = 0; i < CIntroSequence::kSpringCount; ++i)
        EXPECT_NEAR(sequence.SpringAt(i).value, 1.0f, 0.0011f) << i;

    // One update, started: twenty sub-steps of dt/15 for a strip, dt/12 for a nut.
    CIntroSequence late;
    late.Update(3.0f); // everything has started by now
    const float dt = 0.03f;
    Spring strip = late.SpringAt(CIntroSequence::kCentreStrip), nut = late.SpringAt(CIntroSequence::kSecondNut);
    for (int i = 0; i < 20; ++i) {
        CIntroSequence::StepSpring(dt / 15.0f, strip, 14.0f);
        CIntroSequence::StepSpring(dt / 12.0f, nut, 14.0f);
    }
    late.Update(dt);
    EXPECT_EQ(late.SpringAt(CIntroSequence::kCentreStrip).value, strip.value);
    EXPECT_EQ(late.SpringAt(CIntroSequence::kSecondNut).value, nut.value);
    EXPECT_FLOAT_EQ(late.Elapsed(), 3.0f + dt);
}

// Each sound plays once, in the first update that begins with the time past
// its own: at exactly its time it still waits.
TEST(IntroSequence, EachSoundIsSpentOnceInTheUpdateThatBeginsAfterItsTime) {
    for (int i = 0; i < CIntroSequence::kSoundCount; ++i) {
        CIntroSequence sequence;
        EXPECT_FALSE(sequence.Armed(i));
        sequence.Load(nullptr); // no folders, no manager: armed all the same
        EXPECT_TRUE(sequence.Armed(i));
        sequence.Update(CIntroSequence::kSoundTime[i]);
        EXPECT_TRUE(sequence.Armed(i)) << i << ": began at 0";
        sequence.Update(0.01f);
        EXPECT_TRUE(sequence.Armed(i)) << i << ": began exactly at its time";
        sequence.Update(0.01f);
        EXPECT_FALSE(sequence.Armed(i)) << i;
        for (int later = i + 1; later < CIntroSequence::kSoundCount; ++later) EXPECT_TRUE(sequence.Armed(later));
    }
}

TEST(SplashSequence, PicturesFadeInAndOutAtTheirTimes) {
    struct Case {
        float t, splash, text; // text below 0: not drawn
    } const cases[] = {
        {0.0f, 0.0f, -1.0f}, {1.0f, 0.5f, -1.0f}, {2.0f, 1.0f, -1.0f}, {2.4f, 1.0f, -1.0f},
        {2.5f, 1.0f, 0.0f},  {3.25f, 1.0f, 0.5f}, {4.0f, 1.0f, 1.0f},  {6.5f, 1.0f, 1.0f},
        {7.75f, 0.5f, 0.5f}, {9.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CSplashSequence::SplashAlpha(c.t), c.splash, 1e-5f) << c.t;
        if (c.text < 0.0f) {
            EXPECT_LT(CSplashSequence::TextAlpha(c.t), 0.0f) << c.t;
        } else {
            EXPECT_NEAR(CSplashSequence::TextAlpha(c.t), c.text, 1e-5f) << c.t;
        }
    }
}

TEST(FrontEndSkip, OnlyANewPressOfSpaceEnterOrEscapeOrALeftReleaseSkips) {
    struct Case {
        int key;       // 0: none
        bool keyBefore; // the key was down in the previous frame too
        bool leftNow, leftBefore;
        bool skips;
    } const cases[] = {
        {VK_SPACE, false, false, false, true},   {VK_RETURN, false, false, false, true},
        {VK_ESCAPE, false, false, false, true},  {VK_SPACE, true, false, false, false},
        {VK_ESCAPE, true, false, false, false},  {'A', false, false, false, false},
        {0, false, false, true, true},           {0, false, true, false, false},
        {0, false, true, true, false},           {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        KeyboardState keys;
        MouseState mouse;
        if (c.key) {
            keys.current[c.key] = 1;
            keys.previous[c.key] = c.keyBefore ? 1 : 0;
        }
        mouse.left = c.leftNow;
        mouse.prevLeft = c.leftBefore;
        EXPECT_EQ(FrontEndSkipWanted(keys, mouse), c.skips)
            << "key " << c.key << " before " << c.keyBefore << " left " << c.leftNow << c.leftBefore;
    }
}

class FrontEndDrawTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetScreenSize(800, 600);
        testgl::ResetForPixels();
    }
};

// The pale ground fades in over 0.75 s and covers the whole 4:3 window; the
// side strips wait off screen.
TEST_F(FrontEndDrawTest, TheIntroGroundFadesInOverTheWholeWindow) {
    struct Case {
        float t;
        int r, g, b;
    } const cases[] = {{0.375f, 118, 120, 128}, {1.0f, 237, 241, 255}};
    for (const Case& c : cases) {
        CIntroSequence sequence;
        sequence.Update(c.t); // the springs start only in a later update
        testgl::ResetForPixels();
        FrontEndSpaceBegin();
        sequence.Draw();
        FrontEndSpaceEnd();
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{797, 597}, std::pair{5, 300}, std::pair{795, 300}}) {
            const auto p = testgl::ReadPixel(x, y);
            EXPECT_NEAR(p[0], c.r, 2) << c.t << " at " << x << "," << y;
            EXPECT_NEAR(p[1], c.g, 2) << c.t << " at " << x << "," << y;
            EXPECT_NEAR(p[2], c.b, 2) << c.t << " at " << x << "," << y;
        }
    }
}

// The five buttons in a column at x = 20, 50 pixels apart from 350 above
// the bottom of a 600-pixel window, in order, labelled; the banner shows the
// version line at full strength although Start empties it.
TEST_F(FrontEndDrawTest, TheMainMenuLaysOutItsButtonsAndShowsTheVersionLine) {
    CFrontEndBackdrop* const shared = GetFrontEndBackdrop();
    CFrontEndBackdrop backdrop;
    backdrop.banner.alpha = backdrop.banner.targetAlpha = 0.0f;
    SetFrontEndBackdrop(&backdrop);
    {
        CMainMenuMode menu(nullptr);
        ASSERT_TRUE(menu.Enter());
        const struct {
            CMenuButton* button;
            const char* label;
            float y;
        } expected[] = {{&menu.newGameButton, "New Game", 250.0f},
                        {&menu.loadGameButton, "Load Game", 300.0f},
                        {&menu.optionsButton, "Options", 350.0f},
                        {&menu.levelEditorButton, "Mirel", 400.0f},
                        {&menu.quitButton, "Quit", 450.0f}};
        for (const auto& e : expected) {
            EXPECT_EQ(e.button->x, 20.0f) << e.label;
            EXPECT_EQ(e.button->y, e.y) << e.label;
            EXPECT_STREQ(e.button->Label(), e.label);
            EXPECT_GT(e.button->width, 0.0f) << e.label;
            EXPECT_TRUE(menu.widgetRoot.Contains(e.button)) << e.label;
        }
        EXPECT_EQ(backdrop.banner.text, "Tarrowmere v0.92e");
        EXPECT_EQ(backdrop.banner.alpha, 1.0f);
        EXPECT_EQ(backdrop.banner.targetAlpha, 1.0f);
        ASSERT_TRUE(menu.Leave());
        for (const auto& e : expected) EXPECT_FALSE(menu.widgetRoot.Contains(e.button)) << e.label;
    }
    SetFrontEndBackdrop(shared);
}
