// The new-game, load-game and options screens on an application's mode
// stack at 800 × 600, their saves root and options folder in a temporary
// folder: the widgets' places, the name field and the names Play refuses,
// the overwrite question, the load list and what Load does with each row,
// the options read and written back with their file, a missing option.
#include "modes/load_game_mode.h"
#include "modes/new_game_mode.h"
#include "modes/options_mode.h"
#include "modes/start_level_mode.h"

#include "app/application.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// An application that never opens a sound device.
class QuietApplication : public CApplication {
protected:
    bool StartSound(void*) override { return false; }
};

class FrontEndScreensTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        ClearQuitRequest();
        GlobalVars().Clear();
        CreateGlobalLock();
        SetScreenSize(800, 600);
        for (const char* name : {"curr_directory", "path_save", "path_var"}) AddGlobalVar(name, GVT_STRING, true);
        *GetGlobalVarString("curr_directory") = "";
        *GetGlobalVarString("path_save") = saves;
        *GetGlobalVarString("path_var") = temp.Path();
        const std::pair<const char*, int> options[] = {{"gfx_shadows", 5},         {"gfx_highlights", 0},
                                                       {"gfx_outlines", 1},        {"gfx_world_particles", 0},
                                                       {"gfx_filters", 1},         {"gfx_terrain_detail", 4}};
        for (const auto& [name, value] : options) {
            AddGlobalVar(name, GVT_INT, true);
            *static_cast<int*>(GetGlobalVar(name, GVT_INT)) = value;
        }
    }
    void TearDown() override {
        app.DropAllModes();
        DeleteGlobalLock();
        GlobalVars().Clear();
        ClearQuitRequest();
    }

    // The screen entered on top of the stack.
    template <typename Mode> Mode* Open() {
        auto* mode = new Mode(&app);
        app.RequestPush(mode);
        EXPECT_TRUE(app.Update(0.0f));
        EXPECT_EQ(app.Top(), mode);
        return mode;
    }
    // The mode a click left pending, as the start-level mode it should be.
    CStartLevelMode* PendingStart() { return dynamic_cast<CStartLevelMode*>(app.PendingMode()); }
    static int Int(const char* name) { return *static_cast<int*>(GetGlobalVar(name, GVT_INT)); }

    QuietApplication app;
    TempDir temp;
    const std::string saves = temp.Path() + "saves/";
};

struct ExpectedPlace {
    const CWidget* widget;
    float x, y, w, h; // w, h below 0: not checked
};

void ExpectPlaces(const std::vector<ExpectedPlace>& places) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        const ExpectedPlace& p = places[i];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(p.widget->x, p.x);
        EXPECT_FLOAT_EQ(p.widget->y, p.y);
        if (p.w >= 0.0f) { EXPECT_FLOAT_EQ(p.widget->width, p.w); }
        if (p.h >= 0.0f) { EXPECT_FLOAT_EQ(p.widget->height, p.h); }
    }
}

} // namespace

// The name screen: "Name:" and the field on one line, Play and Back below;
// "Tobrin" with the caret at its end and the focus, at most 20 characters.
TEST_F(FrontEndScreensTest, TheNewGameScreenStartsWithTobrinInAFocusedField) {
    CNewGameMode* mode = Open<CNewGameMode>();
    ExpectPlaces({{&mode->nameLabel, 20, 350, -1, -1},
                  {&mode->nameField, 120, 350, 9 * 20 + 6, 22},
                  {&mode->playButton, 20, 400, -1, -1},
                  {&mode->backButton, 20, 450, -1, -1}});
    EXPECT_EQ(mode->nameLabel.Text(), "Name:");
    EXPECT_STREQ(mode->playButton.Label(), "Play");
    EXPECT_STREQ(mode->backButton.Label(), "Back");
    for (CWidget* w : {static_cast<CWidget*>(&mode->nameLabel), static_cast<CWidget*>(&mode->nameField),
                       static_cast<CWidget*>(&mode->playButton), static_cast<CWidget*>(&mode->backButton)})
        EXPECT_TRUE(mode->widgetRoot.Contains(w));
    EXPECT_STREQ(mode->nameField.Text(), "Tobrin");
    EXPECT_STREQ(mode->nameBuffer, "Tobrin");
    EXPECT_EQ(mode->nameField.caret, 6);
    EXPECT_TRUE(mode->nameField.focused);
    EXPECT_EQ(mode->widgetRoot.Focused(), &mode->nameField);

    for (int i = 0; i < 30; ++i) mode->nameField.InsertChar('x');
    mode->nameField.Update(0.0f);
    EXPECT_EQ(std::string(mode->nameBuffer), "Tobrin" + std::string(14, 'x')) << "20 characters at most";

    mode->backButton.OnClick();
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPop);
    ASSERT_TRUE(app.Update(0.0f));
    EXPECT_EQ(app.Count(), 0);
}

// Play hands on only a plain file name that is not the editor's test game;
// a good name leaves a new game's start-level mode pending.
TEST_F(FrontEndScreensTest, PlayStartsANewGameOnlyUnderAPlainName) {
    CNewGameMode* mode = Open<CNewGameMode>();
    for (const char* name : {"", ".Wren", " Wren", "We.n", "W/n", "W\\n", "W:n", "W\"n", "W<n", "W|n", "Level Editor"}) {
        std::snprintf(mode->nameBuffer, sizeof mode->nameBuffer, "%s", name);
        mode->playButton.OnClick();
        EXPECT_EQ(app.PendingMode(), nullptr) << "'" << name << "'";
    }
    std::snprintf(mode->nameBuffer, sizeof mode->nameBuffer, "%s", "Level Editor 2");
    mode->playButton.OnClick();
    ASSERT_NE(PendingStart(), nullptr);
    EXPECT_EQ(PendingStart()->GameName(), "Level Editor 2");
    EXPECT_TRUE(PendingStart()->NewGame());
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A name Play refuses is said to be refused, and why, beside Play; so is a
// name the field cut at 20 letters. The note goes once the name changes.
TEST_F(FrontEndScreensTest, ARefusedOrCutNameIsSaidToBeSoUntilItChanges) {
    CNewGameMode* mode = Open<CNewGameMode>();
    EXPECT_EQ(mode->nameNote.Text(), "");
    EXPECT_TRUE(mode->widgetRoot.Contains(&mode->nameNote));
    EXPECT_FLOAT_EQ(mode->nameNote.y, 412.0f) << "on Play's line";
    const struct {
        const char* name;
        const char* note;
    } cases[] = {
        {"", "Type a name for the game."},
        {"a/b", "A name cannot hold / or \\."},
        {"..", "A name cannot hold a dot."},
        {"a.b", "A name cannot hold a dot."},
        {"  ", "A name cannot start with a space."},
        {"W:n", "A name cannot hold \" : < > or |."},
        {"Level Editor", "That name is kept for the level editor's test play."},
    };
    for (const auto& c : cases) {
        std::snprintf(mode->nameBuffer, sizeof mode->nameBuffer, "%s", c.name);
        mode->playButton.OnClick();
        EXPECT_EQ(app.PendingMode(), nullptr) << "'" << c.name << "'";
        EXPECT_EQ(mode->nameNote.Text(), c.note) << "'" << c.name << "'";
        ASSERT_TRUE(mode->Update(0.05f));
        EXPECT_EQ(mode->nameNote.Text(), c.note) << "the name as it was";
    }
    std::snprintf(mode->nameBuffer, sizeof mode->nameBuffer, "%s", "Wren");
    ASSERT_TRUE(mode->Update(0.05f));
    EXPECT_EQ(mode->nameNote.Text(), "");

    mode->nameField.SetText("Tobrin");
    mode->nameField.SetCaret(6);
    for (int i = 0; i < 14; ++i) mode->nameField.InsertChar('x');
    mode->nameField.Update(0.0f);
    ASSERT_TRUE(mode->Update(0.05f));
    EXPECT_EQ(mode->nameNote.Text(), "") << "20 letters fit";
    mode->nameField.InsertChar('y');
    ASSERT_TRUE(mode->Update(0.05f));
    EXPECT_EQ(mode->nameNote.Text(), CNewGameMode::kNameCutText);
    EXPECT_EQ(std::string(mode->nameBuffer), "Tobrin" + std::string(14, 'x'));
    ASSERT_TRUE(mode->Update(0.05f));
    EXPECT_EQ(mode->nameNote.Text(), CNewGameMode::kNameCutText) << "until the name changes";
    mode->nameField.DeleteChar(false);
    mode->nameField.Update(0.0f);
    ASSERT_TRUE(mode->Update(0.05f));
    EXPECT_EQ(mode->nameNote.Text(), "");
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A name whose folder holds a saved game asks before that game is lost.
TEST_F(FrontEndScreensTest, PlayOverASavedGameAsksFirst) {
    const std::string lump = temp.Write("saves/Tobrin/lump.sav", "a saved game");
    temp.Write("saves/Empty/level.lvl", "no save here");
    CNewGameMode* mode = Open<CNewGameMode>();
    QueueMessageBoxAnswers({IDNO});
    mode->playButton.OnClick();
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Overwrite the saved game Tobrin?");
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Kest");
    EXPECT_EQ(MessageBoxJournal()[0].flags, 0x24u);
    EXPECT_EQ(app.PendingMode(), nullptr);
    EXPECT_EQ(TempDir::Read(lump), "a saved game");

    QueueMessageBoxAnswers({IDYES});
    mode->playButton.OnClick();
    ASSERT_NE(PendingStart(), nullptr);
    EXPECT_EQ(PendingStart()->GameName(), "Tobrin");

    ClearMessageBoxJournal();
    std::snprintf(mode->nameBuffer, sizeof mode->nameBuffer, "%s", "Empty");
    mode->playButton.OnClick();
    EXPECT_TRUE(MessageBoxJournal().empty()) << "no save, no question";
    ASSERT_NE(PendingStart(), nullptr);
    EXPECT_EQ(PendingStart()->GameName(), "Empty");
}

// The load screen lists path_save's entries once, folders and a loose file;
// Load resumes only a folder that holds a save.
TEST_F(FrontEndScreensTest, TheLoadScreenListsTheSavedGamesAndLoadsOnlyASave) {
    temp.Write("saves/Abc/lump.sav", "a saved game");
    temp.Write("saves/Xyz/Abc.lvl", "a level, no save");
    temp.Write("saves/notes.txt", "loose");
    // A save cut off once its list of files was in place is finished; one
    // cut off before leaves no save and no part behind.
    temp.Write("saves/Cut/lump.sav.part", "the new save");
    temp.Write("saves/Cut/saving.swap", "kest file set 1\nlump.sav\n");
    temp.Write("saves/Lost/lump.sav.part", "half a save");
    CLoadGameMode* mode = Open<CLoadGameMode>();
    CSaveLoadDialog& dialog = mode->dialog;
    EXPECT_STREQ(dialog.Title(), "Select A Game");
    ExpectPlaces({{&dialog, 20, 600 - 205 - 250, 500, 250},
                  {&mode->loadButton, 20, 400, -1, -1},
                  {&mode->backButton, 20, 450, -1, -1}});
    EXPECT_STREQ(mode->loadButton.Label(), "Load");
    EXPECT_STREQ(mode->backButton.Label(), "Back");
    EXPECT_FALSE(dialog.Client().Contains(&dialog.openButton)) << "its own buttons hidden";
    EXPECT_FALSE(dialog.Client().Contains(&dialog.cancelButton));
    std::set<std::string> rows;
    for (int r = 0; r < dialog.fileList.RowCount(); ++r) rows.insert(dialog.fileList.GetCell(0, r));
    EXPECT_EQ(rows, (std::set<std::string>{"Abc", "Cut", "Lost", "Xyz", "notes"}));
    EXPECT_EQ(TempDir::Read(saves + "Cut/lump.sav"), "the new save");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves + "Cut"), {}), 1);
    EXPECT_TRUE(std::filesystem::is_empty(saves + "Lost"));

    mode->loadButton.OnClick();
    EXPECT_EQ(app.PendingMode(), nullptr) << "no row chosen";
    EXPECT_TRUE(MessageBoxJournal().empty());
    const auto rowOf = [&](const std::string& name) {
        for (int r = 0; r < dialog.fileList.RowCount(); ++r)
            if (dialog.fileList.GetCell(0, r) == name) return r;
        return -1;
    };
    // A row that is no saved game says so, once a click.
    const std::pair<const char*, const char*> refused[] = {{"notes", CLoadSavedGameButton::kNotAFolderText},
                                                           {"Xyz", CLoadSavedGameButton::kNoSaveText},
                                                           {"Lost", CLoadSavedGameButton::kNoSaveText}};
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE(name);
        ClearMessageBoxJournal();
        dialog.fileList.selectedRow = rowOf(name);
        mode->loadButton.OnClick();
        EXPECT_EQ(app.PendingMode(), nullptr);
        ASSERT_EQ(MessageBoxJournal().size(), 1u);
        EXPECT_EQ(MessageBoxJournal()[0].caption, CLoadSavedGameButton::kCaption);
        EXPECT_EQ(MessageBoxJournal()[0].text, name + std::string(text));
    }
    ClearMessageBoxJournal();
    for (const char* name : {"Abc", "Cut"}) {
        dialog.fileList.selectedRow = rowOf(name);
        mode->loadButton.OnClick();
        ASSERT_NE(PendingStart(), nullptr);
        EXPECT_EQ(PendingStart()->GameName(), name);
        EXPECT_FALSE(PendingStart()->NewGame());
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A copy of the game without its saves folder: the load screen makes it
// and lists nothing, with no box.
TEST_F(FrontEndScreensTest, TheLoadScreenMakesAMissingSavesFolder) {
    ASSERT_FALSE(std::filesystem::exists(saves));
    CLoadGameMode* mode = Open<CLoadGameMode>();
    EXPECT_TRUE(std::filesystem::is_directory(saves));
    EXPECT_EQ(mode->dialog.fileList.RowCount(), 0);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// Rows for folders no new game could name: a leading dot shown whole (no
// blank row), a dot inside cut as any name's, a control character shown as
// "?". Load takes the folder's own name: those loads, and one the path gate
// refuses says why. A save cut off on a read-only disk, its files waiting
// as parts, counts as a save.
TEST_F(FrontEndScreensTest, TheLoadScreenShowsEveryRowAndLoadsByTheFolderItself) {
    for (const char* name : {".hidden", "a.b", "a\x01" "b"})
        temp.Write(std::string("saves/") + name + "/lump.sav", "a save");
    temp.Write("saves/Cut/lump.sav.part", "the new save");
    temp.Write("saves/Cut/saving.swap", "kest file set 1\nlump.sav\n");
    PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, EROFS, saves});
    CLoadGameMode* mode = Open<CLoadGameMode>();
    CSaveLoadDialog& dialog = mode->dialog;
    std::set<std::string> rows;
    for (int r = 0; r < dialog.fileList.RowCount(); ++r) rows.insert(dialog.fileList.GetCell(0, r));
    EXPECT_EQ(rows, (std::set<std::string>{".hidden", "a", "a?b", "Cut"}));
    dialog.fileList.SortRowsByColumn(0, true); // rows sorted still load their own folders
    const auto select = [&](const std::string& shown) {
        for (int r = 0; r < dialog.fileList.RowCount(); ++r)
            if (dialog.fileList.GetCell(0, r) == shown) dialog.fileList.selectedRow = r;
    };
    for (const auto& [shown, folder] : std::vector<std::pair<std::string, std::string>>{
             {".hidden", ".hidden"}, {"a", "a.b"}, {"Cut", "Cut"}}) {
        SCOPED_TRACE(folder);
        select(shown);
        EXPECT_EQ(dialog.SelectedEntryName(), folder);
        mode->loadButton.OnClick();
        ASSERT_NE(PendingStart(), nullptr);
        EXPECT_EQ(PendingStart()->GameName(), folder);
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    select("a?b");
    mode->loadButton.OnClick();
    ASSERT_NE(PendingStart(), nullptr);
    EXPECT_EQ(PendingStart()->GameName(), "Cut") << "nothing new filed";
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, std::string("a?b") + CLoadSavedGameButton::kBadNameText);
    PlatformClearFileFaults();
}

// A file where the saves folder should be: one box says so in words, and
// nothing is listed (it used to say "Invalid Directory").
TEST_F(FrontEndScreensTest, AFileWhereTheSavesFolderShouldBeIsSaidAsSuch) {
    temp.Write("saves", "a file");
    CLoadGameMode* mode = Open<CLoadGameMode>();
    EXPECT_EQ(mode->dialog.fileList.RowCount(), 0);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, CLoadSavedGameButton::kCaption);
    EXPECT_EQ(MessageBoxJournal()[0].text, std::string(CLoadGameMode::kNotListedText) +
                                               "a file stands where the saves folder should be:\n  " + temp.Path() +
                                               "saves\nMove or rename that file.");
    EXPECT_EQ(TempDir::Read(temp.Path() + "saves"), "a file");
}

// The options screen: five labels with their boxes after them (no column),
// the terrain-detail label and slider, Back; the options read at Enter.
TEST_F(FrontEndScreensTest, TheOptionsScreenShowsTheOptionsWhereTheyBelong) {
    COptionsMode* mode = Open<COptionsMode>();
    const char* const labels[] = {"Shadows:", "Highlights:", "Outlines:", "World Particles:", "Filters:"};
    const float boxX[] = {102, 129, 111, 174, 102};
    for (int i = 0; i < COptionsMode::kSwitches; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(mode->switchLabels[i].Text(), labels[i]);
        ExpectPlaces({{&mode->switchLabels[i], 20, 240.0f + 20 * i, -1, 16},
                      {&mode->switchBoxes[i], boxX[i], 240.0f + 20 * i, 16, 16}});
        EXPECT_EQ(mode->switchBoxes[i].flag, &mode->switches[i]);
    }
    EXPECT_EQ(mode->detailLabel.Text(), "Terrain Detail:");
    ExpectPlaces({{&mode->detailLabel, 20, 350, -1, -1},
                  {&mode->detailSlider, 165, 350, 150, 16},
                  {&mode->backButton, 20, 450, -1, -1}});
    EXPECT_EQ(mode->detailSlider.value, &mode->terrainDetail);
    EXPECT_DOUBLE_EQ(mode->detailSlider.minimum, 1.05);
    EXPECT_DOUBLE_EQ(mode->detailSlider.maximum, 11.05);
    EXPECT_FLOAT_EQ(mode->detailSlider.thumbLength, 15.0f);
    EXPECT_TRUE(mode->detailSlider.horizontal);
    std::vector<CWidget*> shown = {&mode->backButton, &mode->detailLabel, &mode->detailSlider};
    for (int i = 0; i < COptionsMode::kSwitches; ++i) {
        shown.push_back(&mode->switchLabels[i]);
        shown.push_back(&mode->switchBoxes[i]);
    }
    for (CWidget* w : shown) EXPECT_TRUE(mode->widgetRoot.Contains(w));

    EXPECT_EQ(std::vector<bool>(mode->switches, mode->switches + 5),
              (std::vector<bool>{true, false, true, false, true}));
    EXPECT_DOUBLE_EQ(mode->terrainDetail, 4.0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// Leaving writes the options back, a ticked box as 1 and the level
// truncated, and saves every global to kest_globals_test.qel in path_var.
TEST_F(FrontEndScreensTest, LeavingTheOptionsWritesThemBackAndSavesTheGlobals) {
    const struct {
        bool tick;      // what the player leaves the shadows box at
        double detail;  // and the slider
        int shadows, level;
    } cases[] = {
        {true, 4.0, 1, 4},      // untouched: 5 shown ticked, written back as 1
        {false, 1.05, 0, 1},    // fully left
        {true, 11.05, 1, 11},   // fully right
        {true, 10.999, 1, 10},  // level 11 is only the last 0.05
    };
    // A start-up globals file beside it is never written over.
    const std::string startUp = temp.Write("kest_globals.qel", "add_var( \"gfx_shadows\", \"int\", 7 );\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        COptionsMode* mode = Open<COptionsMode>();
        mode->switches[0] = c.tick;
        mode->terrainDetail = c.detail;
        mode->backButton.OnClick();
        ASSERT_TRUE(app.Update(0.0f));
        EXPECT_EQ(app.Count(), 0);
        EXPECT_EQ(Int("gfx_shadows"), c.shadows);
        EXPECT_EQ(Int("gfx_terrain_detail"), c.level);
        EXPECT_EQ(Int("gfx_highlights"), 0);
        EXPECT_EQ(Int("gfx_outlines"), 1);
        const std::string file = TempDir::Read(temp.File("kest_globals_test.qel"));
        EXPECT_NE(file.find("add_var( \"gfx_shadows\", \"int\", " + std::to_string(c.shadows) + " );"),
                  std::string::npos)
            << file;
        EXPECT_NE(file.find("add_var( \"gfx_terrain_detail\", \"int\", " + std::to_string(c.level) + " );"),
                  std::string::npos)
            << file;
        ClearQuitRequest();
    }
    EXPECT_EQ(TempDir::Read(startUp), "add_var( \"gfx_shadows\", \"int\", 7 );\n");
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// Leaving the options on a full or read-only disk says why the file could
// not be written, once, and what to do; the old file stays.
TEST_F(FrontEndScreensTest, LeavingTheOptionsOnADiskThatCannotTakeThemSaysWhy) {
    const std::string file = temp.Write("kest_globals_test.qel", "the old options");
    const std::pair<int, const char*> faults[] = {
        {ENOSPC, "the disk is full. Free some space on the disk."},
        {EROFS, "the disk is read-only. Copy the game to a disk that can be written to and play it from there."},
    };
    for (const auto& [error, why] : faults) {
        SCOPED_TRACE(why);
        ClearMessageBoxJournal();
        COptionsMode* mode = Open<COptionsMode>();
        PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, error, temp.Path()});
        mode->backButton.OnClick();
        ASSERT_TRUE(app.Update(0.0f));
        PlatformClearFileFaults();
        ASSERT_EQ(MessageBoxJournal().size(), 1u);
        EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Create: " + file +
                                                   "\nThe settings could not be saved because " + why +
                                                   "\nAny file of that name is as it was.");
        EXPECT_EQ(TempDir::Read(file), "the old options");
        ClearQuitRequest();
    }
}

// A missing option is reported once as the screen opens and neither shown
// nor written; without path_var no file is written.
TEST_F(FrontEndScreensTest, AMissingOptionIsReportedOnceAndNeitherReadNorWritten) {
    GlobalVars().Remove("gfx_outlines");
    GlobalVars().Remove("gfx_filters");
    AddGlobalVar("gfx_filters", GVT_FLOAT, true); // mistyped
    GlobalVars().Remove("path_var");
    COptionsMode* mode = Open<COptionsMode>();
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "gfx_outlines does not exist or is of the incorrect type.");
    EXPECT_EQ(MessageBoxJournal()[1].text, "gfx_filters does not exist or is of the incorrect type.");
    EXPECT_FALSE(mode->switches[2] || mode->switches[4]);

    mode->switches[2] = mode->switches[4] = true;
    mode->backButton.OnClick();
    ASSERT_TRUE(app.Update(0.0f));
    EXPECT_EQ(GlobalVars().GetType("gfx_outlines"), 0) << "not made by the write";
    EXPECT_EQ(GlobalVars().GetType("gfx_filters"), GVT_FLOAT);
    EXPECT_EQ(Int("gfx_shadows"), 1) << "the others still written";
    ASSERT_EQ(MessageBoxJournal().size(), 3u);
    EXPECT_EQ(MessageBoxJournal()[2].text, "path_var does not exist or is of the incorrect type.");
    EXPECT_TRUE(TempDir::Read(temp.File("kest_globals_test.qel")).empty());
}
