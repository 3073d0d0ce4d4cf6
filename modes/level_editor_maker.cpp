/*
 * Keeps one maker pointer, which registration replaces and a request for an editor calls.
 */
#include "modes/level_editor_maker.h"

namespace {

// Constant-initialised, so no later start-up step overwrites a static registrar's maker.
LevelEditorMaker g_levelEditorMaker = nullptr;

} // namespace

void RegisterLevelEditorMaker(LevelEditorMaker maker) { g_levelEditorMaker = maker; }

CGameMode* MakeLevelEditorMode(CApplication* application) {
    return g_levelEditorMaker ? g_levelEditorMaker(application) : nullptr;
}

