/*
 * Turns the contact of two shapes into blunt damage for the first of them. ComputeCollisionDamage
 * checks both shapes, projects their relative velocity on the contact normal, gets each side's
 * properties through the registered casters and hands the result to the first shape's receiver.
 * Only that side is hurt, so hurting the other takes a second call with the shapes swapped.
 */
#include "physics/damage_receiver.h"

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/collision_shape.h"
#include "physics/damage_source.h"
#include "physics/rigid_body.h"
#include "script/global_var.h"

#include <cmath>
#include <optional>

const char* DamageTypeName(DamageType kind) {
    static const char* const kNames[] = {"heat",     "cold",  "electrical", "toxic",
                                         "radioactive", "piercing", "blunt", "concussive"};
    for (int bit = 0; bit < 8; ++bit)
        if (kind & (1u << bit)) return kNames[bit];
    return "";
}

float CDamageReceiver::Damage(float amount, DamageType kind, const Vec3&) { return TakeDamage(amount, kind); }

std::vector<CBodyCaster*>& GetBodyCasterList() {
    // Being local to the function, the list exists from the first call on, whatever order other
    // files' statics are constructed in.
    static auto* list = new std::vector<CBodyCaster*>;
    return *list;
}

std::vector<CCollisionPropsCaster*>& GetCollisionPropsCasterList() {
    static auto* list = new std::vector<CCollisionPropsCaster*>;
    return *list;
}

CDamageReceiver* FindDamageReceiver(CCollisionShape* shape) {
    for (CBodyCaster* caster : GetBodyCasterList())
        if (CDamageReceiver* receiver = caster->FindReceiver(shape)) return receiver;
    return nullptr;
}

CCollisionProps* FindCollisionProps(CCollisionShape* shape) {
    for (CCollisionPropsCaster* caster : GetCollisionPropsCasterList())
        if (CCollisionProps* props = caster->FindProps(shape)) return props;
    return nullptr;
}

namespace {

// The body behind a shape: a world object's lies on the shape it owns.
const CRigidBody* BodyOf(const CCollisionShape& shape) {
    const CCollisionShape* geometry = shape.Geometry();
    return geometry ? geometry->body : nullptr;
}

// The body test here is what lets ComputeCollisionDamage read both velocities without checking for
// null.
bool CanBeHurt(const CCollisionShape& shape) {
    return (shape.categoryFlags & kCollisionDamageBits) == kCollisionDamageBits && BodyOf(shape);
}

// Where a striking shape stands, for the hit's record: the middle of its
// rectangle, halfway up its height.
Vec3 StrikerPlace(const CCollisionShape& shape) {
    const CCollisionShape* geometry = shape.Geometry();
    // These zeros stay when there is no geometry or it is of another kind.
    ShapeBounds b{0.0f, 0.0f, 0.0f, 0.0f};
    if (const auto* circle = dynamic_cast<const CCollisionCircle*>(geometry)) b = circle->Bounds();
    else if (const auto* polygon = dynamic_cast<const CCollisionPolygon*>(geometry)) b = polygon->Bounds();
    else if (const auto* segment = dynamic_cast<const CCollisionSegment*>(geometry)) b = segment->Bounds();
    return {0.5f * (b.x0 + b.x1), 0.5f * (b.y0 + b.y1), shape.z + (shape.height > 0.0f ? 0.5f * shape.height : 0.0f)};
}

} // namespace

float ComputeCollisionDamage(CCollisionShape* a, CCollisionShape* b) {
    if (!a || !b || !CanBeHurt(*a) || !CanBeHurt(*b)) return 0.0f;

    Vec2 n{0.0f, 0.0f};
    a->ContactNormal(*b, n);
    const Vec2& va = BodyOf(*a)->velocity;
    const Vec2& vb = BodyOf(*b)->velocity;
    // Positive while the shapes approach, for a normal pointing from b to a: n (1, 0), va (-2, 0)
    // and vb (3, 0) give 5.
    float closing = n.x * (vb.x - va.x) + n.y * (vb.y - va.y);
    if (closing < 0.0f) closing = 0.0f;

    const CCollisionProps* other = FindCollisionProps(b);
    if (!other) return 0.0f;
    const float hardness = other->GetHardness();
    // Written as a negation so that NaN is turned away too.
    if (!(hardness > 0.0f)) return 0.0f;
    // A negative multiplier in the globals would take the root of a negative
    // number: it deals nothing, as a missing one does.
    const double square =
        static_cast<double>(hardness) * GlobalVars().GetNumber("col_damage_mult") * closing * closing;
    // With hardness 4, multiplier 0.25 and closing speed 6 the root of 36 gives 6; an ignore
    // threshold of 2 leaves 4, and a cap of 3 makes it 3.
    float damage = square > 0.0 ? static_cast<float>(std::sqrt(square)) : 0.0f;

    const CCollisionProps* own = FindCollisionProps(a);
    if (!own) return 0.0f;
    damage -= own->GetDamageIgnore();
    if (damage < 0.0f) return 0.0f;
    const float cap = own->GetDamageCap();
    if (cap < damage) damage = cap;

    if (CDamageReceiver* receiver = FindDamageReceiver(a)) {
        // Marked only while hits are recorded: the place costs a cast.
        std::optional<CDamageSourceMark> from;
        // The optional is declared outside this if so that the mark still stands during the Damage
        // call.
        if (DamageRecordsKept()) from.emplace(StrikerPlace(*b));
        receiver->Damage(damage, kDamageBlunt, {-n.x, -n.y, 0.0f});
    }
    // The computed amount, returned even when no receiver was found.
    return damage;
}
