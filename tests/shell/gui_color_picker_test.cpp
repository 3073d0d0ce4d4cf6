#include "platform/gl.h"
#include "shell/gui/button.h"
#include "shell/gui/color_picker.h"
#include "shell/screen.h"
#include "tests/shell/gui_pixels.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

namespace {

struct ClickCounter : CButton {
    void OnClick() override { ++clicks; }
    int clicks = 0;
};

// A picker at (50, 50) in a root that also holds an older button.
struct PickerRig {
    PickerRig() : picker(&root) {
        other.x = 400;
        other.y = 400;
        other.width = other.height = 50;
        root.AddChild(&other);
        picker.x = 50;
        picker.y = 50;
        picker.color.Set(0.0f, 1.0f, 0.5f, 1.0f);
        picker.Refresh();
        root.AddChild(&picker);
        p.Place(0, 0);
    }
    ~PickerRig() {
        root.RemoveChild(&picker);
        root.RemoveChild(&other);
    }
    void Click(int x, int y) {
        guitest::Frame(root, p, x, y, false);
        guitest::Frame(root, p, x, y, true);
        guitest::Frame(root, p, x, y, false);
    }
    // Press at (x, y), then hold while moving to (tx, ty).
    void Drag(int x, int y, int tx, int ty) {
        guitest::Frame(root, p, x, y, false);
        guitest::Frame(root, p, x, y, true);
        guitest::Frame(root, p, tx, ty, true);
    }

    CWidgetContainer root;
    ClickCounter other;
    CColorPicker picker;
    guitest::Pointer p;
};

} // namespace

TEST(ColorPicker, LayoutOpensAndCloses) {
    PickerRig r;
    CColorPicker& c = r.picker;
    EXPECT_FLOAT_EQ(c.width, 40);
    EXPECT_FLOAT_EQ(c.height, 40);
    EXPECT_FALSE(c.hasTitleBar);
    EXPECT_FALSE(c.draggable);
    // Collapsed, the swatch shows the colour.
    EXPECT_NEAR(c.backgroundColor.r, 1, 1e-5);
    EXPECT_NEAR(c.backgroundColor.g, 0, 1e-5);
    EXPECT_NEAR(c.backgroundColor.b, 0, 1e-5);

    // Sent to the back, it comes to the front when it opens.
    r.root.SendToBack(&c);
    r.Click(70, 70);
    ASSERT_TRUE(c.expanded);
    EXPECT_FLOAT_EQ(c.x, 50);
    EXPECT_FLOAT_EQ(c.y, 50);
    EXPECT_FLOAT_EQ(c.width, 282);
    EXPECT_FLOAT_EQ(c.height, 250);
    EXPECT_EQ(r.root.drawn.head->payload, static_cast<CWidget*>(&c));
    EXPECT_FLOAT_EQ(c.hueBar.x, 254);
    EXPECT_FLOAT_EQ(c.hueBar.y, 8);
    EXPECT_FLOAT_EQ(c.hueBar.width, 20);
    EXPECT_FLOAT_EQ(c.hueBar.height, 234);
    EXPECT_FLOAT_EQ(c.square.x, 8);
    EXPECT_FLOAT_EQ(c.square.y, 8);
    EXPECT_FLOAT_EQ(c.square.width, 234);
    EXPECT_FLOAT_EQ(c.square.height, 234);
    EXPECT_FLOAT_EQ(c.backgroundColor.g, 1) << "white behind the square";

    // A release over another widget closes it; the widget gets its click.
    r.Click(420, 420);
    EXPECT_FALSE(c.expanded);
    EXPECT_FLOAT_EQ(c.width, 40);
    EXPECT_EQ(r.other.clicks, 1);

    // Pinned, it stays open whatever is clicked, with any button.
    c.pinned = true;
    c.expanded = true;
    c.Refresh();
    r.Click(420, 420);
    auto rightButton = [&](bool held) {
        r.root.DispatchMouse(r.p.Move(600, 10, false, held), 0, 0);
        r.root.Update(0.016f);
    };
    rightButton(true);
    rightButton(false);
    EXPECT_TRUE(c.expanded);
    // Unpinned, a right release outside closes it too.
    c.pinned = false;
    rightButton(true);
    EXPECT_TRUE(c.expanded) << "a press does not close it";
    rightButton(false);
    EXPECT_FALSE(c.expanded);
}

TEST(ColorPicker, DraggingPicksTheColour) {
    PickerRig r;
    CColorPicker& c = r.picker;
    c.expanded = true;
    c.Refresh();
    // The square spans (58, 58) to (292, 292) on screen, the bar x 304 to 324.
    struct Case {
        int x, y;
        float saturation, lightness;
    } cases[] = {
        {292, 58, 1.0f, 0.5f},   // top right: the pure hue
        {200, 292, -1.0f, 0.0f}, // bottom edge: black
        {58, 58, 0.0f, 1.0f},    // top left: white
        {500, -100, 1.0f, 0.5f}, // beyond the corner: clamped
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        r.Drag(150, 150, k.x, k.y);
        if (k.saturation >= 0) {
            EXPECT_FLOAT_EQ(c.color.g, k.saturation);
        }
        EXPECT_FLOAT_EQ(c.color.b, k.lightness);
        guitest::Frame(r.root, r.p, k.x, k.y, false);
        EXPECT_FALSE(c.draggingColor);
        EXPECT_TRUE(c.expanded) << "the release that ends a drag does not close it";
    }
    // The press alone changes nothing.
    c.color.Set(0.3f, 0.3f, 0.3f, 1.0f);
    guitest::Frame(r.root, r.p, 100, 100, false);
    guitest::Frame(r.root, r.p, 100, 100, true);
    EXPECT_FLOAT_EQ(c.color.g, 0.3f);
    guitest::Frame(r.root, r.p, 100, 100, false);

    r.Drag(314, 150, 314, 58);
    EXPECT_TRUE(c.draggingHue);
    EXPECT_FLOAT_EQ(c.color.r, 1.0f);
    guitest::Frame(r.root, r.p, 314, 58 + 234 / 4, true);
    EXPECT_NEAR(c.color.r, 0.75f, 0.005f);
    EXPECT_FLOAT_EQ(c.color.g, 0.3f) << "the hue bar leaves the rest alone";
    guitest::Frame(r.root, r.p, 314, 400, true);
    EXPECT_FLOAT_EQ(c.color.r, 0.0f);
    guitest::Frame(r.root, r.p, 314, 400, false);

    // A press on the margin between square and bar starts nothing.
    guitest::Frame(r.root, r.p, 297, 150, false);
    guitest::Frame(r.root, r.p, 297, 150, true);
    EXPECT_FALSE(c.draggingColor);
    guitest::Frame(r.root, r.p, 297, 150, false);

    // Closing shows the picked colour in the swatch.
    c.color.Set(1.0f / 3.0f, 1.0f, 0.5f, 1.0f);
    r.Click(700, 10);
    EXPECT_FALSE(c.expanded);
    EXPECT_NEAR(c.backgroundColor.g, 1.0f, 1e-5);
    EXPECT_NEAR(c.backgroundColor.r, 0.0f, 1e-5);
}

class PickerPixels : public GuiPixelTest {};

TEST_F(PickerPixels, RedSwatchWithAFrameThenTheOpenedSquare) {
    CWidgetContainer root;
    CColorPicker c(&root);
    c.x = 50;
    c.y = 50;
    c.color.Set(0.0f, 1.0f, 0.5f, 1.0f);
    c.Refresh();
    root.AddChild(&c);
    root.Draw();
    const auto swatch = testgl::ReadPixel(70, 75);
    EXPECT_GT(swatch[0], 240);
    EXPECT_LT(swatch[1], 30);
    const auto frame = testgl::ReadPixel(51, 70);
    EXPECT_NEAR(frame[0], 179, 3);
    EXPECT_NEAR(frame[2], 179, 3);
    EXPECT_LT(testgl::ReadPixel(95, 70)[0], 5) << "40 wide";

    c.expanded = true;
    c.Refresh();
    glClear(GL_COLOR_BUFFER_BIT);
    root.Draw();
    // The square's top right is the pure hue, its bottom black, and the
    // top of the hue bar red.
    const auto hue = testgl::ReadPixel(50 + 8 + 230, 50 + 8 + 20);
    EXPECT_GT(hue[0], 200);
    EXPECT_LT(hue[2], 60);
    EXPECT_LT(testgl::ReadPixel(50 + 100, 50 + 8 + 232)[0], 20);
    const auto bar = testgl::ReadPixel(50 + 264, 50 + 12);
    EXPECT_GT(bar[0], 200);
    EXPECT_LT(bar[1], 40);
    root.RemoveChild(&c);
}
