#include "modes/playing_game_mode.h"

#include "characters/character.h"
#include "net/game/world_universe.h"
#include "script/script_runtime.h"
#include "shell/keyboard.h"
#include "shell/screen.h"

#include <cmath>
#include <utility>

CPlayingGameMode::CPlayingGameMode(CWorldUniverse* universe, std::string gameName, bool newGame)
    : m_universe(universe), m_gameName(std::move(gameName)), m_newGame(newGame) {}

CPlayingGameMode::~CPlayingGameMode() { characterPanels.Close(); }

bool CPlayingGameMode::Enter() {
    if (!m_universe) return false;
    CKestWorld& world = m_universe->GetWorld();
    if (m_newGame) {
        m_player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        // A file that fails has shown its box; the game goes on with what it set.
        if (m_player) {
            m_player->LoadNpcFile(kPlayerFile);
            m_player->cName = m_gameName;
        }
    }
    CCameraController& camera = world.camera;
    camera.Reset();
    camera.positionMode = CCameraController::kPositionFollow;
    camera.lookMode = CCameraController::kLookFollow;
    camera.absoluteLook.Clear();
    camera.SnapToCharacter();
    world.playing = true;
    world.showSpawnPoints = world.showLightIcons = false; // the editor's marks

    CWorldClock& clock = world.clock;
    clock.x = std::floor((static_cast<float>(GetScreenWidth()) - clock.width) * 0.5f);
    clock.y = static_cast<float>(GetScreenHeight()) - clock.height - kClockAboveBottom;
    if (!world.widgets.Contains(&clock)) world.widgets.AddChild(&clock);
    QueueGlobalScriptLoad(kMainScript);
    return true;
}

bool CPlayingGameMode::Leave() {
    characterPanels.Close();
    if (!m_universe) return true;
    CKestWorld& world = m_universe->GetWorld();
    world.playing = false;
    if (world.widgets.Contains(&world.clock)) world.widgets.RemoveChild(&world.clock);
    return true;
}

bool CPlayingGameMode::Draw() {
    if (!m_universe) return true;
    CKestWorld& world = m_universe->GetWorld();
    const CTerrain& terrain = world.terrain;
    world.camera.boundsMin = Vec2{0.0f, 0.0f};
    world.camera.boundsMax = Vec2{static_cast<float>(terrain.Width()) * terrain.CellSizeX() - 2.0f,
                                  static_cast<float>(terrain.Height()) * terrain.CellSizeY() - 2.0f};
    world.Draw();
    return true;
}

bool CPlayingGameMode::Update(float dt) {
    if (g_Keyboard.Pressed(CIntroCharacterPanels::kToggleKey)) characterPanels.Toggle(widgetRoot, m_player);
    if (characterPanels.IsOpen()) return true;
    UpdateScriptRuntime(dt);
    if (m_universe) m_universe->Update(dt);
    return true;
}
