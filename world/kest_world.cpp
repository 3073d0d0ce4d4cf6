/*
 * Builds a level's world from its parts, takes it down again, and keeps its obstacles and spawn
 * points. Before any world exists, static objects hand the script, screen effect and camera layers
 * functions that look the world up at each call, so they follow whichever world is current.
 * Obstacles come from an installed factory, are linked into the world's list and then into its
 * parts, and unlink themselves when deleted. Many of the other methods only pass a request on to
 * the part that carries it out.
 */
#include "world/kest_world.h"

#include "physics/world_object.h"
#include "script/qel_command_table.h"
#include "terrain/paint_item.h"
#include "world/internal/world_lists.h"
#include "world/internal/world_parts.h"
#include "world/world_net_view.h"

CKestWorld* g_ActionWorld = nullptr;

namespace {

// Every script call acts on the action world of its moment.
CScriptWorld* ActionScriptWorld() { return g_ActionWorld; }

// The constructor of this static object does the registering, before main. It hands over a
// function and not the pointer's value, which is still null then.
const struct ScriptWorldSourceRegistrar {
    ScriptWorldSourceRegistrar() { SetScriptWorldSource(ActionScriptWorld); }
} s_scriptWorldSource;

// The screenFX_* commands act on the screen effects of their call's world.
CScreenFXManager* CallWorldScreenEffects(CScriptWorld* world) {
    CKestWorld* kest = WorldOfScript(world);
    return kest ? &kest->ScreenEffects() : nullptr;
}

const struct ScreenFXSource {
    ScreenFXSource() { SetScreenFXManagerSource(CallWorldScreenEffects); }
} s_screenFXSource;

// The camera_* commands act on the camera of their call's world, and a
// camera follows the action world's characters.
CCameraController* CallWorldCamera(CScriptWorld* world) {
    CKestWorld* kest = WorldOfScript(world);
    return kest ? &kest->Camera() : nullptr;
}
// Unlike the camera itself, which is found through the call's world, the subject is looked up in
// g_ActionWorld, since a name is all this hook receives.
CCameraSubject* ActionWorldCharacter(const std::string& name) {
    return g_ActionWorld ? g_ActionWorld->FindCharacter(name) : nullptr;
}

const struct CameraHooks {
    CameraHooks() {
        SetCameraSource(CallWorldCamera);
        SetCameraSubjectFinder(ActionWorldCharacter);
    }
} s_cameraHooks;

} // namespace

CKestWorld* CallWorld(const ScriptCallContext* ctx) { return WorldOfScript(ctx->world); }

// The cast is unchecked and relies on every CScriptWorld being a CKestWorld. CScriptWorld is not
// the first base, so the cast may shift the address; static_cast does that correctly and keeps
// null as null.
CKestWorld* WorldOfScript(CScriptWorld* world) { return static_cast<CKestWorld*>(world); }

// Members are built in the order the class declares them, whatever this list says. The terrain
// must stay declared before the camera, and the scene renderer before the light sprites, because
// each pair's second takes a raw pointer to the first.
CKestWorld::CKestWorld(DirectSoundManager* soundManagerIn)
    : m_dialogue(std::make_unique<CDialogueWindow>()),
      m_terrain(std::make_unique<CTerrain>()),
      m_clock(std::make_unique<CWorldClock>()),
      m_camera(std::make_unique<CCameraController>(soundManagerIn, m_terrain.get())),
      m_sceneRenderer(std::make_unique<SceneRenderer>()),
      m_pushables(std::make_unique<THandleList<CPushable>>()),
      m_lightSprites(std::make_unique<CLightSpriteManager>(m_sceneRenderer.get())),
      m_collisionWorld(std::make_unique<CCollisionWorld>()),
      m_particleSystem(std::make_unique<CParticleSystem>()),
      m_soundManager(soundManagerIn),
      m_strokes(std::make_unique<CStrokeList>()),
      m_strokeRenderer(std::make_unique<CStrokeRenderer>()),
      m_indicators(std::make_unique<CIndicatorList>()),
      m_floatingTexts(std::make_unique<CFloatingTextList>()),
      m_screenEffects(std::make_unique<CScreenFXManager>()),
      m_widgets(std::make_unique<CWidgetContainer>()),
      m_viewVolume(std::make_unique<CConvexVolume>()) {
    SetContextId(GetWorldContextId().id);
    // m_terrainShown starts out false, so this call gets past the early return and really
    // registers the terrain's drawables.
    ShowTerrain(true);
    // The overlays' draw order.
    m_sceneRenderer->AddOverlay(m_strokes.get());
    m_sceneRenderer->AddOverlay(m_strokeRenderer.get());
    m_sceneRenderer->AddOverlay(m_indicators.get());
    m_sceneRenderer->AddOverlay(m_floatingTexts.get());
    m_sceneRenderer->AddOverlay(m_screenEffects.get());
    m_collisionWorld->SetResolutionMode(2);
}

CKestWorld::~CKestWorld() {
    // The cursor, the clock and the player's brush come back before anything goes.
    if (m_widgets->Contains(m_dialogue.get())) EndEvent();
    // No script or timer may reach a world that has gone.
    if (g_ActionWorld == this) g_ActionWorld = nullptr;
    // This has to happen in the destructor's body, while the lists and parts still exist: a dying
    // obstacle calls back into Unlink.
    DeleteContents();
}

// Unlink moves the last member into the gap, so taking the front each time is sound where an
// iterator would not be: from A, B, C, deleting A leaves C, B, and deleting C leaves B. A
// destructor that failed to unlink would make its loop endless.
void CKestWorld::DeleteContents() {
    // Each leaves its list in its destructor, so the lists shrink one by one.
    while (!m_obstacles.empty()) delete m_obstacles.front();
    while (!m_characters.empty()) delete m_characters.front();
    while (!m_entities.empty()) delete m_entities.front();
    // The type lists go after the entities, which leave them as they die. Deleting a list does not
    // remove its map entry, hence the erase.
    while (!m_typeLists.empty()) {
        delete m_typeLists.begin()->second;
        m_typeLists.erase(m_typeLists.begin());
    }
}

// ---- the ground, the camera and the dialogue

bool CKestWorld::DialogueHolds() const { return !m_dialogue->Event().Finished(); }

float CKestWorld::GroundHeight(float x, float y) const { return m_terrain->GetHeight(x, y); }

Vec2 CKestWorld::ScreenToWorldRay(int x, int y, float height) const {
    return m_camera->ScreenToWorldRay(x, y, height);
}

void CKestWorld::ShakeCamera(float magnitude, float time) { m_camera->Shake(magnitude, time); }

void CKestWorld::SetCameraBounds(const Vec2& min, const Vec2& max) { m_camera->SetBounds(min, max); }

// ---- display switches

void CKestWorld::QueuePaint(std::unique_ptr<CPaintItem> item) { m_terrain->QueuePaint(std::move(item)); }

void CKestWorld::ShowTerrain(bool show) {
    // Without this return a repeated call would register the drawables twice.
    if (show == m_terrainShown) return;
    m_terrainShown = show;
    if (show) m_terrain->AddToDrawRegistry(*m_sceneRenderer);
    else m_terrain->RemoveFromDrawRegistry(*m_sceneRenderer);
}

void CKestWorld::ShowObstacles(bool show) {
    if (show == m_obstaclesShown) return;
    // The flag is also what AddObstacle passes for obstacles made later, so it must change along
    // with those already here.
    m_obstaclesShown = show;
    for (CWorldObstacle* obstacle : m_obstacles) ShowBody(obstacle->BodyParts(), show);
}

// ---- spawn points

namespace {

// Squared, so callers compare with a squared radius and need no root.
float DistanceSquared(const Vec2& p, float x, float y) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); }

} // namespace

// The comparison is strict: with a point at (0, 0), (0.6, 0.7) gives 0.85 and is refused, while
// (1, 0) gives exactly 1 and is accepted.
bool CKestWorld::AddSpawnPoint(float x, float y) {
    for (const Vec2& p : m_spawnPoints)
        if (DistanceSquared(p, x, y) < kSpawnRadius * kSpawnRadius) return false;
    m_spawnPoints.push_back({x, y});
    return true;
}

bool CKestWorld::RemoveSpawnPoint(float x, float y) {
    // Testing before decrementing lets the unsigned index stop at 0 without wrapping. Filling the
    // gap from the back means the points' order is not kept.
    for (std::size_t i = m_spawnPoints.size(); i-- > 0;) {
        if (DistanceSquared(m_spawnPoints[i], x, y) < kSpawnRadius * kSpawnRadius) {
            m_spawnPoints[i] = m_spawnPoints.back();
            m_spawnPoints.pop_back();
            return true;
        }
    }
    return false;
}

bool CKestWorld::IsNearSpawnPoint(float x, float y, float r) const {
    // With r = 0.5 the reach is 1.5, so a point 1.4 away counts: 1.96 is below 2.25.
    const float reach = kSpawnRadius + r;
    for (std::size_t i = m_spawnPoints.size(); i-- > 0;)
        if (DistanceSquared(m_spawnPoints[i], x, y) < reach * reach) return true;
    return false;
}

// ---- obstacles

CWorldObstacle* CKestWorld::AddObstacle(CWorldObstacle* obstacle) {
    Link(obstacle);
    LinkBody(obstacle->BodyParts(), m_obstaclesShown);
    return obstacle;
}

CWorldObstacle* CKestWorld::MakeObstacle(float x, float y, int descriptionIndex) {
    CObstacleFactory* factory = GetObstacleFactory();
    if (!factory || descriptionIndex < 0) return nullptr;
    CWorldObstacle* obstacle = factory->MakeFromDescription(descriptionIndex, x, y);
    return obstacle ? AddObstacle(obstacle) : nullptr;
}

CWorldObstacle* CKestWorld::ReadObstacle(std::istream& in) {
    CObstacleFactory* factory = GetObstacleFactory();
    CWorldObstacle* obstacle = factory ? factory->MakeEmpty() : nullptr;
    if (!obstacle) return nullptr;
    // The record is read before linking, so a failed load needs only a delete and the world's list
    // and parts stay untouched.
    if (!obstacle->WorldObject().Load(in)) {
        delete obstacle;
        return nullptr;
    }
    AddObstacle(obstacle);
    // Standing it on the ground waits until AddObstacle has joined it to this world and its
    // terrain.
    obstacle->StandOnGround();
    return obstacle;
}

void CKestWorld::FindObstaclesInRect(std::vector<CWorldObstacle*>& out, float x1, float y1, float x2,
                                     float y2) const {
    FindInRect(m_obstacles, out, x1, y1, x2, y2);
}

void CKestWorld::FindObstaclesByType(std::vector<CWorldObstacle*>& out, const std::string& typeName) const {
    out.clear();
    for (CWorldObstacle* obstacle : m_obstacles)
        if (obstacle->TypeName() == typeName) out.push_back(obstacle);
}

// The destructor does the unlinking. The last obstacle then takes the freed index, so a caller
// looping forwards over Obstacles() while deleting would skip it.
bool CKestWorld::DeleteObject(CWorldObstacle* obstacle) {
    delete obstacle;
    return true;
}

// m_world is null for an obstacle that was never linked or has already left, and then there is no
// list to leave.
CWorldObstacle::~CWorldObstacle() {
    if (m_world) m_world->Unlink(this);
}

namespace {
// Not owned: installing another factory does not delete the one before.
CObstacleFactory* g_obstacleFactory = nullptr;
} // namespace

CObstacleFactory* GetObstacleFactory() { return g_obstacleFactory; }
void SetObstacleFactory(CObstacleFactory* factory) { g_obstacleFactory = factory; }

// ---- effects, requests and replication

CParticleHandle CKestWorld::MakeParticle(const std::string& name) {
    CParticleHandle handle = m_particleSystem->MakeParticle(name);
    // A handle without a particle goes back to the caller as it is, and nothing reaches the
    // renderer.
    if (CParticle* particle = handle.Particle()) m_sceneRenderer->AddBlended(particle);
    return handle;
}

// There is a single slot, so a second request before the next update replaces the first.
void CKestWorld::SetPendingEvent(const std::string& text, bool fromFile) {
    m_pendingEvent = text;
    m_pendingEventFromFile = fromFile;
}

std::unique_ptr<CViewBase> CKestWorld::MakeView() {
    auto view = std::make_unique<CWorldNetView>();
    view->world = this;
    return view;
}
