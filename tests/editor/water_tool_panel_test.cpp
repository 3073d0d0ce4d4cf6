// The water panel on a flat level seen straight down: the water tools, the
// land changers of Smooth and Land, the value drags with the cursor held at
// their anchor, the Alt height picks and the indicators. Water flows at
// every world update, so the water tools are handed the mouse directly and
// their depths read before the world runs; the rest go through whole frames.
#include "camera/camera_controller.h"
#include "tests/editor/panel_fixture.h"

#include "platform/keys.h"
#include "terrain/terrain.h"
#include "world/land_changer.h"

using namespace editortest;

namespace {

class WaterPanelTest : public PanelTest {
protected:
    CLevelEditor& OpenWater() {
        CLevelEditor& editor = OpenOnFlatLevel();
        Choose(editor, editor.waterPanel);
        return editor;
    }
    // A mouse event for the panel itself, over the middle of a cell: the
    // buttons now and at the last frame.
    MouseState At(int c, int r, bool left, bool right, bool prevLeft, bool prevRight) {
        OverCell(c, r);
        MouseState m = g_Mouse;
        m.left = left;
        m.right = right;
        m.prevLeft = prevLeft;
        m.prevRight = prevRight;
        return m;
    }
    float Depth(int c, int r) { return World().Terrain().GetWaterSample(c, r); }
    float Ground(int c, int r) { return World().Terrain().GetGroundSample(c, r); }
    int LandChangers() {
        const TObjectList* list = World().GetTypeList(CLandChanger::GetClass()->Id());
        return list ? list->Count() : 0;
    }
};

} // namespace

// Fill paints depth max(heightA, heightB) x 9700 raw into the disc of the
// inner radius (at the start values the plus of five cells round the
// cursor), the right button paints none, both paint as the left; a press of
// either button takes the stroke's one snapshot.
TEST_F(WaterPanelTest, FillPaintsAndErasesWaterInTheInnerDisc) {
    CLevelEditor& editor = OpenWater();
    CWaterToolPanel& panel = editor.waterPanel;
    ASSERT_EQ(panel.tool, WaterTool::Fill);
    ASSERT_EQ(panel.OuterCells(), 2);
    ASSERT_EQ(panel.InnerCells(), 1);
    const int before = Snapshots(editor);

    panel.OnMouse(At(5, 5, true, false, false, false), 0.0f, 0.0f);
    EXPECT_EQ(Snapshots(editor), before + 1);
    for (const auto& [c, r] : {std::pair{5, 5}, {4, 5}, {6, 5}, {5, 4}, {5, 6}})
        EXPECT_FLOAT_EQ(Depth(c, r), 9700.0f) << c << "," << r;
    for (const auto& [c, r] : {std::pair{6, 6}, {4, 4}, {7, 5}, {5, 3}})
        EXPECT_FLOAT_EQ(Depth(c, r), 0.0f) << c << "," << r;
    panel.OnMouse(At(7, 5, true, false, true, false), 0.0f, 0.0f); // held
    EXPECT_FLOAT_EQ(Depth(8, 5), 9700.0f);
    EXPECT_EQ(Snapshots(editor), before + 1);

    panel.heightA = 0.5;
    panel.heightB = 0.25;
    const struct {
        bool left, right;
        float depth;
    } cases[] = {{false, true, 0.0f}, {true, true, 0.5f * 9700.0f}, {true, false, 0.5f * 9700.0f}};
    for (const auto& k : cases) {
        const int snapshots = Snapshots(editor);
        panel.OnMouse(At(5, 5, k.left, k.right, false, false), 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(Depth(5, 5), k.depth) << k.left << k.right;
        EXPECT_FLOAT_EQ(Depth(5, 6), k.depth) << k.left << k.right;
        EXPECT_EQ(Snapshots(editor), snapshots + 1);
    }
    // A bigger brush: outer 2 + trunc(39 x 0.5), inner 1 + trunc(39 x 0.5 x 0.2).
    panel.outerSize = 0.5;
    panel.innerFraction = 0.2;
    EXPECT_EQ(panel.OuterCells(), 21);
    EXPECT_EQ(panel.InnerCells(), 4);
    panel.OnMouse(At(8, 8, true, false, true, false), 0.0f, 0.0f);
    EXPECT_GT(Depth(12, 8), 0.0f);
    EXPECT_GT(Depth(8, 4), 0.0f);
    EXPECT_FLOAT_EQ(Depth(11, 11), 0.0f) << "beyond the disc's rim";
}

// Flush acts on the release: the left drains the body of water under the
// cursor and no other, the right floods the whole map to heightA x 20
// wherever the cursor is.
TEST_F(WaterPanelTest, FlushDrainsOneBodyOrFloodsTheMap) {
    CLevelEditor& editor = OpenWater();
    CWaterToolPanel& panel = editor.waterPanel;
    panel.tool = WaterTool::Flush;
    FlatGround(2500.0f); // 5 world units
    CTerrain& terrain = World().EditTerrain();
    for (int c = 2; c <= 3; ++c)
        for (int r = 2; r <= 3; ++r) {
            terrain.SetWaterDepthAt(c, r, 3000.0f);
            terrain.SetWaterDepthAt(c + 8, r + 8, 3000.0f);
        }
    const int before = Snapshots(editor);

    panel.OnMouse(At(2, 3, true, false, false, false), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(Depth(2, 3), 3000.0f) << "nothing on the press";
    panel.OnMouse(At(2, 3, false, false, true, false), 0.0f, 0.0f);
    EXPECT_EQ(Snapshots(editor), before + 1);
    for (const auto& [c, r] : {std::pair{2, 2}, {3, 3}}) EXPECT_FLOAT_EQ(Depth(c, r), 0.0f);
    for (const auto& [c, r] : {std::pair{10, 10}, {11, 11}}) EXPECT_FLOAT_EQ(Depth(c, r), 3000.0f);

    panel.heightA = 0.5; // 10 world units: 5 above the ground
    panel.heightB = 0.9;
    OverCell(8, 8);
    Over(-40.0f, -40.0f); // far off the ground
    MouseState release = g_Mouse;
    release.right = 0;
    release.prevRight = 1;
    panel.OnMouse(release, 0.0f, 0.0f);
    EXPECT_EQ(Snapshots(editor), before + 2);
    for (const auto& [c, r] : {std::pair{0, 0}, {2, 2}, {8, 8}, {15, 15}}) EXPECT_FLOAT_EQ(Depth(c, r), 2500.0f);
}

// Smooth and Land make one instant land changer each call while held, and
// only the press takes a snapshot; the world's next update applies them.
// Smooth blends a bump toward its neighbours; Land's right button raises a
// plateau at the high height, its left lowers a basin at the low one.
TEST_F(WaterPanelTest, SmoothAndLandShapeTheGroundThroughLandChangers) {
    CLevelEditor& editor = OpenWater();
    CWaterToolPanel& panel = editor.waterPanel;
    CKestWorld& world = World();
    FlatGround(2500.0f);
    world.EditTerrain().SetGround(8, 8, 7500.0f);
    panel.tool = WaterTool::Smooth;
    const int before = Snapshots(editor);

    panel.OnMouse(At(8, 8, true, false, false, false), 0.0f, 0.0f);
    panel.OnMouse(At(8, 8, true, false, true, false), 0.0f, 0.0f);
    panel.OnMouse(At(8, 8, true, false, true, false), 0.0f, 0.0f);
    panel.OnMouse(At(8, 8, false, true, true, false), 0.0f, 0.0f); // Smooth ignores the right
    EXPECT_EQ(LandChangers(), 3);
    EXPECT_EQ(Snapshots(editor), before + 1);
    world.Update(kStep);
    EXPECT_EQ(LandChangers(), 0) << "each applies once and ends";
    EXPECT_LT(Ground(8, 8), 7500.0f);
    EXPECT_GT(Ground(8, 8), 2500.0f);
    EXPECT_GT(Ground(9, 8), 2500.0f);
    EXPECT_FLOAT_EQ(Ground(14, 14), 2500.0f);

    // Land: heights 0 and 10 world units, outer 2 and inner 1 cells.
    FlatGround(2500.0f);
    panel.tool = WaterTool::Land;
    panel.heightA = 0.5;
    panel.heightB = 0.0;
    const struct {
        int c, r;
        bool right;
        float centre; // raw
    } cases[] = {{4, 4, true, 5000.0f}, {11, 11, false, 0.0f}};
    for (const auto& k : cases) {
        const int snapshots = Snapshots(editor);
        panel.OnMouse(At(k.c, k.r, !k.right, k.right, false, false), 0.0f, 0.0f);
        EXPECT_EQ(Snapshots(editor), snapshots + 1);
        ASSERT_EQ(LandChangers(), 1);
        world.Update(kStep);
        EXPECT_NEAR(Ground(k.c, k.r), k.centre, 1.0f) << (k.right ? "plateau" : "basin");
        EXPECT_NEAR(Ground(k.c + 1, k.r), k.centre, 1.0f) << "the inner radius";
        EXPECT_FLOAT_EQ(Ground(k.c + 3, k.r), 2500.0f) << "beyond the outer radius";
    }
}

// Shift or Ctrl with a button held drags a value: 200 pixels a unit, up
// raising it, the cursor put back at the anchor every frame; the drag takes
// no snapshot and shapes nothing, and ends with the buttons.
TEST_F(WaterPanelTest, ValueDragsMoveTheValuesAndHoldTheCursor) {
    CLevelEditor& editor = OpenWater();
    CWaterToolPanel& panel = editor.waterPanel;
    panel.tool = WaterTool::Smooth;
    const struct {
        int key;
        bool right;
        int dx, dy; // pixels, y down
        double CWaterToolPanel::*value;
        double start, end;
    } cases[] = {
        {VK_SHIFT, false, 0, -100, &CWaterToolPanel::heightA, 0.25, 0.75},
        {VK_SHIFT, false, 60, 0, &CWaterToolPanel::heightB, 0.2, 0.5},
        {VK_SHIFT, false, 0, -150, &CWaterToolPanel::heightA, 0.5, 1.0}, // held at 1
        {VK_SHIFT, true, 0, 50, &CWaterToolPanel::curve, 1.0, 0.75},
        {VK_CONTROL, false, 0, -40, &CWaterToolPanel::outerSize, 0.0, 0.2},
        {VK_CONTROL, true, 0, 100, &CWaterToolPanel::innerFraction, 0.3, 0.0}, // held at 0
    };
    const int before = Snapshots(editor);
    const float ground = Ground(8, 8);
    for (const auto& k : cases) {
        panel.heightA = 0.25;
        panel.heightB = 0.2;
        panel.curve = 1.0;
        panel.outerSize = 0.0;
        panel.innerFraction = 0.3;
        panel.*k.value = k.start;
        OverCell(8, 8);
        const int ax = g_Mouse.x, ay = g_Mouse.y;
        Keys({k.key});
        Buttons(!k.right, k.right);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(panel.dragAnchorX, static_cast<float>(ax));
        g_Mouse.x = ax + k.dx;
        g_Mouse.y = ay + k.dy;
        ASSERT_TRUE(Frame());
        EXPECT_NEAR(panel.*k.value, k.end, 1e-9) << k.dx << "," << k.dy;
        EXPECT_EQ(g_Mouse.x, ax) << "the cursor back at the anchor";
        EXPECT_EQ(g_Mouse.y, ay);
        ASSERT_TRUE(Frame()); // no motion since the warp: no change
        EXPECT_NEAR(panel.*k.value, k.end, 1e-9);
        Buttons(false);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(panel.dragAnchorX, -1.0f);
        Keys({});
    }
    EXPECT_EQ(Snapshots(editor), before);
    EXPECT_FLOAT_EQ(Ground(8, 8), ground);
}

// Alt with a button held picks the ground's height under the cursor: the
// left into heightA, the right into heightB, as height / 20 held to [0, 1].
TEST_F(WaterPanelTest, AltPicksGroundHeightsIntoTheHeightValues) {
    CLevelEditor& editor = OpenWater();
    CWaterToolPanel& panel = editor.waterPanel;
    panel.tool = WaterTool::Land;
    const struct {
        float world;
        bool right;
        double picked;
    } cases[] = {{30.0f, false, 1.0}, {5.0f, false, 0.25}, {10.0f, true, 0.5}, {0.0f, true, 0.0}};
    const int before = Snapshots(editor);
    Keys({VK_MENU});
    for (const auto& k : cases) {
        panel.heightA = 0.6;
        panel.heightB = 0.6;
        FlatGround(k.world * kRawPerWorld);
        OverCell(8, 8);
        Buttons(!k.right, k.right);
        ASSERT_TRUE(Frame());
        Buttons(false);
        ASSERT_TRUE(Frame());
        EXPECT_DOUBLE_EQ(k.right ? panel.heightB : panel.heightA, k.picked) << k.world;
        EXPECT_DOUBLE_EQ(k.right ? panel.heightA : panel.heightB, 0.6) << k.world;
        EXPECT_FLOAT_EQ(Ground(8, 8), k.world * kRawPerWorld) << "no land changer";
    }
    Keys({});
    EXPECT_EQ(Snapshots(editor), before);
}

// The indicators light with Land only (Shift: height and curve, Ctrl: outer
// and inner), whatever a click did to them; the small splats follow the
// panel's toggle.
TEST_F(WaterPanelTest, IndicatorsLightOnlyWithLandAndTheToggleSetsSmallSplats) {
    CLevelEditor& editor = OpenWater();
    CWaterToolPanel& panel = editor.waterPanel;
    Over(-40.0f, 8.0f); // off the ground: no tool acts
    const struct {
        WaterTool tool;
        int key;
        bool heightCurve, outerInner;
    } cases[] = {
        {WaterTool::Land, VK_SHIFT, true, false},
        {WaterTool::Land, VK_CONTROL, false, true},
        {WaterTool::Land, 0, false, false},
        {WaterTool::Smooth, VK_SHIFT, false, false},
        {WaterTool::Fill, VK_CONTROL, false, false},
    };
    for (const auto& k : cases) {
        panel.tool = k.tool;
        panel.outerButton.on = true; // as a click leaves it
        if (k.key) Keys({k.key});
        else Keys({});
        ASSERT_TRUE(Frame());
        EXPECT_EQ(panel.heightButton.on, k.heightCurve);
        EXPECT_EQ(panel.curveButton.on, k.heightCurve);
        EXPECT_EQ(panel.outerButton.on, k.outerInner);
        EXPECT_EQ(panel.innerButton.on, k.outerInner);
    }
    Keys({});
    panel.landSmallButton.on = true;
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(CTerrain::SmallSplats());
    panel.landSmallButton.on = false;
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(CTerrain::SmallSplats());
}
