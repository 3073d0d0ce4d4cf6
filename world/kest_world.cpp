#include "world/kest_world.h"

#include "scene/view_volume.h"
#include "script/global_var.h"
#include "terrain/land_type.h"

namespace {

// The distance from the eye at which highlight textures are made; the camera
// controller keeps it once it exists, starting at this value.
constexpr float kHighlightDistance = 20.0f;

} // namespace

CKestWorld* ActionWorld = nullptr;

CKestWorld::CKestWorld() {
    collisionWorld.SetResolutionMode(2);
    ShowTerrain(true);
}

CKestWorld::~CKestWorld() {
    // No script or timer may reach a world that has gone.
    if (ActionWorld == this) ActionWorld = nullptr;
    // Each leaves its list in its destructor, so the lists shrink one by one.
    while (!m_entities.empty()) delete m_entities.front();
    while (!m_typeLists.empty()) {
        delete m_typeLists.begin()->second;
        m_typeLists.erase(m_typeLists.begin());
    }
}

void CKestWorld::NewLevel(int width, int height) {
    const CLandType* first = LandTypeList.empty() ? nullptr : LandTypeList.front().get();
    terrain.MakeFlat(width, height, 1.0f, 1.0f, first, 10000.0f);
    sceneRenderer.lightManager.SetAmbientOn(true);
}

void CKestWorld::ShowTerrain(bool show) {
    if (show == m_terrainShown) return;
    m_terrainShown = show;
    if (show) terrain.AddToDrawRegistry(sceneRenderer);
    else terrain.RemoveFromDrawRegistry(sceneRenderer);
}

void CKestWorld::Update(float dt) {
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

CParticleHandle CKestWorld::MakeParticle(const std::string& name) {
    CParticleHandle handle = particleSystem.MakeParticle(name);
    if (handle) sceneRenderer.AddBlended(handle.Particle());
    return handle;
}

void CKestWorld::Draw() {
    camera.Apply();
    sceneRenderer.viewMatrix = camera.ViewMatrix();
    sceneRenderer.inverseViewMatrix = sceneRenderer.viewMatrix;
    InvertMatrix4(sceneRenderer.inverseViewMatrix);
    sceneRenderer.highlightDistance = kHighlightDistance;
    BuildViewVolume(m_viewVolume, MultiplyMatrix4(camera.ProjectionMatrix(), sceneRenderer.viewMatrix));
    terrain.MarkVisibleChunks(m_viewVolume);
    terrain.MarkVisibleCells(m_viewVolume);
    sceneRenderer.Draw();
}
