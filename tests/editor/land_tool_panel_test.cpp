// The land panel on a flat level seen straight down, driven by the mouse
// and the keys as the program's frames deliver them: paint strokes, fill on
// the release, the Shift pick, the picker keys, the small-splat toggle and
// the cursor marker.
#include "camera/camera_controller.h"
#include "tests/editor/panel_fixture.h"

#include "editor/internal/land_type_item.h"
#include "platform/keys.h"
#include "terrain/land_type.h"

using namespace editortest;

namespace {

class LandPanelTest : public PanelTest {
protected:
    CLevelEditor& OpenLand() {
        CLevelEditor& editor = OpenOnFlatLevel();
        EXPECT_GE(g_LandTypeList.size(), 2u) << "the bundled land types";
        EXPECT_EQ(editor.shownPanel, &editor.landPanel);
        return editor;
    }
    std::uint16_t Cell(int c, int r) { return World().Terrain().GetLandTypeAt(c, r); }
};

} // namespace

// The pickers hold the land types loaded at the first Show, each with its
// first land type chosen; the first picker is current.
TEST_F(LandPanelTest, ThePickersHoldTheLoadedLandTypes) {
    CLevelEditor& editor = OpenLand();
    CLandToolPanel& panel = editor.landPanel;
    ASSERT_TRUE(panel.built);
    ASSERT_EQ(panel.items.size(), g_LandTypeList.size());
    EXPECT_EQ(panel.currentPicker, panel.pickers[0].get());
    for (int k = 0; k < CLandToolPanel::kPickers; ++k) {
        ASSERT_EQ(panel.pickers[k]->ItemCount(), static_cast<int>(g_LandTypeList.size()));
        EXPECT_EQ(panel.pickers[k]->current, &panel.items[0]);
        EXPECT_EQ(panel.pickers[k]->x, 340.0f + 66.0f * static_cast<float>(k));
        EXPECT_TRUE(editor.Contains(panel.pickers[k].get()));
    }
    for (std::size_t t = 0; t < g_LandTypeList.size(); ++t)
        EXPECT_EQ(panel.items[t].GetName(), g_LandTypeList[t]->name);

    // Hidden and shown again: the same pickers, the choice kept.
    panel.pickers[1]->current = &panel.items[1];
    Choose(editor, editor.waterPanel);
    EXPECT_FALSE(editor.Contains(panel.pickers[0].get()));
    EXPECT_FALSE(editor.Contains(&panel.paintButton));
    Choose(editor, editor.landPanel);
    EXPECT_TRUE(editor.Contains(panel.pickers[0].get()));
    EXPECT_EQ(panel.pickers[1]->current, &panel.items[1]);

    // An item whose land type has left the list stands for none.
    CLandTypeItem gone;
    CLandType stray;
    stray.index = 0;
    gone.landType = &stray;
    EXPECT_EQ(gone.LiveLandType(), nullptr);
    EXPECT_EQ(gone.GetName(), "");
}

// A stroke sets the cell under the cursor once a frame from its press to its
// release (a fast move skips the cells between), as one undo step; Shift
// held stops it.
TEST_F(LandPanelTest, APaintStrokeSetsOneCellAFrameAsOneUndoStep) {
    CLevelEditor& editor = OpenLand();
    CLandToolPanel& panel = editor.landPanel;
    panel.pickers[0]->current = &panel.items[1];
    ASSERT_EQ(Cell(3, 3), 0);
    const int before = Snapshots(editor);

    OverCell(3, 3);
    Buttons(true);
    ASSERT_TRUE(Frame());
    MoveToCell(4, 3);
    ASSERT_TRUE(Frame());
    MoveToCell(7, 3);
    ASSERT_TRUE(Frame());
    Keys({VK_SHIFT});
    MoveToCell(8, 3);
    ASSERT_TRUE(Frame());
    Keys({});
    MoveToCell(9, 3);
    Buttons(false);
    ASSERT_TRUE(Frame());

    const struct {
        int c;
        std::uint16_t type;
    } cells[] = {{3, 1}, {4, 1}, {5, 0}, {6, 0}, {7, 1}, {8, 0}, {9, 0}};
    for (const auto& cell : cells) EXPECT_EQ(Cell(cell.c, 3), cell.type) << "cell " << cell.c;
    EXPECT_EQ(Snapshots(editor), before + 1);

    ASSERT_TRUE(editor.Undo());
    for (int c = 3; c <= 9; ++c) EXPECT_EQ(Cell(c, 3), 0) << "cell " << c;
}

// Fill (chosen by G) acts on the release only: it floods the region of equal
// land type under the cursor, stopping at other land types, in one step.
TEST_F(LandPanelTest, FillFloodsTheRegionOnTheReleaseOnly) {
    CLevelEditor& editor = OpenLand();
    CLandToolPanel& panel = editor.landPanel;
    Keys({'G'});
    ASSERT_TRUE(Frame());
    Keys({});
    ASSERT_FALSE(panel.paintMode);
    panel.pickers[0]->current = &panel.items[1];
    for (int r = 0; r < kLevelSize; ++r) World().EditTerrain().SetLandTypeAt(6, r, 1); // a wall
    const int before = Snapshots(editor);

    OverCell(2, 2);
    Buttons(true);
    Frames(3);
    EXPECT_EQ(Cell(2, 2), 0) << "nothing while held";
    EXPECT_EQ(Snapshots(editor), before);
    Buttons(false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Snapshots(editor), before + 1);
    for (int c : {0, 2, 5}) EXPECT_EQ(Cell(c, 9), 1) << "cell " << c;
    for (int c : {7, 12, 15}) EXPECT_EQ(Cell(c, 9), 0) << "cell " << c << " beyond the wall";

    Keys({'B'});
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(panel.paintMode);
}

// Shift and a left release pick the cell's land type into the current
// picker, without a snapshot and without painting; a release off the ground
// picks nothing.
TEST_F(LandPanelTest, ShiftAndAReleasePickTheCellsLandType) {
    CLevelEditor& editor = OpenLand();
    CLandToolPanel& panel = editor.landPanel;
    Keys({'2'});
    ASSERT_TRUE(Frame());
    ASSERT_EQ(panel.currentPicker, panel.pickers[1].get());
    World().EditTerrain().SetLandTypeAt(5, 5, 1);
    const int before = Snapshots(editor);

    Keys({VK_SHIFT});
    Over(-3.0f, 5.5f); // left of the ground
    Buttons(true);
    ASSERT_TRUE(Frame());
    Buttons(false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(panel.pickers[1]->current, &panel.items[0]);

    OverCell(5, 5);
    Buttons(true);
    ASSERT_TRUE(Frame());
    Buttons(false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(panel.pickers[1]->current, &panel.items[1]);
    EXPECT_EQ(panel.pickers[0]->current, &panel.items[0]) << "only the current picker";
    EXPECT_EQ(Snapshots(editor), before);
    EXPECT_EQ(Cell(5, 5), 1);
}

// Keys 1 to 4 choose the current picker (the highest of several pressed in
// one frame), which comes to the front; the small splats follow the toggle.
TEST_F(LandPanelTest, DigitKeysChooseThePickerAndTheToggleSetsSmallSplats) {
    CLevelEditor& editor = OpenLand();
    CLandToolPanel& panel = editor.landPanel;
    const struct {
        std::initializer_list<int> keys;
        int picker;
    } steps[] = {{{'2', '3'}, 2}, {{'4'}, 3}, {{'1'}, 0}, {{'3', '1', '2'}, 2}};
    for (const auto& step : steps) {
        Keys({});
        ASSERT_TRUE(Frame());
        Keys(step.keys);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(panel.currentPicker, panel.pickers[step.picker].get()) << "picker " << step.picker;
        EXPECT_EQ(editor.mouseTargets.head->payload, static_cast<CMouseTarget*>(panel.pickers[step.picker].get()))
            << "in front";
    }
    Keys({});

    EXPECT_FALSE(CTerrain::SmallSplats());
    panel.landSmallButton.on = true;
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(CTerrain::SmallSplats());
    panel.landSmallButton.on = false;
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(CTerrain::SmallSplats());
}

// Each picker shows its land type in the land's own colours, as the ground
// shows it (the splats alone, grey shapes the ground tints, came out white
// on the picker's white), and an open picker is no larger than its land
// types fill, the name under the hovered one.
TEST_F(LandPanelTest, ThePickersShowTheLandsInTheirColoursAndOpenSmall) {
    CLevelEditor& editor = OpenLand();
    CLandToolPanel& panel = editor.landPanel;
    const std::size_t dirt = 1;
    ASSERT_NE(g_LandTypeList[0]->name, g_LandTypeList[dirt]->name);
    panel.pickers[1]->current = &panel.items[dirt];
    ASSERT_TRUE(Frame());
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const ColorRGBA& land = g_LandTypeList[k == 0 ? 0 : dirt]->colors.front();
        // Inside the cell, by its edge, where no splat lies.
        const auto px = testgl::ReadPixel(340 + 66 * k + 6, 6);
        EXPECT_NEAR(px[0], land.r * 255.0f, 12.0f);
        EXPECT_NEAR(px[1], land.g * 255.0f, 12.0f);
        EXPECT_NEAR(px[2], land.b * 255.0f, 12.0f);
    }

    CItemPickerBase& picker = *panel.pickers[0];
    picker.SetExpanded(true);
    const float across = 63.0f * static_cast<float>(g_LandTypeList.size()) + 3.0f;
    EXPECT_FLOAT_EQ(picker.width, across) << "one row of the land types";
    EXPECT_FLOAT_EQ(picker.height, 66.0f);
    MouseState m;
    m.x = m.prevX = 340 + 30;
    m.y = m.prevY = 30;
    ASSERT_TRUE(picker.HitTest(m, 0.0f, 0.0f));
    picker.OnMouse(m, 0.0f, 0.0f);
    EXPECT_EQ(picker.tooltipText, g_LandTypeList[0]->name);
    EXPECT_GE(picker.tooltipY, 63.0f) << "under the cell, not over it";
}

// The cursor marker: a small blue disc in paint mode, a larger red one in
// fill mode, seen on the ground under the cursor.
TEST_F(LandPanelTest, TheCursorMarkerShowsTheMode) {
    CLevelEditor& editor = OpenLand();
    OverCell(8, 8);
    ASSERT_TRUE(Frame());
    const auto paint = testgl::ReadPixel(g_Mouse.x, g_Mouse.y);
    const auto paintRim = testgl::ReadPixel(g_Mouse.x + 12, g_Mouse.y);
    editor.landPanel.paintMode = false;
    ASSERT_TRUE(Frame());
    const auto fill = testgl::ReadPixel(g_Mouse.x, g_Mouse.y);
    const auto fillRim = testgl::ReadPixel(g_Mouse.x + 12, g_Mouse.y);

    EXPECT_GT(paint[2] - fill[2], 20) << "bluer in paint mode";
    EXPECT_GT(fill[0] - paint[0], 20) << "redder in fill mode";
    // A quarter cell is about 7 pixels, two thirds of one about 18.
    EXPECT_GT(fillRim[0] - paintRim[0], 20) << "the fill marker is wider";
}
