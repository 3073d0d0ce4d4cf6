#include "world/kest_world.h"

#include "script/global_var.h"

namespace {

// The distance from the eye at which highlight textures are made; the camera
// controller keeps it once it exists, starting at this value.
constexpr float kHighlightDistance = 20.0f;

} // namespace

void CKestWorld::Update(float dt) {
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
    sceneRenderer.Update(dt);
}

void CKestWorld::Draw() {
    camera.Apply();
    sceneRenderer.viewMatrix = camera.ViewMatrix();
    sceneRenderer.inverseViewMatrix = sceneRenderer.viewMatrix;
    InvertMatrix4(sceneRenderer.inverseViewMatrix);
    sceneRenderer.highlightDistance = kHighlightDistance;
    sceneRenderer.Draw();
}
