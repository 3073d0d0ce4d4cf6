#include "platform/gl.h"
#include "shell/gui/button.h"
#include "shell/gui/check_box.h"
#include "shell/gui/slider.h"
#include "shell/gui/text_label.h"
#include "shell/screen.h"
#include "tests/shell/gui_pixels.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LoggingButton : CTextButton {
    void OnPress() override { log += 'p'; }
    void OnClick() override { log += 'c'; }
    std::string log;
};

} // namespace

TEST(Button, PressMoveReleaseRules) {
    CWidgetContainer root;
    LoggingButton b;
    b.x = 10;
    b.y = 10;
    b.width = 50;
    b.height = 20;
    root.AddChild(&b);
    guitest::Pointer p;

    // Press, release over it: one press, one click.
    p.Place(30, 20);
    guitest::Frame(root, p, 30, 20, true);
    EXPECT_TRUE(b.pressed);
    guitest::Frame(root, p, 31, 20, true);
    guitest::Frame(root, p, 31, 20, false);
    EXPECT_EQ(b.log, "pc");
    EXPECT_FALSE(b.pressed);

    // Press, move off, release outside: no click; back on while held and
    // released there: a click without a second press.
    b.log.clear();
    guitest::Frame(root, p, 30, 20, true);
    guitest::Frame(root, p, 100, 20, true);
    EXPECT_FALSE(b.pressed) << "the first update after leaving lets it go";
    guitest::Frame(root, p, 100, 20, false);
    EXPECT_EQ(b.log, "p");
    guitest::Frame(root, p, 30, 20, true);
    guitest::Frame(root, p, 100, 20, true);
    guitest::Frame(root, p, 30, 20, true);
    guitest::Frame(root, p, 30, 20, false);
    EXPECT_EQ(b.log, "ppc");

    // Pressed outside and dragged on: no press, but the release clicks.
    b.log.clear();
    guitest::Frame(root, p, 200, 200, true);
    guitest::Frame(root, p, 30, 20, true);
    guitest::Frame(root, p, 30, 20, false);
    EXPECT_EQ(b.log, "c");

    // Hover lasts from the dispatch to the update of the same frame.
    root.DispatchMouse(p.Move(30, 20, false), 0, 0);
    EXPECT_TRUE(b.hover);
    root.Update(0.1f);
    EXPECT_FALSE(b.hover);

    // The left and top edges do not hit; a check box's edges do.
    MouseState m;
    m.x = 10;
    m.y = 15;
    EXPECT_FALSE(b.HitTest(m, 0, 0));
    m.x = 11;
    EXPECT_TRUE(b.HitTest(m, 0, 0));
    m.y = 10;
    EXPECT_FALSE(b.HitTest(m, 0, 0));
    CCheckBox box;
    box.x = 10;
    box.y = 10;
    m.x = 10;
    EXPECT_TRUE(box.HitTest(m, 0, 0));
    m.x = 32;
    m.y = 32;
    EXPECT_TRUE(box.HitTest(m, 0, 0));
    m.x = 33;
    EXPECT_FALSE(box.HitTest(m, 0, 0));
    root.RemoveChild(&b);
}

TEST(Button, LabelSizes) {
    CTextButton b;
    b.SetLabel("OK");
    EXPECT_FLOAT_EQ(b.height, 42);
    EXPECT_FLOAT_EQ(b.width, 47.5f);
    b.width = 75;
    b.height = 25;
    b.textHeight = 16;
    b.CentreLabel();
    EXPECT_FLOAT_EQ(b.textX, 30.75f);
    EXPECT_FLOAT_EQ(b.textY, 4.5f);

    // An empty label leaves only the margins.
    b.textHeight = 32;
    b.SetLabel("");
    EXPECT_FLOAT_EQ(b.width, 2 * b.textX);

    const std::string longText(400, 'x');
    b.SetLabel(longText.c_str());
    EXPECT_EQ(b.LabelLength(), 255);

    CTextLabel name;
    name.SetText("Name:");
    EXPECT_FLOAT_EQ(name.width, 45);
    EXPECT_FLOAT_EQ(name.height, 16);
    name.textHeight = 32;
    name.SetText("Name:");
    EXPECT_FLOAT_EQ(name.width, 90);
    EXPECT_FLOAT_EQ(name.height, 32);
}

TEST(CheckBox, TogglesOnReleaseAndFollowsItsFlag) {
    CWidgetContainer root;
    CCheckBox box;
    bool flag = false;
    box.flag = &flag;
    root.AddChild(&box);
    guitest::Pointer p;
    p.Place(5, 5);

    flag = true; // the caller's change shows at the next update
    guitest::Frame(root, p, 5, 5, false);
    EXPECT_EQ(box.state, CCheckBox::kChecked);

    guitest::Frame(root, p, 5, 5, true);
    EXPECT_TRUE(flag) << "a press does nothing";
    guitest::Frame(root, p, 5, 5, false);
    EXPECT_FALSE(flag);
    EXPECT_EQ(box.state, CCheckBox::kUnchecked);

    // The press need not start on the box.
    guitest::Frame(root, p, 100, 100, true);
    guitest::Frame(root, p, 5, 5, true);
    guitest::Frame(root, p, 5, 5, false);
    EXPECT_TRUE(flag);

    // Unbound, it keeps its own state.
    box.flag = nullptr;
    guitest::Frame(root, p, 5, 5, true);
    guitest::Frame(root, p, 5, 5, false);
    EXPECT_EQ(box.state, CCheckBox::kUnchecked);
    EXPECT_TRUE(flag);
    root.RemoveChild(&box);
}

namespace {

// A horizontal slider 100 wide, thumb 20, range 0 to 80, at the origin.
struct SliderRig {
    SliderRig() {
        slider.width = 100;
        slider.height = 10;
        slider.thumbLength = 20;
        slider.minimum = 0;
        slider.maximum = 80;
        slider.value = &value;
        root.AddChild(&slider);
        p.Place(0, 5);
    }
    ~SliderRig() { root.RemoveChild(&slider); }

    double value = 40;
    CSlider slider;
    CWidgetContainer root;
    guitest::Pointer p;
};

} // namespace

TEST(Slider, GrabAndDragFollowThePointer) {
    SliderRig r;
    // Pressing the thumb at x 50 grabs it 10 pixels from its right end.
    guitest::Frame(r.root, r.p, 50, 5, true);
    EXPECT_FLOAT_EQ(r.slider.grabOffset, 10);
    EXPECT_DOUBLE_EQ(r.value, 40) << "the press itself moves nothing";
    guitest::Frame(r.root, r.p, 70, 5, true);
    EXPECT_NEAR(r.value, 60, 1e-4);
    // Dragging past the ends pins the value; the drag keeps the mouse even
    // off the slider.
    EXPECT_TRUE(guitest::Frame(r.root, r.p, 300, 50, true));
    EXPECT_DOUBLE_EQ(r.value, 80);
    guitest::Frame(r.root, r.p, -50, 50, true);
    EXPECT_DOUBLE_EQ(r.value, 0);
    // The release frame still belongs to the slider; its update lets go.
    EXPECT_TRUE(guitest::Frame(r.root, r.p, -50, 50, false));
    EXPECT_EQ(r.slider.hold, 0);
    EXPECT_FLOAT_EQ(r.slider.grabOffset, -1);
    EXPECT_FALSE(guitest::Frame(r.root, r.p, -50, 50, false));

    // Pressing the track: no grab, and the thumb centre follows the pointer.
    r.value = 40;
    guitest::Frame(r.root, r.p, 5, 5, true);
    EXPECT_FLOAT_EQ(r.slider.grabOffset, -1);
    guitest::Frame(r.root, r.p, 5, 5, true);
    EXPECT_DOUBLE_EQ(r.value, 0);
    guitest::Frame(r.root, r.p, 50, 5, true);
    EXPECT_NEAR(r.value, 40, 1e-4);
    guitest::Frame(r.root, r.p, 50, 5, false);

    // A press that began elsewhere does not drag.
    guitest::Frame(r.root, r.p, 50, 50, false);
    guitest::Frame(r.root, r.p, 50, 50, true);
    guitest::Frame(r.root, r.p, 90, 5, true);
    EXPECT_NEAR(r.value, 40, 1e-4);
    guitest::Frame(r.root, r.p, 90, 5, false);

    // A vertical slider works along y.
    r.slider.horizontal = false;
    r.slider.width = 10;
    r.slider.height = 100;
    r.value = 0;
    guitest::Frame(r.root, r.p, 5, 90, false);
    guitest::Frame(r.root, r.p, 5, 90, true);
    guitest::Frame(r.root, r.p, 5, 90, true);
    EXPECT_NEAR(r.value, 80, 1e-4);
}

TEST(Slider, EmptyRangeOrFullThumbNeitherDividesNorDrags) {
    struct Case {
        double min, max;
        float thumb;
    } cases[] = {{5, 5, 20}, {10, 0, 20}, {0, 80, 100}, {0, 80, 150}, {0, 80, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumb);
        SliderRig r;
        r.slider.minimum = c.min;
        r.slider.maximum = c.max;
        r.slider.thumbLength = c.thumb;
        r.value = 5;
        guitest::Frame(r.root, r.p, 50, 5, true);
        guitest::Frame(r.root, r.p, 90, 5, true);
        guitest::Frame(r.root, r.p, 10, 5, true);
        EXPECT_DOUBLE_EQ(r.value, 5);
        EXPECT_FLOAT_EQ(r.slider.grabOffset, -1);
        guitest::Frame(r.root, r.p, 10, 5, false);
    }
    // A slider of no length either.
    SliderRig r;
    r.slider.width = 0;
    guitest::Frame(r.root, r.p, 0, 5, true);
    EXPECT_DOUBLE_EQ(r.value, 40);

    // Unbound, it ignores the mouse.
    SliderRig u;
    u.slider.value = nullptr;
    guitest::Frame(u.root, u.p, 50, 5, true);
    EXPECT_EQ(u.slider.hold, 0);
}

class GuiPixels : public GuiPixelTest {
protected:
    // Draws the widget at (x, y) as a container would.
    static void DrawAt(CWidget& w, float x, float y) {
        glPushMatrix();
        glTranslatef(x, y, 0);
        w.Draw();
        glPopMatrix();
    }
};

namespace {

void ExpectGrey(const std::array<std::uint8_t, 4>& px, int level, int tolerance = 4) {
    EXPECT_NEAR(px[0], level, tolerance);
    EXPECT_NEAR(px[1], level, tolerance);
    EXPECT_NEAR(px[2], level, tolerance);
}

} // namespace

TEST_F(GuiPixels, ButtonFaceBevelsAndPressedState) {
    CButton b;
    b.width = 100;
    b.height = 40;
    DrawAt(b, 100, 100);
    // Light left and top edges, dark right and bottom ones.
    ExpectGrey(testgl::ReadPixel(101, 120), 230);
    ExpectGrey(testgl::ReadPixel(150, 101), 230);
    ExpectGrey(testgl::ReadPixel(198, 120), 153);
    ExpectGrey(testgl::ReadPixel(150, 138), 153);
    // The face runs from 0.75 + 0.1 at its top left to 0.75 - 0.1 at its
    // bottom right, 0.75 at the other two corners.
    ExpectGrey(testgl::ReadPixel(104, 104), 215, 6);
    ExpectGrey(testgl::ReadPixel(195, 135), 166, 6);
    ExpectGrey(testgl::ReadPixel(104, 135), 191, 6);

    // Pressed and hovered: the edges swap, every colour 0.1 lighter.
    b.pressed = true;
    b.hover = true;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawAt(b, 100, 100);
    ExpectGrey(testgl::ReadPixel(101, 120), 179);
    ExpectGrey(testgl::ReadPixel(198, 120), 255);
    ExpectGrey(testgl::ReadPixel(104, 104), 191, 6);
    ExpectGrey(testgl::ReadPixel(195, 135), 242, 6);
}

TEST_F(GuiPixels, CheckBoxFaceAndCross) {
    CCheckBox box;
    DrawAt(box, 200, 200);
    // Face (0.7, 0.7, 0.9) near its bottom-left corner, no cross.
    auto face = testgl::ReadPixel(202, 219);
    EXPECT_NEAR(face[0], 179, 6);
    EXPECT_NEAR(face[2], 230, 6);
    auto middle = testgl::ReadPixel(211, 211);
    EXPECT_GT(middle[0], 150);

    box.state = CCheckBox::kChecked;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawAt(box, 200, 200);
    // The cross runs through the centre in black.
    bool dark = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (testgl::ReadPixel(211 + dx, 211 + dy)[0] < 40) dark = true;
    EXPECT_TRUE(dark);
    face = testgl::ReadPixel(202, 210);
    EXPECT_NEAR(face[0], 190, 12); // between 0.7 and the lighter top-left corner
}

TEST_F(GuiPixels, SliderThumbStandsWhereTheValueSays) {
    CSlider s;
    double value = 40;
    s.width = 100;
    s.height = 10;
    s.thumbLength = 20;
    s.maximum = 80;
    s.trackColor.Set(0.2f, 0.2f, 0.2f, 1);
    s.thumbColor.Set(0.5f, 0.5f, 1.0f, 1);
    DrawAt(s, 0, 300);
    EXPECT_LT(testgl::ReadPixel(50, 305)[2], 100) << "unbound: track only";
    s.value = &value;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawAt(s, 0, 300);
    EXPECT_GT(testgl::ReadPixel(42, 305)[2], 200);
    EXPECT_GT(testgl::ReadPixel(58, 305)[2], 200);
    EXPECT_LT(testgl::ReadPixel(38, 305)[2], 100);
    EXPECT_LT(testgl::ReadPixel(62, 305)[2], 100);
}
