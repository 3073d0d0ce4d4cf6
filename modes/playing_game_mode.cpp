#include "modes/playing_game_mode.h"

#include "characters/character.h"
#include "modes/character_screen_mode.h"
#include "net/game/world_universe.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "shell/file_handler.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"
#include "world/game_folders.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::string StringVar(const char* name) {
    const std::string* value = GetGlobalVarString(name);
    return value ? *value : std::string();
}

CCharacter* LivingPlayer(const CKestWorld& world) {
    return dynamic_cast<CCharacter*>(world.FindCharacter(CPlayingGameMode::kPlayerName));
}

} // namespace

std::string PlayingSavesRoot() { return StringVar("curr_directory") + StringVar("path_save"); }

CPlayingGameMode::CPlayingGameMode(CWorldUniverse* universe, std::string gameName, bool newGame, bool joined)
    : m_universe(universe), m_gameName(std::move(gameName)), m_newGame(newGame || joined), m_joined(joined) {}

CPlayingGameMode::~CPlayingGameMode() {
    if (m_listed) std::erase(PlayingModeList(), static_cast<CPlayingModeLink*>(this));
}

CKestWorld* CPlayingGameMode::World() const { return m_universe ? &m_universe->GetWorld() : nullptr; }

bool CPlayingGameMode::BuildSaveFolder() {
    const std::string root = PlayingSavesRoot();
    std::string folder;
    // A new game empties its folder: only a folder strictly inside the saves
    // root, through no link and holding none of the game's data, will do.
    const bool ok = ResolvePath(root, m_gameName, folder) &&
                    (!m_newGame || PlatformFolderSafeToEmpty(root, folder, GameDataFolders()));
    if (!ok) {
        ShowMessageBox(kBadNameText + m_gameName, kQuitCaption, MB_OK);
        return false;
    }
    if (folder.back() != '/') folder += '/';
    m_saveFolder = folder;
    return true;
}

bool CPlayingGameMode::StartNewGame() {
    CKestWorld& world = *World();
    // A folder that cannot be made shows when the game is saved.
    CFileHandler::CreateDirectory(m_saveFolder, true);
    QueueGlobalScriptLoad(kMainScript);
    m_player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    if (!m_player) return false;
    // A file that fails has shown its box; the game goes on with what it set.
    m_player->LoadNpcFile(kPlayerFile);
    m_player->cName = m_gameName;

    CCameraController& camera = world.camera;
    camera.Reset();
    camera.positionMode = CCameraController::kPositionFollow;
    camera.lookMode = CCameraController::kLookFollow;
    camera.absoluteLook.Clear();
    camera.SetFollowName(kPlayerName);
    camera.SnapToCharacter();
    if (!world.onLoadScript.empty()) QueueGlobalScriptLoad(world.onLoadScript);
    return true;
}

bool CPlayingGameMode::ResumeGame() {
    CKestWorld& world = *World();
    if (!world.ReadSaveGame(m_saveFolder)) return false;
    m_player = LivingPlayer(world);
    if (!m_player) return false;
    m_player->cName = m_gameName;
    return true;
}

bool CPlayingGameMode::FollowSession() {
    if (!m_universe->IsActive()) {
        m_player = nullptr;
        PlatformShowCursorNested(true);
        CDPlayUniverse::ShowError(m_begun ? kSessionEndedText : kJoinFailedText, m_universe->TerminationCode());
        PlatformShowCursorNested(false);
        if (CModeStack* stack = ModeStackOf(owner)) stack->RequestPop();
        return false;
    }
    if (!m_begun && LivingPlayer(*World())) {
        m_begun = true;
        // A folder that cannot be made shows when the game is saved.
        CFileHandler::CreateDirectory(m_saveFolder, true);
    }
    return true;
}

void CPlayingGameMode::PlaceClock() const {
    CKestWorld& world = *World();
    CWorldClock& clock = world.clock;
    clock.x = (static_cast<float>(GetScreenWidth()) - clock.width) * 0.5f;
    clock.y = static_cast<float>(GetScreenHeight()) - clock.height;
    if (!world.widgets.Contains(&clock)) world.widgets.AddChild(&clock);
}

bool CPlayingGameMode::Enter() {
    if (!m_universe) return false;
    PlayingModeList().push_back(this);
    m_listed = true;
    if (!BuildSaveFolder()) return false;
    if (!m_joined && !(m_newGame ? StartNewGame() : ResumeGame())) return false;

    CKestWorld& world = *World();
    world.playing = true;
    world.ShowTerrain(true);
    world.ShowObstacles(true);
    world.showLightIcons = world.showSpawnPoints = world.showObstacleOutlines = false;
    world.terrain.SetSmallSplats(false);
    PlaceClock();

    m_hud.x = 0.0f;
    m_hud.y = static_cast<float>(GetScreenHeight()) - m_hud.height;
    if (m_player) m_hud.ReadStats(*m_player);
    m_hud.visible = true;
    if (!widgetRoot.Contains(&m_hud)) widgetRoot.AddChild(&m_hud);

    PlatformShowCursorNested(false);
    m_cursorHidden = true;
    UpdateScriptRuntime(kFirstScriptStep);
    m_entered = true;
    return true;
}

bool CPlayingGameMode::Leave() {
    if (CKestWorld* world = World()) {
        if (m_entered && !m_loadFailed && (!m_joined || m_begun)) world->WriteSaveGame(m_saveFolder, "");
        world->playing = false;
        world->indicators.Clear();
        world->screenEffects.Clear();
        if (world->widgets.Contains(&world->clock)) world->widgets.RemoveChild(&world->clock);
    }
    if (m_listed) LeavePlayingModeList(this);
    m_listed = false;
    ResetScriptRuntime();
    if (widgetRoot.Contains(&m_hud)) widgetRoot.RemoveChild(&m_hud);
    if (m_cursorHidden) PlatformShowCursorNested(true);
    m_cursorHidden = false;
    m_entered = false;
    return true;
}

bool CPlayingGameMode::Draw() {
    CKestWorld* world = World();
    if (!world) return true;
    const CTerrain& terrain = world->terrain;
    world->camera.boundsMin = Vec2{0.0f, 0.0f};
    world->camera.boundsMax = Vec2{static_cast<float>(terrain.Width()) * terrain.CellSizeX() - 2.0f,
                                   static_cast<float>(terrain.Height()) * terrain.CellSizeY() - 2.0f};
    world->Draw();
    return true;
}

bool CPlayingGameMode::Update(float dt) {
    CKestWorld* world = World();
    if (!world) return true;
    if (m_pendingLoad) {
        m_pendingLoad = false;
        // The readers have shown their boxes. The world is as far as the
        // read came: the game ends here, and the save on disk stays.
        if (!world->ReadSaveGame(m_saveFolder)) {
            m_loadFailed = true;
            m_player = nullptr;
            if (CModeStack* stack = ModeStackOf(owner)) stack->RequestPop();
            return true;
        }
    }
    UpdateScriptRuntime(dt);
    PlaceClock();
    m_universe->Update(dt);
    if (m_joined && !FollowSession()) return true;
    m_player = LivingPlayer(*world);
    if (m_player) m_hud.ReadStats(*m_player);

    if (m_player && g_Keyboard.Pressed(kCharacterScreenKey)) {
        if (CModeStack* stack = ModeStackOf(owner)) stack->RequestPush(new CCharacterScreenMode(m_player));
    }
    if (g_Keyboard.Pressed(kEscapeKey)) {
        PlatformShowCursorNested(true);
        if (ShowMessageBox(kQuitText, kQuitCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (CModeStack* stack = ModeStackOf(owner)) stack->RequestPop();
        }
        PlatformShowCursorNested(false);
    }
    return true;
}
