// The world's per-frame update: the requests left since the last frame (a
// level change, a dialogue's end and start), the steps a dialogue holds
// still, and what runs every frame (the player's brush, the camera, the
// graphics switches, the widgets).

#include "world/kest_world.h"

#include "core/frame_timer.h"
#include "physics/object_ref.h"
#include "platform/paths.h"
#include "script/game_folders.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "shell/mouse.h"
#include "world/internal/world_parts.h"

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

bool CKestWorld::SaveFolderMayBeEmptied(const std::string& folder) {
    // The folder comes from a game's name: only a folder inside the saves
    // root, holding no data of the game, is ever emptied.
    const std::string* root = GlobalVars().GetType("path_save") == GVT_STRING ? GetGlobalVarString("path_save")
                                                                                : nullptr;
    return root && PlatformFolderSafeToEmpty(*root, folder, GameDataFolders());
}

void CKestWorld::ChangeLevel() {
    if (m_wipe) {
        // A game begun anew: its save replaces the old one's when it is first
        // made, and what the old one's scripts put over the view
        // (indicators, floating texts, screen effects) goes with them.
        BeginNewGameIn(m_saveFolder);
        m_indicators->Clear();
        m_floatingTexts->Clear();
        m_screenEffects->Clear();
        ResetScriptRuntime();
        QueueGlobalScriptLoad("main");
    }
    // The player's record is carried over in memory; one that cannot be
    // written is left behind.
    CWorldCharacter* player = FindCharacter(kPlayerName);
    std::stringstream carried;
    const bool written = player && player->Save(carried);
    if (!m_saveFolder.empty() && !m_wipe && written && player->HealthValue() - player->HurtTotal() > 0.0) {
        std::string fault;
        if (!WriteSaveGame(m_saveFolder, m_pendingLevel, &fault)) ReportSaveFailure(m_saveFolder, fault);
    }
    ReadLevel(m_pendingLevel, m_saveFolder);
    m_pendingLevel.clear();
    ApplyTimeOfDay(m_clock->time);
    // A read that failed left the old level with its player: no second one.
    // The links the player's record names lead into the level it left, so
    // they must not meet links the new level left waiting (ids of separate
    // files may coincide).
    if (written && !FindCharacter(kPlayerName)) {
        CObjectIdScope alone;
        if (CWorldCharacter* back = MakeCharacter(0)) back->Load(carried);
    }
    m_saveFolder.clear();
}

void CKestWorld::Update(float dt) {
    if (!m_pendingLevel.empty()) ChangeLevel();
    // Where the paint flush draws, once the ground has drawn its tiles.
    if (m_paintWarmUpPending && m_terrain->WarmUpPaint()) m_paintWarmUpPending = false;
    // A finished dialogue ends before the pending event starts, so a
    // dialogue that has just started holds the world already in this frame.
    if (m_dialogue->Event().Finished() && m_widgets->Contains(m_dialogue.get())) EndEvent();
    if (!m_pendingEvent.empty()) {
        const std::string request = m_pendingEvent; // the event's scripts may request again
        StartEvent(request, m_pendingEventFromFile);
        m_pendingEvent.clear();
    }
    if (DialogueHolds()) SetScriptTimeScale(0.0f);
    else StepWorld(dt);

    // These go on during dialogues: the brush's fades, the camera, the
    // widgets (the dialogue window among them).
    if (CWorldCharacter* player = FindCharacter(kPlayerName)) player->UpdateBrush(dt, *this);
    m_camera->Update(dt);
    UpdateGraphicsSwitches();
    m_widgets->DispatchMouse(g_Mouse, 0.0f, 0.0f);
    m_widgets->Update(dt);
}

void CKestWorld::StepWorld(float dt) {
    double t0 = g_FrameTimer.GetMilliseconds();
    m_terrain->Update(dt);
    StoreTiming("maps_time", g_FrameTimer.GetMilliseconds() - t0);
    m_collisionWorld->Update(dt);
    t0 = g_FrameTimer.GetMilliseconds();
    m_particleSystem->Update(dt);
    StoreTiming("part_time", g_FrameTimer.GetMilliseconds() - t0);
    t0 = g_FrameTimer.GetMilliseconds();
    m_lightSprites->Update(dt);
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

    if (m_playing) ApplyTimeOfDay(m_clock->time);
    m_strokeRenderer->Update(dt);
    m_indicators->Update(dt);
    m_floatingTexts->Update(dt);
    m_screenEffects->Update(dt);
    m_sceneRenderer->Update(dt);
    SetScriptTimeScale(1.0f);
}

void CKestWorld::UpdateGraphicsSwitches() {
    const struct {
        const char* name;
        bool* on;
    } switches[] = {{"gfx_outlines", &m_sceneRenderer->outlinesEnabled},
                    {"gfx_shadows", &m_sceneRenderer->shadowsEnabled},
                    {"gfx_highlights", &m_sceneRenderer->highlightsEnabled}};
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
