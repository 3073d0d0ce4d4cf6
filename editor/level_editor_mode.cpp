/*
 * Turns what the editor asks for in its fields into mode stack requests. Enter and Leave hook the
 * editor into the widget root and out again; Update makes a pop of a quit request and a pushed
 * playing mode of a test countdown. The session is opened before the playing mode is built,
 * because whether it was joined decides the mode's name and role.
 */
#include "editor/level_editor_mode.h"

#include "audio/sound_manager.h"
#include "modes/front_end_music.h"
#include "modes/level_editor_maker.h"
#include "modes/playing_game_mode.h"
#include "platform/automation.h"
#include "shell/mode_stack.h"

#include <new>

// The universe is declared before the editor, so it exists when the editor receives its address
// and outlives it.
CLevelEditorMode::CLevelEditorMode(CApplication* application)
    : universe(GetApplicationAudio()), editor(&universe) {
    owner = application;
}

bool CLevelEditorMode::Enter() {
    FadeOutFrontEndMusic();
    editor.Enter();
    widgetRoot.AddChild(&editor);
    return true;
}

bool CLevelEditorMode::Leave() {
    widgetRoot.RemoveChild(&editor);
    editor.Leave();
    return true;
}

bool CLevelEditorMode::Update(float) {
    CModeStack* stack = ModeStackOf(owner);
    if (editor.pendingDialogs == 0 && editor.quitRequested && stack) stack->RequestPop();
    // A countdown of 2 drops to 1 here, so the next update skips this branch.
    if (editor.testCountdown > 1) {
        --editor.testCountdown;
        // A session that did not open has shown its box; the editor's next
        // update takes the world back.
        if (!OpenTestSession()) return true;
        const bool joined = universe.HasClientObject();
        CPlayingGameMode* playing = new (std::nothrow) CPlayingGameMode(
            &universe, joined ? CPlayingGameMode::kJoinedEditorGameName : kTestGameName, true, joined);
        if (playing) playing->MakeTestPlay(); // the level's own script, not the game's
        // A pushed mode belongs to the stack. Without a stack it is deleted here; deleting null
        // does nothing.
        if (playing && stack) stack->RequestPush(playing);
        else delete playing;
    }
    return true;
}

int CLevelEditorMode::TestSessionPort() {
    const int port = Automation().sessionPort;
    return port > 0 ? port : kTestSessionPort;
}

bool CLevelEditorMode::OpenTestSession() {
    const bool host = editor.serverTestToggle.on;
    if (!host && !editor.clientTestToggle.on) return true;
    universe.Close();
    universe.SetSessionFigure(CPlayingGameMode::kPlayerFile);
    CKestWorld& world = universe.GetWorld();
    return host ? universe.HostWorld(kTestSessionAddress, TestSessionPort(), world.LevelName())
                : universe.JoinWorld(kTestSessionAddress, TestSessionPort());
}

// The main menu's "Mirel" makes the editor through this.
static const struct LevelEditorMakerRegistration {
    LevelEditorMakerRegistration() {
        RegisterLevelEditorMaker([](CApplication* application) -> CGameMode* {
            return new (std::nothrow) CLevelEditorMode(application);
        });
    }
} s_levelEditorMaker;
