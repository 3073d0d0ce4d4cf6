/*
 * Drives the editor's icon buttons with made-up pointer and key frames sent through a widget
 * container, then checks both the buttons' state and the variables they write. Radio and mode bar
 * buttons hold a pointer to a variable shared with their neighbours and look pressed while it
 * equals their own value, so choosing one releases the others. Latches and toggles keep their own
 * flag instead. Clicks need a press frame and a release frame, and hot keys need a frame in which
 * the key newly goes down, so the order of frames matters throughout.
 */
#include "editor/icon_buttons.h"
#include "platform/keys.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using guitest::Frame;
using guitest::Keys;
using guitest::Pointer;

// Clicks the button at the centre of (x, y, 40, 40), then moves the pointer
// well away so that hover plays no part afterwards.
void Click(CWidgetContainer& root, Pointer& p, float x, float y) {
    // Half of the 40 side, so a button at x = 50 is clicked at 70.
    const int cx = static_cast<int>(x) + 20, cy = static_cast<int>(y) + 20;
    Frame(root, p, cx, cy, true);
    Frame(root, p, cx, cy, false);
    Frame(root, p, 700, 500, false);
}

// The key state is global and outlives a test, so it is cleared on both sides; root and pointer
// are new for each test.
class EditorButtons : public ::testing::Test {
protected:
    void SetUp() override { guitest::NoKeys(); }
    void TearDown() override { guitest::NoKeys(); }
    CWidgetContainer root;
    Pointer p;
};

} // namespace

TEST(EditorIconButton, EveryKindShares40SquareWithAnUprightPictureInside) {
    int tool = 0;
    CEditorToolPanel* panel = nullptr;
    CToolRadioButton<int> radio(&tool, 0);
    // A null variable will do here, since this button is only built and measured, never clicked or
    // updated.
    CToolRadioButton<bool> landRadio(nullptr, 'B');
    CEditorLatchButton latch;
    CEditorToggleButton toggle;
    CModeBarButton mode(&panel, VK_F1);
    for (const CIconButton* b : std::initializer_list<const CIconButton*>{&radio, &landRadio, &latch, &toggle, &mode}) {
        EXPECT_EQ(b->width, 40.0f);
        EXPECT_EQ(b->height, 40.0f);
        EXPECT_EQ(b->image.x, 4.0f);
        EXPECT_EQ(b->image.y, 4.0f);
        EXPECT_EQ(b->image.width, 32.0f);
        EXPECT_EQ(b->image.height, 32.0f);
        // V runs from 1 at the top to 0 at the bottom; swapped, the picture would stand on its
        // head. The 32 picture leaves a margin of 4 on each side of the 40 square.
        const std::array<float, 4> uv{b->image.leftU, b->image.topV, b->image.rightU, b->image.bottomV};
        EXPECT_EQ(uv, (std::array<float, 4>{0.0f, 1.0f, 1.0f, 0.0f}));
    }
    EXPECT_FALSE(latch.clicked);
    EXPECT_FALSE(toggle.on);
}

TEST_F(EditorButtons, RadioButtonsStoreTheirValueAndLookPressedWhileItIsHeld) {
    int tool = 1;
    CToolRadioButton<int> paint(&tool, 0), fill(&tool, 0);
    // The variable starts at 1, so paint must look pressed after one frame without any click.
    paint.value = 1;
    fill.value = 2;
    fill.x = 50;
    root.AddChild(&paint);
    root.AddChild(&fill);
    p.Place(700, 500);
    Frame(root, p, 700, 500, false);
    EXPECT_TRUE(paint.pressed);
    EXPECT_FALSE(fill.pressed);

    Click(root, p, fill.x, fill.y);
    EXPECT_EQ(tool, 2);
    EXPECT_FALSE(paint.pressed);
    EXPECT_TRUE(fill.pressed) << "pressed while the variable holds its value, the pointer elsewhere";

    // A change made elsewhere shows at the next update.
    tool = 1;
    Frame(root, p, 700, 500, false);
    EXPECT_TRUE(paint.pressed);
    EXPECT_FALSE(fill.pressed);
}

// Two panels use the digit 1 for different variables; only the panel in
// the tree answers it.
TEST_F(EditorButtons, AHotKeyActsOnlyWhileItsButtonIsInTheTree) {
    // Both variables start away from 0, the value both buttons store, so any store shows.
    int regionTool = 2, characterTool = 1;
    CToolRadioButton<int> regionFirst(&regionTool, '1'), characterFirst(&characterTool, '1');
    regionFirst.value = 0;
    characterFirst.value = 0;
    CWidgetContainer regionPanel, characterPanel;
    regionPanel.AddChild(&regionFirst);
    characterPanel.AddChild(&characterFirst);
    root.AddChild(&regionPanel);
    p.Place(700, 500);

    Keys({'1'});
    Frame(root, p, 700, 500, false);
    EXPECT_EQ(regionTool, 0);
    EXPECT_EQ(characterTool, 1) << "hidden panel";
    EXPECT_TRUE(regionFirst.pressed);

    // Held, not newly pressed: nothing more; a fresh press after the swap
    // reaches the other panel.
    regionTool = 2;
    root.RemoveChild(&regionPanel);
    root.AddChild(&characterPanel);
    Keys({'1'});
    Frame(root, p, 700, 500, false);
    EXPECT_EQ(characterTool, 1);
    // A frame with the key up is needed before the next press can count as new.
    Keys({});
    Frame(root, p, 700, 500, false);
    Keys({'1'});
    Frame(root, p, 700, 500, false);
    EXPECT_EQ(characterTool, 0);
    EXPECT_EQ(regionTool, 2);

    // No hot key: key code 0 never clicks.
    int other = 5;
    CToolRadioButton<int> silent(&other, 0);
    // Written straight into the keyboard state as a fresh press of code 0, which a button without
    // a hot key would answer if it compared codes alone.
    g_Keyboard.current[0] = 1;
    g_Keyboard.previous[0] = 0;
    silent.Update(0.016f);
    EXPECT_EQ(other, 5);
}

TEST_F(EditorButtons, ALatchCountsClicksBetweenPollsOnce) {
    CEditorLatchButton latch;
    root.AddChild(&latch);
    p.Place(700, 500);
    int polled = 0;
    // Three clicks but two polls: round 0 clicks twice and round 1 once, so a latch that counted
    // clicks would not give 2.
    for (int round = 0; round < 2; ++round) {
        Click(root, p, 0, 0);
        if (round == 0) Click(root, p, 0, 0); // a second click before the poll
        if (latch.clicked) {
            ++polled;
            // The poller clears the flag; the latch itself keeps it through later frames, such as
            // the one that ends each Click.
            latch.clicked = false;
        }
    }
    EXPECT_EQ(polled, 2) << "one report per poll that followed clicks";
    Frame(root, p, 700, 500, false);
    EXPECT_FALSE(latch.clicked);
}

TEST_F(EditorButtons, AToggleStaysPressedWhileOnAndLooksOrdinaryOnceOff) {
    CEditorToggleButton toggle;
    root.AddChild(&toggle);
    p.Place(700, 500);
    Click(root, p, 0, 0);
    EXPECT_TRUE(toggle.on);
    for (int i = 0; i < 3; ++i) Frame(root, p, 700, 500, false);
    EXPECT_TRUE(toggle.pressed) << "on, the pointer far away";
    EXPECT_FALSE(toggle.hover) << "on, it stops looking hovered once the pointer leaves";

    Click(root, p, 0, 0);
    EXPECT_FALSE(toggle.on);
    EXPECT_FALSE(toggle.pressed);
    // Off, it goes pressed only while held over it, as any button.
    Frame(root, p, 20, 20, true);
    EXPECT_TRUE(toggle.pressed);
    // Sliding off with the button still down drops the pressed look, and the release outside is no
    // click, so the toggle stays off.
    Frame(root, p, 700, 500, true);
    EXPECT_FALSE(toggle.pressed);
    Frame(root, p, 700, 500, false);
    EXPECT_FALSE(toggle.on);
}

TEST_F(EditorButtons, ModeBarButtonsSelectPanelsByClickOrFKeyAndCarryACheckBox) {
    // The panels are only compared, never used: any distinct addresses do.
    std::array<int, 3> panelObjects{};
    auto panel = [&](int i) { return reinterpret_cast<CEditorToolPanel*>(&panelObjects[static_cast<std::size_t>(i)]); };
    CEditorToolPanel* current = panel(0);
    std::array<bool, 3> shown{false, false, false};
    CModeBarButton b1(&current, VK_F1), b2(&current, VK_F1 + 1), b3(&current, VK_F1 + 2);
    CModeBarButton* buttons[3] = {&b1, &b2, &b3};
    for (int i = 0; i < 3; ++i) {
        // The buttons stand in a column at y = 10, 70 and 130, each with its own panel and its own
        // flag.
        buttons[i]->Setup(10.0f, 10.0f + 60.0f * static_cast<float>(i), nullptr, panel(i), &shown[static_cast<std::size_t>(i)]);
        buttons[i]->AddTo(root);
        buttons[i]->AddTo(root); // a second time adds nothing
    }
    // The box starts 2 beyond the button's right edge, 10 + 40 + 2 = 52, is a third of its size,
    // and is centred on its height: 70 + 26.67 / 2 = 83.33.
    EXPECT_FLOAT_EQ(b2.checkBox.x, 52.0f);
    EXPECT_FLOAT_EQ(b2.checkBox.width, 40.0f / 3.0f);
    EXPECT_FLOAT_EQ(b2.checkBox.y, 70.0f + (40.0f - 40.0f / 3.0f) * 0.5f);
    EXPECT_EQ(root.Contains(&b2), true);
    EXPECT_EQ(root.Contains(&b2.checkBox), true);
    int linked = 0;
    for (const DrawNode* n = root.drawn.head; n; n = n->next) ++linked;
    // Three buttons and three boxes, each linked in root's own draw list once; the repeated AddTo
    // would otherwise make it 12.
    EXPECT_EQ(linked, 6);

    p.Place(700, 500);
    Keys({VK_F1 + 2});
    Frame(root, p, 700, 500, false);
    EXPECT_EQ(current, panel(2));
    // The mode outlasts the key: the third button stays pressed in frames where nothing is held.
    for (int frame = 0; frame < 3; ++frame) {
        Keys({});
        Frame(root, p, 700, 500, false);
        EXPECT_TRUE(b3.pressed);
        EXPECT_FALSE(b1.pressed || b2.pressed);
    }

    Click(root, p, b1.x, b1.y);
    EXPECT_EQ(current, panel(0));
    EXPECT_TRUE(b1.pressed);

    // The check box toggles its flag and leaves the mode alone.
    const int cx = static_cast<int>(b2.checkBox.x) + 5, cy = static_cast<int>(b2.checkBox.y) + 5;
    Frame(root, p, cx, cy, true);
    Frame(root, p, cx, cy, false);
    EXPECT_TRUE(shown[1]);
    EXPECT_EQ(current, panel(0));

    // Removing takes the box out along with the button, and a second removal changes nothing.
    b2.RemoveFrom(root);
    b2.RemoveFrom(root);
    EXPECT_FALSE(root.Contains(&b2) || root.Contains(&b2.checkBox));
    Keys({VK_F1 + 1});
    Frame(root, p, 700, 500, false);
    EXPECT_EQ(current, panel(0)) << "out of the tree";
}
