// The world's per-frame update: the requests left since the last frame (a
// level change, a dialogue's end and start), the steps a dialogue holds
// still, and what runs every frame (the player's brush, the camera, the
// graphics switches, the widgets).

#include "world/kest_world.h"

#include "core/frame_timer.h"
#include "platform/paths.h"
#include "script/game_folders.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "shell/file_handler.h"
#include "shell/mouse.h"

#include <sstream>

namespace {

const char* const kPlayerName = "player";

// Writes milliseconds into a timing variable the program made at start-up;
// without it (a test, a tool) the reading goes nowhere.
void StoreTiming(const char* name, double ms) {
    GlobalVarTable& table = GlobalVars();
    if (table.GetType(name) != GVT_FLOAT) return;
    if (auto* v = static_cast<float*>(table.GetGlobalVar(name, GVT_FLOAT))) *v = static_cast<float>(ms);
}

} // namespace

bool CKestWorld::EmptySaveFolder() {
    // The folder comes from a game's name: only a folder inside the saves
    // root, holding no data of the game, is ever emptied.
    const std::string* root = GlobalVars().GetType("path_save") == GVT_STRING ? GetGlobalVarString("path_save")
                                                                                : nullptr;
    if (!root || !PlatformFolderSafeToEmpty(*root, saveFolder, GameDataFolders())) return false;
    return CFileHandler::CreateDirectory(saveFolder, true);
}

void CKestWorld::ChangeLevel() {
    if (wipe) {
        EmptySaveFolder();
        indicators.Clear();
        ResetScriptRuntime();
        QueueGlobalScriptLoad("main");
    }
    // The player's record is carried over in memory; one that cannot be
    // written is left behind.
    CWorldCharacter* player = FindCharacter(kPlayerName);
    std::stringstream carried;
    const bool written = player && player->Save(carried);
    if (!saveFolder.empty() && !wipe && written && player->HealthValue() - player->HurtTotal() > 0.0)
        WriteSaveGame(saveFolder, pendingLevel);
    ReadLevel(pendingLevel, saveFolder);
    pendingLevel.clear();
    ApplyTimeOfDay(clock.time);
    // A read that failed left the old level with its player: no second one.
    if (written && !FindCharacter(kPlayerName)) {
        if (CWorldCharacter* back = MakeCharacter(0)) back->Load(carried);
    }
    saveFolder.clear();
}

void CKestWorld::Update(float dt) {
    if (!pendingLevel.empty()) ChangeLevel();
    // A finished dialogue ends before the pending event starts, so a
    // dialogue that has just started holds the world already in this frame.
    if (dialogue.Event().Finished() && widgets.Contains(&dialogue)) EndEvent();
    if (!pendingEvent.empty()) {
        const std::string request = pendingEvent; // the event's scripts may request again
        StartEvent(request, pendingEventFromFile);
        pendingEvent.clear();
    }
    if (DialogueHolds()) SetScriptTimeScale(0.0f);
    else StepWorld(dt);

    // These go on during dialogues: the brush's fades, the camera, the
    // widgets (the dialogue window among them).
    if (CWorldCharacter* player = FindCharacter(kPlayerName)) player->UpdateBrush(dt, *this);
    m_camera.Update(dt);
    UpdateGraphicsSwitches();
    widgets.DispatchMouse(g_Mouse, 0.0f, 0.0f);
    widgets.Update(dt);
}

void CKestWorld::StepWorld(float dt) {
    double t0 = g_FrameTimer.GetMilliseconds();
    m_terrain.Update(dt);
    StoreTiming("maps_time", g_FrameTimer.GetMilliseconds() - t0);
    collisionWorld.Update(dt);
    t0 = g_FrameTimer.GetMilliseconds();
    particleSystem.Update(dt);
    StoreTiming("part_time", g_FrameTimer.GetMilliseconds() - t0);
    t0 = g_FrameTimer.GetMilliseconds();
    lightSprites.Update(dt);
    StoreTiming("light_time", g_FrameTimer.GetMilliseconds() - t0);

    // An entity that dies in its update goes at once; the one moved into its
    // place is updated next, and entities made meanwhile join the pass.
    t0 = g_FrameTimer.GetMilliseconds();
    for (std::size_t i = 0; i < m_entities.size();) {
        CWorldEntity* entity = m_entities[i];
        entity->Update(dt);
        if (entity->dead) delete entity;
        else ++i;
    }
    StoreTiming("world_time", g_FrameTimer.GetMilliseconds() - t0);

    if (playing) ApplyTimeOfDay(clock.time);
    strokeRenderer.Update(dt);
    indicators.Update(dt);
    floatingTexts.Update(dt);
    screenEffects.Update(dt);
    sceneRenderer.Update(dt);
    SetScriptTimeScale(1.0f);
}

void CKestWorld::UpdateGraphicsSwitches() {
    const struct {
        const char* name;
        bool* on;
    } switches[] = {{"gfx_outlines", &sceneRenderer.outlinesEnabled},
                    {"gfx_shadows", &sceneRenderer.shadowsEnabled},
                    {"gfx_highlights", &sceneRenderer.highlightsEnabled}};
    GlobalVarTable& table = GlobalVars();
    for (int i = 0; i < 3; ++i) {
        if (table.GetType(switches[i].name) != GVT_INT) {
            // The table's own box names the variable, once.
            if (!m_switchReported[i]) table.GetGlobalVar(switches[i].name, GVT_INT);
            m_switchReported[i] = true;
            continue;
        }
        const int* value = static_cast<const int*>(table.GetGlobalVar(switches[i].name, GVT_INT));
        if (value) *switches[i].on = *value != 0;
    }
}
