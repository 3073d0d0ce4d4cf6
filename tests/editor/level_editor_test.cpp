// The level editor on an application's mode stack, under the test process's
// GL window: the state after Enter, the cursor's ground point, the dialog
// protocol, the mouse's way to children and to the current panel, the
// camera's keys, drag, limits and zoom, the narrow view, quitting, test play
// (with the network toggles) and the missing settings.
#include "tests/editor/editor_fixture.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "modes/playing_game_mode.h"
#include "platform/automation.h"
#include "platform/keys.h"
#include "shell/gui/button.h"
#include "shell/gui/message_box.h"
#include "terrain/terrain.h"
#include "tests/common/free_port.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

using namespace editortest;

// Enter: a fresh level "default" of 80 by 80, the action world, the land
// panel current and shown, the editor the mode's one widget over the whole
// screen, the camera free with an absolute look and the cam_fov view (the
// narrow flag cleared), nothing pending.
TEST_F(LevelEditorTest, EnterOpensAFreshLevelInTheNormalView) {
    CLevelEditor& editor = Open();
    ASSERT_EQ(app.Top(), mode);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    CKestWorld& world = World();
    EXPECT_EQ(g_ActionWorld, &world);
    EXPECT_EQ(world.LevelName(), "default");
    EXPECT_EQ(world.Terrain().Width(), 80);
    EXPECT_EQ(world.Terrain().Height(), 80);
    EXPECT_EQ(editor.currentPanel, &editor.landPanel);
    EXPECT_EQ(editor.shownPanel, &editor.landPanel);
    EXPECT_EQ(editor.landPanel.editor, &editor);
    EXPECT_EQ(editor.lightPanel.editor, &editor);
    EXPECT_TRUE(mode->widgetRoot.Contains(&editor));
    EXPECT_EQ(editor.width, 1000000.0f);
    EXPECT_EQ(editor.height, 1000000.0f);
    EXPECT_FALSE(editor.narrowView);
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookAbsolute);
    EXPECT_FLOAT_EQ(world.Camera().fieldOfView.Evaluate(), 45.0f);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(editor.zoom, 0.75f);

    // The world runs under the editor: its camera keys come from the editor
    // at every draw.
    editor.cameraX = 40.0f;
    editor.cameraY = 30.0f;
    Frames(2);
    // It looks at the ground (20 high on the fresh level) and stands its
    // height above it.
    EXPECT_EQ(world.Camera().absoluteLook.Evaluate(), (Vec3{40.0f, 30.0f, 20.0f}));
    const float h = 20.0f / 0.75f;
    EXPECT_FLOAT_EQ(editor.cameraHeight, h);
    const Vec3 eye = world.Camera().eye.Evaluate();
    EXPECT_FLOAT_EQ(eye.y, 30.0f + std::sin(23.0f * kPiF / 180.0f) * h);
    EXPECT_FLOAT_EQ(eye.z, 20.0f + h);
    EXPECT_EQ(world.Camera().eye.values.size(), 1u);
}

// The cursor's ground point goes into mouse_x and mouse_y, truncated toward
// zero: the point where the ray through the cursor meets the terrain's
// ground (20 high on the fresh level, 10 once the ground is lowered), for
// the centre of the screen the point looked at; every point agrees with the
// camera's own ray met at the ground's height (left of the terrain too,
// where x < 0).
TEST_F(LevelEditorTest, TheCursorsGroundPointGoesIntoMouseXAndMouseY) {
    CLevelEditor& editor = Open();
    CTerrain& terrain = World().EditTerrain();
    const int* mouseX = static_cast<const int*>(GetGlobalVar("mouse_x", GVT_INT));
    const int* mouseY = static_cast<const int*>(GetGlobalVar("mouse_y", GVT_INT));
    ASSERT_TRUE(mouseX && mouseY);
    for (const float raw : {10000.0f, 5000.0f}) {
        for (int c = 0; c < terrain.Width(); ++c)
            for (int r = 0; r < terrain.Height(); ++r) terrain.SetGround(c, r, raw);
        const float ground = raw * 20.0f / 10000.0f;
        editor.cameraX = 2.0f;
        editor.cameraY = 20.0f;
        PointAt(400, 300);
        Frames(3); // the camera's look follows its keys a frame late
        EXPECT_NEAR(editor.CursorWorldX(400.0f), 2.0f, 0.2f) << ground;
        EXPECT_NEAR(editor.CursorWorldY(300.0f), 20.0f, 0.2f) << ground;

        bool sawNegative = false;
        for (const auto& p : {std::pair{400, 300}, std::pair{10, 20}, std::pair{790, 590}, std::pair{123, 456}}) {
            PointAt(p.first, p.second);
            ASSERT_TRUE(Frame());
            const Vec2 under = World().ScreenToWorldRay(p.first, p.second, ground);
            EXPECT_EQ(*mouseX, static_cast<int>(std::trunc(under.x))) << ground << ": " << p.first << "," << p.second;
            EXPECT_EQ(*mouseY, static_cast<int>(std::trunc(under.y))) << ground << ": " << p.first << "," << p.second;
            sawNegative = sawNegative || under.x < -1.0f;
        }
        EXPECT_TRUE(sawNegative) << "the left edge lies left of the terrain";
        // Left of the screen's centre is smaller x, above it smaller y.
        EXPECT_LT(editor.CursorWorldX(100.0f), editor.CursorWorldX(700.0f));
        EXPECT_LT(editor.CursorWorldY(100.0f), editor.CursorWorldY(500.0f));
    }
}

// The dialog protocol with test dialogs: bit 1 alone, the others in bit
// order in one frame, each made once, centred and added on top; a result
// among its answers runs the act and removes the dialog (one that is not,
// or an act that says no, leaves it open); while any bit is set the camera
// and the panels stand still.
TEST_F(LevelEditorTest, PendingDialogsAreServedBitOneAloneThenInBitOrder) {
    CLevelEditor& editor = Open();
    RecordingPanel panel;
    editor.currentPanel = editor.shownPanel = &panel;
    std::vector<int> made, acted;
    // A message box answered by one of its answers is acted on and goes;
    // any other result keeps it waiting.
    auto fill = [&](EditorDialogSlot& slot, int bit, int answers, float w, float h) {
        slot.make = [&made, bit, w, h] {
            made.push_back(bit);
            return std::make_unique<CMessageBox>("test", w, h, CMessageBox::kOk | CMessageBox::kCancel);
        };
        slot.poll = [&acted, bit, answers](CWidget& dialog) {
            const int result = static_cast<CMessageBox&>(dialog).result;
            if ((result & answers) == 0) return false;
            acted.push_back(bit * 100 + result);
            return true;
        };
    };
    const int yesNoCancel = CMessageBox::kYes | CMessageBox::kNo | CMessageBox::kCancel;
    fill(editor.saveQuestionDialog, 1, yesNoCancel, 300.0f, 120.0f);
    fill(editor.newLevelDialog, 2, CMessageBox::kOk | CMessageBox::kCancel, 200.0f, 100.0f);
    fill(editor.openLevelDialog, 4, CMessageBox::kOk | CMessageBox::kCancel, 400.0f, 300.0f);

    editor.pendingDialogs = 1 | 2 | 4;
    Keys({VK_RIGHT});
    editor.cameraX = 40.0f;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(made, (std::vector<int>{1}));
    auto* question = dynamic_cast<CMessageBox*>(editor.saveQuestionDialog.dialog.get());
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(editor.Contains(question));
    EXPECT_EQ(question->x, 250.0f);
    EXPECT_EQ(question->y, 240.0f);
    EXPECT_EQ(editor.cameraX, 40.0f) << "no camera while a dialog is pending";
    EXPECT_EQ(panel.updates, 0);

    question->result = CMessageBox::kOk; // not among its answers
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.saveQuestionDialog.dialog.get(), static_cast<CWidget*>(question));
    EXPECT_TRUE(acted.empty());

    question->result = CMessageBox::kNo;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(acted, (std::vector<int>{102}));
    EXPECT_EQ(editor.saveQuestionDialog.dialog, nullptr);
    EXPECT_FALSE(editor.Contains(question));
    EXPECT_EQ(editor.pendingDialogs, 2 | 4);
    EXPECT_EQ(made, (std::vector<int>{1})) << "bit 1 ran alone in its frame";

    ASSERT_TRUE(Frame());
    EXPECT_EQ(made, (std::vector<int>{1, 2, 4}));
    auto* newLevel = dynamic_cast<CMessageBox*>(editor.newLevelDialog.dialog.get());
    auto* open = dynamic_cast<CMessageBox*>(editor.openLevelDialog.dialog.get());
    ASSERT_TRUE(newLevel && open);
    EXPECT_EQ(newLevel->x, 300.0f);
    EXPECT_EQ(open->y, 150.0f);
    ASSERT_NE(editor.mouseTargets.head, nullptr);
    EXPECT_EQ(editor.mouseTargets.head->payload, static_cast<CMouseTarget*>(open)) << "the later one on top";

    // Both answered in one frame: acted in bit order; an act that refuses
    // keeps its dialog.
    editor.openLevelDialog.poll = [&acted](CWidget& dialog) {
        CMessageBox& box = static_cast<CMessageBox&>(dialog);
        const int result = box.result;
        if (result == 0) return false;
        acted.push_back(400 + result);
        box.result = 0;
        return result == CMessageBox::kOk;
    };
    open->result = CMessageBox::kCancel;
    newLevel->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(acted, (std::vector<int>{102, 204, 408}));
    EXPECT_EQ(editor.newLevelDialog.dialog, nullptr);
    EXPECT_EQ(editor.openLevelDialog.dialog.get(), static_cast<CWidget*>(open));
    EXPECT_EQ(editor.pendingDialogs, 4);

    open->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(editor.openLevelDialog.dialog, nullptr);
    EXPECT_EQ(made.size(), 3u) << "each dialog made once";
    ASSERT_TRUE(Frame());
    EXPECT_GT(editor.cameraX, 40.0f) << "the camera moves once nothing is pending";
    EXPECT_GT(panel.updates, 0);

    // A panel's slot with its bit set and no dialog waits for the panel.
    editor.pendingDialogs = CLevelEditor::kLightPropertiesBit;
    Frames(2);
    EXPECT_EQ(editor.lightDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kLightPropertiesBit);
    editor.currentPanel = editor.shownPanel = &editor.landPanel;
}

// The mouse: a child under the pointer takes it; anywhere else it reaches
// the current panel, also while a dialog is pending; a point with x or y
// exactly 0 lies outside the editor and reaches nobody. A message box is
// modal: while one is a child it takes every event.
TEST_F(LevelEditorTest, TheMouseGoesToAChildOrElseToTheCurrentPanel) {
    CLevelEditor& editor = Open();
    RecordingPanel panel;
    editor.currentPanel = editor.shownPanel = &panel;
    CButton child;
    child.x = 100.0f;
    child.y = 100.0f;
    child.width = 200.0f;
    child.height = 100.0f;
    editor.AddChild(&child);
    editor.pendingDialogs = CLevelEditor::kLightPropertiesBit; // its panel has not filled the slot

    const struct {
        int x, y;
        bool editorHit, childTakes, panelGets;
    } cases[] = {
        {150, 150, true, true, false},  // on the child
        {500, 400, true, false, true},  // on the world
        {1, 590, true, false, true},    // just inside the left edge
        {0, 300, false, false, false},  // the left edge
        {300, 0, false, false, false},  // the top edge
    };
    for (const auto& c : cases) {
        panel.mice.clear();
        PointAt(c.x, c.y);
        EXPECT_EQ(editor.HitTest(g_Mouse, 0.0f, 0.0f), c.editorHit) << c.x << "," << c.y;
        if (c.editorHit) {
            EXPECT_EQ(editor.childTookMouse, c.childTakes) << c.x << "," << c.y;
        }
        ASSERT_TRUE(Frame());
        EXPECT_EQ(!panel.mice.empty(), c.panelGets) << c.x << "," << c.y;
        if (c.panelGets) {
            EXPECT_EQ(panel.mice.front().x, c.x);
            EXPECT_EQ(panel.mice.front().y, c.y);
        }
    }

    CMessageBox box("test", 100.0f, 80.0f, CMessageBox::kOk);
    box.x = 600.0f;
    box.y = 20.0f;
    editor.AddChild(&box);
    panel.mice.clear();
    PointAt(500, 400);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(panel.mice.empty());
    editor.RemoveChild(&box);
    editor.RemoveChild(&child);
    editor.pendingDialogs = 0;
    editor.currentPanel = editor.shownPanel = &editor.landPanel;
}

// The camera's keys with a fixed step: the arrows pan 8 units a second, Q
// and E zoom by their rates; limits hold the point on the terrain and the
// zoom within [0.05, 2] (a number that is none goes to its limit); Shift
// with a newly pressed E or Q jumps to a limit; the height is 20 / zoom,
// times the field-of-view ratio in the narrow view.
TEST_F(LevelEditorTest, KeysPanAndZoomWithinTheirLimits) {
    CLevelEditor& editor = Open();
    const struct {
        int key;
        float dx, dy;
    } pans[] = {{VK_LEFT, -0.4f, 0.0f}, {VK_RIGHT, 0.4f, 0.0f}, {VK_UP, 0.0f, -0.4f}, {VK_DOWN, 0.0f, 0.4f}};
    for (const auto& p : pans) {
        editor.cameraX = editor.cameraY = 40.0f;
        Keys({p.key});
        ASSERT_TRUE(Frame());
        EXPECT_FLOAT_EQ(editor.cameraX, 40.0f + p.dx) << p.key;
        EXPECT_FLOAT_EQ(editor.cameraY, 40.0f + p.dy) << p.key;
    }
    Keys({});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y, wantX, wantY;
    } limits[] = {{-5.0f, 90.0f, 0.0f, 80.0f}, {nan, 1e9f, 0.0f, 80.0f}, {79.5f, -0.1f, 79.5f, 0.0f}};
    for (const auto& l : limits) {
        editor.cameraX = l.x;
        editor.cameraY = l.y;
        ASSERT_TRUE(Frame());
        EXPECT_EQ(editor.cameraX, l.wantX);
        EXPECT_EQ(editor.cameraY, l.wantY);
    }
    EXPECT_EQ(editor.maxCameraX, 80.0f);
    EXPECT_EQ(editor.maxCameraY, 80.0f);

    const struct {
        std::initializer_list<int> keys;
        float from, want;
    } zooms[] = {
        {{'Q'}, 1.0f, 1.0f - 0.8f * kStep},
        {{'E'}, 1.0f, 1.0f + 1.25f * kStep},
        {{'E'}, 1.99f, 2.0f},
        {{'Q'}, 0.0501f, 0.05f},
        {{}, nan, 0.05f},
        {{VK_SHIFT, 'E'}, 0.5f, 2.0f},
        {{VK_SHIFT, 'Q'}, 0.5f, 0.05f},
    };
    for (const auto& z : zooms) {
        Keys({});
        ASSERT_TRUE(Frame());
        editor.zoom = z.from;
        Keys(z.keys);
        ASSERT_TRUE(Frame());
        EXPECT_FLOAT_EQ(editor.zoom, z.want) << z.from;
        EXPECT_FLOAT_EQ(editor.cameraHeight, 20.0f / z.want);
    }
    // Held E stops at 2.
    Keys({'E'});
    Frames(80);
    EXPECT_EQ(editor.zoom, 2.0f);
    Keys({});

    editor.zoom = 0.5f;
    editor.viewToggle.on = true;
    Frames(2);
    const float ratio = std::tan(45.0f * kPiF / 360.0f) / std::tan(1.5f * kPiF / 180.0f);
    EXPECT_NEAR(editor.cameraHeight, 20.0f * ratio / 0.5f, 1e-3f);
    const Vec3 eye = World().Camera().eye.Evaluate();
    EXPECT_EQ(eye.y, editor.cameraY) << "the narrow view stands straight above";
}

// A middle-button drag keeps the grabbed ground point (20 high on the fresh
// level) under the cursor in the tilted view.
TEST_F(LevelEditorTest, AMiddleDragKeepsTheGrabbedGroundPointUnderTheCursor) {
    CLevelEditor& editor = Open();
    editor.cameraX = 40.0f;
    editor.cameraY = 40.0f;
    PointAt(400, 300);
    Frames(3); // the camera's look follows its keys a frame late
    const float ground = 20.0f;
    const Vec2 grabbed = World().ScreenToWorldRay(400, 300, ground);

    g_Mouse.middle = 1;
    ASSERT_TRUE(Frame());
    g_Mouse.x = 300;
    g_Mouse.y = 220;
    ASSERT_TRUE(Frame());
    g_Mouse.x = 250;
    g_Mouse.y = 200;
    ASSERT_TRUE(Frame());
    g_Mouse.middle = 0;
    Frames(2);
    EXPECT_NE(editor.cameraX, 40.0f);
    const Vec2 under = World().ScreenToWorldRay(250, 200, ground);
    EXPECT_NEAR(under.x, grabbed.x, 0.05f);
    EXPECT_NEAR(under.y, grabbed.y, 0.05f);
}

// SetNarrowView: the 3-degree text runs once when the view turns narrow,
// the cam_fov text (default stream format) once when it turns back; no
// change runs nothing, but every call sets the free and absolute modes.
TEST_F(LevelEditorTest, TheNarrowViewSetsTheFieldOfViewOncePerChange) {
    CLevelEditor& editor = Open();
    CCameraController& camera = World().Camera();
    auto mark = [&camera] {
        camera.fieldOfView.Clear();
        camera.fieldOfView.AddKey(7.0f, 0.0f);
    };
    *static_cast<float*>(GetGlobalVar("cam_fov", GVT_FLOAT)) = 33.3333333f;

    mark();
    editor.SetNarrowView(false);
    EXPECT_EQ(camera.fieldOfView.Evaluate(), 7.0f) << "no change, no text";
    editor.SetNarrowView(true);
    EXPECT_TRUE(editor.narrowView);
    EXPECT_EQ(camera.fieldOfView.Evaluate(), 3.0f);
    mark();
    camera.positionMode = CCameraController::kPositionFollow;
    camera.lookMode = CCameraController::kLookFollow;
    camera.arrived = 1;
    editor.SetNarrowView(true);
    EXPECT_EQ(camera.fieldOfView.Evaluate(), 7.0f);
    EXPECT_EQ(camera.positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(camera.lookMode, CCameraController::kLookAbsolute);
    EXPECT_EQ(camera.arrived, 0);
    editor.SetNarrowView(false);
    EXPECT_FALSE(editor.narrowView);
    EXPECT_EQ(camera.fieldOfView.Evaluate(), 33.3333f) << "six significant digits";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// A quit waits for every dialog; then the mode requests its pop, which
// deletes a mode some other code left pending, and the empty stack ends
// the program.
TEST_F(LevelEditorTest, AQuitWaitsForThePendingDialogs) {
    CLevelEditor& editor = Open();
    editor.quitRequested = true;
    editor.pendingDialogs = CLevelEditor::kObstaclePropertiesBit;
    Frames(3);
    EXPECT_EQ(app.Top(), mode);

    editor.pendingDialogs = 0;
    bool gone = false;
    app.RequestPush(new WatchedMode(&gone));
    ASSERT_TRUE(app.Update(kStep));
    EXPECT_TRUE(gone);
    EXPECT_EQ(app.Count(), 0);
    EXPECT_TRUE(QuitRequested());
}

// Test play: a countdown of 2 pushes one playing mode on the editor's own
// session object and leaves 1; 1 or 0 push nothing. After the playing mode
// is popped, the editor's next update clears the countdown and puts the
// camera back under its own control with the view toggle's view.
TEST_F(LevelEditorTest, TheTestCountdownPushesExactlyOnePlayingMode) {
    CLevelEditor& editor = Open();
    ASSERT_TRUE(World().AddSpawnPoint(20.0f, 20.0f));
    for (int countdown : {0, 1}) {
        editor.testCountdown = countdown;
        ASSERT_TRUE(app.Update(kStep));
        EXPECT_EQ(app.Count(), 1) << countdown;
        EXPECT_EQ(editor.testCountdown, countdown);
    }

    editor.viewToggle.on = true;
    editor.testCountdown = 2;
    ASSERT_TRUE(app.Update(kStep));
    EXPECT_EQ(editor.testCountdown, 1);
    ASSERT_EQ(app.Count(), 2);
    auto* playing = dynamic_cast<CPlayingGameMode*>(app.Top());
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->Player(), nullptr) << "a new game makes its player";
    EXPECT_TRUE(World().Playing());
    Frames(5);
    EXPECT_EQ(app.Count(), 2);
    EXPECT_EQ(editor.testCountdown, 1) << "the editor stands still under the game";

    app.RequestPop();
    ASSERT_TRUE(app.Update(kStep));
    ASSERT_EQ(app.Top(), mode);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(app.Count(), 1);
    EXPECT_EQ(editor.testCountdown, 0);
    EXPECT_TRUE(editor.narrowView) << "the toggle's view applied again";
    EXPECT_EQ(World().Camera().positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(World().Camera().lookMode, CCameraController::kLookAbsolute);
    EXPECT_EQ(World().Camera().fieldOfView.Evaluate(), 3.0f);
}

// The network toggles: with client test on, test play joins a session on
// 127.0.0.1 and plays it as a joined game (no player of its own, the
// level's own characters gone); a session that ends before the game began
// says the join failed, ends the game unsaved, and the editor takes its
// world back. With server test on as well, test play hosts on the port
// KEST_SESSION_PORT names, sharing the world first, and the session closes
// when test play ends.
TEST_F(LevelEditorTest, TheNetworkTogglesJoinOrHostASessionForTestPlay) {
    const struct Restore {
        AutomationSettings settings = Automation();
        ~Restore() { SetAutomation(settings); }
    } restore;
    AutomationSettings settings = restore.settings;
    settings.sessionPort = FreeUdpPort();
    ASSERT_GT(settings.sessionPort, 0);
    SetAutomation(settings);
    CLevelEditor& editor = Open();
    ASSERT_TRUE(World().AddSpawnPoint(20.0f, 20.0f));
    // A character of the level, with what its frames read.
    auto* npc = dynamic_cast<CCharacter*>(World().MakeCharacter(0));
    ASSERT_NE(npc, nullptr);
    npc->Attributes().Insert("health").base = 10.0;
    npc->Attributes().Insert("attract").base = 1.0;
    CWorldUniverse& universe = mode->universe;

    editor.clientTestToggle.on = true;
    editor.testButton.clicked = true;
    ASSERT_TRUE(Frame());
    auto* joined = dynamic_cast<CPlayingGameMode*>(app.Top());
    ASSERT_NE(joined, nullptr);
    EXPECT_TRUE(joined->Joined());
    EXPECT_EQ(joined->GameName(), CPlayingGameMode::kJoinedEditorGameName);
    EXPECT_TRUE(universe.HasClientObject() && universe.IsActive());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(joined->Player(), nullptr);
    EXPECT_TRUE(World().Characters().empty()) << "the host shares the characters";

    universe.Close(); // as a join that finds no host ends
    Frames(3);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CDPlayUniverse Error");
    EXPECT_EQ(MessageBoxJournal()[0].text, CPlayingGameMode::kJoinFailedText);
    EXPECT_EQ(app.Top(), mode);
    EXPECT_EQ(editor.testCountdown, 0);
    EXPECT_EQ(World().Characters().size(), 1u) << "the editor's world back";
    EXPECT_FALSE(std::filesystem::exists(m_saves.Path() + CPlayingGameMode::kJoinedEditorGameName + "/lump.sav"));

    editor.serverTestToggle.on = true;
    editor.testButton.clicked = true;
    ASSERT_TRUE(Frame());
    auto* hosting = dynamic_cast<CPlayingGameMode*>(app.Top());
    ASSERT_NE(hosting, nullptr);
    EXPECT_FALSE(hosting->Joined());
    EXPECT_EQ(hosting->GameName(), CLevelEditorMode::kTestGameName);
    EXPECT_TRUE(universe.HasServerObject() && universe.IsActive());
    EXPECT_EQ(universe.BoundAddress().port, settings.sessionPort);
    EXPECT_EQ(World().CViewable::ViewIndex(), 0);
    app.RequestPop();
    ASSERT_TRUE(app.Update(kStep));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(universe.IsActive());
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

// Missing or mistyped settings are reported once each, however many frames
// and view changes read them: the camera then keeps its field of view and
// looks without tilt, and mouse_x and mouse_y are left alone.
TEST_F(LevelEditorTest, MissingSettingsAreReportedOnce) {
    GlobalVars().Remove("gfx_terrain_detail");
    CLevelEditor& editor = Open();
    EXPECT_EQ(Messages("gfx_terrain_detail"), 1);
    GlobalVars().Remove("mouse_x");
    GlobalVars().Remove("cam_tilt");
    GlobalVars().Remove("cam_fov");
    GlobalVars().Remove("mouse_y");
    AddGlobalVar("mouse_y", GVT_FLOAT, false); // mistyped

    editor.cameraY = 30.0f;
    for (int i = 0; i < 3; ++i) {
        editor.viewToggle.on = true;
        Frames(2);
        editor.viewToggle.on = false;
        Frames(2);
    }
    EXPECT_EQ(World().Camera().fieldOfView.Evaluate(), 3.0f) << "kept";
    EXPECT_EQ(World().Camera().eye.Evaluate().y, 30.0f) << "no tilt";
    for (const char* name : {"mouse_x", "mouse_y", "cam_tilt", "cam_fov"}) EXPECT_EQ(Messages(name), 1) << name;
    EXPECT_EQ(Messages("gfx_terrain_detail"), 1);
}
