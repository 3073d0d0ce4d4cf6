// The push circle's construction, record, set-up, shove and paint swirl.
#include "objects/effects/push_circle.h"
#include "objects/effects/internal/effect_geometry.h"

#include "characters/character.h"
#include "objects/obstacles/obstacle.h"
#include "objects/physical_items/physical_item.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "terrain/paint_items.h"
#include "world/kest_world.h"

#include <cmath>
#include <istream>
#include <memory>
#include <ostream>

namespace {

const TClassRegistrar<CPushCircle> s_pushCircleClass(kPushCircleClassId);

// Where a fresh circle waits, out of everyone's way, and its radius.
constexpr float kParkedAt = -700.0f;
constexpr float kStartRadius = 0.5f;
// The push falls from 1 at the centre by this share at the rim, to no less
// than the rim's share.
constexpr float kFalloffAtRim = 0.667f;
constexpr float kLeastShare = 0.333f;
// Characters and items spin one way, obstacles the other.
constexpr float kBodySpin = 0.5f;
constexpr float kObstacleSpin = -0.5f;
// The swirl: offset per unit of push and its longest, and its radius as a
// share of the diameter.
constexpr float kSwirlPerPush = 0.0014f;
constexpr float kLongestSwirl = 0.7f;
constexpr float kSwirlRadiusPerDiameter = 0.9f;

// The spin share of the body's owner; 0 for a body of no known type.
float SpinShare(CCollisionShape* shape, CWorldObject*& owner) {
    if (CCharacter* c = CharacterFromWorldObject(shape)) {
        owner = c;
        return kBodySpin;
    }
    if (CObstacle* o = CObstacle::FromBody(shape)) {
        owner = o;
        return kObstacleSpin;
    }
    if (CPhysicalItem* item = CPhysicalItem::FromBody(shape)) {
        owner = item;
        return kBodySpin;
    }
    return 0.0f;
}

} // namespace

CPushCircle::CPushCircle() {
    classId = GetClass(&kPushCircleClassId)->Id();
    MakeCircle(kParkedAt, kParkedAt, kStartRadius);
    ignoreMask = kPushCircleIgnoreMask;
    shape->height = kPushCircleHeight;
    CEffectBody::deleteWhenRemoved = true;
}

// The world object hands a circle still in a collision world to that world;
// the entity leaves its type list, its world's list and the terrain.
CPushCircle::~CPushCircle() = default;

CClassRegistration* CPushCircle::GetClass(const ClassId* id) { return ClassRegistrationOf<CPushCircle>(id); }

WorldBody CPushCircle::BodyParts() { return {.contact = this, .shape = shape}; }

bool CPushCircle::Save(std::ostream& out) const { return bin::WriteU8(out, 0); }

bool CPushCircle::Load(std::istream& in) {
    Kill();
    std::uint8_t end = 1;
    return bin::ReadU8(in, end) && end == 0;
}

void CPushCircle::SetUpStrike(const Vec3& at, float diameter, const Vec3& pushVector, CCollisionShape* ignoredShape,
                              bool noSwirlFlag) {
    SetPosition(at.x, at.y);
    SetMoved(true);
    SetZ(at.z);
    push = pushVector;
    ignored = ignoredShape;
    noSwirl = noSwirlFlag ? 1 : 0;
    if (!(diameter > 0.0f && std::isfinite(diameter))) {
        // Nothing to push with: a circle of no size would divide by it.
        push = {};
        Kill();
        return;
    }
    SetRadius(0.5f * diameter);
}

void CPushCircle::SetRadius(float radius) {
    const float half = 0.5f * GetSize();
    if (!(half > 0.0f) || !(radius > 0.0f)) return;
    ScaleBody(radius / half);
    if (CWorldObjectCircle* circle = CircleShape()) circle->radius = radius; // exactly, whatever the division rounded
}

float CPushCircle::Falloff(float distance) const {
    const float f = 1.0f - distance / Radius() * kFalloffAtRim;
    return f < kLeastShare ? kLeastShare : f;
}

Vec2 CPushCircle::SwirlOffset() const {
    Vec2 v{push.x * kSwirlPerPush, push.y * kSwirlPerPush};
    const float length = std::sqrt(v.Dot(v));
    if (length > kLongestSwirl) v = v.Scaled(kLongestSwirl / length);
    return v;
}

// ---- the touch

void CPushCircle::OnTouch(CCollisionShape* other) {
    if (!other || other == ignored || other->kind != kShapeCircle || !IsLooseBody(*other)) return;
    if (!(Radius() > 0.0f)) return;
    CRigidBody& body = *other->body;
    const Vec2 d = ShapeCentre(*other) - GetPosition2D();
    const float mass = body.SafeMass();
    const float f = Falloff(std::sqrt(d.Dot(d))) / mass;
    const float u = push.x * f, w = push.y * f;
    body.velocity.Add(Vec2{u, w});
    body.verticalVelocity += push.z / mass;
    body.airborne = true;

    CWorldObject* owner = nullptr;
    const float s = SpinShare(other, owner);
    if (owner) owner->spin += s * (d.y * u - d.x * w);
}

// ---- the step

void CPushCircle::StepEffect(float) {
    Kill();
    if (!noSwirl) LeaveSwirl();
}

void CPushCircle::LeaveSwirl() {
    CKestWorld* world = World();
    if (!world) return;
    auto swirl = std::make_unique<CPaintSwirl>();
    swirl->centre = GetPosition2D();
    swirl->radius = kSwirlRadiusPerDiameter * GetSize();
    swirl->offset = SwirlOffset();
    world->QueueSwirl(std::move(swirl));
}
