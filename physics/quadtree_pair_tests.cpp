#include "physics/internal/quadtree_pair_tests.h"

#include "physics/collision_world.h"
#include "physics/internal/quadtree_filing.h"
#include "physics/rigid_body.h"

using namespace quadtree_filing;

namespace quadtree_pair_tests {

namespace {

// The push one body gets from an overlap of depth d along n.
Vec2 OverlapPush(const Vec2& n, float k) {
    Vec2 push = n.Scaled(k);
    if (g_MaxOverlapPenalty * g_MaxOverlapPenalty < push.Dot(push)) push = n.Scaled(g_MaxOverlapPenalty);
    return push;
}

// The time of impact of a pair, as the dispatchers give it; two circles
// are worked out here directly.
float TimeOfImpact(const CCollisionShape& a, const CCollisionShape& b) {
    if (PlainKind(a) == kShapeCircle && PlainKind(b) == kShapeCircle) {
        if (HeightRangesMiss(a, b)) return 0.0f;
        if (a.moved && b.moved) return AsCircle(a).TimeOfImpactMovingCircle(AsCircle(b));
        if (a.moved) return AsCircle(a).TimeOfImpactStaticCircle(AsCircle(b));
        return AsCircle(b).TimeOfImpactStaticCircle(AsCircle(a));
    }
    if (a.moved && b.moved) return a.TimeOfImpactMoving(b);
    if (a.moved) return a.TimeOfImpactStatic(b);
    return b.TimeOfImpactStatic(a);
}

} // namespace

// Whether a pair of shapes has no time of impact.
bool NoImpactBetween(const CCollisionShape& a, const CCollisionShape& b) {
    const std::int32_t ka = PlainKind(a), kb = PlainKind(b);
    if (ka == 0 || kb == 0) return false;
    if (ka != kShapeCircle && kb != kShapeCircle) return true;
    if (kb == kShapePolygon && ka == kShapeCircle) return AsCircle(a).Bounds().ApartFrom(AsPolygon(b).Bounds());
    if (ka == kShapePolygon && kb == kShapeCircle) return AsCircle(b).Bounds().ApartFrom(AsPolygon(a).Bounds());
    return false;
}

void TouchVisit::Touch(CCollisionShape* a, CCollisionShape* b) {
    ++tested;
    const bool aIgnores = a->IgnoresCategory(b->categoryFlags);
    const bool bIgnores = b->IgnoresCategory(a->categoryFlags);
    if (aIgnores && bIgnores) return;
    const float d = a->Penetration(*b);
    if (d == 0.0f) return;
    if (!aIgnores) a->OnTouch(b);
    if (!bIgnores) b->OnTouch(a);
    if (!a->body || !b->body) return;
    Vec2 n{0.0f, 0.0f};
    a->ContactNormal(*b, n);
    const float mA = a->body->SafeMass(), mB = b->body->SafeMass();
    if (a->body->pushable) a->body->velocity.Add(OverlapPush(n, g_OverlapPenalty * d * d * mB / (mA + mB)));
    if (b->body->pushable) {
        const Vec2 push = OverlapPush(n, g_OverlapPenalty * d * d * mA / (mA + mB));
        b->body->velocity = b->body->velocity - push;
    }
}

// Files the event of a pair whose time of impact is t. The category and
// solidity checks read the bodies and ask the shapes, so they come after the
// time, which rules out most pairs by itself; all of them only look, so
// their order changes no answer.
void AddImpact(CCollisionShape* a, CCollisionShape* b, float t, float tmin, CEventList& events) {
    if (t == kNoImpact || !(t > tmin)) return; // a NaN time makes no event either
    if (a->IgnoresCategory(b->categoryFlags) && b->IgnoresCategory(a->categoryFlags)) return;
    if (!a->body->solid || !b->body->solid) return;
    InsertEventInOrder(events, new CCollisionEvent(a, b, t));
}

void ImpactTest(CCollisionShape* a, CCollisionShape* b, float tmin, CEventList& events) {
    if (!a->moved && !b->moved) return;
    AddImpact(a, b, TimeOfImpact(*a, *b), tmin, events);
}

void ImpactVisit::Pair(CCollisionShape* a, CCollisionShape* b) {
    if (!a->moved && !b->moved) return;
    if (NoImpactBetween(*a, *b)) return;
    ++tested;
    ImpactTest(a, b, tmin, events);
}

} // namespace quadtree_pair_tests
