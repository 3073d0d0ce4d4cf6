// The HUD stat panel on its own with a character: what it reads, its blink,
// its bottom edge, its slide, and its gauge and lines by pixels.
#include "modes/hud_stats.h"

#include "characters/character.h"
#include "characters/skill.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/font.h"
#include "shell/gui/widget_container.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinite = std::numeric_limits<double>::infinity();

bool Same(const ColorRGBA& a, const ColorRGBA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class HudStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        // Read by every new character.
        GlobalVars().Remove("ch_int_detect_range");
        GlobalVars().AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        SetScreenSize(800, 600);
    }
    void TearDown() override {
        GlobalVars().Remove("ch_int_detect_range");
        SetScreenSize(800, 600);
    }

    static void SetStat(CCharacter& c, const char* name, double value) {
        CStat& s = c.Attributes().Get(name);
        s.base = value;
        s.dirty = true;
    }
    static void SetStats(CCharacter& c, double health, float hurt, double paintMax, float paint, double money) {
        SetStat(c, "health", health);
        SetStat(c, "paint max", paintMax);
        SetStat(c, "money", money);
        c.Vitals().hurtTotal = hurt;
        c.Brush().grasper.paintLevel = paint;
    }
};

TEST_F(HudStatsTest, ANewPanelIsTheSmallFramedWindow) {
    CHudStats hud;
    EXPECT_EQ(hud.width, 30.0f);
    EXPECT_FLOAT_EQ(hud.height, 34.0f);
    EXPECT_TRUE(hud.framed && hud.filled && hud.clipClient);
    EXPECT_FALSE(hud.hasTitleBar);
    EXPECT_TRUE(Same(hud.backgroundColor, CHudStats::kNormalBackground));
    EXPECT_TRUE(Same(hud.frameColor, CHudStats::kFrame));
    EXPECT_EQ(hud.healthFraction, 1.0f);
    EXPECT_EQ(hud.paintFraction, 0.0f);
    EXPECT_EQ(hud.money, 0);
    EXPECT_TRUE(hud.visible);
    EXPECT_FALSE(hud.flashOn);
}

// Bad stats give a fraction of 0 and no negative height; the money is held
// to the int range before it is truncated.
TEST_F(HudStatsTest, ReadStatsCopiesFractionsMoneyHealthAndHeight) {
    struct Case {
        double health;
        float hurt;
        double paintMax;
        float paint;
        double money;
        float healthFraction, paintFraction;
        int money_;
        float height;
        int left, most;
    } cases[] = {
        {100, 25, 100, 50, 12.9, 0.75f, 0.5f, 12, 34.0f, 75, 100},
        {100, 24.2f, 100, 50, 0, 0.758f, 0.5f, 0, 34.0f, 76, 100}, // a part of a point left counts
        {200, 0, 1000, 1000, -3.7, 1.0f, 1.0f, -3, 340.0f, 200, 200},
        {0, 5, 0, 10, 1e20, 0.0f, 0.0f, INT_MAX, 0.0f, 0, 0},
        {-10, 0, -50, 10, -1e20, 0.0f, 0.0f, INT_MIN, 0.0f, 0, -10},
        {kNoNumber, 0, kNoNumber, 10, kNoNumber, 0.0f, 0.0f, 0, 0.0f, 0, 0},
        {kInfinite, 0, kInfinite, 10, kInfinite, 0.0f, 0.0f, INT_MAX, 0.0f, INT_MAX, INT_MAX},
    };
    for (const Case& k : cases) {
        CCharacter c;
        SetStats(c, k.health, k.hurt, k.paintMax, k.paint, k.money);
        ClearMessageBoxJournal(); // the stats' creation
        CHudStats hud;
        hud.ReadStats(c);
        SCOPED_TRACE(k.health);
        EXPECT_FLOAT_EQ(hud.healthFraction, k.healthFraction);
        EXPECT_FLOAT_EQ(hud.paintFraction, k.paintFraction);
        EXPECT_EQ(hud.money, k.money_);
        EXPECT_FLOAT_EQ(hud.height, k.height);
        EXPECT_EQ(hud.health, k.left);
        EXPECT_EQ(hud.healthMost, k.most);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// The right button's line is the help text of the skill in hand: the
// talking skill a new character holds, the bombs once slot 1 is selected,
// nothing from an empty slot.
TEST_F(HudStatsTest, TheRightButtonsLineIsTheHelpOfTheSelectedSkill) {
    CSkillDesc* talk = FindSkillDesc("interact");
    CSkillDesc* bombs = FindSkillDesc("boom");
    ASSERT_TRUE(talk && bombs);
    const std::string oldTalk = talk->helpMessage, oldBombs = bombs->helpMessage;
    talk->helpMessage = "Right click: talk";
    bombs->helpMessage = "Right click: drop a bomb";
    CCharacter c;
    ASSERT_TRUE(c.Kit().SetSlotCount(3));
    ASSERT_TRUE(c.SetSkill(1, "boom"));
    CHudStats hud;
    hud.ReadStats(c);
    EXPECT_EQ(hud.rightButton, "Right click: talk");
    c.Kit().SelectSkill(1);
    hud.ReadStats(c);
    EXPECT_EQ(hud.rightButton, "Right click: drop a bomb");
    c.Kit().SelectSkill(2);
    hud.ReadStats(c);
    EXPECT_EQ(hud.rightButton, "");
    talk->helpMessage = oldTalk;
    bombs->helpMessage = oldBombs;
}

TEST_F(HudStatsTest, BelowNinetyPercentTheBackgroundBlinksEveryFifthOfASecond) {
    CHudStats hud;
    hud.healthFraction = 0.89f;
    // Steps of 0.15 s: the phase turns when the timer goes below 0.
    const bool red[] = {true, true, false, false, true, true};
    for (bool want : red) {
        hud.Update(0.15f);
        EXPECT_EQ(hud.flashOn, want);
        EXPECT_TRUE(Same(hud.backgroundColor, want ? CHudStats::kBlinkBackground : CHudStats::kNormalBackground));
    }
    // At the threshold the colour is normal; the blink keeps its state.
    hud.healthFraction = 0.9f;
    const float timer = hud.flashTimer;
    hud.Update(0.15f);
    EXPECT_TRUE(Same(hud.backgroundColor, CHudStats::kNormalBackground));
    EXPECT_TRUE(hud.flashOn);
    EXPECT_EQ(hud.flashTimer, timer);
}

TEST_F(HudStatsTest, TheBottomEdgeStaysOnTheScreensWhateverTheCapacity) {
    struct Case {
        double paintMax;
        int screenHeight;
        float y;
    } cases[] = {{100, 600, 566.0f}, {1000, 600, 260.0f}, {100, 768, 734.0f}, {500, 1024, 854.0f}, {0, 600, 600.0f}};
    for (const Case& k : cases) {
        CCharacter c;
        SetStats(c, 100, 0, k.paintMax, 0, 0);
        CHudStats hud;
        hud.ReadStats(c);
        SetScreenSize(800, k.screenHeight);
        hud.Update(0.0f);
        EXPECT_FLOAT_EQ(hud.y, k.y) << k.paintMax << " " << k.screenHeight;
    }
}

TEST_F(HudStatsTest, HiddenItSlidesToFourWidthsLeftAndShownItComesBack) {
    CHudStats hud;
    hud.visible = false;
    for (float want : {-15.0f, -30.0f, -45.0f, -60.0f, -75.0f, -90.0f, -105.0f, -120.0f, -120.0f}) {
        hud.Update(0.1f);
        EXPECT_NEAR(hud.x, want, 1e-4f);
    }
    hud.visible = true;
    for (float want : {-105.0f, -90.0f, -75.0f, -60.0f, -45.0f, -30.0f, -15.0f, 0.0f, 0.0f}) {
        hud.Update(0.1f);
        EXPECT_NEAR(hud.x, want, 1e-4f);
    }
    // A long frame does not overshoot either way.
    hud.visible = false;
    hud.Update(5.0f);
    EXPECT_EQ(hud.x, CHudStats::kHiddenX);
}

// Drawn as the GUI root draws it: blended, translated by a container.
class HudStatsDrawTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetMessageBoxLogMode(true);
        m_oldDir = get_current_dir_name();
        ASSERT_EQ(chdir(SourceDir()), 0); // the bundled font
        ReleaseFontTexture();
        ASSERT_TRUE(LoadFontTexture());
        BuildFont();
        SetScreenSize(800, 600);
    }
    void TearDown() override {
        DeleteFont();
        ReleaseFontTexture();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (m_oldDir) {
            EXPECT_EQ(chdir(m_oldDir), 0);
            free(m_oldDir);
        }
    }

    // The panel at (x, 500) over a grey screen.
    void Draw(CHudStats& hud, float x = 100.0f) {
        testgl::ResetForPixels();
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        CWidgetContainer root;
        hud.x = x;
        hud.y = 500.0f;
        root.AddChild(&hud);
        root.Draw();
        root.RemoveChild(&hud);
        glDisable(GL_BLEND);
    }

    char* m_oldDir = nullptr;
};

bool Bright(const std::array<std::uint8_t, 4>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
// Well below the grey screen: the shadow (its glyph edges are soft).
bool Dark(const std::array<std::uint8_t, 4>& p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; }

TEST_F(HudStatsDrawTest, TheGaugeFillsFromTheBottomInsideTheFrame) {
    for (float fraction : {0.0f, 0.5f, 1.0f}) {
        CHudStats hud;
        hud.paintFraction = fraction;
        Draw(hud);
        // The client spans rows 502..532; the gauge's top is 2 + (1 − f) × 30.
        const int top = 500 + 2 + static_cast<int>((1.0f - fraction) * 30.0f);
        for (int row = 503; row < 532; ++row) {
            EXPECT_EQ(Bright(testgl::ReadPixel(115, row)), row >= top) << fraction << " row " << row;
        }
        // Columns 102..127 are the gauge's; the frame and the screen beside it are not.
        if (fraction > 0.0f) {
            EXPECT_TRUE(Bright(testgl::ReadPixel(103, 530)));
            EXPECT_TRUE(Bright(testgl::ReadPixel(126, 530)));
        }
        EXPECT_FALSE(Bright(testgl::ReadPixel(100, 530)));
        EXPECT_FALSE(Bright(testgl::ReadPixel(129, 530)));
        EXPECT_FALSE(Bright(testgl::ReadPixel(115, 533)));
    }
}

TEST_F(HudStatsDrawTest, TheMoneyLineStands340AboveTheBottomEdgeWithItsShadow) {
    CHudStats hud;
    hud.money = 47;
    Draw(hud);
    // "$:47" in set 0 from (100, 534 − 340): white text, the black shadow one
    // pixel right and down (under the text or beside it), nothing elsewhere
    // in the rows around it below the health line's.
    int white = 0, dark = 0, shadowed = 0;
    for (int row = 194; row < 240; ++row) {
        for (int col = 90; col < 170; ++col) {
            const auto p = testgl::ReadPixel(col, row);
            const bool inLine = row >= 194 && row <= 194 + 33 && col >= 100 && col <= 100 + 4 * 14;
            if (Bright(p)) {
                ++white;
                EXPECT_TRUE(inLine) << col << "," << row;
                const auto below = testgl::ReadPixel(col + 1, row + 1);
                shadowed += below[0] < 124 || below[0] > 131; // not the plain grey
            }
            if (Dark(p)) {
                ++dark;
                EXPECT_TRUE(inLine) << col << "," << row;
            }
        }
    }
    EXPECT_GT(white, 40);
    EXPECT_GT(dark, 10);
    EXPECT_GE(shadowed, white * 95 / 100);
}

// Bright pixels in the window's rectangle [x0, x1) × [y0, y1), rows counted
// from the top of the 600 rows, read at once.
int BrightIn(int x0, int y0, int x1, int y1) {
    const std::vector<std::uint8_t> rgba = testgl::ReadRect(x0, y0, x1, y1);
    int n = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        n += Bright({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    return n;
}

// Over the money line the health left of the most ("Health:72/100", 13
// characters of set 1, clear of the middle of the window), "Paint" in set 1
// over the gauge's top, and the right button's line in set 1 beside the
// gauge's foot, clear of the clock at the bottom centre. Slid out of the
// window, the panel shows none of them.
TEST_F(HudStatsDrawTest, HealthPaintAndTheRightButtonAreNamedAndLeaveWithThePanel) {
    CHudStats hud;
    hud.health = 72;
    hud.healthMost = 100;
    hud.rightButton = "Right click: drop a bomb";
    Draw(hud);
    EXPECT_GT(BrightIn(100, 176, 100 + 13 * 9, 194), 60) << "the health line";
    EXPECT_EQ(BrightIn(100 + 13 * 9 + 2, 176, 400, 194), 0) << "nothing past it";
    EXPECT_GT(BrightIn(100, 482, 100 + 5 * 9, 500), 30) << "Paint";
    EXPECT_GT(BrightIn(139, 516, 139 + 24 * 9, 534), 60) << "the right button";
    EXPECT_EQ(BrightIn(139 + 24 * 9 + 2, 516, 800, 534), 0) << "nothing past it";

    // Hidden: at x = -120 the right button's line would reach 250 pixels
    // into the window.
    Draw(hud, CHudStats::kHiddenX);
    EXPECT_EQ(BrightIn(0, 0, 400, 600), 0);
}

// Pixels in the window's rectangle [x0, x1) × [y0, y1) away from the grey
// screen: any text, faded or not.
int MarkedIn(int x0, int y0, int x1, int y1) {
    const std::vector<std::uint8_t> rgba = testgl::ReadRect(x0, y0, x1, y1);
    int n = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] < 118 || rgba[i] > 137;
    return n;
}

// A line shows whole or not at all while the panel slides: half slid out
// (as under the road's letter box) the window's left edge cut the health
// line to "/100" and the right button's to "click: walk, talk, look"
// (measured before: both drawn, faded, from x = -60). Slid in, all show.
TEST_F(HudStatsDrawTest, ALineTheWindowsEdgeWouldCutWaitsUnseen) {
    CHudStats hud;
    hud.money = 47;
    hud.health = 100;
    hud.healthMost = 100;
    hud.paintFraction = 1.0f;
    hud.rightButton = "Right click: walk, talk, look";
    struct Case {
        float x;
        bool lines;  // the money, health and name lines, which start at x
        bool button; // which starts at x + 39
    } cases[] = {{-60.0f, false, false}, {-20.0f, false, true}, {-0.5f, false, true}, {0.0f, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        Draw(hud, k.x);
        EXPECT_EQ(MarkedIn(0, 170, 200, 230) > 0, k.lines) << "the health and money lines";
        EXPECT_EQ(MarkedIn(0, 480, 60, 500) > 0, k.lines) << "Paint";
        EXPECT_EQ(MarkedIn(40, 516, 300, 534) > 0, k.button) << "the right button";
    }
}

// Under a dialogue's window the lines it would cut across are not drawn and
// the rest are: a window grown over the health and money lines, then one
// whose top comes down to the money line alone; the box cleared, they are
// back (measured before: the window's title bar lay under "Health:72/100"
// and the money line over it).
TEST_F(HudStatsDrawTest, TheLinesADialoguesWindowCutsAcrossWaitUnseenUnderIt) {
    CHudStats hud;
    hud.money = 47;
    hud.health = 72;
    hud.healthMost = 100;
    hud.paintFraction = 1.0f;
    hud.rightButton = "Right click: talk";
    const auto moneyLine = [] { return BrightIn(100, 194, 170, 228); };
    const auto healthLine = [] { return BrightIn(100, 176, 100 + 13 * 9, 194); };
    struct Case {
        float top;
        bool healthShows;
    } cases[] = {{150.0f, false}, {200.0f, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.top);
        hud.KeepLinesOff({120.0f, k.top, 700.0f, 480.0f});
        Draw(hud);
        EXPECT_EQ(moneyLine(), 0) << "the money line";
        EXPECT_EQ(healthLine() > 60, k.healthShows) << "the health line";
        EXPECT_GT(BrightIn(100, 482, 100 + 5 * 9, 500), 30) << "Paint, under the window's bottom";
        EXPECT_GT(BrightIn(139, 516, 139 + 17 * 9, 534), 60) << "the right button";
        EXPECT_TRUE(Bright(testgl::ReadPixel(115, 520))) << "the gauge";
    }
    hud.ClearLinesCover();
    Draw(hud);
    EXPECT_GT(moneyLine(), 40);
    EXPECT_GT(healthLine(), 60);
}

} // namespace
