/*
 * Routes a question about two shapes to the code written for their kinds, and holds what the kinds
 * share in a step. A dispatcher fetches the geometry behind both objects, stops early if either
 * has none, and lets a PerKind table pick the operation by the other's kind. SettleDisplacement
 * turns body velocity into a displacement, which Integrate later applies; Respond works on the
 * bodies, so Settle has to run again before the next Integrate can follow the new velocities.
 */
#include "physics/collision_shape.h"

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"

#include <cmath>

namespace {

// The second half of the double dispatch: one operation written for each
// kind the other shape can be. Call runs, on a, the one for b's kind, or
// orElse for a kind no shape has.
template <typename R, typename... Extra>
struct PerKind {
    // These point at virtual functions, so calling one on a still reaches the override of a's own
    // class.
    R (CCollisionShape::*segment)(const CCollisionSegment&, Extra...) const;
    R (CCollisionShape::*circle)(const CCollisionCircle&, Extra...) const;
    R (CCollisionShape::*polygon)(const CCollisionPolygon&, Extra...) const;

    template <typename OrElse>
    R Call(const CCollisionShape& a, const CCollisionShape& b, OrElse orElse, Extra... extra) const {
        // The casts hold only while kind names b's real class; the dispatchers pass what Geometry
        // returned.
        switch (b.kind) {
        case kShapeSegment: return (a.*segment)(static_cast<const CCollisionSegment&>(b), extra...);
        case kShapeCircle: return (a.*circle)(static_cast<const CCollisionCircle&>(b), extra...);
        case kShapePolygon: return (a.*polygon)(static_cast<const CCollisionPolygon&>(b), extra...);
        default: return orElse();
        }
    }
};

constexpr PerKind<bool> kOverlaps{&CCollisionShape::OverlapsSegment, &CCollisionShape::OverlapsCircle,
                                  &CCollisionShape::OverlapsPolygon};
// A kind in the wrong place fails to compile, as the parameter types differ, but a static
// operation put in the moving table would go unnoticed.
constexpr PerKind<float> kTimeOfImpactStatic{&CCollisionShape::TimeOfImpactStaticSegment,
                                             &CCollisionShape::TimeOfImpactStaticCircle,
                                             &CCollisionShape::TimeOfImpactStaticPolygon};
constexpr PerKind<float> kTimeOfImpactMoving{&CCollisionShape::TimeOfImpactMovingSegment,
                                             &CCollisionShape::TimeOfImpactMovingCircle,
                                             &CCollisionShape::TimeOfImpactMovingPolygon};
constexpr PerKind<float> kPenetration{&CCollisionShape::PenetrationSegment, &CCollisionShape::PenetrationCircle,
                                      &CCollisionShape::PenetrationPolygon};
constexpr PerKind<void, Vec2&> kContactNormal{&CCollisionShape::ContactNormalSegment,
                                              &CCollisionShape::ContactNormalCircle,
                                              &CCollisionShape::ContactNormalPolygon};

} // namespace

// The shape owns its body. Leaving the world reads the body's link, so the body may go only now,
// after the concrete destructor.
CCollisionShape::~CCollisionShape() {
    delete body;
    body = nullptr;
}

void CCollisionShape::LeaveWorld() {
    if (!world) return;
    // Remove deletes a shape still waiting to be added when this flag is set, which here would
    // destroy it a second time.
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
    // Height changes at once, while Settle only prepares the ground displacement: at velocity 2
    // and dt 0.5, z rises by 1.
    if (body->airborne) z += dt * body->verticalVelocity;
}

void CCollisionShape::SettleDisplacement(float dt, float& dx, float& dy) {
    if (!movable || !body) return;
    const float vx = body->velocity.x;
    const float vy = body->velocity.y;
    // Both axes must be slow for the body to be stopped: (0.00005, 3) keeps both parts. Stopping
    // sets no flag.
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
    // Clearing moved leaves dirty alone; the world's Update clears that one.
    if (flag) dirty = true;
}

bool CCollisionShape::Overlaps(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return false;
    // z and height are read from the geometry, which for a world object is the shape it owns.
    if (HeightRangesMiss(*a, *b)) return false;
    return kOverlaps.Call(*a, *b, [] { return false; });
}

float CCollisionShape::TimeOfImpactStatic(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return kNoImpact;
    // A height miss answers 0, which no event search accepts as later than now.
    if (HeightRangesMiss(*a, *b)) return 0.0f;
    return kTimeOfImpactStatic.Call(*a, *b, [] { return kNoImpact; });
}

float CCollisionShape::TimeOfImpactMoving(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b) return kNoImpact;
    if (HeightRangesMiss(*a, *b)) return 0.0f;
    return kTimeOfImpactMoving.Call(*a, *b, [] { return kNoImpact; });
}

float CCollisionShape::Penetration(const CCollisionShape& other) const {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    // 0 also stands for no contact, which CCollisionWorld::IsPlaceFree takes as a free place.
    if (!a || !b) return 0.0f;
    if (HeightRangesMiss(*a, *b)) return 0.0f;
    return kPenetration.Call(*a, *b, [] { return 0.0f; });
}

void CCollisionShape::ContactNormal(const CCollisionShape& other, Vec2& normal) const {
    const CCollisionShape* a = Geometry();
    if (!a) return; // a world object without a shape leaves the normal alone
    const CCollisionShape* b = other.Geometry();
    auto none = [&normal] { normal = {0.0f, 0.0f}; };
    if (!b) return none();
    kContactNormal.Call(*a, *b, none, normal);
}

void CCollisionShape::Respond(const CCollisionShape& other, float) {
    const CCollisionShape* a = Geometry();
    const CCollisionShape* b = other.Geometry();
    if (!a || !b || !a->body || !b->body) return;
    // Zeroed first, as a polygon's circle normal may read the value passed in.
    Vec2 n{0.0f, 0.0f};
    ContactNormal(other, n);
    a->body->ApplyImpulse(*b->body, n);
}
