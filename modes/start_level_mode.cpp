/*
 * Entering prepares the game's world and only then asks the mode stack for the playing mode, which
 * runs on this object's session; when updates reach this mode again, it takes itself off the
 * stack.
 */
#include "modes/start_level_mode.h"

#include "audio/sound_manager.h"
#include "modes/front_end_music.h"
#include "modes/playing_game_mode.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "shell/mode_stack.h"
#include "world/level_descriptions.h"

#include <new>
#include <utility>

CStartLevelMode::CStartLevelMode(CApplication* application, std::string gameName, bool newGame)
    : m_gameName(std::move(gameName)), m_newGame(newGame), m_universe(GetApplicationAudio()) {
    // Set in the body because owner is inherited, and an initializer list can name only this
    // class's own members.
    owner = application;
}

bool CStartLevelMode::Enter() {
    FadeOutFrontEndMusic(); // the game's own music is its scripts' to start
    CKestWorld& world = m_universe.GetWorld();
    world.LoadRequiredDescriptions(GetResourceCatalogue());
    if (m_newGame) {
        const std::string* level = GetGlobalVarString("sp_start_level");
        if (!level) return false; // after the table's box
        if (!world.ReadLevel(*level, "")) {
            ShowMessageBox(kFailText + *level, kFailCaption, MB_OK);
            return false;
        }
    }
    // A missing option has shown the table's box: no paint tiles.
    const int* detail = static_cast<const int*>(GetGlobalVar("gfx_terrain_detail", GVT_INT));
    // The same count goes in for both dimensions: a detail of 2 gives 2 * 255 = 510, and 0 gives
    // none.
    const int paint = (detail ? *detail : 0) * 255;
    world.SetPaintTiles(paint, paint, kTileSize);
    // Both failing returns come earlier, so a failed start leaves the previous action world in
    // place.
    g_ActionWorld = &world;
    if (CModeStack* stack = ModeStackOf(owner))
        stack->RequestPush(new (std::nothrow) CPlayingGameMode(&m_universe, m_gameName, m_newGame));
    return true;
}

bool CStartLevelMode::Leave() {
    FreeLevelDescriptions();
    return true;
}

bool CStartLevelMode::Update(float) {
    CModeStack* stack = ModeStackOf(owner);
    if (stack && stack->Count() > 0) stack->RequestPop();
    return true;
}
