// Linking, hiding and showing a body: the one place where a character, an
// obstacle or an entity joins the world's parts and leaves the picture.
#include "world/kest_world.h"

#include "physics/world_object.h"
#include "platform/random.h"
#include "world/internal/world_parts.h"

void CKestWorld::LinkBody(const WorldBody& body, bool shown, CWorldObject* spawned) {
    if (body.contact) m_terrain->Add(body.contact);
    if (body.shape) m_collisionWorld->Add(body.shape);
    if (shown) ShowBody(body, true);
    if (body.emitter) m_lightSprites->Add(body.emitter);
    if (body.pushable) m_pushables->Add(body.pushable);
    if (spawned) {
        Vec2 at{0.0f, 0.0f};
        if (!m_spawnPoints.empty()) at = m_spawnPoints[static_cast<std::size_t>(KestRand()) % m_spawnPoints.size()];
        // Both mark the object and its shape moved.
        spawned->SetPosition(at.x, at.y);
        spawned->SetZ(m_terrain->GetHeight(at.x, at.y));
    }
    if (body.viewable && IsServerSide()) CViewContext::Registry()->RegisterViewable(body.viewable);
}

void CKestWorld::ShowBody(const WorldBody& body, bool show) {
    CRenderable* renderable = body.renderable;
    if (!renderable) return;
    if (show) {
        if (renderable->Owner() != m_sceneRenderer.get()) m_sceneRenderer->AddRenderable(renderable);
    } else if (renderable->Owner() == m_sceneRenderer.get()) {
        m_sceneRenderer->RemoveRenderable(renderable);
    }
}

void CKestWorld::HideBody(const WorldBody& body) {
    ShowBody(body, false);
    if (body.pushable) m_pushables->Remove(body.pushable);
}
