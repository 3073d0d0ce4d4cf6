#include "modes/playing_game_mode.h"

#include "characters/character.h"
#include "modes/character_screen_mode.h"
#include "net/game/world_universe.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "script/game_folders.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "script/script_work.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"
#include "terrain/terrain.h"
#include "world/indicators.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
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

// The fault with the boxes the read gathered on lines of their own after
// it; a read without fault keeps them, to be shown as ever.
std::string WithBoxes(std::string fault, MessageGathering& boxes) {
    if (fault.empty()) return fault;
    const std::string seen = boxes.TakeText();
    return seen.empty() ? fault : fault + "\n" + seen;
}

// What keeps a just-read player out of play, or nothing: its character file
// failed, or its model did not load (it would be drawn as the model's error
// text). The boxes of the read follow (WithBoxes).
std::string PlayerFault(const CCharacter& player, bool fileRead, MessageGathering& boxes) {
    std::string fault;
    if (!fileRead) {
        fault = "The player could not be read from " + StringVar("path_character") + player.Profile().npcName + ".npc.";
    } else if (!player.Model().desc) {
        fault = player.ModelName().empty()
                    ? "The player's character file " + StringVar("path_character") + player.Profile().npcName +
                          ".npc names no model."
                    : "The player's model " + StringVar("path_model") + player.ModelName() + ".dam did not load.";
    }
    return WithBoxes(fault, boxes);
}

} // namespace

std::string PlayingSavesRoot() { return StringVar("curr_directory") + StringVar("path_save"); }

CPlayingGameMode::CPlayingGameMode(CWorldUniverse* universe, std::string gameName, bool newGame, bool joined)
    : m_universe(universe), m_gameName(std::move(gameName)), m_newGame(newGame || joined), m_joined(joined) {}

CPlayingGameMode::~CPlayingGameMode() {
    if (m_listed) std::erase(PlayingModeList(), static_cast<CPlayingModeLink*>(this));
}

CKestWorld* CPlayingGameMode::World() const { return m_universe ? &m_universe->GetWorld() : nullptr; }

std::string SaveFolderBlockedText(const std::string& gameName) {
    std::string folder;
    if (!ResolvePath(PlayingSavesRoot(), gameName, folder)) return "";
    // The first part of the path that is there but is no folder.
    std::error_code ec;
    std::filesystem::path at;
    for (const std::filesystem::path& part : std::filesystem::path(NormalizeSlashes(folder))) {
        if (part.empty()) continue;
        at /= part;
        const std::filesystem::file_status status = std::filesystem::status(at, ec);
        if (ec || !std::filesystem::exists(status)) return "";
        if (!std::filesystem::is_directory(status))
            return "The game " + gameName + " cannot be saved: a file stands where its folder should be:\n  " +
                   at.string() + "\nMove or rename that file, or give the game another name.";
    }
    return "";
}

void CPlayingGameMode::BeginNewSave() const {
    // A copy of the game without its saves folder makes it here; a folder
    // that cannot be made shows when the game is saved. An earlier game's
    // save there stays until this game's first save replaces it.
    PlatformMakeFolders(m_saveFolder);
    World()->BeginNewGameIn(m_saveFolder);
}

void CPlayingGameMode::SaveOnLeaving(CKestWorld& world) {
    for (;;) {
        std::string fault;
        if (world.WriteSaveGame(m_saveFolder, "", &fault) || fault.empty()) return;
        // The player decides: leaving loses what was played since the last
        // save (or all of it, when there is none); No tries again (a disk
        // made free or writable meanwhile).
        PlatformShowCursorNested(true);
        const char* question = world.HasSaveIn(m_saveFolder) ? kLeaveUnsavedText : kLeaveNeverSavedText;
        const int answer = ShowMessageBox(SaveFailureText(m_saveFolder, fault) + "\n\n" + question,
                                          kSaveFailedCaption, MB_YESNO | MB_ICONWARNING);
        PlatformShowCursorNested(false);
        if (answer != IDNO) return;
    }
}

bool CPlayingGameMode::BuildSaveFolder() {
    const std::string root = PlayingSavesRoot();
    std::string folder;
    // A file where the folder should be is said as such, and the game ends
    // unplayed: there is nowhere to save it.
    if (const std::string blocked = SaveFolderBlockedText(m_gameName); !blocked.empty()) {
        EndUnplayed(blocked);
        return true;
    }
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
    if (!m_testPlay) QueueGlobalScriptLoad(kMainScript);
    m_player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    if (!m_player) return false;
    std::string fault;
    {
        MessageGathering boxes;
        const bool read = m_player->LoadNpcFile(kPlayerFile);
        fault = PlayerFault(*m_player, read, boxes);
    }
    if (!fault.empty()) {
        // Half a player never plays: it goes, no save is written (a saved
        // game of this name stays as it was) and the game ends at once.
        world.DeleteObject(m_player);
        m_player = nullptr;
        EndUnplayed(kNewGameFailedText + fault);
        return true;
    }
    BeginNewSave();
    m_player->Profile().cName = m_gameName;

    world.StartCameraOn(kPlayerName);
    if (!world.OnLoadScript().empty()) QueueGlobalScriptLoad(world.OnLoadScript());
    return true;
}

bool CPlayingGameMode::ResumeGame() {
    CKestWorld& world = *World();
    std::string fault;
    {
        MessageGathering boxes;
        const bool read = world.ReadSaveGame(m_saveFolder, &fault);
        m_player = read ? LivingPlayer(world) : nullptr;
        if (!read) fault = WithBoxes(fault, boxes);
        else if (!m_player) fault = WithBoxes(m_saveFolder + "lump.sav holds no living player.", boxes);
        else fault = PlayerFault(*m_player, true, boxes);
    }
    if (!fault.empty()) {
        // The game ends unplayed, one box saying why, and the screen the
        // game was chosen on shows again; the save on disk stays as it is.
        m_player = nullptr;
        EndUnplayed(kSaveFailedText + m_gameName + ".\n" + fault);
        return true;
    }
    m_player->Profile().cName = m_gameName;
    return true;
}

void CPlayingGameMode::EndUnplayed(const std::string& message) {
    m_loadFailed = true;
    PlatformShowCursorNested(true);
    ShowMessageBox(message, kGameErrorCaption, MB_OK | MB_ICONWARNING);
    PlatformShowCursorNested(false);
    if (CModeStack* stack = ModeStackOf(owner)) stack->RequestPop();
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
        BeginNewSave();
    }
    return true;
}

void CPlayingGameMode::SettleLook() const {
    World()->SettleLook();
}

void CPlayingGameMode::PlaceClock() const {
    // The clock is the HUD's too: it sinks out of sight as the panel slides
    // out (a script's cut scene hides both), and comes back with it.
    CKestWorld& world = *World();
    world.ShowClock(GetScreenWidth(), GetScreenHeight(), 1.0f - m_hud.Shown());
    // The markers pointing out of the view keep clear of what the HUD and
    // the clock draw over it.
    std::vector<ScreenBox> boxes;
    for (const CHudStats::Rect& r : m_hud.ScreenRects()) boxes.push_back({r.left, r.top, r.right, r.bottom});
    world.KeepMarkersClearOf(boxes);
}

void CPlayingGameMode::KeepHudOffTheDialogue() {
    ScreenBox box;
    if (World()->DialogueBox(box)) m_hud.KeepLinesOff({box.left, box.top, box.right, box.bottom});
    else m_hud.ClearLinesCover();
}

bool CPlayingGameMode::Enter() {
    if (!m_universe) return false;
    PlayingModeList().push_back(this);
    m_listed = true;
    if (!BuildSaveFolder()) return false;
    if (m_loadFailed) return true; // a file where its folder should be
    if (!m_joined && !(m_newGame ? StartNewGame() : ResumeGame())) return false;
    if (m_loadFailed) return true; // the pop is filed: the screen behind comes back

    CKestWorld& world = *World();
    world.SetPlaying(true);
    world.ShowTerrain(true);
    world.ShowObstacles(true);
    world.ShowLightIcons(false);
    world.ShowSpawnPoints(false);
    world.ShowObstacleOutlines(false);
    world.SetSmallSplats(false);
    PlaceClock();

    m_hud.x = 0.0f;
    m_hud.y = static_cast<float>(GetScreenHeight()) - m_hud.height;
    if (m_player) m_hud.ReadStats(*m_player);
    KeepHudOffTheDialogue();
    m_hud.visible = true;
    if (!widgetRoot.Contains(&m_hud)) widgetRoot.AddChild(&m_hud);

    PlatformShowCursorNested(false);
    m_cursorHidden = true;
    UpdateScriptRuntime(kFirstScriptStep);
    SettleLook();
    m_entered = true;
    return true;
}

bool CPlayingGameMode::Leave() {
    if (CKestWorld* world = World()) {
        // A game left while its hero dies or lies dead keeps the save it has:
        // a save without a living player would never load again.
        const CCharacter* hero = LivingPlayer(*world);
        const bool heroAlive = hero && hero->DeathState() == 0 && !hero->IsDead();
        if (m_entered && !m_loadFailed && (!m_joined || m_begun) && heroAlive) SaveOnLeaving(*world);
        world->LeavePlay();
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
    const CTerrain& terrain = world->Terrain();
    world->SetCameraBounds({0.0f, 0.0f}, {static_cast<float>(terrain.Width()) * terrain.CellSizeX() - 2.0f,
                                          static_cast<float>(terrain.Height()) * terrain.CellSizeY() - 2.0f});
    world->Draw();
    return true;
}

bool CPlayingGameMode::Update(float dt) {
    m_heapReserve.Take(kHeapReserveStep);
    CKestWorld* world = World();
    if (!world) return true;
    if (m_pendingLoad) {
        m_pendingLoad = false;
        // The world is as far as the read came: the game ends here, with
        // one box for the read, and the save on disk stays.
        std::string fault;
        {
            MessageGathering boxes;
            if (!world->ReadSaveGame(m_saveFolder, &fault)) fault = WithBoxes(fault, boxes);
            else fault.clear();
        }
        if (!fault.empty()) {
            m_player = nullptr;
            EndUnplayed(kSaveFailedText + m_gameName + ".\n" + fault);
            return true;
        }
        SettleLook();
    }
    {
        // The frame's scripts, the runtime's and the world's, share one
        // budget of work: none can freeze the game.
        const CScriptFrame scripts;
        UpdateScriptRuntime(dt);
        PlaceClock();
        m_universe->Update(dt);
    }
    if (m_joined && !FollowSession()) return true;
    m_player = LivingPlayer(*world);
    if (m_player) m_hud.ReadStats(*m_player);
    KeepHudOffTheDialogue();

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
