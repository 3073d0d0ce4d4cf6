#include "editor/level_editor_mode.h"

#include "audio/sound_manager.h"
#include "modes/level_editor_maker.h"
#include "modes/playing_game_mode.h"
#include "shell/mode_stack.h"

#include <new>

CLevelEditorMode::CLevelEditorMode(CApplication* application)
    : universe(GetApplicationAudio()), editor(&universe) {
    owner = application;
}

bool CLevelEditorMode::Enter() {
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
    if (editor.testCountdown > 1) {
        --editor.testCountdown;
        CGameMode* playing = new (std::nothrow) CPlayingGameMode(&universe, kTestGameName, true);
        if (playing && stack) stack->RequestPush(playing);
        else delete playing;
    }
    return true;
}

// The main menu's "Mirel" makes the editor through this.
static const struct LevelEditorMakerRegistration {
    LevelEditorMakerRegistration() {
        RegisterLevelEditorMaker([](CApplication* application) -> CGameMode* {
            return new (std::nothrow) CLevelEditorMode(application);
        });
    }
} s_levelEditorMaker;
