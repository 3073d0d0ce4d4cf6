// Floating texts: their lifetimes and sizes, their fades, where they land on
// the screen (as a pure function of given matrices, and in pixels), and the
// order they are drawn in.
#include "world/floating_text.h"

#include "platform/gl.h"
#include "shell/font.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/world/overlay_matrices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using overlayfx::Identity;
using overlayfx::Perspective;

const ColorRGBA kRed = ColorRGBA().Set(1, 0, 0, 1);

} // namespace

TEST(FloatingTexts, AddSizesTextsAndRefusesEmptyOnes) {
    CFloatingTextList list;
    list.Add({.text = "", .size = 20, .colour = kRed, .world = true, .lifetime = 1});
    EXPECT_TRUE(list.Texts().empty());
    // What the list works out replaces whatever the record held.
    list.Add({.text = "A",
              .drawX = 7,
              .size = 20,
              .colour = kRed,
              .world = true,
              .position = {1, 2, 3},
              .velocity = {0, 1, 0},
              .lifetime = 2,
              .timeLeft = 9,
              .fadeIn = 0.5f,
              .fadeOut = 0.25f,
              .halfWidth = 3,
              .depth = 4});
    list.Add({.text = "0123456789", .size = 20, .colour = kRed, .lifetime = 1});
    ASSERT_EQ(list.Texts().size(), 2u);
    const FloatingText& one = list.Texts()[0];
    EXPECT_FLOAT_EQ(one.halfWidth, 10.0f);
    EXPECT_FLOAT_EQ(one.halfHeight, 10.0f);
    EXPECT_FLOAT_EQ(one.timeLeft, 2.0f);
    EXPECT_FLOAT_EQ(one.drawX, 0.0f);
    EXPECT_FLOAT_EQ(one.depth, 0.0f);
    EXPECT_FLOAT_EQ(one.position.y, 2.0f);
    EXPECT_FLOAT_EQ(one.velocity.y, 1.0f);
    EXPECT_FLOAT_EQ(one.fadeIn, 0.5f);
    EXPECT_FLOAT_EQ(one.fadeOut, 0.25f);
    EXPECT_TRUE(one.world);
    EXPECT_FLOAT_EQ(list.Texts()[1].halfWidth, 60.625f);
    EXPECT_FALSE(list.Texts()[1].world);
}

TEST(FloatingTexts, UpdateMovesAgesAndRemovesInOrder) {
    CFloatingTextList list;
    list.Add({.text = "now", .size = 10, .colour = kRed, .lifetime = 0}); // lifetime 0: gone at the next update
    list.Add({.text = "one",
              .size = 10,
              .colour = kRed,
              .world = true,
              .position = {1, 1, 1},
              .velocity = {2, 0, -4},
              .lifetime = 1});
    list.Add({.text = "two", .size = 10, .colour = kRed, .lifetime = 2});
    list.Add({.text = "half", .size = 10, .colour = kRed, .lifetime = 0.5f});
    list.Update(0.0f);
    ASSERT_EQ(list.Texts().size(), 3u);
    list.Update(0.5f);
    ASSERT_EQ(list.Texts().size(), 2u); // "half" reached 0
    EXPECT_EQ(list.Texts()[0].text, "one");
    EXPECT_EQ(list.Texts()[1].text, "two");
    EXPECT_FLOAT_EQ(list.Texts()[0].position.x, 2.0f);
    EXPECT_FLOAT_EQ(list.Texts()[0].position.z, -1.0f);
    EXPECT_FLOAT_EQ(list.Texts()[0].timeLeft, 0.5f);
    list.Update(0.5f);
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_EQ(list.Texts()[0].text, "two");
}

TEST(FloatingTexts, FadeInThenFadeOut) {
    const struct {
        float lifetime, fadeIn, fadeOut, timeLeft, fade;
    } rows[] = {
        {4, 0, 0, 4, 1},        {4, 0, 0, 0.01f, 1},     // no fades
        {4, 1, 0, 3.75f, 0.25f}, {4, 1, 0, 3, 1},        // fading in, then done
        {4, 0, 2, 1, 0.5f},     {4, 1, 2, 3, 1},         // fading out
        {4, 0, 8, 4, 0.5f},     // a fade-out longer than the life starts partly faded
        {4, 2, 2, 2.5f, 0.75f}, // both at once: the fade-out wins
    };
    for (const auto& row : rows) {
        FloatingText t;
        t.lifetime = row.lifetime;
        t.fadeIn = row.fadeIn;
        t.fadeOut = row.fadeOut;
        t.timeLeft = row.timeLeft;
        EXPECT_FLOAT_EQ(t.Fade(), row.fade) << row.fadeIn << " " << row.fadeOut << " " << row.timeLeft;
    }
}

TEST(FloatingTexts, PlacedByTheGivenMatrices) {
    const auto text = [](bool world, Vec3 p, const char* s = "A") {
        FloatingText t;
        t.text = s;
        t.world = world;
        t.position = p;
        t.halfWidth = 10;
        t.halfHeight = 5;
        return t;
    };
    // A world text is centred on its projected point; its depth is z / w.
    FloatingText t = text(true, {0, 0, 0.5f});
    ASSERT_TRUE(t.Place(Identity(), 800, 600));
    EXPECT_FLOAT_EQ(t.drawX, 390.0f);
    EXPECT_FLOAT_EQ(t.drawY, 295.0f);
    EXPECT_FLOAT_EQ(t.depth, 0.5f);
    t = text(true, {-0.5f, 0.5f, -4.0f});
    ASSERT_TRUE(t.Place(Perspective(), 800, 600));
    EXPECT_FLOAT_EQ(t.drawX, (-0.125f + 1) * 400 - 10); // x / w with w = 4
    EXPECT_FLOAT_EQ(t.drawY, 600 - (0.125f + 1) * 300 - 5);
    EXPECT_FLOAT_EQ(t.depth, (4.0f - 0.2f) / 4.0f);

    // Behind the eye (w below 0, or 0) it is not drawn, though the mirrored
    // point would fall on the screen.
    t = text(true, {0.5f, 0.5f, 4.0f});
    EXPECT_FALSE(t.Place(Perspective(), 800, 600));
    t = text(true, {0, 0, 0});
    EXPECT_FALSE(t.Place(Perspective(), 800, 600));

    // Off the screen by more than the half extents, or just within them.
    const struct {
        float x, y;
        bool shown;
    } edges[] = {{-1.0249f, 0.0f, true}, {-1.0251f, 0.0f, false}, {1.0249f, 0.0f, true}, {1.0251f, 0.0f, false},
                 {0.0f, 1.0166f, true}, {0.0f, 1.0167f, false}, {0.0f, -1.0166f, true}, {0.0f, -1.0175f, false}};
    for (const auto& e : edges) {
        t = text(true, {e.x, e.y, 0});
        // 10 pixels are 0.025 of the half width, 5 are 0.01667 of the half height.
        EXPECT_EQ(t.Place(Identity(), 800, 600), e.shown) << e.x << ", " << e.y;
    }

    // A screen text's corner is its position; its depth its z. The
    // matrices play no part.
    t = text(false, {0, 0, 7});
    ASSERT_TRUE(t.Place(Perspective(), 800, 600));
    EXPECT_EQ(t.drawX, 0.0f);
    EXPECT_EQ(t.drawY, 0.0f);
    EXPECT_EQ(t.depth, 7.0f);
    t = text(false, {-10, 605, 0});
    EXPECT_TRUE(t.Place(Identity(), 800, 600));
    t = text(false, {-10.5f, 300, 0});
    EXPECT_FALSE(t.Place(Identity(), 800, 600));
    t = text(false, {400, 605.5f, 0});
    EXPECT_FALSE(t.Place(Identity(), 800, 600));
}

TEST(FloatingTexts, VisibleOnesSortedByDepthAndStillAgeing) {
    CFloatingTextList list;
    list.Add({.text = "far", .size = 10, .colour = kRed, .position = {100, 100, 0.9f}, .lifetime = 5});
    list.Add({.text = "off",
              .size = 10,
              .colour = kRed,
              .position = {-500, 100, -1.0f},
              .velocity = {130, 0, 0},
              .lifetime = 5});
    list.Add({.text = "near", .size = 10, .colour = kRed, .position = {100, 100, 0.1f}, .lifetime = 5});
    list.Add({.text = "mid", .size = 10, .colour = kRed, .world = true, .position = {0, 0, 0.5f}, .lifetime = 5});
    std::vector<FloatingText*> shown = list.Visible(Identity(), 800, 600);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->text, "near");
    EXPECT_EQ(shown[1]->text, "mid");
    EXPECT_EQ(shown[2]->text, "far");
    // The text off the screen keeps ageing and drifts back into view.
    list.Update(4.0f);
    shown = list.Visible(Identity(), 800, 600);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0]->text, "off");
    EXPECT_FLOAT_EQ(shown[0]->timeLeft, 1.0f);
}

// Numbers rising from one spot in quick succession, and words made under a
// screen text, never lie over one another: each world text moves a line at a
// time, up first, to a free place and keeps it while it stays free; screen
// texts stand where they are put (measured before: three "-5" made 0.1 s
// apart at one spot drawn over each other and over the hint).
TEST(FloatingTexts, WorldTextsMadeAtOneSpotStandApartAndClearOfScreenTexts) {
    CFloatingTextList list;
    const auto overlap = [](const FloatingText& a, const FloatingText& b) {
        return a.drawX < b.drawX + 2 * b.halfWidth && b.drawX < a.drawX + 2 * a.halfWidth &&
               a.drawY < b.drawY + 2 * b.halfHeight && b.drawY < a.drawY + 2 * a.halfHeight;
    };
    // The hint across the top, a caption at the spot, then three numbers.
    list.Add({.text = "the hint over the spot", .size = 20, .colour = kRed, .position = {300, 250, 0}, .lifetime = 5});
    list.Add({.text = "Line: bolt", .size = 20, .colour = kRed, .world = true, .position = {0, 0.1f, 0},
              .velocity = {0, 0.2f, 0}, .lifetime = 5});
    for (int i = 0; i < 3; ++i) {
        list.Add({.text = "-5", .size = 32, .colour = kRed, .world = true, .position = {0.01f * i, 0, 0},
                  .velocity = {0, 0.2f, 0}, .lifetime = 1.25f});
        list.Update(0.1f);
    }
    std::vector<FloatingText*> shown = list.Visible(Identity(), 800, 600);
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(*shown[i], *shown[j])) << shown[i]->text << " over " << shown[j]->text;
    const FloatingText& hint = list.Texts()[0];
    EXPECT_EQ(hint.drawY, 250.0f) << "the screen text stands where it is put";
    const std::vector<float> before = {list.Texts()[2].drawY, list.Texts()[3].drawY, list.Texts()[4].drawY};
    // Rising together they keep their places: no text jumps from frame to frame.
    list.Update(0.1f);
    list.Visible(Identity(), 800, 600);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(list.Texts()[2 + i].drawY, before[i] - 6.0f, 0.01f) << i;
    // With nothing in the way a text stands on its point again.
    list.Update(1.0f);
    list.Add({.text = "+5 coins", .size = 20, .colour = kRed, .world = true, .position = {0.5f, -0.5f, 0}, .lifetime = 1});
    list.Visible(Identity(), 800, 600);
    EXPECT_FLOAT_EQ(list.Texts().back().drawY, 450.0f - 10.0f);
}

// Under a letter box's bars (0.12 of 600: 72 rows each) every text stands
// between them: a place's name projected into the top bar just under it,
// a screen text put in the bottom bar just over it, and world texts
// staggered clear of one another within the band (measured before: "The
// shrine" cut by the top bar of the road's closing).
TEST(FloatingTexts, TextsStandBetweenALetterBoxsBars) {
    CFloatingTextList list;
    list.KeepOffBars(0.12f);
    EXPECT_FLOAT_EQ(list.BarRows(600.0f), 72.0f);
    list.Add({.text = "The shrine", .size = 22, .colour = kRed, .world = true, .position = {0, 0.9f, 0}, .lifetime = 5});
    list.Add({.text = "-5", .size = 22, .colour = kRed, .world = true, .position = {0, 0.92f, 0}, .lifetime = 5});
    list.Add({.text = "a note", .size = 20, .colour = kRed, .position = {300, 580, 0}, .lifetime = 5});
    const std::vector<FloatingText*> shown = list.Visible(Identity(), 800, 600);
    ASSERT_EQ(shown.size(), 3u);
    for (const FloatingText* t : shown) {
        EXPECT_GE(t->drawY, 72.0f) << t->text;
        EXPECT_LE(t->drawY + 2.0f * t->halfHeight, 528.0f) << t->text;
    }
    const FloatingText& name = list.Texts()[0];
    const FloatingText& number = list.Texts()[1];
    EXPECT_FLOAT_EQ(name.drawY, 72.0f);
    EXPECT_TRUE(number.drawY >= name.drawY + 22.0f || number.drawY + 22.0f <= name.drawY) << "staggered";
    EXPECT_FLOAT_EQ(list.Texts()[2].drawY, 508.0f);

    // The bars gone, each stands where it is put again.
    list.KeepOffBars(0.0f);
    list.Visible(Identity(), 800, 600);
    EXPECT_FLOAT_EQ(list.Texts()[2].drawY, 580.0f);
    EXPECT_FLOAT_EQ(list.Texts()[0].drawY, 30.0f - 11.0f);
}

// A world text stands whole inside the window: the spell's name over a
// stroke painted at the window's top, its point 3 rows under the edge, and
// a number that a screen text put a line up and that rises past the top
// while its own place is free again (measured before: "Circle: blast" cut
// off by the window's top edge, 7 rows over it, and the number 12 over it);
// and words at points on the window's left and right edges (measured
// before: "The pond is full" beside the window showed as "s full").
TEST(FloatingTexts, WorldTextsStandWholeInsideTheWindow) {
    CFloatingTextList list;
    list.Add({.text = "Circle: blast", .size = 20, .colour = kRed, .world = true, .position = {-0.5f, 0.99f, 0},
              .lifetime = 5});
    list.Add({.text = "a caption", .size = 20, .colour = kRed, .position = {300, 110, 0}, .lifetime = 5});
    list.Add({.text = "-5", .size = 20, .colour = kRed, .world = true, .position = {0, 0.616667f, 0},
              .velocity = {0, 0.316667f, 0}, .lifetime = 5});
    list.Visible(Identity(), 800, 600);
    const FloatingText& name = list.Texts()[0];
    const FloatingText& number = list.Texts()[2];
    EXPECT_FLOAT_EQ(name.drawY, 0.0f);
    EXPECT_NEAR(number.drawY, 83.0f, 0.01f) << "a line up, clear of the caption";
    list.Update(1.0f);
    for (const FloatingText* t : list.Visible(Identity(), 800, 600)) {
        EXPECT_GE(t->drawY, 0.0f) << t->text;
        EXPECT_LE(t->drawY + 2.0f * t->halfHeight, 600.0f) << t->text;
    }
    EXPECT_NEAR(number.drawY, 10.0f, 0.01f) << "on its own point again";
    EXPECT_FLOAT_EQ(list.Texts()[1].drawY, 110.0f) << "the screen text where it is put";

    for (const float x : {-1.0f, 1.0f}) {
        CFloatingTextList edge;
        edge.Add({.text = "The pond is full", .size = 20, .colour = kRed, .world = true, .position = {x, 0, 0},
                  .lifetime = 5});
        ASSERT_EQ(edge.Visible(Identity(), 800, 600).size(), 1u) << x;
        const FloatingText& t = edge.Texts()[0];
        EXPECT_FLOAT_EQ(x < 0 ? t.drawX : t.drawX + 2.0f * t.halfWidth, x < 0 ? 0.0f : 800.0f) << x;
    }
}

// The same words made again at the same world point while they show are the
// one text shown on, at full strength, not a second copy a little below the
// first (measured before: "The lamp walk" twice, the hero stepping in
// twice); other words there, or the same words elsewhere, are texts of
// their own.
TEST(FloatingTexts, TheSameWordsMadeAgainAtTheirPointAreShownOn) {
    CFloatingTextList list;
    const FloatingText name{.text = "The lamp walk", .size = 22, .colour = kRed, .world = true,
                            .position = {24, 11, 21}, .velocity = {0, 0, 0.2f}, .lifetime = 3,
                            .fadeIn = 0.3f, .fadeOut = 1};
    list.Add(name);
    list.Update(2.5f);
    list.Add(name);
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_FLOAT_EQ(list.Texts()[0].timeLeft, 3.0f);
    EXPECT_FLOAT_EQ(list.Texts()[0].Fade(), 1.0f);
    EXPECT_FLOAT_EQ(list.Texts()[0].position.z, 21.5f) << "it goes on from where it rose to";
    FloatingText elsewhere = name;
    elsewhere.position.x = 25;
    list.Add(elsewhere);
    FloatingText other = name;
    other.text = "The sluice";
    list.Add(other);
    FloatingText pinned = name;
    pinned.world = false;
    list.Add(pinned);
    list.Add(pinned);
    EXPECT_EQ(list.Texts().size(), 5u);
}

namespace {

// The overlay drawn into the test window with the font built but untextured,
// so each glyph is a solid cell in its colour, over a blue background.
class FloatingTextPixels : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetScreenSize(800, 600);
        testgl::ResetForPixels();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        BuildFont();
    }
    void TearDown() override { DeleteFont(); }
};

bool IsRed(std::array<std::uint8_t, 4> p) { return p[0] > 240 && p[1] < 15 && p[2] < 15; }
bool IsBlue(std::array<std::uint8_t, 4> p) { return p[0] < 15 && p[1] < 15 && p[2] > 240; }

} // namespace

TEST_F(FloatingTextPixels, ScreenTextCornerAtItsPositionOutlinedInBlack) {
    CFloatingTextList list;
    list.Add({.text = "A", .size = 24, .colour = kRed, .position = {100, 50, 0}, .lifetime = 5}); // one 24 × 24 cell
    list.Draw();
    EXPECT_TRUE(IsRed(testgl::ReadPixel(100, 50)));
    EXPECT_TRUE(IsRed(testgl::ReadPixel(123, 73)));
    // The half-dark outline one font unit round the cell, then the background.
    const auto outline = testgl::ReadPixel(99, 49);
    EXPECT_LT(outline[0], 15);
    EXPECT_GT(outline[2], 100);
    EXPECT_LT(outline[2], 160);
    EXPECT_TRUE(IsBlue(testgl::ReadPixel(97, 47)));
    EXPECT_TRUE(IsBlue(testgl::ReadPixel(126, 76)));
    // The matrices are restored.
    EXPECT_NEAR(testgl::ToWindow(10, 20)[0], 10.0, 1e-3);
}

TEST_F(FloatingTextPixels, WorldTextCentredOnThePointTheMatricesGive) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f, 0.0f, 0.0f); // the model-view counts: x lands at 600
    CFloatingTextList list;
    list.Add({.text = "A", .size = 24, .colour = kRed, .world = true, .position = {0, 0, 0}, .lifetime = 5});
    list.Draw();
    EXPECT_TRUE(IsRed(testgl::ReadPixel(589, 289)));
    EXPECT_TRUE(IsRed(testgl::ReadPixel(610, 310)));
    EXPECT_TRUE(IsBlue(testgl::ReadPixel(585, 300)));
    EXPECT_TRUE(IsBlue(testgl::ReadPixel(400, 300)));
}
