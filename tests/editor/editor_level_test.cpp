// The level editor's work on the level as a whole: the undo history (its
// sequences, its count and byte limits, the obstacle selection it clears),
// the toolbar and the mode bar (places, pictures, every step of the frame's
// handling with injected keys and latched clicks), the save question, the
// new-level and open-level dialogs, saving and opening with their failures,
// and test play restoring the world.
#include "camera/camera_controller.h"
#include "tests/editor/editor_fixture.h"

#include "editor/internal/level_dialogs.h"
#include "modes/playing_game_mode.h"
#include "objects/obstacles/obstacle.h"
#include "objects/regions/region.h"
#include "platform/file_writes.h"
#include "platform/keys.h"
#include "render/texture.h"
#include "script/script_runtime.h"
#include "shell/gui/message_box.h"
#include "terrain/internal/ground_splat.h"
#include "tests/common/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// The world's level body, as the history keeps it.
std::string Body(CKestWorld& world) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(world.WriteLevelBody(out));
    return out.str();
}

class EditorLevelTest : public LevelEditorTest {
protected:
    void SetUp() override {
        LevelEditorTest::SetUp();
        // Levels are written to and read from a folder of the test's own.
        *GetGlobalVarString("path_level") = levels.Path();
    }
    // The dialog in a slot as its type, or null.
    template <typename T>
    static T* Dialog(EditorDialogSlot& slot) {
        return dynamic_cast<T*>(slot.dialog.get());
    }
    bool LevelFile(const std::string& name) const { return std::filesystem::exists(levels.File(name + ".lvl")); }
    // Ctrl held and the letter newly pressed in the next frame, then nothing.
    bool CtrlKey(int key) {
        Keys({VK_CONTROL, key});
        const bool ok = Frame();
        Keys({});
        return ok;
    }

    TempDir levels;
};

} // namespace

// ---- the undo history

// One edit, undo, redo; undo with nothing behind; a new edit after an undo
// cuts the redo branch.
TEST_F(EditorLevelTest, UndoAndRedoStepThroughSnapshots) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    EXPECT_FALSE(editor.Undo()) << "an empty history";
    EXPECT_TRUE(editor.levelSaved);

    const std::string before = Body(world);
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    EXPECT_FALSE(editor.levelSaved);
    ASSERT_TRUE(world.AddSpawnPoint(10.0f, 10.0f));
    const std::string edited = Body(world);
    EXPECT_EQ(editor.undoCursor, 1);

    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.undoCursor, 0);
    EXPECT_EQ(editor.undoHistory.size(), 2u) << "the edited world recorded for redo";
    EXPECT_EQ(Body(world), before);
    EXPECT_FALSE(editor.Undo());

    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.undoCursor, 1);
    EXPECT_EQ(Body(world), edited);
    EXPECT_FALSE(editor.Redo()) << "nothing further";

    ASSERT_TRUE(editor.Undo());
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    EXPECT_EQ(editor.undoCursor, 1);
    EXPECT_EQ(editor.undoHistory.size(), 1u) << "the redo branch is gone";
    EXPECT_FALSE(editor.Redo());
}

// At most 150 snapshots, the newest kept; an undo with a full history
// records the present world in place of the oldest and lands on 148. The
// byte budget drops the oldest as well, the cursor going down with them.
TEST_F(EditorLevelTest, TheHistoryKeepsTheNewestWithinItsCountAndBytes) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    std::vector<std::string> bodies;
    for (int i = 0; i < 151; ++i) {
        // Each snapshot its own: i spawn points.
        if (i > 0) {
            ASSERT_TRUE(world.AddSpawnPoint(static_cast<float>(i) * 2.0f, 1.0f));
        }
        bodies.push_back(Body(world));
        ASSERT_TRUE(editor.TakeUndoSnapshot());
    }
    ASSERT_EQ(editor.undoHistory.size(), 150u);
    EXPECT_EQ(editor.undoCursor, 150);
    EXPECT_EQ(editor.undoHistory.front(), bodies[1]);
    EXPECT_EQ(editor.undoHistory.back(), bodies[150]);

    ASSERT_TRUE(world.AddSpawnPoint(400.0f, 1.0f));
    const std::string present = Body(world);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.undoCursor, 148);
    ASSERT_EQ(editor.undoHistory.size(), 150u);
    EXPECT_EQ(editor.undoHistory.back(), present);
    EXPECT_EQ(editor.undoHistory.front(), bodies[2]);
    EXPECT_EQ(world.SpawnPoints().size(), 150u) << "the world before the last change";

    editor.ClearUndoHistory();
    editor.undoByteBudget = 3 * present.size() + present.size() / 2;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(editor.TakeUndoSnapshot());
    EXPECT_EQ(editor.undoHistory.size(), 3u);
    EXPECT_EQ(editor.undoCursor, 3);
    EXPECT_LE(editor.UndoBytes(), editor.undoByteBudget);
    ASSERT_TRUE(editor.Undo()) << "a full budget still undoes";
    EXPECT_EQ(editor.undoCursor, 1);
}

// A snapshot keeps the ground splats of its time: undo puts them back in
// place of a new scatter, redo the edited ones. Past their budget the oldest
// snapshots let theirs go, and reading one scatters anew.
TEST_F(EditorLevelTest, UndoPutsBackTheGroundSplatsOfItsTime) {
    CLevelEditor& editor = Open();
    CTerrain& terrain = World().EditTerrain();
    const auto splatsAt = [&terrain](std::size_t k) {
        const CGroundSplat& s = terrain.Splat(k);
        return std::vector<float>{s.x, s.y, s.z, s.halfSize, s.rotation, s.colour.r, s.colour.g, s.colour.b};
    };
    const std::size_t edited = static_cast<std::size_t>(3 + 3 * terrain.Width()) * terrain.SplatsPerCell();
    const std::vector<float> before = splatsAt(edited), elsewhere = splatsAt(0);
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    terrain.RaiseGround(3, 3, -2000.0f);
    const std::vector<float> after = splatsAt(edited);
    ASSERT_NE(after, before);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(splatsAt(edited), before);
    EXPECT_EQ(splatsAt(0), elsewhere);
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(splatsAt(edited), after);
    EXPECT_GT(editor.KeptSplatBytes(), 0u);

    editor.ClearUndoHistory();
    EXPECT_EQ(editor.KeptSplatBytes(), 0u);
    editor.keptSplatBudget = 0;
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    terrain.RaiseGround(3, 3, 1000.0f);
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    EXPECT_FALSE(editor.SnapshotKeepsSplats(0));
    EXPECT_TRUE(editor.SnapshotKeepsSplats(1)) << "the newest keeps its own";
    const std::vector<float> present = splatsAt(0);
    ASSERT_TRUE(editor.Undo());
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.undoCursor, 0);
    EXPECT_NE(splatsAt(0), present) << "scattered anew";
}

// Undo and redo clear the obstacle selection before they read, even when
// the snapshot does not read; the cursor has moved all the same.
TEST_F(EditorLevelTest, UndoAndRedoClearTheSelectionEvenWhenTheReadFails) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    ASSERT_NE(world.MakeObstacle(20.0f, 20.0f, 0), nullptr) << "the bundled obstacles load";
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    editor.undoHistory[0] = "not a level";

    CObjectSelection& selection = editor.obstaclePanel.selection;
    auto select = [&] {
        selection.band.Begin(15.0f, 15.0f);
        selection.band.Extend(25.0f, 25.0f);
        selection.ApplyRubberBand(world, true);
        ASSERT_FALSE(selection.Selected().empty());
    };
    select();
    EXPECT_FALSE(editor.Undo());
    EXPECT_TRUE(selection.Selected().empty());
    EXPECT_EQ(editor.undoCursor, 0);
    ASSERT_TRUE(world.MakeObstacle(20.0f, 20.0f, 0));
    select();
    ASSERT_TRUE(editor.Redo());
    EXPECT_TRUE(selection.Selected().empty());
}

// ---- the toolbar and the mode bar

// Places and pictures; the quit button follows the window's size; the
// mode-bar buttons select their panels and their check boxes the layers.
TEST_F(EditorLevelTest, TheBarsStandInTheirPlaces) {
    CLevelEditor& editor = Open();
    const std::string folder = *GetGlobalVarString("path_level_editor");
    const struct {
        CEditorIconButton* button;
        const char* picture;
        float x, y;
    } places[] = {
        {&editor.newButton, "new.tga", 0, 0},          {&editor.openButton, "open.tga", 40, 0},
        {&editor.saveButton, "save.tga", 80, 0},       {&editor.undoButton, "undo.tga", 120, 0},
        {&editor.redoButton, "redo.tga", 160, 0},      {&editor.zoomInButton, "zoomin.tga", 200, 0},
        {&editor.zoomOutButton, "zoomout.tga", 240, 0}, {&editor.infoButton, "info.tga", 280, 0},
        {&editor.viewToggle, "ortho.tga", 0, 320},     {&editor.testButton, "test.tga", 0, 380},
        {&editor.serverTestToggle, "testserv.tga", 0, 420}, {&editor.clientTestToggle, "testcli.tga", 0, 460},
        {&editor.quitButton, "quit.tga", 760, 560},    {&editor.landModeButton, "modeland.tga", 0, 60},
        {&editor.waterModeButton, "modewater.tga", 0, 100}, {&editor.obstacleModeButton, "modeobstacle.tga", 0, 140},
        {&editor.characterModeButton, "modecharacter.tga", 0, 180},
        {&editor.regionModeButton, "moderegion.tga", 0, 220}, {&editor.lightModeButton, "modelight.tga", 0, 260},
    };
    for (const auto& p : places) {
        EXPECT_TRUE(editor.Contains(p.button)) << p.picture;
        EXPECT_EQ(p.button->x, p.x) << p.picture;
        EXPECT_EQ(p.button->y, p.y) << p.picture;
        ASSERT_NE(p.button->image.texture, nullptr) << p.picture;
        EXPECT_EQ(p.button->image.texture->name, folder + p.picture);
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    EXPECT_TRUE(editor.Contains(&editor.lightModeButton.checkBox));
    EXPECT_EQ(editor.lightModeButton.checkBox.flag, &editor.layerVisible[CLevelEditor::kLightLayer]);

    SetScreenSize(1024, 768);
    Keys({VK_F1 + 2});
    Frames(2);
    Keys({});
    EXPECT_EQ(editor.quitButton.x, 984.0f);
    EXPECT_EQ(editor.quitButton.y, 728.0f);
    EXPECT_EQ(editor.currentPanel, static_cast<CEditorToolPanel*>(&editor.obstaclePanel));
    EXPECT_EQ(editor.shownPanel, editor.currentPanel);
}

// The pending bits the new and open requests leave, saved or not, with the
// key combinations and with latched clicks.
TEST_F(EditorLevelTest, NewAndOpenRequestsAskFirstWhenUnsaved) {
    CLevelEditor& editor = Open();
    const struct {
        bool saved;
        std::initializer_list<int> keys;
        bool clickNew, clickOpen;
        int want;
    } cases[] = {
        {false, {VK_CONTROL, 'N'}, false, false, 3},
        {true, {VK_CONTROL, 'N'}, false, false, 2},
        {false, {VK_CONTROL, 'O'}, false, false, 5},
        {false, {VK_CONTROL, 'N', 'O'}, false, false, 5},
        {true, {VK_CONTROL, 'N', 'O'}, false, false, 6},
        {true, {}, true, false, 2},
        {false, {}, false, true, 5},
        {true, {'N'}, false, false, 0}, // no Ctrl
    };
    for (const auto& c : cases) {
        editor.pendingDialogs = 0;
        editor.levelSaved = c.saved;
        editor.newButton.clicked = c.clickNew;
        editor.openButton.clicked = c.clickOpen;
        Keys(c.keys);
        ASSERT_TRUE(Frame());
        Keys({});
        EXPECT_EQ(editor.pendingDialogs & 7, c.want);
        EXPECT_FALSE(editor.newButton.clicked || editor.openButton.clicked);
        // Put the dialogs away again.
        for (int i = 0; i < CLevelEditor::kDialogCount; ++i) {
            EditorDialogSlot& slot = *editor.DialogSlot(i);
            if (slot.dialog) editor.RemoveChild(slot.dialog.get());
            slot.dialog.reset();
        }
    }
    editor.pendingDialogs = 0;
}

// A click waits in its latch while a dialog is pending and acts once it is
// gone; a key combination pressed meanwhile is lost. The zoom buttons stop
// at 2.0 and 0.07; the info click is consumed although a new level's bit
// keeps it from adding its own.
TEST_F(EditorLevelTest, LatchedClicksWaitForDialogsAndKeysDoNot) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    ASSERT_TRUE(world.AddSpawnPoint(5.0f, 5.0f));

    editor.pendingDialogs = CLevelEditor::kObstaclePropertiesBit; // its panel fills the slot
    editor.undoButton.clicked = true;
    ASSERT_TRUE(CtrlKey('R'));
    EXPECT_TRUE(editor.undoButton.clicked);
    EXPECT_EQ(world.SpawnPoints().size(), 1u);
    editor.pendingDialogs = 0;
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(editor.undoButton.clicked);
    EXPECT_TRUE(world.SpawnPoints().empty()) << "the undo acted once the dialog was gone";
    EXPECT_EQ(editor.undoCursor, 0) << "the Ctrl+R of the dialog's time was lost";

    const struct {
        CEditorLatchButton* button;
        float from, want;
    } zooms[] = {{&editor.zoomInButton, 1.0f, 1.1f},
                 {&editor.zoomInButton, 1.9f, 2.0f},
                 {&editor.zoomOutButton, 1.0f, 0.91f},
                 {&editor.zoomOutButton, 0.075f, 0.07f}};
    for (const auto& z : zooms) {
        editor.zoom = z.from;
        z.button->clicked = true;
        ASSERT_TRUE(Frame());
        EXPECT_FLOAT_EQ(editor.zoom, z.want) << z.from;
    }

    // The level-info dialog: its bit only while the slot can make one.
    editor.levelInfoDialog.make = [] { return std::make_unique<CMessageBox>("info", 100.0f, 50.0f, CMessageBox::kOk); };
    editor.levelSaved = true;
    editor.newButton.clicked = true;
    editor.infoButton.clicked = true;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kNewLevelBit);
    EXPECT_FALSE(editor.infoButton.clicked) << "consumed";
    editor.pendingDialogs = 0;
    Frames(1);
    editor.newLevelDialog.dialog.reset();
    ASSERT_TRUE(CtrlKey('I'));
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kLevelInfoBit);
    editor.pendingDialogs = 0;
    editor.levelInfoDialog.make = nullptr;
    ASSERT_TRUE(CtrlKey('I'));
    EXPECT_EQ(editor.pendingDialogs, 0) << "no dialog to show, no bit to hold the editor";
}

// Test play needs a spawn point: without one "No Valid Spawns" at every
// press and nothing else.
TEST_F(EditorLevelTest, TestPlayWithoutSpawnPointsOnlySaysSo) {
    CLevelEditor& editor = Open();
    const std::string before = Body(World());
    ASSERT_TRUE(CtrlKey('T'));
    editor.testButton.clicked = true;
    ASSERT_TRUE(Frame());
    int boxes = 0;
    for (const auto& box : MessageBoxJournal())
        if (box.text == "No Valid Spawns" && box.caption == "Testing Error") ++boxes;
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(editor.testCountdown, 0);
    EXPECT_TRUE(editor.undoHistory.empty());
    EXPECT_TRUE(editor.levelSaved);
    EXPECT_EQ(Body(World()), before);
    EXPECT_EQ(app.Count(), 1);
}

// Test play runs what the level asks for: its own on-load script, and not
// "main", the script of the game's new games (a level made in the editor
// was played under the demo's welcome and its marker).
TEST_F(EditorLevelTest, TestPlayRunsTheLevelsOwnScriptAndNotTheGamesMain) {
    for (const char* own : {"pond", ""}) {
        SCOPED_TRACE(own);
        CLevelEditor& editor = Open();
        CKestWorld& world = World();
        ASSERT_TRUE(world.AddSpawnPoint(30.0f, 30.0f));
        world.SetOnLoadScript(own);
        editor.testButton.clicked = true;
        ASSERT_TRUE(Frame());
        auto* playing = dynamic_cast<CPlayingGameMode*>(app.Top());
        ASSERT_NE(playing, nullptr);
        EXPECT_TRUE(playing->TestPlay());
        std::vector<std::string> running;
        for (const auto& [name, script] : TheScriptRuntime().scripts) running.push_back(name);
        EXPECT_EQ(running, *own ? std::vector<std::string>{own} : std::vector<std::string>{});
        app.DropAllModes();
        ResetScriptRuntime();
    }
}

// Test play on a level with one spawn point: the playing mode runs in the
// edited world; once it is popped the world is the one before the test,
// the level is unsaved, and Redo gives back the played world.
TEST_F(EditorLevelTest, TestPlayRestoresTheWorldAfterTheGame) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    ASSERT_TRUE(world.AddSpawnPoint(30.0f, 30.0f));
    ASSERT_NE(world.MakeObstacle(32.0f, 30.0f, 0), nullptr);
    editor.levelSaved = true;
    const std::string before = Body(world);

    editor.testButton.clicked = true;
    ASSERT_TRUE(Frame());
    auto* playing = dynamic_cast<CPlayingGameMode*>(app.Top());
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->Player(), nullptr);
    EXPECT_EQ(editor.testCountdown, 1);
    Frames(5);
    // The game moves what lies in the level.
    auto* obstacle = dynamic_cast<CObstacle*>(world.Obstacles().front());
    ASSERT_NE(obstacle, nullptr);
    obstacle->SetPosition(40.0f, 40.0f);
    const std::string played = Body(world);
    ASSERT_NE(played, before);

    app.RequestPop(); // as game_quit does
    ASSERT_TRUE(app.Update(kStep));
    ASSERT_EQ(app.Top(), mode);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.testCountdown, 0);
    EXPECT_EQ(Body(world), before);
    EXPECT_EQ(world.FindCharacter("player"), nullptr) << "the player is gone";
    EXPECT_FALSE(editor.levelSaved);
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFree);
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(Body(world), played);
}

// ---- saving, the save question and leaving

// Saving writes the level under path_level; a folder that cannot be
// written leaves the level unsaved, and "Save?" answered Yes then acts as
// Cancel: the quit that waited is dropped.
TEST_F(EditorLevelTest, AFailedSaveLeavesTheLevelUnsavedAndKeepsTheEditor) {
    CLevelEditor& editor = Open();
    editor.levelSaved = false;
    ASSERT_TRUE(CtrlKey('S'));
    EXPECT_TRUE(LevelFile("default"));
    EXPECT_TRUE(editor.levelSaved);

    // A file where the folder should be: nothing can be written under it.
    *GetGlobalVarString("path_level") = levels.Write("blocked", "x") + "/";
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    editor.quitButton.clicked = true;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kSaveQuestionBit);
    EXPECT_TRUE(editor.quitRequested);
    ASSERT_TRUE(Frame()); // the question is made
    ASSERT_NE(Dialog<CSaveQuestionDialog>(editor.saveQuestionDialog), nullptr);
    Keys({'Y'});
    Frames(2);
    Keys({});
    EXPECT_EQ(editor.saveQuestionDialog.dialog, nullptr);
    EXPECT_FALSE(editor.levelSaved);
    EXPECT_FALSE(editor.quitRequested) << "the unsaved level was not thrown away";
    EXPECT_EQ(editor.pendingDialogs, 0);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(app.Top(), mode);
}

// Saving on a full disk says so once, in words to act on, and leaves the
// level file there byte for byte and the level unsaved.
TEST_F(EditorLevelTest, ASaveOnAFullDiskSaysSoOnceAndKeepsTheOldFile) {
    CLevelEditor& editor = Open();
    editor.levelSaved = false;
    ASSERT_TRUE(CtrlKey('S'));
    const std::string path = *GetGlobalVarString("path_level") + "default.lvl";
    const std::string old = TempDir::Read(path);
    ASSERT_FALSE(old.empty());
    ASSERT_TRUE(World().AddSpawnPoint(12.0f, 12.0f));
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    ClearMessageBoxJournal();
    PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, ENOSPC, *GetGlobalVarString("path_level")});
    const bool keyed = CtrlKey('S');
    PlatformClearFileFaults();
    ASSERT_TRUE(keyed);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CFileHandler::CreateFile( ) Error");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Create: " + path +
                                               "\nThe level could not be saved because the disk is full. Free some "
                                               "space on the disk.\nAny file of that name is as it was.");
    EXPECT_EQ(TempDir::Read(path), old);
    EXPECT_FALSE(editor.levelSaved);
}

// "Save?" by its keys: Y saves and goes on, N goes on, Escape drops what
// waited; with a saved level a quit leaves at once.
TEST_F(EditorLevelTest, TheSaveQuestionAnswersByItsKeys) {
    CLevelEditor& editor = Open();
    const struct {
        int key;
        bool written, newLevelWaits;
    } answers[] = {{'Y', true, true}, {'N', false, true}, {VK_ESCAPE, false, false}};
    for (const auto& a : answers) {
        std::filesystem::remove(levels.File("default.lvl"));
        editor.levelSaved = false;
        editor.newButton.clicked = true;
        Frames(2); // the request, then the question
        ASSERT_NE(Dialog<CSaveQuestionDialog>(editor.saveQuestionDialog), nullptr);
        EXPECT_EQ(editor.saveQuestionDialog.dialog->x, (800.0f - 310.0f) * 0.5f);
        Keys({a.key});
        Frames(2);
        Keys({});
        EXPECT_EQ(editor.saveQuestionDialog.dialog, nullptr) << a.key;
        EXPECT_EQ(LevelFile("default"), a.written) << a.key;
        EXPECT_EQ((editor.pendingDialogs & CLevelEditor::kNewLevelBit) != 0, a.newLevelWaits) << a.key;
        ASSERT_TRUE(Frame());
        if (a.newLevelWaits) {
            auto* dialog = Dialog<CNewLevelDialog>(editor.newLevelDialog);
            ASSERT_NE(dialog, nullptr) << "made once the question is gone";
            dialog->result = CMessageBox::kCancel;
            ASSERT_TRUE(Frame());
        }
        EXPECT_EQ(editor.pendingDialogs, 0);
    }

    editor.levelSaved = true;
    editor.quitButton.clicked = true;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(app.Count(), 0) << "left in the same frame";
}

// ---- the new level

// The size fields: what is typed is read, held to 20..1000 and dropped of
// its fraction; 3 characters at most.
TEST_F(EditorLevelTest, TheNewLevelSizesAreHeldToTheirLimits) {
    ASSERT_TRUE(testgl::EnsureWindow());
    const struct {
        const char* typed;
        int want;
    } sizes[] = {{"5", 20}, {"2.5", 20}, {"", 20}, {"999", 999}, {"20", 20}, {"64.9", 64}};
    for (const auto& s : sizes) {
        CNewLevelDialog dialog;
        EXPECT_EQ(dialog.widthField.maxLength, 3);
        dialog.widthField.SetText(s.typed);
        dialog.heightField.SetText("300");
        dialog.nameField.SetText("forest");
        dialog.result = CMessageBox::kOk;
        dialog.CommitFields();
        EXPECT_EQ(dialog.levelWidth, s.want) << s.typed;
        EXPECT_EQ(dialog.levelHeight, 300);
        EXPECT_EQ(dialog.result, 0);
        EXPECT_EQ(dialog.Client().Focused(), nullptr);
    }
}

// OK with a name: the level is made, its history cleared and it is written
// at once; an existing file is only overwritten after Yes; a name that is
// not a plain file name keeps the dialog open with "Invalid Name".
TEST_F(EditorLevelTest, ANewLevelIsWrittenAtOnceUnderAValidName) {
    CLevelEditor& editor = Open();
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    auto fillIn = [&](const char* name, const char* w, const char* h) {
        editor.pendingDialogs = CLevelEditor::kNewLevelBit;
        if (!editor.newLevelDialog.dialog) {
            ASSERT_TRUE(Frame());
        }
        auto* dialog = Dialog<CNewLevelDialog>(editor.newLevelDialog);
        ASSERT_NE(dialog, nullptr);
        dialog->nameField.SetText(name);
        dialog->widthField.SetText(w);
        dialog->heightField.SetText(h);
        dialog->result = CMessageBox::kOk;
        ASSERT_TRUE(Frame());
    };

    for (const char* bad : {"", "../up", "a.b", "sub/dir", "back\\slash"}) {
        ClearMessageBoxJournal();
        fillIn(bad, "30", "40");
        ASSERT_FALSE(MessageBoxJournal().empty()) << bad;
        EXPECT_EQ(MessageBoxJournal().back().text, "Invalid Name");
        EXPECT_EQ(MessageBoxJournal().back().caption, "Input Error");
        ASSERT_NE(editor.newLevelDialog.dialog, nullptr) << bad;
        EXPECT_EQ(Dialog<CNewLevelDialog>(editor.newLevelDialog)->result, 0);
    }

    fillIn("meadow", "30", "40");
    EXPECT_EQ(editor.newLevelDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(World().LevelName(), "meadow");
    EXPECT_EQ(World().Terrain().Width(), 30);
    EXPECT_EQ(World().Terrain().Height(), 40);
    EXPECT_TRUE(LevelFile("meadow"));
    EXPECT_TRUE(editor.undoHistory.empty());
    EXPECT_TRUE(editor.levelSaved);

    // The same name again: No keeps the dialog and the file; Yes replaces it.
    const std::string old = TempDir::Read(levels.File("meadow.lvl"));
    ClearMessageBoxJournal();
    QueueMessageBoxAnswers({IDNO});
    fillIn("meadow", "50", "50");
    ASSERT_FALSE(MessageBoxJournal().empty());
    EXPECT_EQ(MessageBoxJournal().back().text, "meadow.lvl exists. Overwrite it?");
    EXPECT_EQ(MessageBoxJournal().back().caption, "New Level");
    EXPECT_NE(editor.newLevelDialog.dialog, nullptr);
    EXPECT_EQ(World().Terrain().Width(), 30);
    EXPECT_EQ(TempDir::Read(levels.File("meadow.lvl")), old);
    QueueMessageBoxAnswers({IDYES});
    fillIn("meadow", "50", "50");
    EXPECT_EQ(editor.newLevelDialog.dialog, nullptr);
    EXPECT_EQ(World().Terrain().Width(), 50);
    EXPECT_NE(TempDir::Read(levels.File("meadow.lvl")), old);
}

// ---- opening

// The open list shows the level folder's .lvl files by name alone.
TEST_F(EditorLevelTest, TheOpenListShowsLevelFilesWithoutTheirExtension) {
    ASSERT_TRUE(testgl::EnsureWindow());
    levels.Write("alpha.lvl", "x");
    levels.Write("beta.lvl", "x");
    levels.Write("notes.txt", "x");
    levels.Write("gamma.lvl.bak", "x");
    COpenLevelDialog dialog;
    std::vector<std::string> names;
    for (int r = 0; r < dialog.fileList.RowCount(); ++r) names.push_back(dialog.fileList.GetCell(0, r));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta"}));
}

// Opening a level: the world reads it, its short regions go, the history
// is cleared and the level counts as saved. A level that cannot be read
// leaves the old level with its history and its unsaved state, and the
// list open with its flags cleared.
TEST_F(EditorLevelTest, OpeningALevelReplacesTheWorldOnlyWhenItReads) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    world.SetLevelName("stored");
    ASSERT_TRUE(world.AddSpawnPoint(12.0f, 12.0f));
    // Two regions of two vertices around one of three: only the last stays.
    const std::vector<std::vector<Vec2>> shapes = {
        {{1, 1}, {2, 1}}, {{5, 5}, {9, 5}, {7, 9}}, {{3, 3}, {4, 4}}};
    for (const auto& points : shapes) {
        auto* region = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
        ASSERT_NE(region, nullptr);
        region->SetVertices(points);
    }
    ASSERT_TRUE(world.WriteLevel(""));
    levels.Write("broken.lvl", "not a level at all");

    world.NewLevel("default", 80, 80);
    ASSERT_TRUE(editor.TakeUndoSnapshot());
    auto open = [&](const std::string& name) {
        editor.pendingDialogs = CLevelEditor::kOpenLevelBit;
        if (!editor.openLevelDialog.dialog) {
            ASSERT_TRUE(Frame());
        }
        auto* dialog = Dialog<COpenLevelDialog>(editor.openLevelDialog);
        ASSERT_NE(dialog, nullptr);
        int row = -1;
        for (int r = 0; r < dialog->fileList.RowCount(); ++r)
            if (dialog->fileList.GetCell(0, r) == name) row = r;
        ASSERT_GE(row, 0) << name;
        dialog->fileList.selectedRow = row;
        dialog->openButton.clicked = true;
        ASSERT_TRUE(Frame());
    };

    ClearMessageBoxJournal();
    open("broken");
    EXPECT_FALSE(MessageBoxJournal().empty()) << "the reader says why";
    auto* dialog = Dialog<COpenLevelDialog>(editor.openLevelDialog);
    ASSERT_NE(dialog, nullptr) << "the list stays open";
    EXPECT_FALSE(dialog->openButton.clicked);
    EXPECT_EQ(world.LevelName(), "default");
    EXPECT_EQ(editor.undoHistory.size(), 1u);
    EXPECT_FALSE(editor.levelSaved);

    open("stored");
    EXPECT_EQ(editor.openLevelDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(world.LevelName(), "stored");
    EXPECT_EQ(world.SpawnPoints().size(), 1u);
    const TObjectList* regions = world.GetTypeList(kRegionClassId);
    ASSERT_NE(regions, nullptr);
    ASSERT_EQ(regions->Count(), 1) << "the regions of fewer than 3 vertices are gone";
    EXPECT_EQ(regions->As<CRegion>(0)->vertices.size(), 3u);
    EXPECT_TRUE(editor.undoHistory.empty());
    EXPECT_TRUE(editor.levelSaved) << "although it now differs from its file";
}
