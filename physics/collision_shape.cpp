#include "physics/collision_shape.h"

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"

#include <cmath>

namespace {

// Ranges that merely touch still meet; a height of 0 or less on either shape
// switches the test off.
bool HeightsMiss(const CCollisionShape& a, const CCollisionShape& b) {
    if (!(a.height > 0.0f && b.height > 0.0f)) return false;
    return a.z + a.height < b.z || b.z + b.height < a.z;
}

} // namespace

CCollisionShape::~CCollisionShape() {
    delete body;
    body = nullptr;
}

void CCollisionShape::LeaveWorld() {
    if (!world) return;
    deleteWhenRemoved = false;
    world->Remove(this);
}

bool CCollisionShape::IgnoresCategory(std::uint32_t) const { return false; }
void CCollisionShape::OnAddedToWorld(CCollisionWorld*) {}
void CCollisionShape::OnRemovedFromWorld(CCollisionWorld*) {}
void CCollisionShape::OnTouch(CCollisionShape*) {}
void CCollisionShape::OnCollide(CCollisionShape*) {}

void CCollisionShape::Update(float dt) {
    if (!body) return;
    Settle(dt);
    if (body->airborne) z += dt * body->verticalVelocity;
}

void CCollisionShape::SettleDisplacement(float dt, float& dx, float& dy) {
    if (!movable || !body) return;
    const float vx = body->velocity.x;
    const float vy = body->velocity.y;
    if (std::fabs(vx) < 0.0001f && std::fabs(vy) < 0.0001f) {
        body->velocity = {0.0f, 0.0f};
        dx = dy = 0.0f;
        return;
    }
    dx = vx * dt;
    dy = vy * dt;
    moved = dirty = true;
}

void CCollisionShape::SetMoved(bool flag) {
    moved = flag;
    if (flag) dirty = true;
}

bool CCollisionShape::Overlaps(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return false;
    if (HeightsMiss(*a, *b)) return false;
    switch (b->kind) {
    case kShapeSegment: return a->OverlapsSegment(static_cast<const CCollisionSegment&>(*b));
    case kShapeCircle: return a->OverlapsCircle(static_cast<const CCollisionCircle&>(*b));
    case kShapePolygon: return a->OverlapsPolygon(static_cast<const CCollisionPolygon&>(*b));
    default: return false;
    }
}

float CCollisionShape::TimeOfImpactStatic(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return kNoImpact;
    // A height miss answers 0, which no event search accepts as later than now.
    if (HeightsMiss(*a, *b)) return 0.0f;
    switch (b->kind) {
    case kShapeSegment:
        return a->TimeOfImpactStaticSegment(static_cast<const CCollisionSegment&>(*b));
    case kShapeCircle:
        return a->TimeOfImpactStaticCircle(static_cast<const CCollisionCircle&>(*b));
    case kShapePolygon:
        return a->TimeOfImpactStaticPolygon(static_cast<const CCollisionPolygon&>(*b));
    default: return kNoImpact;
    }
}

float CCollisionShape::TimeOfImpactMoving(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return kNoImpact;
    if (HeightsMiss(*a, *b)) return 0.0f;
    switch (b->kind) {
    case kShapeSegment:
        return a->TimeOfImpactMovingSegment(static_cast<const CCollisionSegment&>(*b));
    case kShapeCircle:
        return a->TimeOfImpactMovingCircle(static_cast<const CCollisionCircle&>(*b));
    case kShapePolygon:
        return a->TimeOfImpactMovingPolygon(static_cast<const CCollisionPolygon&>(*b));
    default: return kNoImpact;
    }
}

float CCollisionShape::Penetration(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return 0.0f;
    if (HeightsMiss(*a, *b)) return 0.0f;
    switch (b->kind) {
    case kShapeSegment: return a->PenetrationSegment(static_cast<const CCollisionSegment&>(*b));
    case kShapeCircle: return a->PenetrationCircle(static_cast<const CCollisionCircle&>(*b));
    case kShapePolygon: return a->PenetrationPolygon(static_cast<const CCollisionPolygon&>(*b));
    default: return 0.0f;
    }
}

void CCollisionShape::ContactNormal(const CCollisionShape& other, Vec2& normal) const {
    const CCollisionShape* a = Geometry();
    if (!a) return; // a world object without a shape leaves the normal alone
    const CCollisionShape* b = other.Geometry();
    switch (b ? b->kind : 0) {
    case kShapeSegment:
        a->ContactNormalSegment(static_cast<const CCollisionSegment&>(*b), normal);
        break;
    case kShapeCircle:
        a->ContactNormalCircle(static_cast<const CCollisionCircle&>(*b), normal);
        break;
    case kShapePolygon:
        a->ContactNormalPolygon(static_cast<const CCollisionPolygon&>(*b), normal);
        break;
    default: normal = {0.0f, 0.0f}; break;
    }
}

void CCollisionShape::Respond(const CCollisionShape& other, float) {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b || !a->body || !b->body) return;
    Vec2 n{0.0f, 0.0f};
    ContactNormal(other, n);
    a->body->ApplyImpulse(*b->body, n);
}
