// The obstacle panel on a flat level seen straight down, with the bundled
// obstacle descriptions, driven by the mouse and the keys as the program's
// frames deliver them: placing, random headings, rubber bands, moving,
// turning and copying the selection, deleting it, the outline toggle, and
// the properties dialog that renames an obstacle.
#include "camera/camera_controller.h"
#include "tests/editor/panel_fixture.h"

#include "editor/internal/obstacle_desc_item.h"
#include "editor/internal/obstacle_properties_dialog.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "tests/common/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace editortest;

namespace {

class ObstaclePanelTest : public PanelTest {
protected:
    CLevelEditor& OpenObstacles() {
        CLevelEditor& editor = OpenOnFlatLevel();
        Choose(editor, editor.obstaclePanel);
        EXPECT_GE(ObstacleDescRegistry::Count(), 2);
        return editor;
    }
    // The item of the named description.
    CObstacleDescItem* Item(CObstacleToolPanel& panel, const char* name) {
        for (CObstacleDescItem& item : panel.items)
            if (item.GetName() == name) return &item;
        ADD_FAILURE() << "no description " << name;
        return nullptr;
    }
    std::vector<CObstacle*> Obstacles() {
        std::vector<CObstacle*> all;
        for (CWorldObstacle* entry : World().Obstacles())
            if (auto* obstacle = dynamic_cast<CObstacle*>(entry)) all.push_back(obstacle);
        return all;
    }
    CObstacle* Make(const char* name, float x, float y) {
        const CObstacleDesc* desc = ObstacleDescRegistry::Find(name);
        if (!desc) return nullptr;
        return dynamic_cast<CObstacle*>(World().MakeObstacle(x, y, desc->index));
    }
    // A left (or right) press at one ground point and a release at another,
    // with the keys held throughout; the moves between go a frame each.
    void Drag(float x0, float y0, float x1, float y1, std::initializer_list<int> keys = {}, bool right = false) {
        Keys(keys);
        Over(x0, y0);
        Buttons(!right, right);
        ASSERT_TRUE(Frame());
        MoveTo((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        ASSERT_TRUE(Frame());
        MoveTo(x1, y1);
        ASSERT_TRUE(Frame());
        Buttons(false);
        ASSERT_TRUE(Frame());
        Keys({});
    }
    void Click(float x, float y, std::initializer_list<int> keys = {}, bool right = false) {
        Drag(x, y, x, y, keys, right);
    }
    std::set<CObstacle*> Selected(CObstacleToolPanel& panel) {
        return {panel.selection.Selected().begin(), panel.selection.Selected().end()};
    }
};

} // namespace

// Place acts on a left release strictly inside the terrain, with the
// current picker's description, as one undo step; clicking a picker chooses
// Place and makes it current, choosing another tool leaves none current.
TEST_F(ObstaclePanelTest, PlaceMakesTheChosenObstacleOnlyInsideTheTerrain) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    ASSERT_EQ(panel.tool, ObstacleTool::Place);
    ASSERT_EQ(panel.items.size(), static_cast<std::size_t>(ObstacleDescRegistry::Count()));
    EXPECT_EQ(panel.pickers[1]->x, 340.0f + 91.0f);
    panel.pickers[0]->current = Item(panel, "crate");

    const struct {
        float x, y;
        bool made;
    } cases[] = {{5.5f, 6.5f, true}, {-1.0f, 6.0f, false}, {17.0f, 6.0f, false}, {2.0f, -1.0f, false}, {12.0f, 15.5f, true}};
    for (const auto& k : cases) {
        const std::size_t count = Obstacles().size();
        const int snapshots = Snapshots(editor);
        Click(k.x, k.y);
        ASSERT_EQ(Obstacles().size(), count + (k.made ? 1 : 0)) << k.x << "," << k.y;
        EXPECT_EQ(Snapshots(editor), snapshots + (k.made ? 1 : 0));
        if (!k.made) continue;
        CObstacle* made = Obstacles().back();
        EXPECT_EQ(made->DescName(), "crate");
        // In the last row's cell the ground falls away to nothing: the
        // crate, which the ground moves, is held at the rim, 15.
        EXPECT_NEAR(made->GetX(), k.x, 0.05f);
        EXPECT_NEAR(made->GetY(), std::min(k.y, 15.0f), 0.05f);
        EXPECT_FLOAT_EQ(made->rotation, 0.0f) << "a crate keeps its heading";
    }

    // Another tool: no current picker. A click on a picker: Place again,
    // that picker current (and nothing placed under it).
    panel.tool = ObstacleTool::Select;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(panel.currentPicker, nullptr);
    const std::size_t count = Obstacles().size();
    PointAt(static_cast<int>(panel.pickers[1]->x) + 40, 40);
    Buttons(true);
    ASSERT_TRUE(Frame());
    Buttons(false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(panel.tool, ObstacleTool::Place);
    EXPECT_EQ(panel.currentPicker, panel.pickers[1].get());
    EXPECT_EQ(Obstacles().size(), count);
}

// A description with random_rot turns each obstacle to (n mod 1001) x
// 0.006283 radians with n from the game's random source; one without keeps
// its heading and draws nothing from the source.
TEST_F(ObstaclePanelTest, RandomHeadingsComeFromTheSeededSource) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    ASSERT_TRUE(ObstacleDescRegistry::Find("rock")->randomRot);
    ASSERT_FALSE(ObstacleDescRegistry::Find("crate")->randomRot);
    MouseState release;
    release.prevLeft = 1;
    auto placeAt = [&](float x, float y) {
        Over(x, y);
        release.x = release.prevX = g_Mouse.x;
        release.y = release.prevY = g_Mouse.y;
        panel.OnMouse(release, 0.0f, 0.0f);
        return Obstacles().back();
    };

    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        KestSeedRandom(seed);
        const float expected = static_cast<float>(KestRand() % 1001) * 6.283f * 0.001f;
        KestSeedRandom(seed);
        panel.pickers[0]->current = Item(panel, "crate");
        placeAt(4.0f, 4.0f);
        panel.pickers[0]->current = Item(panel, "rock");
        CObstacle* rock = placeAt(8.0f, 8.0f);
        EXPECT_NEAR(rock->rotation, expected, 1e-4f) << "seed " << seed;
        EXPECT_GE(rock->rotation, 0.0f);
        EXPECT_LE(rock->rotation, 6.2831f);
    }
}

// Bands with Select: a plain band replaces the selection, Ctrl adds, Alt
// removes; a click is a band shrunk to its point, on empty ground it
// empties the selection.
TEST_F(ObstaclePanelTest, BandsSelectAddAndRemove) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    panel.tool = ObstacleTool::Select;
    CObstacle* a = Make("crate", 3.0f, 3.0f);
    CObstacle* b = Make("crate", 6.0f, 3.0f);
    CObstacle* c = Make("crate", 11.0f, 11.0f);
    ASSERT_TRUE(a && b && c);
    const int before = Snapshots(editor);

    const struct {
        float x0, y0, x1, y1;
        int key;
        std::set<CObstacle*> selected;
    } steps[] = {
        {2.0f, 2.0f, 7.0f, 4.0f, 0, {a, b}},
        {10.0f, 10.0f, 12.0f, 12.0f, VK_CONTROL, {a, b, c}},
        {5.5f, 2.5f, 6.5f, 3.5f, VK_MENU, {a, c}},
        {13.0f, 5.0f, 13.0f, 5.0f, 0, {}},        // a click on empty ground
        {3.1f, 3.1f, 3.1f, 3.1f, 0, {a}},         // a click on a crate
        {10.0f, 10.0f, 12.0f, 12.0f, 0, {c}},     // a plain band replaces
    };
    for (const auto& s : steps) {
        if (s.key) Drag(s.x0, s.y0, s.x1, s.y1, {s.key});
        else Drag(s.x0, s.y0, s.x1, s.y1);
        EXPECT_EQ(Selected(panel), s.selected) << s.x0 << "," << s.y0 << " key " << s.key;
        EXPECT_FALSE(panel.selection.band.active);
    }
    EXPECT_EQ(Snapshots(editor), before) << "selecting changes no level";
    EXPECT_EQ(Obstacles().size(), 3u);
}

// A left drag that starts on the selection moves it, Shift copying it
// first; a right drag that starts on it turns it by 0.333 radians per unit
// of x; each drag one undo step. A right drag from off the selection turns
// nothing.
TEST_F(ObstaclePanelTest, DragsMoveTurnAndCopyTheSelectionAsOneStepEach) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    panel.tool = ObstacleTool::Select;
    CObstacle* a = Make("crate", 4.0f, 4.0f);
    ASSERT_TRUE(a);
    Click(4.0f, 4.0f);
    ASSERT_EQ(Selected(panel), std::set<CObstacle*>{a});

    int snapshots = Snapshots(editor);
    Drag(4.0f, 4.0f, 6.0f, 5.0f);
    EXPECT_NEAR(a->GetX(), 6.0f, 0.05f);
    EXPECT_NEAR(a->GetY(), 5.0f, 0.05f);
    EXPECT_EQ(Snapshots(editor), snapshots + 1);
    EXPECT_EQ(Selected(panel), std::set<CObstacle*>{a}) << "a move keeps the selection";
    EXPECT_FALSE(panel.movingSelection);

    snapshots = Snapshots(editor);
    Drag(6.0f, 5.0f, 9.0f, 5.0f, {VK_SHIFT});
    ASSERT_EQ(Obstacles().size(), 2u);
    CObstacle* copy = Obstacles()[0] == a ? Obstacles()[1] : Obstacles()[0];
    EXPECT_NEAR(copy->GetX(), 6.0f, 0.05f) << "the copy stays";
    EXPECT_NEAR(a->GetX(), 9.0f, 0.05f) << "the selection moves";
    EXPECT_EQ(copy->selected, 0);
    EXPECT_EQ(Snapshots(editor), snapshots + 1);

    snapshots = Snapshots(editor);
    const float heading = a->rotation;
    Drag(9.0f, 5.0f, 10.5f, 5.0f, {}, true);
    EXPECT_NEAR(a->rotation, heading + 1.5f * 0.333f, 0.02f);
    EXPECT_NEAR(a->GetX(), 9.0f, 0.05f) << "alone, it turns about itself";
    EXPECT_EQ(Snapshots(editor), snapshots + 1);

    snapshots = Snapshots(editor);
    Drag(7.5f, 5.0f, 10.5f, 5.0f, {}, true); // starts off the crate, crosses it
    EXPECT_NEAR(a->rotation, heading + 1.5f * 0.333f, 0.02f);
    EXPECT_EQ(Snapshots(editor), snapshots);
}

// The Delete key deletes the selection once, as one step; with the Delete
// tool whatever a band selects goes in the next frame.
TEST_F(ObstaclePanelTest, TheDeleteKeyAndTheDeleteToolRemoveTheSelection) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    panel.tool = ObstacleTool::Select;
    ASSERT_TRUE(Make("crate", 3.0f, 3.0f) && Make("crate", 6.0f, 3.0f));
    CObstacle* c = Make("crate", 11.0f, 11.0f);
    Drag(2.0f, 2.0f, 7.0f, 4.0f);
    ASSERT_EQ(panel.selection.Selected().size(), 2u);
    int snapshots = Snapshots(editor);
    Keys({VK_DELETE});
    Frames(3);
    Keys({});
    EXPECT_EQ(Obstacles(), std::vector<CObstacle*>{c});
    EXPECT_TRUE(panel.selection.Selected().empty());
    EXPECT_EQ(Snapshots(editor), snapshots + 1);

    panel.tool = ObstacleTool::Delete;
    snapshots = Snapshots(editor);
    Drag(10.0f, 10.0f, 12.0f, 12.0f);
    EXPECT_TRUE(Obstacles().empty());
    EXPECT_EQ(Snapshots(editor), snapshots + 1);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Obstacles().size(), 1u);
}

// The outline flag follows the toggle while the panel is current, and keeps
// its last value once another panel is.
TEST_F(ObstaclePanelTest, TheOutlineFlagFollowsTheToggleWhileThePanelIsCurrent) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    EXPECT_FALSE(World().ObstacleOutlinesShown());
    panel.outlineButton.on = true;
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(World().ObstacleOutlinesShown());
    Choose(editor, editor.landPanel);
    panel.outlineButton.on = false;
    Frames(2);
    EXPECT_TRUE(World().ObstacleOutlinesShown());
    Choose(editor, editor.obstaclePanel);
    EXPECT_FALSE(World().ObstacleOutlinesShown());
}

// Properties opens the dialog on the obstacle under a release, only with no
// dialog pending, after a snapshot; typing renames the obstacle at once;
// Enter and Escape leave the dialog open; Cancel keeps the typed name and
// Undo brings the old one back; OK applies once more; a name longer than
// the buffer is cut to 20 characters.
TEST_F(ObstaclePanelTest, ThePropertiesDialogRenamesTheObstacleLive) {
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    panel.tool = ObstacleTool::Properties;
    CObstacle* a = Make("crate", 5.0f, 5.0f);
    ASSERT_TRUE(a);
    a->SetTypeName("alpha");
    auto dialog = [&editor] { return dynamic_cast<CObstaclePropertiesDialog*>(editor.obstacleDialog.dialog.get()); };

    Click(12.0f, 12.0f); // empty ground
    EXPECT_EQ(dialog(), nullptr);
    editor.pendingDialogs = CLevelEditor::kLightPropertiesBit; // another dialog waits
    Click(5.0f, 5.0f);
    EXPECT_EQ(dialog(), nullptr);
    editor.pendingDialogs = 0;

    int snapshots = Snapshots(editor);
    Click(5.0f, 5.0f, {}, true); // a right release opens it too
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kObstaclePropertiesBit);
    EXPECT_EQ(Snapshots(editor), snapshots + 1);
    EXPECT_TRUE(editor.Contains(dialog()));
    EXPECT_EQ(dialog()->x, (800.0f - 260.0f) * 0.5f);
    EXPECT_EQ(dialog()->y, (600.0f - 90.0f) * 0.5f);
    EXPECT_STREQ(dialog()->nameInput.Text(), "alpha");

    Keys({'X'});
    ASSERT_TRUE(Frame());
    Keys({});
    ASSERT_TRUE(Frame());
    const std::string typed = dialog()->nameInput.Text();
    EXPECT_EQ(typed.size(), 6u);
    EXPECT_EQ(a->typeName, typed) << "renamed at once";
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        Keys({key});
        ASSERT_TRUE(Frame());
        Keys({});
        ASSERT_TRUE(Frame());
        EXPECT_NE(dialog(), nullptr) << "key " << key;
    }
    dialog()->result = CMessageBox::kCancel;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(a->typeName, typed) << "Cancel keeps the typed name";
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(Obstacles().size(), 1u);
    a = Obstacles()[0];
    EXPECT_EQ(a->typeName, "alpha");

    // A long name: the first 20 characters, kept on OK.
    a->SetTypeName("abcdefghijklmnopqrstuvwxy");
    Click(5.0f, 5.0f);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_STREQ(dialog()->nameInput.Text(), "abcdefghijklmnopqrst");
    dialog()->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(a->typeName, "abcdefghijklmnopqrst");
}

// Placed, turned and renamed obstacles go into the saved level; the level
// read back holds them, and saving it again writes the same bytes.
TEST_F(ObstaclePanelTest, PlacedObstaclesComeBackFromTheSavedLevel) {
    TempDir levels;
    *GetGlobalVarString("path_level") = levels.Path();
    CLevelEditor& editor = OpenObstacles();
    CObstacleToolPanel& panel = editor.obstaclePanel;
    World().SetLevelName("placed");
    KestSeedRandom(99);
    panel.pickers[0]->current = Item(panel, "rock");
    Click(4.5f, 5.5f);
    panel.pickers[0]->current = Item(panel, "crate");
    Click(10.0f, 9.0f);
    ASSERT_EQ(Obstacles().size(), 2u);
    Obstacles()[1]->SetTypeName("gate crate");
    struct Placed {
        std::string desc, name;
        float x, y, rotation;
    };
    std::vector<Placed> placed;
    for (CObstacle* o : Obstacles()) placed.push_back({o->DescName(), o->typeName, o->GetX(), o->GetY(), o->rotation});
    EXPECT_GT(placed[0].rotation, 0.0f) << "the rock turned";

    auto bytes = [&levels] {
        std::ifstream in(levels.File("placed.lvl"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(editor.SaveLevel());
    const std::string first = bytes();
    ASSERT_FALSE(first.empty());

    World().NewLevel("other", 20, 20);
    ASSERT_TRUE(World().ReadLevel("placed", ""));
    ASSERT_EQ(Obstacles().size(), placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        CObstacle* o = Obstacles()[i];
        EXPECT_EQ(o->DescName(), placed[i].desc);
        EXPECT_EQ(o->typeName, placed[i].name);
        EXPECT_FLOAT_EQ(o->GetX(), placed[i].x);
        EXPECT_FLOAT_EQ(o->GetY(), placed[i].y);
        EXPECT_FLOAT_EQ(o->rotation, placed[i].rotation);
    }
    ASSERT_TRUE(editor.SaveLevel());
    EXPECT_EQ(bytes(), first);
}
