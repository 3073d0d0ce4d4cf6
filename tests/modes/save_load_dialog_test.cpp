// The save and load file dialog: its layout, its fills from a real folder,
// its buttons' flags by key and by click, and the mouse it keeps from
// everything behind it.
#include "modes/save_load_dialog.h"

#include "platform/keys.h"
#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace {

// Sets a file's or folder's last-write time to a UTC date at noon.
void SetDate(const std::string& path, int year, int month, int day) {
    // The fields count from their own bases: 2003, 7, 4 becomes tm_year 103, tm_mon 6, tm_mday 4.
    // The rest start at zero.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Read as UTC by timegm, noon falls on the same calendar day in any zone less than twelve
    // hours from UTC, so the dates the tests expect don't hang on the machine's zone.
    t.tm_hour = 12;
    const timespec when{timegm(&t), 0};
    const timespec times[2] = {when, when};
    // A failed assertion returns from this helper alone; the test that called it is marked failed
    // but runs on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A folder of levels, a text file, a name with two dots and a sub-folder
// (with a file of its own, which is never listed).
struct LevelFolder {
    LevelFolder() {
        SetDate(dir.Write("a.lvl", "1"), 2003, 7, 4);
        SetDate(dir.Write("b.txt", "2"), 2021, 11, 9);
        SetDate(dir.Write("x.y.lvl", "3"), 1999, 12, 31);
        dir.Write("sub/inner.lvl", "4");
        // Dated after its file is written, since making an entry in a folder renews the folder's
        // own last-write time.
        SetDate(dir.File("sub"), 2010, 1, 2);
    }
    TempDir dir;
};

// Every row as "title:name|date ".
std::string Rows(const CSaveLoadDialog& d) {
    std::string s;
    // GetCell takes the column first, then the row. Each row ends in a space, so the expected
    // strings do too, and an empty list gives "".
    for (int r = 0; r < d.fileList.RowCount(); ++r)
        s += d.fileList.Row(r).title + ":" + d.fileList.GetCell(0, r) + "|" + d.fileList.GetCell(1, r) + " ";
    return s;
}

// Counts its clicks; stands behind the dialog over the whole screen.
struct Backdrop : CButton {
    void OnClick() override { ++clicks; }
    int clicks = 0;
};

} // namespace

TEST(SaveLoadDialog, IsBuiltAsLaidOut) {
    CSaveLoadDialog d;
    ASSERT_NE(d.Title(), nullptr);
    EXPECT_STREQ(d.Title(), "Open");
    EXPECT_TRUE(d.hasTitleBar && d.framed && d.filled);
    EXPECT_FLOAT_EQ(d.width, 500);
    EXPECT_FLOAT_EQ(d.height, 400);
    EXPECT_FLOAT_EQ(d.backgroundColor.g, 1.0f);
    EXPECT_FLOAT_EQ(d.frameColor.r, 0.8f);
    EXPECT_FLOAT_EQ(d.frameColor.a, 1.0f);

    const FileListWidget& list = d.fileList;
    EXPECT_FLOAT_EQ(list.x, 8);
    EXPECT_FLOAT_EQ(list.y, 8);
    EXPECT_FLOAT_EQ(list.width, 480);
    EXPECT_FLOAT_EQ(list.height, 270);
    EXPECT_TRUE(list.showColumnHeaders);
    EXPECT_FLOAT_EQ(list.columnHeaderHeight, 27);
    EXPECT_FALSE(list.showRowHeaders);
    EXPECT_TRUE(list.stretchLastColumn && list.selectRows && list.sortRowsOnTitleClick);
    EXPECT_FALSE(list.selectColumns || list.sortColumnsOnTitleClick);
    // Asserted, not expected: the lines below index both columns.
    ASSERT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.Column(0).title, "Filename");
    EXPECT_EQ(list.Column(1).title, "Date");
    EXPECT_FLOAT_EQ(list.Column(0).size, 312);
    EXPECT_EQ(list.RowCount(), 0);

    // The two buttons touch, 10 above the client area's bottom.
    struct Expected {
        // A reference, so that the checks read the dialog's own buttons, parent and flag included.
        const CDialogButton& button;
        const char* label;
        float x;
        int key;
    };
    // The second x is the first plus the width: 336 + 75 = 411.
    for (const Expected& e : {Expected{d.openButton, "Open", 336, VK_RETURN},
                              Expected{d.cancelButton, "Cancel", 411, VK_ESCAPE}}) {
        SCOPED_TRACE(e.label);
        EXPECT_STREQ(e.button.Label(), e.label);
        EXPECT_FLOAT_EQ(e.button.x, e.x);
        // The button ends at 343 + 25 = 368, so 10 below it puts the client area's bottom at 378.
        EXPECT_FLOAT_EQ(e.button.y, 343);
        EXPECT_FLOAT_EQ(e.button.width, 75);
        EXPECT_FLOAT_EQ(e.button.height, 25);
        EXPECT_FLOAT_EQ(e.button.textHeight, 16);
        // Half of what the text leaves of the height: (25 - 16) / 2 = 4.5.
        EXPECT_FLOAT_EQ(e.button.textY, 4.5f);
        EXPECT_EQ(e.button.shortcut, e.key);
        EXPECT_FALSE(e.button.clicked);
        EXPECT_EQ(e.button.parent, &d.Client());
    }
    EXPECT_FLOAT_EQ(d.openButton.textX, 24.0f) << "the label is centred";
    EXPECT_EQ(d.fileList.parent, &d.Client());

    EXPECT_EQ(d.Folder(), "");
    EXPECT_EQ(d.Extensions(), "");
    EXPECT_EQ(d.FindFlags(), 1);
    EXPECT_TRUE(d.showExtensions);
    EXPECT_EQ(d.GetSelectedName(), "");
}

TEST(SaveLoadDialog, FillsFromTheFolderAsTheOwnerChose) {
    LevelFolder levels;
    struct Case {
        const char* extensions;
        int flags;
        bool showExtensions;
        const char* rows;
    };
    // Hiding extensions drops the last one alone: x.y.lvl shows as x.y. Flags 3 add the
    // sub-folder, sorted among the files by name. The space in "lvl " changes nothing: the next
    // test's "lvl" gives the same two rows.
    const Case cases[] = {
        {"lvl ", 1, true, "0:a.lvl|7/4/2003 1:x.y.lvl|12/31/1999 "},
        {"lvl ", 1, false, "0:a|7/4/2003 1:x.y|12/31/1999 "},
        {"", 1, true, "0:a.lvl|7/4/2003 1:b.txt|11/9/2021 2:x.y.lvl|12/31/1999 "},
        // The load-game screen's choice: folders, and the loose files too.
        {"", 3, false, "0:a|7/4/2003 1:b|11/9/2021 2:sub|1/2/2010 3:x.y|12/31/1999 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extensions) + " flags " + std::to_string(c.flags));
        // A new dialog for each case, since a fill appends to the rows already there.
        CSaveLoadDialog d;
        d.SetExtension(c.extensions);
        d.SetFindFlags(c.flags);
        d.showExtensions = c.showExtensions;
        EXPECT_EQ(d.fileList.RowCount(), 0) << "nothing is listed before the folder";
        // The folder goes last: once it is set, each setter fills again and would list the files
        // twice.
        d.SetFolder(levels.dir.Path());
        EXPECT_EQ(Rows(d), c.rows);
        // The click test below counts on this row height to find its row.
        EXPECT_FLOAT_EQ(d.fileList.Row(0).size, 27);
    }
}

TEST(SaveLoadDialog, EveryFillAppendsAndABadFolderLeavesTheList) {
    LevelFolder levels;
    CSaveLoadDialog d;
    d.SetExtension("lvl");
    d.SetFolder(levels.dir.Path());
    d.SetFolder(levels.dir.Path());
    // The same folder set again is neither skipped nor merged: its rows come after the first two,
    // and the titles count on to 2 and 3.
    EXPECT_EQ(Rows(d), "0:a.lvl|7/4/2003 1:x.y.lvl|12/31/1999 2:a.lvl|7/4/2003 3:x.y.lvl|12/31/1999 ");
    // With a folder set, every setter fills again.
    d.SetFindFlags(1);
    EXPECT_EQ(d.fileList.RowCount(), 6);

    ClearMessageBoxJournal();
    const std::string missing = levels.dir.File("gone");
    d.SetFolder(missing);
    EXPECT_FALSE(d.Refill());
    EXPECT_EQ(d.fileList.RowCount(), 6);
    // One box from SetFolder's own fill and one from Refill; neither took a row away.
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CFileHandler::FindFiles Error");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Invalid Directory: " + missing + "/");
    ClearMessageBoxJournal();

    // No folder: nothing listed, nothing said.
    CSaveLoadDialog empty;
    EXPECT_FALSE(empty.Refill());
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST(SaveLoadDialog, EnterAndEscapeRaiseTheFlagsOnlyWhileShown) {
    CWidgetContainer root;
    CSaveLoadDialog d;
    root.AddChild(&d);
    // One frame with just these keys down; an empty list is a frame with all of them up.
    auto step = [&](std::initializer_list<int> keys) {
        guitest::Keys(keys);
        root.Update(0.02f);
    };

    // Enter counts with no row selected: the owner decides what that means.
    step({VK_RETURN});
    EXPECT_TRUE(d.openButton.clicked);
    EXPECT_FALSE(d.cancelButton.clicked);
    // Lowered by hand, so that a flag raised by the held key would show in the next check.
    d.openButton.clicked = false;
    step({VK_RETURN});
    EXPECT_FALSE(d.openButton.clicked) << "a key held on is no new press";
    step({VK_ESCAPE});
    EXPECT_TRUE(d.cancelButton.clicked);
    EXPECT_FALSE(d.openButton.clicked);
    step({});
    EXPECT_TRUE(d.cancelButton.clicked) << "only the owner clears a flag";
    d.cancelButton.clicked = false;

    d.ShowButtons(false);
    EXPECT_FALSE(d.Contains(&d.openButton) || d.Contains(&d.cancelButton));
    // Both keys were up in the frame before, so these are new presses; they raise nothing because
    // the buttons are out of the dialog.
    step({VK_RETURN, VK_ESCAPE});
    EXPECT_FALSE(d.openButton.clicked || d.cancelButton.clicked);
    d.ShowButtons(true);
    // Showing buttons already shown must leave them in place and working.
    d.ShowButtons(true);
    EXPECT_TRUE(d.Contains(&d.openButton) && d.Contains(&d.cancelButton));
    // Escape was down in the last step. Without this frame the next one would be a key held on,
    // not a new press.
    step({});
    step({VK_ESCAPE});
    EXPECT_TRUE(d.cancelButton.clicked);
    guitest::NoKeys();
    // The root holds a pointer to a local that is destroyed before it, so the dialog is taken out
    // while both exist.
    root.RemoveChild(&d);
}

TEST(SaveLoadDialog, TakesEveryClickAndPicksRows) {
    LevelFolder levels;
    CWidgetContainer root;
    Backdrop behind;
    behind.width = 800;
    behind.height = 600;
    root.AddChild(&behind);
    CSaveLoadDialog d;
    d.x = 100;
    d.y = 50;
    d.SetExtension("lvl");
    d.SetFolder(levels.dir.Path());
    root.AddChild(&d);

    guitest::Pointer p;
    auto click = [&](int x, int y) {
        p.Place(x, y);
        const bool taken = guitest::Frame(root, p, x, y, true);
        // The release frame stands left of && so that it runs even when the press was not taken;
        // otherwise the button would stay down into the next click.
        return guitest::Frame(root, p, x, y, false) && taken;
    };
    // The client area starts at (102, 70); the list at (110, 78), its rows
    // below the 27-high titles; the buttons at (438, 413) and (513, 413).
    EXPECT_TRUE(click(20, 20));
    EXPECT_TRUE(click(700, 580));
    EXPECT_EQ(behind.clicks, 0) << "nothing behind the dialog gets the mouse";

    // The titles end at y 105 and row 0 at 132, so y 142 is 10 into row 1.
    EXPECT_TRUE(click(150, 78 + 27 + 27 + 10));
    EXPECT_EQ(d.fileList.selectedRow, 1);
    EXPECT_EQ(d.GetSelectedName(), "x.y.lvl");

    // Inside Open, which spans x 438 to 513. The buttons touch, so Cancel's flag is checked as
    // well.
    EXPECT_TRUE(click(450, 420));
    EXPECT_TRUE(d.openButton.clicked);
    EXPECT_FALSE(d.cancelButton.clicked);
    EXPECT_TRUE(click(520, 420));
    EXPECT_TRUE(d.cancelButton.clicked);
    EXPECT_EQ(behind.clicks, 0);

    root.RemoveChild(&d);
    // The same point as the first click: the backdrop does count there, which gives the zero
    // counts above their meaning.
    click(20, 20);
    EXPECT_EQ(behind.clicks, 1) << "without the dialog the click gets through";
    root.RemoveChild(&behind);
}
