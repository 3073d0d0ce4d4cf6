/*
 * Packs an obstacle's state into short fixed payloads on the server and turns them back into a
 * placed obstacle elsewhere. The last position is shared state: MakeCreate seeds it, and
 * MakeUpdate compares against it and moves it on. A receiving view starts unbound, and ApplyCreate
 * must bind it before updates or a delete have any effect. Those two reach the obstacle through
 * LiveObstacle, which guards against a pointer the world no longer lists.
 */
#include "objects/obstacles/obstacle_net_view.h"

#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "physics/rigid_body.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <cmath>
#include <cstdlib>

namespace {

class CObstacleViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<CObstacleNetView>(); }
};

// Positions closer than this to the last one sent count as unmoved.
constexpr float kMoveEpsilon = 0.00001f;

// The cast keeps the bit pattern, so -5 travels as 0xFFFB. GetHundredths casts back to signed
// before scaling and gets -0.05.
void PutI16(std::uint8_t* at, std::int16_t value) {
    ViewMessage::PutField(at, static_cast<std::uint16_t>(value));
}

float GetHundredths(const std::uint8_t* at) {
    return static_cast<float>(static_cast<std::int16_t>(ViewMessage::GetField(at))) * 0.01f;
}

} // namespace

CViewMaker& GetObstacleViewMaker() {
    static CObstacleViewMaker maker;
    return maker;
}

std::unique_ptr<CViewBase> CObstacle::MakeView() { return std::make_unique<CObstacleNetView>(this); }

CObstacleNetView::CObstacleNetView(CObstacle* obstacle)
    : CViewBase(GetObstacleViewMaker().Index()), m_obstacle(obstacle) {}

std::int16_t CObstacleNetView::Hundredths(float value) {
    return ViewMessage::Hundredths(value);
}

// Without a registry this is false, so nothing is sent. ApplyUpdate then passes its own test but
// finds no world and lets go of the obstacle.
bool CObstacleNetView::IsServerSide() const {
    const CViewRegistry* registry = Registry();
    return registry && registry->IsServer();
}

// Null when there is no registry, no context under that id, or a context that is not a CKestWorld.
CKestWorld* CObstacleNetView::ContextWorld() const {
    CViewRegistry* registry = Registry();
    return registry ? dynamic_cast<CKestWorld*>(registry->GetContext(GetWorldContextId().id)) : nullptr;
}

// The stored pointer is only compared, never followed, until a match in the world's list shows
// that the obstacle still exists. The casts are made on the listed objects.
CObstacle* CObstacleNetView::LiveObstacle() {
    if (!m_obstacle) return nullptr;
    if (CKestWorld* world = ContextWorld())
        for (CWorldObstacle* listed : world->Obstacles())
            if (dynamic_cast<CObstacle*>(listed) == m_obstacle) return m_obstacle;
    m_obstacle = nullptr;
    return nullptr;
}

std::unique_ptr<NetMessage> CObstacleNetView::MakeUpdate() {
    if (!m_obstacle || !IsServerSide()) return nullptr;
    const float x = m_obstacle->GetX(), y = m_obstacle->GetY();
    // The last position changes only when a payload is made, so slow drift adds up: steps of
    // 0.000004 go out on the third call, at 0.000012. A change of velocity alone sends nothing.
    if (std::fabs(x - m_lastX) < kMoveEpsilon && std::fabs(y - m_lastY) < kMoveEpsilon) return nullptr;
    m_lastX = x;
    m_lastY = y;
    Vec2 velocity{0.0f, 0.0f};
    if (const CRigidBody* body = m_obstacle->Body()) velocity = body->velocity;
    auto payload = std::make_unique<NetMessage>(kUpdateBytes);
    PutI16(payload->data, Hundredths(x));
    PutI16(payload->data + 2, Hundredths(y));
    PutI16(payload->data + 4, Hundredths(velocity.x));
    PutI16(payload->data + 6, Hundredths(velocity.y));
    return payload;
}

std::unique_ptr<NetMessage> CObstacleNetView::MakeCreate() {
    if (!m_obstacle || !m_obstacle->GetDesc() || !IsServerSide()) return nullptr;
    // Seeding the last position here keeps the first update from repeating what the create message
    // already carried.
    m_lastX = m_obstacle->GetX();
    m_lastY = m_obstacle->GetY();
    auto payload = std::make_unique<NetMessage>(kCreateBytes);
    PutI16(payload->data, Hundredths(m_lastX));
    PutI16(payload->data + 2, Hundredths(m_lastY));
    ViewMessage::PutField(payload->data + 4, static_cast<std::uint16_t>(m_obstacle->GetDesc()->index));
    return payload;
}

void CObstacleNetView::ApplyUpdate(const NetMessage& payload) {
    if (IsServerSide() || !payload.data || payload.size < kUpdateBytes) return;
    CObstacle* obstacle = LiveObstacle();
    if (!obstacle) return;
    m_lastX = GetHundredths(payload.data);
    m_lastY = GetHundredths(payload.data + 2);
    obstacle->SetPosition(m_lastX, m_lastY);
}

void CObstacleNetView::ApplyCreate(const NetMessage& payload) {
    if (!payload.data || payload.size < kCreateBytes) return;
    m_lastX = GetHundredths(payload.data);
    m_lastY = GetHundredths(payload.data + 2);
    // Read as signed, so an index of -1 arrives as -1 and not as 65535.
    const int index = static_cast<std::int16_t>(ViewMessage::GetField(payload.data + 4));
    CKestWorld* world = ContextWorld();
    // If there is no world, or what it makes is not a CObstacle, the view stays unbound and later
    // messages do nothing.
    m_obstacle = world ? dynamic_cast<CObstacle*>(world->MakeObstacle(m_lastX, m_lastY, index)) : nullptr;
}

void CObstacleNetView::ApplyDelete(const NetMessage&) {
    CObstacle* obstacle = LiveObstacle();
    if (!obstacle) return;
    // Cleared before the deletion, so the view holds no pointer to the obstacle while the world
    // destroys it.
    m_obstacle = nullptr;
    if (CKestWorld* world = ContextWorld()) world->DeleteObject(obstacle);
}
