#include "platform/gl.h"
#include "platform/keys.h"
#include "shell/gui/button.h"
#include "shell/gui/gui_root.h"
#include "shell/gui/gui_window.h"
#include "shell/gui/message_box.h"
#include "shell/screen.h"
#include "tests/shell/gui_pixels.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct CountingButton : CButton {
    void OnClick() override { ++clicks; }
    int clicks = 0;
};

std::array<GLint, 4> ScissorBox() {
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    return box;
}

void ExpectBar(const CSlider& bar, float x, float y, float w, float h, double max, float thumb) {
    EXPECT_FLOAT_EQ(bar.x, x);
    EXPECT_FLOAT_EQ(bar.y, y);
    EXPECT_FLOAT_EQ(bar.width, w);
    EXPECT_FLOAT_EQ(bar.height, h);
    EXPECT_DOUBLE_EQ(bar.minimum, 0.0);
    EXPECT_DOUBLE_EQ(bar.maximum, max);
    EXPECT_FLOAT_EQ(bar.thumbLength, thumb);
}

} // namespace

TEST(GuiWindow, InsetsAndScrollBarLayout) {
    CGuiWindow w;
    w.width = 200;
    w.height = 100;
    EXPECT_FLOAT_EQ(w.GetTopInset(), 20);
    EXPECT_FLOAT_EQ(w.GetClientWidth(), 198);
    EXPECT_FLOAT_EQ(w.GetClientHeight(), 98);
    w.Update(0.1f);
    EXPECT_FALSE(w.VerticalBarAttached());
    EXPECT_FLOAT_EQ(w.Client().x, 2);
    EXPECT_FLOAT_EQ(w.Client().y, 20);

    w.contentHeight = 300;
    w.Update(0.1f);
    ASSERT_TRUE(w.VerticalBarAttached());
    EXPECT_FALSE(w.HorizontalBarAttached());
    ExpectBar(w.VerticalBar(), 188, 20, 10, 80, 220, 80.0f * 80.0f / 300.0f);
    EXPECT_FLOAT_EQ(w.GetClientWidth(), 188);

    w.contentWidth = 500;
    w.Update(0.1f);
    ASSERT_TRUE(w.HorizontalBarAttached());
    ExpectBar(w.HorizontalBar(), 2, 88, 188, 10, 312, 188.0f * 188.0f / 500.0f);
    ExpectBar(w.VerticalBar(), 188, 20, 10, 70, 230, 70.0f * 70.0f / 300.0f);
    EXPECT_FLOAT_EQ(w.GetClientHeight(), 88);

    // Scrolling moves the client; its widgets keep their client coordinates.
    CountingButton b;
    b.x = 5;
    b.y = 5;
    w.AddChild(&b);
    EXPECT_TRUE(w.Contains(&b));
    w.vScroll = 100;
    w.Update(0.1f);
    EXPECT_FLOAT_EQ(w.Client().y, -80);
    EXPECT_FLOAT_EQ(b.y, 5);
    EXPECT_FLOAT_EQ(b.GetScreenY(0), -75);

    // A bar that goes away keeps its offset; one that comes back starts at 0.
    w.contentHeight = -1;
    w.hScroll = 7;
    w.Update(0.1f);
    EXPECT_FALSE(w.VerticalBarAttached());
    EXPECT_DOUBLE_EQ(w.vScroll, 100);
    w.contentHeight = 300;
    w.Update(0.1f);
    EXPECT_DOUBLE_EQ(w.vScroll, 0);
    EXPECT_DOUBLE_EQ(w.hScroll, 7);
    w.RemoveChild(&b);

    // Content wider only: the horizontal bar first, then the vertical one
    // when the bar's height makes the content no longer fit.
    CGuiWindow u;
    u.width = 200;
    u.height = 100;
    u.framed = false;
    u.hasTitleBar = false;
    u.contentWidth = 300;
    u.contentHeight = 95;
    u.Update(0.1f);
    EXPECT_TRUE(u.HorizontalBarAttached());
    EXPECT_TRUE(u.VerticalBarAttached());
    ExpectBar(u.HorizontalBar(), 0, 90, 190, 10, 110, 190.0f * 190.0f / 300.0f);
    ExpectBar(u.VerticalBar(), 190, 0, 10, 90, 5, 90.0f * 90.0f / 95.0f);
}

TEST(GuiWindow, ScrollBarColoursComeFromTheWindowColours) {
    CGuiWindow w;
    const CSlider& bar = w.VerticalBar();
    EXPECT_FLOAT_EQ(bar.trackColor.r, 0.75f);
    EXPECT_FLOAT_EQ(bar.trackColor.a, 0.75f);
    EXPECT_FLOAT_EQ(bar.thumbColor.g, 0.7f);
    EXPECT_NEAR(bar.grabbedColor.b, 0.931f, 1e-6);
    EXPECT_FLOAT_EQ(bar.grabbedColor.a, 1.0f);
    EXPECT_NEAR(bar.heldColor.r, 0.525f, 1e-6);
    EXPECT_FLOAT_EQ(bar.heldColor.a, 0.75f);
}

TEST(GuiWindow, TitleBarDragsAndTheWindowSwallowsTheMouse) {
    CWidgetContainer root;
    CountingButton behind;
    behind.width = behind.height = 300;
    CGuiWindow w;
    w.x = 100;
    w.y = 50;
    w.width = 200;
    w.height = 100;
    root.AddChild(&behind);
    root.AddChild(&w);

    guitest::Pointer p;
    p.Place(150, 60); // in the title bar
    guitest::Frame(root, p, 150, 60, true);
    EXPECT_TRUE(w.dragging);
    EXPECT_FLOAT_EQ(w.x, 100); // no motion yet
    guitest::Frame(root, p, 160, 65, true);
    EXPECT_FLOAT_EQ(w.x, 110);
    EXPECT_FLOAT_EQ(w.y, 55);
    guitest::Frame(root, p, 170, 75, true);
    EXPECT_FLOAT_EQ(w.x, 120);
    EXPECT_FLOAT_EQ(w.y, 65);
    guitest::Frame(root, p, 170, 75, false);
    EXPECT_FALSE(w.dragging);
    EXPECT_EQ(behind.clicks, 0);

    // A press in the client area starts no drag and reaches nothing behind.
    // (The drag test reads the previous pointer position, so the pointer
    // moves there first, as a real one does.)
    guitest::Frame(root, p, 200, 120, false);
    guitest::Frame(root, p, 200, 120, true);
    guitest::Frame(root, p, 210, 130, true);
    guitest::Frame(root, p, 210, 130, false);
    EXPECT_FLOAT_EQ(w.x, 120);
    EXPECT_EQ(behind.clicks, 0);
    // Beside the window the button behind gets it.
    guitest::Frame(root, p, 50, 200, false);
    guitest::Frame(root, p, 50, 200, true);
    guitest::Frame(root, p, 50, 200, false);
    EXPECT_EQ(behind.clicks, 1);

    // Not draggable: no drag at all.
    w.draggable = false;
    p.Place(150, 70);
    guitest::Frame(root, p, 150, 70, true);
    guitest::Frame(root, p, 170, 80, true);
    EXPECT_FLOAT_EQ(w.x, 120);
    root.RemoveChild(&w);
    root.RemoveChild(&behind);
}

TEST(GuiWindow, ClippedClientTakesTheMouseOnlyOverTheWindow) {
    CWidgetContainer root;
    CGuiWindow w;
    w.width = 100;
    w.height = 100;
    CountingButton outside; // client coordinates put it right of the window
    outside.x = 150;
    outside.width = outside.height = 40;
    w.AddChild(&outside);
    root.AddChild(&w);

    guitest::Pointer p;
    p.Place(170, 40);
    guitest::Frame(root, p, 170, 40, true);
    guitest::Frame(root, p, 170, 40, false);
    EXPECT_EQ(outside.clicks, 1) << "without clipping the client reaches past the window";

    w.clipClient = true;
    guitest::Frame(root, p, 170, 40, true);
    EXPECT_FALSE(guitest::Frame(root, p, 170, 40, false));
    EXPECT_EQ(outside.clicks, 1);
    w.RemoveChild(&outside);
    root.RemoveChild(&w);
}

TEST(MessageBox, ButtonsStandRightmostFirstAndAnswerHotKeys) {
    CMessageBox box("Save the game?", 300, 120, CMessageBox::kCancel | CMessageBox::kOk);
    ASSERT_EQ(box.ButtonCount(), 2);
    EXPECT_STREQ(box.Title(), "Save the game?");
    CMessageBoxButton* cancel = box.Button(0);
    CMessageBoxButton* ok = box.Button(1);
    EXPECT_STREQ(cancel->Label(), "Cancel");
    EXPECT_STREQ(ok->Label(), "OK");
    // Client area 296 x 98: the first button 4 from its right and bottom edge.
    EXPECT_FLOAT_EQ(cancel->x, 296 - 75 - 4);
    EXPECT_FLOAT_EQ(ok->x, 296 - 150 - 4);
    EXPECT_FLOAT_EQ(cancel->y, 98 - 25 - 4);
    EXPECT_FLOAT_EQ(ok->width, 75);
    EXPECT_FLOAT_EQ(ok->height, 25);
    EXPECT_FLOAT_EQ(ok->textHeight, 16);
    EXPECT_FLOAT_EQ(ok->textX, 30.75f);
    EXPECT_FLOAT_EQ(ok->textY, 4.5f);
    EXPECT_TRUE(box.Contains(ok));

    CWidgetContainer root;
    root.AddChild(&box);
    guitest::Pointer p;
    p.Place(0, 0);
    guitest::NoKeys();

    struct Case {
        int key;
        int result;
    } cases[] = {{VK_ESCAPE, 8}, {VK_RETURN, 4}, {'Y', 0}, {'N', 0}};
    for (const Case& c : cases) {
        box.result = 0;
        guitest::Keys({c.key});
        guitest::Frame(root, p, 0, 0, false);
        EXPECT_EQ(box.result, c.result) << c.key;
        // Held on, the key does not count again.
        box.result = 0;
        guitest::Keys({c.key});
        guitest::Frame(root, p, 0, 0, false);
        EXPECT_EQ(box.result, 0);
    }
    guitest::NoKeys();

    // A click on OK (client origin at (2, 20) in the box at (0, 0)).
    box.x = 10;
    box.y = 10;
    const int okX = static_cast<int>(10 + 2 + ok->x + 10), okY = static_cast<int>(10 + 20 + ok->y + 10);
    p.Place(okX, okY);
    guitest::Frame(root, p, okX, okY, true);
    EXPECT_EQ(box.result, 0);
    guitest::Frame(root, p, okX, okY, false);
    EXPECT_EQ(box.result, 4);

    // Far outside the box, the mouse still goes nowhere else.
    EXPECT_TRUE(guitest::Frame(root, p, 700, 500, false));
    root.RemoveChild(&box);

    CMessageBox none("Nothing to choose", 200, 80, 0);
    EXPECT_EQ(none.ButtonCount(), 0);
    CMessageBox all("All", 400, 80, 15);
    ASSERT_EQ(all.ButtonCount(), 4);
    EXPECT_STREQ(all.Button(2)->Label(), "No");
    EXPECT_STREQ(all.Button(3)->Label(), "Yes");
    guitest::Keys({'N'});
    all.Update(0.1f);
    EXPECT_EQ(all.result, 2);
    guitest::NoKeys();
}

class GuiClip : public GuiPixelTest {};

TEST_F(GuiClip, StackIntersectsAndEmptiesRatherThanGoingNegative) {
    CGuiRoot root;
    root.PushClipRect(0, 100, 0, 50);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4>{0, 550, 100, 50}));
    root.PushClipRect(50, 200, 20, 80);
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4>{50, 550, 50, 30}));

    // Disjoint from the one in force: an empty box, and GL takes it.
    root.PushClipRect(300, 400, 200, 300);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto empty = ScissorBox();
    EXPECT_EQ(empty[2] * empty[3], 0);
    root.PushClipRect(0, 800, 0, 600); // stays empty inside an empty one
    EXPECT_EQ(ScissorBox()[2] * ScissorBox()[3], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    root.PopClipRect();
    root.PopClipRect();

    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4>{50, 550, 50, 30}));
    root.PopClipRect();
    root.PopClipRect();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(root.ClipDepth(), 0);
    root.PopClipRect(); // nothing to pop
    EXPECT_EQ(root.ClipDepth(), 0);
}

TEST_F(GuiClip, ClippedWindowDrawsItsClientOnlyInsideItself) {
    CGuiWindow w;
    w.x = 100;
    w.y = 100;
    w.width = 100;
    w.height = 100;
    w.frameColor.Set(0, 0, 1, 1);
    w.backgroundColor.Set(0, 0, 0, 1);
    CountingButton b; // a grey face reaching past the window's right edge
    b.x = 50;
    b.y = 20;
    b.width = 200;
    b.height = 40;
    w.AddChild(&b);
    g_GuiRoot.AddChild(&w);
    w.Update(0.1f); // places the client

    auto drawAndRead = [&](int x, int y) {
        glClear(GL_COLOR_BUFFER_BIT);
        g_GuiRoot.Draw();
        return testgl::ReadPixel(x, y);
    };
    // Inside the client: the button face.
    EXPECT_GT(drawAndRead(170, 150)[0], 150);
    // Past the right edge: drawn without clipping, cut away with it.
    EXPECT_GT(drawAndRead(260, 150)[0], 150);
    w.clipClient = true;
    EXPECT_LT(drawAndRead(260, 150)[0], 10);
    EXPECT_GT(drawAndRead(170, 150)[0], 150);
    EXPECT_EQ(g_GuiRoot.ClipDepth(), 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The frame and title bar are blue.
    const auto frame = drawAndRead(101, 150);
    EXPECT_LT(frame[0], 10);
    EXPECT_GT(frame[2], 240);

    w.RemoveChild(&b);
    g_GuiRoot.RemoveChild(&w);
}
