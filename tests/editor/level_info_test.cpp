// The level info dialog in the running editor: its layout, the player
// counts held to their limits with the minimum never above the maximum, the
// two file choosers (names kept relative to their folders, every path that
// leaves a folder refused with the chooser's box, cancel), the water texture
// written on OK and shown again on opening, and Cancel writing nothing.
#include "tests/editor/editor_fixture.h"

#include "editor/internal/level_info_dialog.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "tests/common/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

using namespace editortest;

namespace {

class LevelInfoTest : public LevelEditorTest {
protected:
    void SetUp() override {
        LevelEditorTest::SetUp();
        SetFileDialogProvider(&chooser);
    }
    void TearDown() override {
        SetFileDialogProvider(nullptr);
        LevelEditorTest::TearDown();
    }
    // Opens the editor and its level info dialog.
    CLevelInfoDialog& OpenDialog() {
        CLevelEditor& editor = mode ? mode->editor : Open();
        editor.pendingDialogs = CLevelEditor::kLevelInfoBit;
        EXPECT_TRUE(Frame());
        auto* dialog = dynamic_cast<CLevelInfoDialog*>(editor.levelInfoDialog.dialog.get());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // Answers the dialog and runs the frame in which the editor reads it.
    void Answer(CLevelInfoDialog& dialog, int result) {
        dialog.result = result;
        ASSERT_TRUE(Frame());
        EXPECT_EQ(mode->editor.levelInfoDialog.dialog, nullptr);
    }
    int ChooserBoxes(const char* text) const {
        int n = 0;
        for (const MessageBoxRecord& box : MessageBoxJournal())
            if (box.caption == "ERROR" && box.text == text) ++n;
        return n;
    }

    AnsweringDialog chooser;
};

} // namespace

TEST_F(LevelInfoTest, TheDialogLaysItsWidgetsOut) {
    CLevelInfoDialog& d = OpenDialog();
    EXPECT_STREQ(d.Title(), "Level Info");
    EXPECT_FLOAT_EQ(d.width, 275.0f);
    EXPECT_FLOAT_EQ(d.height, 225.0f);
    EXPECT_FLOAT_EQ(d.x, (800.0f - 275.0f) * 0.5f);
    EXPECT_FLOAT_EQ(d.y, (600.0f - 225.0f) * 0.5f);
    ASSERT_EQ(d.ButtonCount(), 2);
    struct Place {
        const char* what;
        const CWidget* widget;
        float x, y;
    } places[] = {
        {"Players", &d.playersCaption, 10, 10}, {"Min:", &d.minCaption, 50, 40},
        {"min field", &d.minField, 120, 38},     {"Max:", &d.maxCaption, 50, 70},
        {"max field", &d.maxField, 120, 68},     {"On Load:", &d.onLoadCaption, 10, 100},
        {"script", &d.onLoadButton, 90, 98},     {"Water:  ", &d.waterCaption, 10, 130},
        {"water", &d.waterButton, 90, 128},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        EXPECT_FLOAT_EQ(p.widget->x, p.x);
        EXPECT_FLOAT_EQ(p.widget->y, p.y);
    }
    EXPECT_EQ(d.waterCaption.Text(), "Water:  ");
    EXPECT_FLOAT_EQ(d.minField.width, 145.0f);
    EXPECT_EQ(d.minField.maxLength, 3);
    EXPECT_FLOAT_EQ(d.onLoadButton.textHeight, 14.0f);
    // A fresh level: 2 and 16 players, no script, the terrain's own sky
    // texture on its water.
    EXPECT_STREQ(d.minField.Text(), "2");
    EXPECT_STREQ(d.maxField.Text(), "16");
    EXPECT_STREQ(d.onLoadButton.Label(), "...");
    EXPECT_STREQ(d.waterButton.Label(), "sky_01.tga");
    // With no water texture the name is empty, shown without "...".
    d.result = CMessageBox::kCancel;
    ASSERT_TRUE(Frame());
    World().EditTerrain().SetWaterTexture(nullptr);
    EXPECT_STREQ(OpenDialog().waterButton.Label(), "");
}

// What is typed is held to 2..256, and on OK the minimum is never above the
// maximum; one undo step each.
TEST_F(LevelInfoTest, PlayerCountsAreHeldAndOrdered) {
    struct Case {
        const char* min;
        const char* max;
        int worldMin, worldMax;
    } cases[] = {
        {"1", "300", 2, 256}, {"8", "4", 4, 4}, {"", "10", 2, 10}, {"5", "5", 5, 5}, {"256", "256", 256, 256},
    };
    std::size_t steps = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.min) + " " + k.max);
        CLevelInfoDialog& d = OpenDialog();
        d.minField.SetText(k.min);
        d.maxField.SetText(k.max);
        Answer(d, CMessageBox::kOk);
        EXPECT_EQ(World().MinPlayers(), k.worldMin);
        EXPECT_EQ(World().MaxPlayers(), k.worldMax);
        EXPECT_EQ(mode->editor.undoHistory.size(), ++steps);
        EXPECT_EQ(mode->editor.pendingDialogs, 0);
    }
    // Opened again, the fields show the world's counts.
    CLevelInfoDialog& d = OpenDialog();
    EXPECT_STREQ(d.minField.Text(), "256");
    EXPECT_STREQ(d.maxField.Text(), "256");
}

// The script chooser opens curr_directory + path_script, keeps a ".gus"
// file's name below it without the extension, and refuses every path that
// leaves the folder or is no ".gus" file with a name; cancelling removes the
// script.
TEST_F(LevelInfoTest, TheScriptChooserKeepsNamesInsideItsFolder) {
    TempDir root;
    namespace fs = std::filesystem;
    fs::create_directories(root.File("data/scripts/intro"));
    fs::create_directories(root.File("data/scripts_old"));
    *GetGlobalVarString("curr_directory") = root.Path();
    *GetGlobalVarString("path_script") = "data/scripts/";
    CLevelInfoDialog& d = OpenDialog();

    struct Case {
        std::string chosen;
        std::string script; // what the dialog holds afterwards
        bool refused;
    } cases[] = {
        {root.File("data/scripts/intro/start.gus"), "intro/start", false},
        {root.File("data/scripts/gate.v2.GUS"), "gate.v2", false},
        {root.File("data/outside.gus"), "gate.v2", true},
        {root.File("data/scripts_old/start.gus"), "gate.v2", true},
        {root.File("data/scripts/../outside.gus"), "gate.v2", true},
        {root.File("Data/scripts/start.gus"), "gate.v2", true},
        {root.File("data/scripts/.gus"), "gate.v2", true},
        {root.File("data/scripts/gus"), "gate.v2", true},
        {root.File("data/scripts/start.txt"), "gate.v2", true},
        {root.File("data/scripts/a.gus"), "a", false},
        {"", "", false},
    };
    int boxes = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen);
        chooser.answer = k.chosen;
        d.onLoadButton.OnClick();
        EXPECT_EQ(d.onLoadScript, k.script);
        EXPECT_STREQ(d.onLoadButton.Label(), k.script.empty() ? "..." : k.script.c_str());
        if (k.refused) ++boxes;
        EXPECT_EQ(ChooserBoxes("Invalid On_Load Script."), boxes);
    }
    EXPECT_EQ(chooser.seen.title, "Choose An On_Load Script");
    EXPECT_EQ(chooser.seen.initialDirectory, root.File("data/scripts/"));
    EXPECT_EQ(chooser.seen.defaultExtension, "gus");
    ASSERT_EQ(chooser.seen.filters.size(), 1u);
    EXPECT_EQ(chooser.seen.filters[0].pattern, "*.gus");

    // Chosen, then kept by OK.
    chooser.answer = root.File("data/scripts/intro/start.gus");
    d.onLoadButton.OnClick();
    Answer(d, CMessageBox::kOk);
    EXPECT_EQ(World().OnLoadScript(), "intro/start");
    EXPECT_STREQ(OpenDialog().onLoadButton.Label(), "intro/start");
}

// The water chooser keeps the name with its extension, keeps the texture
// when cancelled, refuses what leaves its folder; OK loads the texture, and
// the next opening shows its name without path_texture's length.
TEST_F(LevelInfoTest, TheWaterChooserAndTheTerrainTexture) {
    CLevelInfoDialog& d = OpenDialog();
    const std::string folder = *GetGlobalVarString("path_texture");
    struct Case {
        std::string chosen;
        std::string water;
        bool refused;
    } cases[] = {
        {folder + "water_ripple.tga", "water_ripple.tga", false},
        {"", "water_ripple.tga", false},
        {folder + "../water_ripple.tga", "water_ripple.tga", true},
        {folder + "editor/new.TGA", "editor/new.TGA", false},
        {folder + ".tga", "editor/new.TGA", true},
        {folder + "crate.bmp", "editor/new.TGA", true},
        {folder + "water_ripple.tga", "water_ripple.tga", false},
    };
    int boxes = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen);
        chooser.answer = k.chosen;
        d.waterButton.OnClick();
        EXPECT_EQ(d.waterTexture, k.water);
        EXPECT_STREQ(d.waterButton.Label(), k.water.c_str());
        if (k.refused) ++boxes;
        EXPECT_EQ(ChooserBoxes("Invalid Water Texture."), boxes);
    }
    EXPECT_EQ(chooser.seen.title, "Choose A Water Texture");
    EXPECT_EQ(chooser.seen.initialDirectory, folder);

    Answer(d, CMessageBox::kOk);
    const CTexture* water = World().Terrain().WaterTexture();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->name, folder + "water_ripple.tga");
    CLevelInfoDialog& again = OpenDialog();
    EXPECT_EQ(again.waterTexture, "water_ripple.tga");
    EXPECT_STREQ(again.waterButton.Label(), "water_ripple.tga");
    // A texture name no longer than the folder's gives an empty name.
    again.result = CMessageBox::kCancel;
    ASSERT_TRUE(Frame());
    World().EditTerrain().SetWaterTexture(GetTexture("Data/textures/crate.tga"));
    *GetGlobalVarString("path_texture") = "Data/textures/textures/textures/";
    EXPECT_EQ(OpenDialog().waterTexture, "");
}

// Cancel writes nothing, even after choices were made in the dialog; a
// real click on the script button runs its chooser.
TEST_F(LevelInfoTest, CancelWritesNothing) {
    CLevelInfoDialog& d = OpenDialog();
    const CTexture* water = World().Terrain().WaterTexture();
    const std::string folder = *GetGlobalVarString("path_script");
    chooser.answer = folder + "any.gus";
    g_Mouse.x = static_cast<int>(d.onLoadButton.GetScreenX(d.onLoadButton.width / 2));
    g_Mouse.y = static_cast<int>(d.onLoadButton.GetScreenY(d.onLoadButton.height / 2));
    g_Mouse.left = 1;
    ASSERT_TRUE(Frame());
    g_Mouse.left = 0;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(chooser.runs, 1);
    EXPECT_EQ(d.onLoadScript, "any");
    d.minField.SetText("9");
    chooser.answer = *GetGlobalVarString("path_texture") + "crate.tga";
    d.waterButton.OnClick();
    Answer(d, CMessageBox::kCancel);
    EXPECT_EQ(World().OnLoadScript(), "");
    EXPECT_EQ(World().MinPlayers(), 2);
    EXPECT_EQ(World().Terrain().WaterTexture(), water);
    EXPECT_TRUE(mode->editor.undoHistory.empty());
}

// Without path_script the button reports the missing variable through the
// table and changes nothing, without asking for a file.
TEST_F(LevelInfoTest, AMissingFolderVariableChangesNothing) {
    CLevelInfoDialog& d = OpenDialog();
    d.SetOnLoadScript("kept");
    GlobalVars().Remove("path_script");
    chooser.answer = "";
    d.onLoadButton.OnClick();
    EXPECT_EQ(chooser.runs, 0);
    EXPECT_EQ(d.onLoadScript, "kept");
    EXPECT_EQ(Messages("path_script"), 1);
}
