#include "controllers/internal/pusher_controller.h"

#include "characters/character.h"
#include "characters/close_combat.h"
#include "core/vector.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "world/class_id.h"
#include "world/faction_file.h"
#include "world/kest_world.h"
#include "world/world_entity.h"

#include <algorithm>
#include <cmath>

namespace {

const TControllerRegistrar<CPusherController> s_pusher("pusher");

// Searches come every kSearchBase to kSearchBase + kSearchSpan seconds.
constexpr float kSearchBase = 0.2f;
constexpr float kSearchSpan = 0.2f;
// The chase speed of a prediction when the owner has no drag or friction.
constexpr float kFreeChaseSpeed = 20.0f;
// A body heavier than the push / kWeightPerPush is refused.
constexpr float kWeightPerPush = 20.0f;
// The spot behind a body lies this much beyond touching it.
constexpr float kSpotClearance = 1.0f;
// A fresh plan lives for this many frames unless renewed.
constexpr std::int32_t kPlanFrames = 3;
// The pusher walks while farther than this from its approach point, and
// strokes once nearer than kAtSpot.
constexpr float kWalkFrom = 0.5f;
constexpr float kAtSpot = 1.0f;
// The stroke: its length, when the push lands, the animation's weight.
constexpr float kStrokeTime = 0.8f;
constexpr float kPushAt = 0.5f * kStrokeTime;
constexpr float kStrokeWeight = 5.0f;
constexpr float kStrokeTimerStart = 0.0001f;
// The vertical kick of a push, as a share of its strength.
constexpr float kLift = 0.1f;
const char* const kPushAnimation = "push";

float LengthOf(const Vec2& v) { return std::sqrt(v.Dot(v)); }

// The owner's radius in distance tests: half its size.
float RadiusOf(const CWorldObject& o) { return 0.5f * o.GetSize(); }

// Whether the shape is waiting in its collision world for its first step.
bool WaitingToJoin(const CCollisionShape* shape) {
    if (!shape || !shape->world) return false;
    const auto& pending = shape->world->Pending();
    return std::find(pending.begin(), pending.end(), shape) != pending.end();
}

} // namespace

// ---- the push field

CPushField::CPushField() { ignoreMask = kCategorySensing; }

// The membership leaves the controller's list; the world object hands a
// circle still in a collision world to that world.
CPushField::~CPushField() = default;

CPusherController* CPushField::Controller() const {
    return dynamic_cast<CPusherController*>(THandleListMember::owner);
}

void CPushField::OnTouch(CCollisionShape* other) {
    CPusherController* c = Controller();
    if (!c || !other || !shape) return;
    CCharacter& pusher = *c->owner;
    if (other->kind != kShapeCircle || !other->body || !other->movable || other == pusher.shape) return;
    const float mass = other->body->mass;
    if (!(mass >= c->minWeight)) return;
    const CCollisionProps* props = FindCollisionProps(other);
    if (!props) return;

    const auto& body = static_cast<const CCollisionCircle&>(*other);
    const Vec2 q{body.x, body.y};
    const float r = RadiusOf(pusher);
    const float gap = LengthOf(q - GetPosition2D()) - r - body.radius;
    const float span = RadiusOf(*this) - r;
    // A reach no larger than the pusher, or no push at all, scores nothing.
    if (!(span > 0.0f) || !(c->pushStrength > 0.0f)) return;
    if (LengthOf(c->targetPoint - pusher.GetPosition2D()) < gap) return;

    const float score = (1.0f - gap / span) * std::sqrt(props->GetHardness()) *
                        (1.0f - mass / (c->pushStrength / kWeightPerPush));
    // A later body of equal score wins; a NaN score (negative hardness) never does.
    if (!(score >= bestScore)) return;

    const Vec2 spot = q + NormalizedOrUp(q - c->targetPoint).Scaled(kSpotClearance + body.radius + r);
    // Only a world with its quadtree is searched for bodies at all; without
    // one no place counts as free.
    if (!shape->world || !shape->world->quadtree) return;
    CCollisionCircle probe;
    probe.x = spot.x;
    probe.y = spot.y;
    probe.radius = r;
    if (!shape->world->IsPlaceFree(&probe, {pusher.shape})) return;

    bestScore = score;
    c->approachPoint = spot;
    c->pushPoint = q;
    c->planCounter = kPlanFrames;
    if (c->pushTimer <= 0.0f) {
        c->pushTimer = kStrokeTimerStart;
        c->pushed = 0;
    }
}

void CPushField::Update(float) {
    dead = true;
    if (shape) shape->dead = true;
}

// ---- the controller

CPusherController::~CPusherController() {
    // A field still waiting for its step would never be stepped if its world
    // went first; nothing can hear from it now, so it goes with us. Fields
    // already in a step only leave the list and die at the step's end.
    while (!Empty()) {
        CPushField* field = At(0);
        if (WaitingToJoin(field->shape)) delete field; // leaves the list
        else Remove(field);
    }
}

bool CPusherController::ParseParameters(const std::string& text, const std::string&) {
    CScriptInstance instance;
    RegisterThisCommands(instance);
    std::string faction;
    instance.BindStringProperty(&faction, "faction");
    instance.BindFloatProperty(&pushStrength, "push");
    instance.BindFloatProperty(&reach, "max_dist");
    instance.BindFloatProperty(&minWeight, "min_weight");
    instance.BindFloatProperty(&fleeDistance, "flee_dist");
    if (!RunParameterText(instance, text)) return false;
    factionMask = static_cast<std::uint32_t>(GetFactionBits(faction));
    return true;
}

void CPusherController::Retarget(float dt) {
    searchTimer -= dt;
    if (searchTimer > 0.0f) return;
    const int r = KestRand() % 1001;
    searchTimer = kSearchBase + static_cast<float>(r) * kSearchSpan * 0.001f;

    CCharacter* target = FindNearestFactionTarget(factionMask, owner);
    if (!target) return;
    targetPoint = target->GetPosition2D();
    float speed = kFreeChaseSpeed;
    const float damping = owner->drag + owner->staticFriction;
    if (damping > 0.01f) speed = static_cast<float>(owner->Attributes().Get("speed").Value()) / damping;
    const Vec2 intercept = PredictIntercept(*target, owner->GetPosition2D(), speed);
    approachPoint = (targetPoint + intercept).Scaled(0.5f);
    planCounter -= 1;

    if (LengthOf(targetPoint - owner->GetPosition2D()) > reach) return;
    if (!owner->shape || !owner->shape->world) return;
    LaunchField();
    if (planCounter <= 0) pushTimer = 0.0f;
}

void CPusherController::LaunchField() {
    auto* field = new CPushField;
    field->MakeCircle(owner->GetX(), owner->GetY(), reach);
    owner->shape->world->Add(field->shape);
    Add(field);
}

void CPusherController::Update(float dt) {
    Retarget(dt);
    const Vec2 p = owner->GetPosition2D();
    Vec2 a = approachPoint - p;
    const float d = LengthOf(a);
    if (fleeDistance > d && planCounter < 0) a = a.Scaled(-1.0f);

    Vec2 facing = targetPoint - p;
    if (d > kWalkFrom) {
        Vec2 step = NormalizedOrUp(a);
        owner->ScaleMoveBySpeed(step);
        facing = a;
    }
    const float delta = WrapTurn(facing.Heading() - owner->rotation);
    owner->spin += delta * static_cast<float>(owner->Attributes().Get("rot_speed").Value());

    if (planCounter > 0) planCounter -= 1;
    if (planCounter > 0) {
        if (d < kAtSpot) StrokeStep(dt);
        return;
    }
    CModelInstance& model = owner->Model();
    model.SetAnimationWeight(model.FindAnimation(kPushAnimation), 0.0f, 0.0f);
}

void CPusherController::StrokeStep(float dt) {
    planCounter = kPlanFrames;
    const float t = pushTimer / kStrokeTime;
    CModelInstance& model = owner->Model();
    const std::int32_t stroke = model.FindAnimation(kPushAnimation);
    model.SetAnimationTime(stroke, t, true);
    model.SetAnimationSpeed(stroke, 0.0f);
    const float w = t < 0.333f ? 3.0f * t : (t > 0.666f ? 3.0f * (1.0f - t) : 1.0f);
    model.SetAnimationWeight(stroke, kStrokeWeight * w, 0.0f);

    pushTimer += dt;
    if (pushTimer > kPushAt && !pushed) {
        Push();
        pushed = 1;
    }
    if (pushTimer > kStrokeTime) {
        planCounter = 0;
        pushTimer = 0.0f;
        pushed = 0;
    }
}

void CPusherController::Push() {
    CKestWorld* world = owner->GetWorld();
    if (!world) return;
    const Vec2 d = NormalizedOrUp(targetPoint - owner->GetPosition2D()).Scaled(pushStrength);
    auto* circle = dynamic_cast<CStrikePush*>(world->CreateObject(kPushCircleClassId));
    if (!circle) return;
    const Vec3 at{pushPoint.x, pushPoint.y, world->GroundHeight(pushPoint.x, pushPoint.y)};
    circle->SetUpStrike(at, 1.0f, {d.x, d.y, kLift * LengthOf(d)}, owner->shape, false);
}
