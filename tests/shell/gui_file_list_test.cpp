#include "platform/gl.h"
#include "shell/gui/file_list.h"
#include "shell/gui/gui_root.h"
#include "shell/screen.h"
#include "tests/shell/gui_pixels.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One column of the given cell texts, each row titled "r<i>".
void Fill(FileListWidget& list, const std::vector<std::string>& texts) {
    list.AddColumn("Name", 1, 100);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        list.AddRow("r" + std::to_string(i), 1, 20);
        list.SetCell(0, static_cast<int>(i), texts[i]);
    }
}

std::string Column0(const FileListWidget& list) {
    std::string s;
    for (int r = 0; r < list.RowCount(); ++r) s += list.GetCell(0, r) + " ";
    return s;
}

std::string RowTitles(const FileListWidget& list) {
    std::string s;
    for (int r = 0; r < list.RowCount(); ++r) s += list.Row(r).title + " ";
    return s;
}

struct CellLog : FileListWidget {
    bool OnCellClick(int column, int row) override {
        clicks += std::to_string(column) + "," + std::to_string(row) + " ";
        return FileListWidget::OnCellClick(column, row);
    }
    std::string clicks;
};

} // namespace

TEST(FileList, CellsAndBounds) {
    FileListWidget list;
    EXPECT_EQ(list.GetCell(0, 0), "");
    EXPECT_FALSE(list.SetCell(0, 0, "x"));
    list.AddColumn("A", 1, 50);
    list.AddColumn("B", 1, 50);
    list.AddRow("one", 1, 20);
    EXPECT_TRUE(list.SetCell(1, 0, "b0"));
    EXPECT_FALSE(list.SetCell(2, 0, "x"));
    EXPECT_FALSE(list.SetCell(0, 1, "x"));
    EXPECT_FALSE(list.SetCell(-1, 0, "x"));
    EXPECT_EQ(list.GetCell(1, 0), "b0");
    EXPECT_EQ(list.GetCell(0, 0), "");
    EXPECT_EQ(list.GetCell(-1, 0), "");
    EXPECT_EQ(list.GetCell(0, 1), "");
    // A column added later has an empty cell in every row.
    list.AddColumn("C", 7, 50);
    EXPECT_EQ(list.GetCell(2, 0), "");
    EXPECT_EQ(list.Column(2).tag, 7);
    EXPECT_FLOAT_EQ(list.TotalWidth(), 150);
    EXPECT_FLOAT_EQ(list.TotalHeight(), 20);
}

TEST(FileList, SortsBytewiseAndCyclesOnTitleClicks) {
    FileListWidget list;
    Fill(list, {"b", "B", "a", "ab"});
    list.SortRowsByColumn(0, false);
    EXPECT_EQ(Column0(list), "B a ab b ");
    EXPECT_EQ(RowTitles(list), "r1 r2 r3 r0 ") << "titles move with their rows";
    list.SortRowsByColumn(0, true);
    EXPECT_EQ(Column0(list), "b ab a B ");
    // Bytes above 127 sort after ASCII.
    FileListWidget high;
    Fill(high, {"\xC3\xA9t\xC3\xA9", "zoo"});
    high.SortRowsByColumn(0, false);
    EXPECT_EQ(high.GetCell(0, 0), "zoo");

    // Title clicks: descending, ascending, descending; another title starts
    // again at descending. Nothing sorts while the setting is off, and the
    // selection index stays where it was.
    FileListWidget clicks;
    clicks.AddColumn("First", 1, 100);
    clicks.AddColumn("Second", 1, 100);
    const char* rows[][2] = {{"a", "z"}, {"c", "x"}, {"b", "y"}};
    for (int r = 0; r < 3; ++r) {
        clicks.AddRow("", 1, 20);
        clicks.SetCell(0, r, rows[r][0]);
        clicks.SetCell(1, r, rows[r][1]);
    }
    clicks.selectedRow = 1;
    EXPECT_TRUE(clicks.OnColumnHeaderClick(0));
    EXPECT_EQ(Column0(clicks), "a c b ");
    clicks.sortRowsOnTitleClick = true;
    clicks.OnColumnHeaderClick(0);
    EXPECT_EQ(Column0(clicks), "c b a ");
    clicks.OnColumnHeaderClick(0);
    EXPECT_EQ(Column0(clicks), "a b c ");
    clicks.OnColumnHeaderClick(0);
    EXPECT_EQ(Column0(clicks), "c b a ");
    clicks.OnColumnHeaderClick(0);
    clicks.OnColumnHeaderClick(1);
    EXPECT_EQ(Column0(clicks), "a b c ") << "by the second column, z y x";
    EXPECT_EQ(clicks.GetCell(1, 0), "z");
    EXPECT_EQ(clicks.selectedRow, 1);

    // Columns sort by a row the same way.
    clicks.sortColumnsOnTitleClick = true;
    clicks.OnRowHeaderClick(0); // a | z, descending: z first
    EXPECT_EQ(clicks.Column(0).title, "Second");
    EXPECT_EQ(clicks.GetCell(0, 0), "z");
    // Bad indices and too few rows do nothing.
    clicks.SortRowsByColumn(5, false);
    clicks.SortColumnsByRow(-1, false);
    FileListWidget one;
    Fill(one, {"only"});
    one.SortRowsByColumn(0, true);
    EXPECT_EQ(Column0(one), "only ");
}

TEST(FileList, StretchAndScrollBarLayout) {
    // The save dialog's shape: no row titles, the last column stretched.
    FileListWidget list;
    list.width = 480;
    list.height = 270;
    list.showRowHeaders = false;
    list.columnHeaderHeight = 27;
    list.stretchLastColumn = true;
    list.AddColumn("Name", 1, 312);
    list.AddColumn("Date", 1, 120);
    EXPECT_FLOAT_EQ(list.Column(1).size, 168);
    EXPECT_FLOAT_EQ(list.TotalWidth(), 480);
    for (int r = 0; r < 8; ++r) list.AddRow("", 1, 27);
    EXPECT_FALSE(list.VerticalBarShown());
    EXPECT_FLOAT_EQ(list.Column(1).size, 168);
    // Nine rows fit exactly, but leave less than a bar's width free.
    list.AddRow("", 1, 27);
    EXPECT_TRUE(list.VerticalBarShown());
    EXPECT_FALSE(list.HorizontalBarShown());
    EXPECT_FLOAT_EQ(list.Column(1).size, 158);
    EXPECT_FLOAT_EQ(list.VerticalBar().x, 470);
    EXPECT_FLOAT_EQ(list.VerticalBar().height, 270);
    // Its range is empty: the offset stays at 0 and the thumb fills it.
    EXPECT_LE(list.VerticalBar().maximum, 0.0);
    EXPECT_DOUBLE_EQ(list.vScroll, 0.0);
    EXPECT_FLOAT_EQ(list.VerticalBar().thumbLength, 270);
    // More rows: a real range, and the column keeps its width.
    for (int r = 0; r < 3; ++r) list.AddRow("", 1, 27);
    EXPECT_FLOAT_EQ(list.Column(1).size, 158);
    EXPECT_FLOAT_EQ(list.VerticalBar().x, 470);
    EXPECT_DOUBLE_EQ(list.VerticalBar().maximum, 12 * 27 - 243);
    EXPECT_FLOAT_EQ(list.VerticalBar().thumbLength, 270.0f * 243.0f / 324.0f);
    // A new column undoes the stretch first.
    list.AddColumn("Size", 1, 50);
    EXPECT_FLOAT_EQ(list.Column(1).size, 120);

    // Too wide and too tall: both bars.
    FileListWidget both;
    both.width = 200;
    both.height = 100;
    both.rowHeaderWidth = 30;
    both.columnHeaderHeight = 20;
    for (int c = 0; c < 3; ++c) both.AddColumn("", 1, 100);
    for (int r = 0; r < 5; ++r) both.AddRow("", 1, 20);
    ASSERT_TRUE(both.HorizontalBarShown());
    ASSERT_TRUE(both.VerticalBarShown());
    const CSlider& h = both.HorizontalBar();
    const CSlider& v = both.VerticalBar();
    EXPECT_FLOAT_EQ(h.x, 0);
    EXPECT_FLOAT_EQ(h.y, 90);
    EXPECT_FLOAT_EQ(h.width, 190);
    EXPECT_DOUBLE_EQ(h.maximum, 300 - 160);
    EXPECT_FLOAT_EQ(h.thumbLength, 190.0f * 160.0f / 300.0f);
    EXPECT_FLOAT_EQ(v.x, 190);
    EXPECT_FLOAT_EQ(v.height, 90);
    EXPECT_DOUBLE_EQ(v.maximum, 100 - 70);
    EXPECT_FLOAT_EQ(v.thumbLength, 63);

    // Too wide only: the bar sits directly under the last row.
    FileListWidget wide;
    wide.width = 200;
    wide.height = 200;
    wide.rowHeaderWidth = 30;
    wide.columnHeaderHeight = 20;
    for (int c = 0; c < 3; ++c) wide.AddColumn("", 1, 100);
    wide.hScroll = 1000;
    for (int r = 0; r < 3; ++r) wide.AddRow("", 1, 20);
    EXPECT_TRUE(wide.HorizontalBarShown());
    EXPECT_FALSE(wide.VerticalBarShown());
    EXPECT_FLOAT_EQ(wide.HorizontalBar().y, 80);
    EXPECT_FLOAT_EQ(wide.HorizontalBar().width, 200);
    EXPECT_DOUBLE_EQ(wide.HorizontalBar().maximum, 130);
    EXPECT_DOUBLE_EQ(wide.hScroll, 130) << "lowered to the maximum";
}

TEST(FileList, ClicksMapToTitlesAndCells) {
    CWidgetContainer root;
    CellLog list;
    list.x = 100;
    list.y = 50;
    list.width = 300;
    list.height = 200;
    list.rowHeaderWidth = 40;
    list.columnHeaderHeight = 20;
    list.selectRows = true;
    list.AddColumn("A", 1, 100);
    list.AddColumn("B", 1, 80);
    for (int r = 0; r < 3; ++r) list.AddRow("", 1, 30);
    root.AddChild(&list);
    guitest::Pointer p;

    auto click = [&](int sx, int sy) {
        p.Place(sx, sy);
        guitest::Frame(root, p, sx, sy, true);
        guitest::Frame(root, p, sx, sy, false);
    };
    // Cell (1, 2): local (150, 85), content (110, 65).
    click(100 + 40 + 100 + 10, 50 + 20 + 60 + 5);
    EXPECT_EQ(list.clicks, "1,2 ");
    EXPECT_EQ(list.selectedRow, 2);
    // The column-title strip right of the last column: column and row -1.
    list.clicks.clear();
    click(100 + 40 + 180 + 10, 55);
    EXPECT_EQ(list.clicks, "-1,-1 ");
    EXPECT_EQ(list.selectedRow, -1);
    // Below the last row.
    list.clicks.clear();
    click(150 + 40, 50 + 20 + 90 + 10);
    EXPECT_EQ(list.clicks, "0,-1 ");
    // A row title goes to the title slot, not to the cells.
    list.clicks.clear();
    click(110, 50 + 20 + 35);
    EXPECT_EQ(list.clicks, "");
    // Scrolled, the content position moves with the offset.
    list.vScroll = 30;
    list.clicks.clear();
    click(100 + 40 + 5, 50 + 20 + 5);
    EXPECT_EQ(list.clicks, "0,1 ");
    list.vScroll = 0;
    root.RemoveChild(&list);

    // A click on a scroll bar never changes the selection.
    CellLog tall;
    tall.width = 200;
    tall.height = 100;
    tall.showRowHeaders = false;
    tall.columnHeaderHeight = 20;
    tall.selectRows = true;
    tall.AddColumn("A", 1, 100);
    for (int r = 0; r < 10; ++r) tall.AddRow("", 1, 20);
    ASSERT_TRUE(tall.VerticalBarShown());
    root.AddChild(&tall);
    tall.selectedRow = 4;
    const float barX = tall.VerticalBar().x;
    click(static_cast<int>(barX) + 5, 90);
    click(static_cast<int>(barX) + 5, 95);
    EXPECT_EQ(tall.selectedRow, 4);
    EXPECT_EQ(tall.clicks, "");
    root.RemoveChild(&tall);
}

class FileListPixels : public GuiPixelTest {};

TEST_F(FileListPixels, CellsAreClippedAndTextIsLiteral) {
    FileListWidget list;
    list.x = 100;
    list.y = 100;
    list.width = 200;
    list.height = 100;
    list.rowHeaderWidth = 30;
    list.columnHeaderHeight = 20;
    list.selectRows = true;
    list.selectedRow = 0;
    for (int c = 0; c < 3; ++c) list.AddColumn("%s%s%s%n", 1, 100);
    for (int r = 0; r < 5; ++r) {
        list.AddRow("%d%n", 1, 20);
        for (int c = 0; c < 3; ++c) list.SetCell(c, r, "100%d %s%s%s%s%n");
    }
    g_GuiRoot.AddChild(&list);
    g_GuiRoot.Draw();
    EXPECT_EQ(g_GuiRoot.ClipDepth(), 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The header corner, the selected row's dark cells, a plain cell.
    const auto corner = testgl::ReadPixel(110, 110);
    EXPECT_LT(corner[0], 10);
    EXPECT_NEAR(corner[1], 102, 4);
    // (Sampled below the text line of each cell.)
    const auto selected = testgl::ReadPixel(200, 139);
    EXPECT_NEAR(selected[0], 100, 20);
    const auto plain = testgl::ReadPixel(200, 159);
    EXPECT_GT(plain[0], 190);
    // Nothing is drawn past the list's right edge although the table is
    // wider than it.
    const auto past = testgl::ReadPixel(305, 150);
    EXPECT_LT(past[0], 5);
    g_GuiRoot.RemoveChild(&list);
}
