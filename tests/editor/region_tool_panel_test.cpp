// The region panel on a flat level seen from above: regions drawn vertex by
// vertex and closed on their first vertex, vertices inserted and removed,
// the rubber band with Ctrl and Alt, moves and rotations as one undo step
// each, the Delete key, the region being drawn dropped by a tool switch and
// never freed behind the panel, the action tool, and a physical region that
// stops a character.
#include "camera/camera_controller.h"
#include "tests/editor/panel_fixture.h"

#include "characters/character.h"
#include "editor/region_tool_panel.h"
#include "objects/regions/region.h"
#include "physics/rigid_body.h"
#include "platform/keys.h"
#include "world/class_id.h"

#include <cmath>
#include <string>
#include <vector>

using namespace editortest;

namespace {

const std::vector<Vec2> kSquare = {{4, 4}, {8, 4}, {8, 8}, {4, 8}};

class RegionPanelTest : public AnsweredPanelTest {
protected:
    CRegionToolPanel& Panel() { return mode->editor.regionPanel; }
    CLevelEditor& OpenPanel(int tool) { return OpenTool(&CLevelEditor::regionPanel, tool); }
    CRegion* RegionOf(const std::vector<Vec2>& points) {
        auto* region = dynamic_cast<CRegion*>(World().CreateObject(kRegionClassId));
        region->SetVertices(points);
        return region;
    }
    std::vector<CRegion*> Regions() { return Panel().Regions(); }
    // A left (or right) drag from one ground point to another in four steps,
    // released there with the keys held.
    void DragFromTo(Vec2 from, Vec2 to, bool right = false, std::initializer_list<int> keys = {}) {
        Over(from.x, from.y);
        Buttons(!right, right);
        ASSERT_TRUE(Frame());
        for (int step = 1; step <= 4; ++step) {
            MoveTo(from.x + (to.x - from.x) * step / 4.0f, from.y + (to.y - from.y) * step / 4.0f);
            ASSERT_TRUE(Frame());
        }
        Keys(keys);
        Buttons(false, false);
        ASSERT_TRUE(Frame());
        Keys({});
    }
    static std::vector<int> SelectedOf(const CRegion& region) {
        std::vector<int> out;
        for (std::size_t i = 0; i < region.selected.size(); ++i)
            if (region.selected[i]) out.push_back(static_cast<int>(i));
        return out;
    }
    static void Select(CRegion& region, std::initializer_list<int> indices) {
        region.ClearSelection();
        for (int i : indices) {
            region.selected[static_cast<std::size_t>(i)] = 1;
            ++region.selectedCount;
        }
    }

};

} // namespace

// A region of one, two or three vertices is closed by a click on its first
// vertex (a click on a later one does nothing); only its first click takes
// an undo step; with the physical toggle on it gets a body.
TEST_F(RegionPanelTest, DrawingAndClosingRegions) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kEdit);
    struct Case {
        int vertices;
        bool physical;
    } cases[] = {{1, false}, {2, true}, {3, false}, {3, true}};
    const Vec2 corners[] = {{0, 0}, {2, 0}, {1, 1.5f}};
    float y = 1.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.vertices << (k.physical ? " physical" : ""));
        Panel().physicalToggle.on = k.physical;
        const int snapshots = Snapshots(editor);
        for (int i = 0; i < k.vertices; ++i) ClickAt(2.0f + corners[i].x, y + corners[i].y);
        CRegion* region = Panel().making;
        ASSERT_NE(region, nullptr);
        EXPECT_FALSE(region->closed);
        if (k.vertices > 1) {
            ClickAt(2.0f + corners[k.vertices - 1].x + 0.2f, y + corners[k.vertices - 1].y);
            EXPECT_EQ(region->vertices.size(), static_cast<std::size_t>(k.vertices));
            EXPECT_EQ(Panel().making, region) << "a later vertex closes nothing";
        }

        ClickAt(2.2f, y + 0.1f);
        EXPECT_EQ(Panel().making, nullptr);
        EXPECT_TRUE(region->closed);
        EXPECT_EQ(region->vertices.size(), static_cast<std::size_t>(k.vertices));
        EXPECT_EQ(region->Body() != nullptr, k.physical);
        EXPECT_EQ(Snapshots(editor), snapshots + 1);
        if (k.vertices == 3) {
            EXPECT_TRUE(region->ContainsPoint(3.0f, y + 0.5f));
        }
        y += 3.5f;
    }
    EXPECT_EQ(Regions().size(), 4u);
}

// With nothing being drawn a left release on a vertex does nothing, one on an
// edge inserts a vertex there, a right release removes the vertex under it
// (a triangle losing one goes). While a region is drawn another region's
// vertices and edges are just ground, and a right release abandons it.
TEST_F(RegionPanelTest, EditingVerticesOfRegions) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kEdit);
    CRegion* square = RegionOf(kSquare);
    RegionOf({{10, 10}, {14, 10}, {12, 13}});

    ClickAt(4.2f, 4.1f);
    EXPECT_EQ(Snapshots(editor), 0);
    EXPECT_EQ(square->vertices.size(), 4u);
    EXPECT_EQ(Panel().making, nullptr);

    ClickAt(6.0f, 4.3f);
    ASSERT_EQ(square->vertices.size(), 5u);
    EXPECT_NEAR(square->vertices[1].x, 6.0f, 0.05f);
    EXPECT_EQ(Regions().size(), 2u) << "no new region";
    EXPECT_EQ(Panel().making, nullptr);
    EXPECT_EQ(Snapshots(editor), 1);

    ClickAt(8.1f, 8.1f, true);
    EXPECT_EQ(square->vertices.size(), 4u);
    ClickAt(12.0f, 12.9f, true);
    EXPECT_EQ(Regions().size(), 1u) << "a triangle losing a vertex goes";
    EXPECT_EQ(Snapshots(editor), 3);
    ClickAt(1.0f, 14.0f, true);
    EXPECT_EQ(Snapshots(editor), 3) << "no vertex there";

    ClickAt(1.0f, 1.0f);
    CRegion* drawn = Panel().making;
    ASSERT_NE(drawn, nullptr);
    ClickAt(4.1f, 4.1f); // the square's vertex
    ClickAt(6.0f, 8.2f); // the square's edge
    EXPECT_EQ(drawn->vertices.size(), 3u);
    EXPECT_EQ(square->vertices.size(), 4u);
    EXPECT_EQ(Snapshots(editor), 4);
    ClickAt(6.0f, 8.0f, true);
    EXPECT_EQ(Panel().making, nullptr);
    EXPECT_EQ(Regions().size(), 1u);
    EXPECT_EQ(square->vertices.size(), 4u);
    EXPECT_EQ(Snapshots(editor), 4);
}

// Keys 1 to 3 choose the tools; choosing another tool, or another editing
// mode, deletes the region being drawn.
TEST_F(RegionPanelTest, ASwitchAwayDropsTheUnfinishedRegion) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kEdit);
    EXPECT_FLOAT_EQ(Panel().actionButton.x, 420.0f);
    EXPECT_FLOAT_EQ(Panel().physicalToggle.x, 480.0f);
    EXPECT_TRUE(editor.Contains(&Panel().physicalToggle));
    for (int key : {static_cast<int>('2'), static_cast<int>(VK_F1)}) {
        SCOPED_TRACE(key);
        Keys({'1'});
        ASSERT_TRUE(Frame());
        Keys({});
        ASSERT_EQ(editor.shownPanel, &Panel());
        ASSERT_EQ(Panel().tool, CRegionToolPanel::kEdit);
        ClickAt(3.0f, 3.0f);
        ClickAt(5.0f, 3.0f);
        ASSERT_EQ(Regions().size(), 1u);
        Keys({key});
        Frames(2);
        Keys({});
        EXPECT_EQ(Panel().making, nullptr);
        EXPECT_TRUE(Regions().empty());
        if (key == VK_F1) {
            EXPECT_FALSE(editor.Contains(&Panel().editButton));
            Choose(editor, Panel());
        }
    }
    Keys({'3'});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Panel().tool, CRegionToolPanel::kAction);
}

// The Delete key, under any tool, drops the selected vertices and every
// region left with fewer than three; with no selection it does nothing. The
// region being drawn is not swept with them: it stays the panel's, and the
// next click goes on with it (AddressSanitizer watches that click).
TEST_F(RegionPanelTest, TheDeleteKey) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kEdit);
    CRegion* square = RegionOf(kSquare);
    CRegion* triangle = RegionOf({{10, 10}, {14, 10}, {12, 13}});
    RegionOf({{1, 12}, {2, 12}}); // closed with two vertices
    ClickAt(10.0f, 2.0f);
    ClickAt(12.0f, 2.0f);
    CRegion* drawn = Panel().making;
    ASSERT_NE(drawn, nullptr);

    Keys({VK_DELETE});
    ASSERT_TRUE(Frame());
    Keys({});
    EXPECT_EQ(Regions().size(), 4u) << "nothing selected";
    EXPECT_EQ(Snapshots(editor), 1);

    Select(*square, {1});
    Select(*triangle, {0});
    Keys({VK_DELETE});
    ASSERT_TRUE(Frame());
    Keys({});
    EXPECT_EQ(Snapshots(editor), 2);
    EXPECT_EQ(Regions(), (std::vector<CRegion*>{square, drawn}));
    EXPECT_EQ(square->vertices.size(), 3u);
    EXPECT_EQ(square->selectedCount, 0);
    ASSERT_EQ(Panel().making, drawn);
    ClickAt(11.0f, 4.0f);
    ClickAt(10.1f, 2.1f);
    EXPECT_TRUE(drawn->closed);
    EXPECT_EQ(drawn->vertices.size(), 3u);

    // The action tool: the square drops to two and goes.
    Panel().tool = CRegionToolPanel::kAction;
    Select(*square, {0});
    Keys({VK_DELETE});
    ASSERT_TRUE(Frame());
    Keys({});
    EXPECT_EQ(Regions(), (std::vector<CRegion*>{drawn}));
}

// A world replaced behind the panel while a region is drawn (an undo that
// did not go through the toolbar) leaves it holding nothing: the next click
// starts a new region.
TEST_F(RegionPanelTest, AWorldReplacedWhileDrawing) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kEdit);
    ClickAt(3.0f, 3.0f);
    ClickAt(5.0f, 3.0f);
    ASSERT_NE(Panel().making, nullptr);
    ASSERT_TRUE(editor.Undo());
    EXPECT_TRUE(Regions().empty());
    ClickAt(7.0f, 7.0f);
    ASSERT_EQ(Regions().size(), 1u);
    EXPECT_EQ(Regions()[0]->vertices.size(), 1u);
    EXPECT_EQ(Panel().making, Regions()[0]);
    Panel().Cancel();
    EXPECT_TRUE(Regions().empty());
    EXPECT_EQ(Panel().making, nullptr);
}

// A plain band replaces the vertex selection, Ctrl adds to it, Alt takes
// from it, both together take from it too; a band takes no undo step.
TEST_F(RegionPanelTest, TheRubberBand) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kMove);
    CRegion* square = RegionOf(kSquare);
    struct Case {
        std::initializer_list<int> keys;
        std::vector<int> selected;
    } cases[] = {
        {{}, {0, 3}},
        {{VK_CONTROL}, {0, 1, 3}},
        {{VK_MENU}, {1}},
        {{VK_CONTROL, VK_MENU}, {1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.keys.size() << " keys");
        Select(*square, {0, 1});
        DragFromTo({3.0f, 3.0f}, {5.0f, 9.0f}, false, k.keys); // round the left side
        EXPECT_EQ(SelectedOf(*square), k.selected);
        EXPECT_FALSE(Panel().band.active);
    }
    EXPECT_EQ(Snapshots(editor), 0);
    EXPECT_EQ(square->vertices[0].x, 4.0f) << "nothing moved";
}

// A left drag from a selected vertex moves the selected vertices of every
// region; a right drag turns them about its first point by 0.333 radians a
// unit of x; each drag is one undo step.
TEST_F(RegionPanelTest, MovesAndRotationsAreOneUndoStepEach) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kMove);
    CRegion* square = RegionOf(kSquare);
    CRegion* triangle = RegionOf({{10, 10}, {14, 10}, {12, 13}});
    Select(*square, {0});
    Select(*triangle, {2});

    DragFromTo({4.0f, 4.0f}, {5.0f, 4.5f});
    EXPECT_FALSE(Panel().moving);
    EXPECT_NEAR(square->vertices[0].x, 5.0f, 0.05f);
    EXPECT_NEAR(square->vertices[0].y, 4.5f, 0.05f);
    EXPECT_NEAR(triangle->vertices[2].x, 13.0f, 0.05f);
    EXPECT_NEAR(triangle->vertices[2].y, 13.5f, 0.05f);
    EXPECT_EQ(square->vertices[1].x, 8.0f);
    EXPECT_EQ(Snapshots(editor), 1);
    EXPECT_EQ(SelectedOf(*square), std::vector<int>{0}) << "a move is no band";

    // Turned about (8, 8) by the distance the cursor went right.
    const Vec2 before = triangle->vertices[2];
    const Vec2 pivot{8.0f, 8.0f};
    Over(pivot.x, pivot.y);
    Buttons(false, true);
    ASSERT_TRUE(Frame());
    const Vec2 start = {Panel().pivotX, Panel().pivotY};
    MoveTo(9.0f, 8.0f);
    ASSERT_TRUE(Frame());
    MoveTo(10.0f, 9.0f);
    ASSERT_TRUE(Frame());
    Buttons(false, false);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Panel().rotating);
    const float a = (editor.CursorWorldX(static_cast<float>(g_Mouse.x)) - start.x) * 0.333f;
    const float dx = before.x - start.x, dy = before.y - start.y;
    EXPECT_NEAR(triangle->vertices[2].x, start.x + dx * std::cos(a) + dy * std::sin(a), 0.05f);
    EXPECT_NEAR(triangle->vertices[2].y, start.y + dy * std::cos(a) - dx * std::sin(a), 0.05f);
    EXPECT_EQ(triangle->vertices[0].x, 10.0f);
    EXPECT_EQ(Snapshots(editor), 2);

    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(Regions().size(), 2u);
    EXPECT_NEAR(Regions()[1]->vertices[2].x, 13.0f, 0.05f) << "back before the rotation";
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Regions()[0]->vertices[0].x, 4.0f);

    // Nothing selected: a right drag takes no step.
    for (CRegion* region : Regions()) region->ClearSelection();
    const int snapshots = Snapshots(editor);
    DragFromTo({8.0f, 8.0f}, {10.0f, 8.0f}, true);
    EXPECT_EQ(Snapshots(editor), snapshots);
}

// A left release of the action tool inside a region asks for its region file
// after an undo step; outside any region nothing is asked.
TEST_F(RegionPanelTest, TheActionToolGivesARegionItsFile) {
    CLevelEditor& editor = OpenPanel(CRegionToolPanel::kAction);
    RegionOf({{1, 1}, {2, 1}, {2, 2}});
    CRegion* square = RegionOf(kSquare);
    chooser.answer = "Data/regions/greeting.drd";
    ClickAt(10.0f, 10.0f);
    EXPECT_EQ(chooser.runs, 0);
    EXPECT_EQ(Snapshots(editor), 0);

    ClickAt(6.0f, 6.0f);
    EXPECT_EQ(chooser.runs, 1);
    EXPECT_EQ(square->fileName, "greeting");
    EXPECT_EQ(square->passTriggers.size(), 1u);
    EXPECT_EQ(Snapshots(editor), 1);

    chooser.answer.clear();
    ClickAt(6.0f, 6.0f);
    EXPECT_EQ(chooser.runs, 2);
    EXPECT_EQ(square->fileName, "greeting") << "a cancelled choice keeps the file";
    EXPECT_EQ(Snapshots(editor), 2);
}

// A region drawn with the physical toggle on stops a character walking into
// it; one drawn with it off lets the character through.
TEST_F(RegionPanelTest, APhysicalRegionStopsACharacter) {
    OpenPanel(CRegionToolPanel::kEdit);
    for (bool physical : {true, false}) {
        SCOPED_TRACE(physical ? "physical" : "open");
        Panel().physicalToggle.on = physical;
        for (Vec2 p : std::vector<Vec2>{{8, 4}, {10, 4}, {10, 12}, {8, 12}, {8.1f, 4}}) ClickAt(p.x, p.y);
        ASSERT_EQ(Regions().size(), 1u);
        ASSERT_TRUE(Regions()[0]->closed);
        auto* walker = dynamic_cast<CCharacter*>(World().MakeCharacter(0));
        ASSERT_NE(walker, nullptr);
        walker->SetActive(1);
        walker->SetPosition(4.0f, 8.0f);
        for (int i = 0; i < 40; ++i) {
            walker->Body()->velocity = {4.0f, 0.0f};
            ASSERT_TRUE(Frame());
        }
        if (physical)
            EXPECT_LT(walker->GetX(), 8.0f);
        else
            EXPECT_GT(walker->GetX(), 10.0f);
        World().DeleteObject(walker);
        World().DeleteEntity(Regions()[0]);
    }
}
