// The world's per-frame update.

#include "world/kest_world.h"

#include "script/global_var.h"
#include "script/script_runtime.h"
#include "shell/mouse.h"

void CKestWorld::Update(float dt) {
    // Requests left since the last frame: a finished dialogue ends before the
    // pending event starts, so a dialogue that has just started holds the
    // world already in this frame.
    if (dialogue.Event().Finished() && widgets.Contains(&dialogue)) EndEvent();
    if (!pendingEvent.empty()) {
        const std::string request = pendingEvent; // the event's scripts may request again
        StartEvent(request, pendingEventFromFile);
        pendingEvent.clear();
    }
    if (DialogueHolds()) SetScriptTimeScale(0.0f);
    else StepWorld(dt);

    camera.Update(dt); // the camera moves during dialogues too
    UpdateGraphicsSwitches();
    // The world's 2D widgets (the clock among them, once a mode places it;
    // the dialogue window while a dialogue shows).
    widgets.DispatchMouse(g_Mouse, 0.0f, 0.0f);
    widgets.Update(dt);
}

void CKestWorld::StepWorld(float dt) {
    terrain.Update(dt);
    collisionWorld.Update(dt);
    particleSystem.Update(dt);
    lightSprites.Update(dt);
    // An entity that dies in its update goes at once; the one moved into its
    // place is updated next, and entities made meanwhile join the pass.
    for (std::size_t i = 0; i < m_entities.size();) {
        CWorldEntity* entity = m_entities[i];
        entity->Update(dt);
        if (entity->dead) delete entity;
        else ++i;
    }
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
