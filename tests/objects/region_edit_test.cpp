// The region tool's operations on a region's corners and selection, and the
// choice of its region file through the Open dialog.
#include "objects/regions/region.h"

#include "platform/filedialog.h"
#include "tests/objects/region_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace regionfx;

namespace {

using Points = std::vector<Vec2>;

// The size is asserted first because the loop indexes both lists. A fatal failure leaves this
// helper alone; the calling test runs on.
void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "vertex " << i;
    }
}

// The region's polygon bounds: minX, minY, maxX, maxY.
std::vector<float> Bounds(const CRegion& region) {
    // No polygon gives an empty list, which cannot be mistaken for bounds of zero.
    const CWorldObjectPolygon* p = region.PolygonShape();
    if (!p) return {};
    return {p->minX, p->minY, p->maxX, p->maxY};
}

// The corners sit on whole coordinates, so the distances in the cases can be checked by hand. The
// triangle's second edge is the slanted one, x + y = 4.
const Points kTriangle{{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}};
const Points kEditSquare{{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}};

} // namespace

TEST(RegionEdit, FindVertexTakesTheFirstStrictlyWithinTheRadius) {
    CRegion region;
    region.SetVertices({{0.0f, 0.0f}, {0.3f, 0.0f}, {5.0f, 5.0f}});
    // In the first case vertex 1 is the nearer, 0.1 away against 0.2, yet vertex 0 wins because
    // the search stops at the first match. The distance must be less than r: 0.5 at r = 0.5 does
    // not count.
    const struct {
        float x, y, r;
        int expected;
    } cases[] = {
        {0.2f, 0.0f, 0.5f, 0},  // both near: the first in list order
        {0.5f, 0.0f, 0.5f, 1},  // exactly r from vertex 0: not found there
        {5.0f, 5.4f, 0.5f, 2},
        {5.0f, 5.5f, 0.5f, -1}, // exactly at r
        {2.0f, 2.0f, 0.5f, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(region.FindVertex(c.x, c.y, c.r), c.expected) << c.x << "," << c.y;
}

TEST(RegionEdit, AnOpenRegionGrowsUntilAClickNearItsFirstVertexClosesIt) {
    // One, two and three corners cover a region closed too early as well as the smallest one that
    // forms a polygon.
    for (int count : {1, 2, 3}) {
        CRegion region;
        // A new region already has bounds before it has corners. They are taken here so that the
        // test can tell whether a polygon has replaced them.
        const std::vector<float> placeholder = Bounds(region);
        for (int i = 0; i < count; ++i) {
            // The corners lie at least 4 apart, far beyond the radius of 0.5, so none of these
            // clicks closes the region.
            EXPECT_TRUE(region.InsertVertexOnEdge(kEditSquare[static_cast<std::size_t>(i)].x,
                                                  kEditSquare[static_cast<std::size_t>(i)].y, 0.5f));
            EXPECT_EQ(Bounds(region), placeholder) << "no polygon while open";
        }
        EXPECT_FALSE(region.closed);
        // The selection flags grow together with the corners, one for each.
        EXPECT_EQ(region.selected.size(), static_cast<std::size_t>(count));
        // Within r of the first vertex: closes, adds nothing.
        EXPECT_TRUE(region.InsertVertexOnEdge(0.3f, 0.2f, 0.5f));
        // The click at (0.3, 0.2) is about 0.36 from the first corner, inside the radius.
        EXPECT_TRUE(region.closed);
        EXPECT_EQ(region.vertices.size(), static_cast<std::size_t>(count));
        // A polygon needs three corners. With fewer the region still counts as closed, but its
        // shape is not built.
        if (count < 3)
            EXPECT_EQ(Bounds(region), placeholder) << "a closed region of " << count << " keeps the placeholder";
        else
            EXPECT_EQ(Bounds(region), (std::vector<float>{0.0f, 0.0f, 4.0f, 4.0f}));
    }
}

TEST(RegionEdit, AClosedRegionTakesAPointOnTheFirstEdgeNearIt) {
    const struct {
        const char* edge;
        Vec2 point;
        Points expected;
    } cases[] = {
        // The closing edge (last to first) is tried first: the point becomes vertex 0.
        {"closing edge", {0.1f, 2.0f}, {{0.1f, 2.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}}},
        {"first edge", {2.0f, -0.3f}, {{0.0f, 0.0f}, {2.0f, -0.3f}, {4.0f, 0.0f}, {0.0f, 4.0f}}},
        {"second edge", {2.2f, 2.2f}, {{0.0f, 0.0f}, {4.0f, 0.0f}, {2.2f, 2.2f}, {0.0f, 4.0f}}},
        // Near the corner shared by the closing and first edges: the closing edge wins.
        {"corner 0", {0.1f, 0.1f}, {{0.1f, 0.1f}, {0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}}},
    };
    // The clicks lie 0.1, 0.3, about 0.28 and 0.1 from the edge they should split, within the
    // radius of 0.5. At corner 0 both edges are equally near, and the order of the search decides.
    for (const auto& c : cases) {
        CRegion region;
        region.SetVertices(kTriangle);
        // Corners on either side are selected, so the check below shows that a new corner starts
        // unselected and does not copy a neighbour's flag.
        region.selected = {1, 0, 1};
        region.selectedCount = 2;
        EXPECT_TRUE(region.InsertVertexOnEdge(c.point.x, c.point.y, 0.5f)) << c.edge;
        ExpectPoints(region.vertices, c.expected);
        ASSERT_EQ(region.selected.size(), 4u) << c.edge;
        // The index of the new corner differs from case to case, so it is looked up by position,
        // with a radius too small to catch a neighbour.
        EXPECT_EQ(region.selected[static_cast<std::size_t>(region.FindVertex(c.point.x, c.point.y, 0.01f))], 0)
            << c.edge;
        EXPECT_EQ(region.PolygonShape()->edges.size(), 4u) << c.edge << ": rebuilt";
    }
    CRegion region;
    region.SetVertices(kTriangle);
    // (1, 1) is 1 from both legs and about 1.41 from the slanted edge. Being inside does not help:
    // a closed region takes points near an edge only.
    EXPECT_FALSE(region.InsertVertexOnEdge(1.0f, 1.0f, 0.5f)) << "inside, far from every edge";
    EXPECT_FALSE(region.InsertVertexOnEdge(10.0f, 10.0f, 0.5f));
    EXPECT_EQ(region.vertices.size(), 3u);
}

TEST(RegionEdit, RemoveVertexRebuildsOnlyWhileThreeRemain) {
    CRegion region;
    // The last corner alone reaches y = 8, so removing it shows in the bounds as a fall from 8 to
    // 4.
    region.SetVertices({{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 8.0f}});
    region.selected = {0, 0, 0, 1};
    region.selectedCount = 1;
    // The valid indices are 0 to 3; one step past either end is refused.
    EXPECT_FALSE(region.RemoveVertex(-1));
    EXPECT_FALSE(region.RemoveVertex(4));
    EXPECT_TRUE(region.RemoveVertex(3));
    ExpectPoints(region.vertices, {{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}});
    EXPECT_EQ(region.selected, (std::vector<std::uint8_t>{0, 0, 0}));
    // The removed corner was the selected one, so its flag goes with it and the count falls from 1
    // to 0.
    EXPECT_EQ(region.selectedCount, 0);
    EXPECT_EQ(Bounds(region), (std::vector<float>{0.0f, 0.0f, 4.0f, 4.0f}));
    EXPECT_TRUE(region.RemoveVertex(0));
    ExpectPoints(region.vertices, {{4.0f, 0.0f}, {4.0f, 4.0f}});
    // The two corners left both have x = 4, so a rebuilt shape would start at x = 4. The 0 shows
    // that the old triangle is still in place.
    EXPECT_EQ(Bounds(region), (std::vector<float>{0.0f, 0.0f, 4.0f, 4.0f})) << "two left: the polygon stays";
}

TEST(RegionEdit, TheRubberBandSelectsCornersWithinItsMarginOnlyWhenItMeetsThePolygon) {
    const struct {
        const char* what;
        Vec2 min, max;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"around corner 1", {3.5f, -0.5f}, {4.5f, 0.5f}, {0, 1, 0, 0}},
        {"corners within the margin", {0.2f, 0.2f}, {3.8f, 3.8f}, {1, 1, 1, 1}},
        {"just outside the margin", {0.3f, 0.3f}, {3.7f, 3.7f}, {0, 0, 0, 0}},
        {"inside, holding no corner", {1.0f, 1.0f}, {2.0f, 2.0f}, {0, 0, 0, 0}},
        {"missing the polygon, near corner 2", {4.1f, 4.1f}, {5.0f, 5.0f}, {0, 0, 0, 0}},
        {"the right edge", {3.9f, -1.0f}, {5.0f, 5.0f}, {0, 1, 1, 0}},
    };
    // A corner may lie a little outside the band: an inset of 0.2 on both axes still selects and
    // 0.3 does not. The band must also meet the polygon, which is why the one from 4.1 selects
    // nothing although corner 2 is just 0.1 away on each axis.
    for (const auto& c : cases) {
        CRegion region;
        region.SetVertices(kEditSquare);
        region.SelectVerticesInRect(c.min, c.max, true);
        EXPECT_EQ(region.selected, c.expected) << c.what;
        int count = 0;
        // The flags are 0 or 1, so their sum is the count that the region should keep alongside
        // them.
        for (auto s : c.expected) count += s;
        EXPECT_EQ(region.selectedCount, count) << c.what;
    }
    // Selecting twice counts once; deselecting clears only the corners inside.
    CRegion region;
    region.SetVertices(kEditSquare);
    region.SelectVerticesInRect({-1.0f, -1.0f}, {5.0f, 5.0f}, true);
    region.SelectVerticesInRect({-1.0f, -1.0f}, {5.0f, 5.0f}, true);
    // The second pass finds the flags already set and must not count them again; adding blindly
    // would give 8.
    EXPECT_EQ(region.selectedCount, 4);
    region.SelectVerticesInRect({-1.0f, -1.0f}, {1.0f, 5.0f}, false);
    // The band ends at x = 1, so corners 0 and 3 are cleared and the two at x = 4 stay selected.
    EXPECT_EQ(region.selected, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(region.selectedCount, 2);
    region.ClearSelection();
    EXPECT_EQ(region.selected, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(region.selectedCount, 0);
}

TEST(RegionEdit, MovesAndTurnsChangeOnlySelectedCornersAndRebuild) {
    CRegion region;
    region.SetVertices(kEditSquare);
    const std::vector<float> before = Bounds(region);
    // With nothing selected both calls must leave the corners and the shape as they are.
    region.MoveSelected(3.0f, 3.0f);
    region.RotateSelected(1.0f, 0.0f, 0.0f);
    ExpectPoints(region.vertices, kEditSquare);
    EXPECT_EQ(Bounds(region), before) << "nothing selected: no rebuild";

    region.selected = {0, 0, 1, 1};
    region.selectedCount = 2;
    // The selected corners (4, 4) and (0, 4) become (5, 2) and (1, 2), and the shape follows: its
    // top falls from 4 to 2.
    region.MoveSelected(1.0f, -2.0f);
    ExpectPoints(region.vertices, {{0.0f, 0.0f}, {4.0f, 0.0f}, {5.0f, 2.0f}, {1.0f, 2.0f}});
    EXPECT_EQ(Bounds(region), (std::vector<float>{0.0f, 0.0f, 5.0f, 2.0f}));

    // A quarter turn about (1, 0): (x, y) - c turns to (d.y, -d.x).
    region.selected = {0, 1, 1, 0};
    region.RotateSelected(static_cast<float>(M_PI / 2), 1.0f, 0.0f);
    // Corner 1 has d = (3, 0), which turns to (0, -3) and lands on (1, -3). Corner 2 has d = (4,
    // 2), which turns to (2, -4) and lands on (3, -4). The turn is clockwise with y pointing up.
    ExpectPoints(region.vertices, {{0.0f, 0.0f}, {1.0f, -3.0f}, {3.0f, -4.0f}, {1.0f, 2.0f}});
    // Compared with a tolerance because the cosine of a rounded quarter turn is not exactly zero.
    EXPECT_NEAR(Bounds(region)[1], -4.0f, 1e-4f);
}

TEST(RegionEdit, DeleteSelectedKeepsTheRestInOrder) {
    CRegion region;
    region.SetVertices({{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}, {2.0f, 6.0f}, {0.0f, 4.0f}});
    region.DeleteSelected();
    EXPECT_EQ(region.vertices.size(), 5u) << "nothing selected";

    // Two corners that are not neighbours: once the first is gone the later ones move down by one,
    // so deleting by the old index would take the wrong corner.
    region.selected = {0, 1, 0, 1, 0};
    region.selectedCount = 2;
    region.DeleteSelected();
    ExpectPoints(region.vertices, {{0.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}});
    EXPECT_EQ(region.selected, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(region.selectedCount, 0);
    // Five corners went down to three, which is still enough to rebuild the shape.
    EXPECT_EQ(region.PolygonShape()->edges.size(), 3u);

    region.selected = {1, 0, 0};
    region.selectedCount = 1;
    region.DeleteSelected();
    EXPECT_EQ(region.vertices.size(), 2u);
    EXPECT_EQ(region.PolygonShape()->edges.size(), 3u) << "two left: the polygon stays";
}

namespace {

// Stands in for the Open dialog. It keeps a copy of the last request for the test to inspect and
// hands out the prepared answers in order.
struct TestDialog : IFileDialogProvider {
    FileDialogRequest seen;
    std::vector<std::string> answers; // one per call; "" cancels
    bool Run(const FileDialogRequest& request, std::string& path) override {
        seen = request;
        // More calls than answers count as cancelled instead of reading from an empty list.
        if (answers.empty()) return false;
        path = answers.front();
        answers.erase(answers.begin());
        return !path.empty();
    }
};

class RegionChooseFileTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        // The provider is a global pointer into this fixture. It must be reset in TearDown, before
        // the member goes away, or a later test would call a dead object.
        SetFileDialogProvider(&dialog);
    }
    void TearDown() override {
        SetFileDialogProvider(nullptr);
        RegionTest::TearDown();
    }
    TestDialog dialog;
};

} // namespace

TEST_F(RegionChooseFileTest, TheChosenFileIsNamedUnderTheRegionFolderAndAddsItsTriggers) {
    // The two files carry different triggers, one over and one examine, so it can be told which
    // file added what.
    WriteRegionFile("town/gate", "#char_over \"\";\n#action region_note(\"gate\");\n");
    WriteRegionFile("well", "#char_examine\n#action region_note(\"well\");\n");
    // Backslashes here and the "./" in the second answer have to be folded away before the path is
    // compared with the region folder.
    std::string windows = dir.Path() + "regions\\town\\gate.drd";
    dialog.answers = {windows, dir.File("regions/./well.drd")};

    CRegion region;
    EXPECT_TRUE(region.ChooseSourceFile());
    // The stored name is relative to the region folder, with forward slashes and without the
    // extension.
    EXPECT_EQ(region.fileName, "town/gate");
    EXPECT_EQ(dialog.seen.title, "Choose A Source File");
    EXPECT_EQ(dialog.seen.initialDirectory, dir.Path() + "regions/");
    EXPECT_EQ(dialog.seen.defaultExtension, "drd");
    ASSERT_EQ(dialog.seen.filters.size(), 1u);
    EXPECT_EQ(dialog.seen.filters[0].description, "DRD Files (*.drd)");
    EXPECT_EQ(dialog.seen.filters[0].pattern, "*.drd");
    EXPECT_FALSE(dialog.seen.save);

    // A second file adds its triggers to the first one's.
    EXPECT_TRUE(region.ChooseSourceFile());
    EXPECT_EQ(region.fileName, "well");
    // Still one over trigger after the second file, whose own examine action is counted next to
    // it: loading adds and neither clears nor repeats.
    EXPECT_EQ(region.overTriggers.size(), 1u);
    EXPECT_EQ(region.examineActions.size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegionChooseFileTest, CancelledOrOutsideTheFolderChoosesNothing) {
    dir.Write("other/gate.drd", "#char_examine\n#action region_note(\"x\");\n");
    // A file of the same name inside the folder. If a path from elsewhere were wrongly cut down to
    // "gate", this one would load and its action would show.
    WriteRegionFile("gate", "#char_examine\n#action region_note(\"x\");\n");
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"cancelled", ""},
        {"a sibling folder", dir.File("other/gate.drd")},
        {"out through ..", dir.File("regions/../other/gate.drd")},
        {"a folder whose name starts like it", dir.File("regions2/gate.drd")},
        {"the folder itself", dir.File("regions")},
    };
    for (const auto& c : cases) {
        CRegion region;
        // A name set beforehand shows that a refused choice leaves the earlier one in place.
        region.fileName = "kept";
        dialog.answers = {c.answer};
        EXPECT_FALSE(region.ChooseSourceFile()) << c.what;
        EXPECT_EQ(region.fileName, "kept") << c.what;
        EXPECT_TRUE(region.examineActions.empty()) << c.what;
    }
    // No provider at all answers cancelled.
    SetFileDialogProvider(nullptr);
    CRegion region;
    EXPECT_FALSE(region.ChooseSourceFile());
    // Refusing a path and cancelling are both silent: no message box appears.
    EXPECT_TRUE(Boxes().empty());
}
