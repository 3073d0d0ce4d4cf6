#include "controllers/internal/faction_controllers.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "core/vector.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "world/faction_file.h"
#include "world/kest_world.h"

#include <cmath>
#include <typeinfo>

namespace {

const TControllerRegistrar<CRangeFactionController> s_rangeFaction("range faction");

// The chase speed of a prediction when the owner has no drag or friction.
constexpr float kRangeFreeChaseSpeed = 20.0f;

CCharacter* AsCharacter(CWorldCharacter* member) {
    if (member && typeid(*member) == typeid(CCharacter)) return static_cast<CCharacter*>(member);
    return dynamic_cast<CCharacter*>(member);
}

float PlanarLength(const Vec2& v) { return std::sqrt(v.Dot(v)); }

} // namespace

bool CRangeFactionController::ParseParameters(const std::string& text, const std::string&) {
    std::string faction, avoidFaction;
    CScriptInstance instance;
    RegisterThisCommands(instance);
    instance.BindStringProperty(&faction, "faction");
    instance.BindStringProperty(&avoidFaction, "avoid_faction");
    instance.BindFloatProperty(&minDist, "min_dist");
    instance.BindFloatProperty(&maxDist, "max_dist");
    instance.BindFloatProperty(&avoidDist, "avoid_dist");
    instance.BindFloatProperty(&predictDist, "predict_dist");
    instance.BindFloatProperty(&predictWeight, "predict_weight");
    instance.BindIntProperty(&aggressive, "aggressive");
    instance.BindIntProperty(&juke, "juke");
    instance.BindStringProperty(&action, "action");
    if (!RunParameterText(instance, text)) return false;
    factionMask = static_cast<std::uint32_t>(GetFactionBits(faction));
    // The default -1 is never squared: no distance lies below it.
    if (maxDist > 0.0f) maxDist *= maxDist;
    minDist *= minDist;
    avoidMask = static_cast<std::uint32_t>(GetFactionBits(avoidFaction));
    if (predictWeight < 0.0f) predictWeight = 0.0f;
    if (predictWeight > 1.0f) predictWeight = 1.0f;
    return true;
}

void CRangeFactionController::Decide(float dt) {
    if (decisionTimer > 0.0f) {
        decisionTimer -= dt;
        return;
    }
    const int r = KestRand() % 1001;
    decisionTimer = 0.3f + static_cast<float>(r) * 0.4f * 0.001f;

    CCharacter* target = FindNearestFactionTarget(factionMask, owner);
    if (!target) return;
    targetPosition = {target->GetX(), target->GetY(), target->GetZ()};
    const Vec2 at = owner->GetPosition2D();
    Vec2 m = Vec2{targetPosition.x, targetPosition.y} - at;
    const float m2 = m.Dot(m);

    // Lead the target: aim where it will be met, blended with where it is.
    if (predictDist * predictDist > m2 && m2 > 0.5f) {
        float speed = kRangeFreeChaseSpeed;
        const float damping = owner->drag + owner->staticFriction;
        if (damping > 0.01f) speed = static_cast<float>(owner->Attributes().Get("speed").Value()) / damping;
        const Vec2 meet = PredictIntercept(*target, at, speed);
        m = (meet - at).Scaled(predictWeight) + m.Scaled(1.0f - predictWeight);
    }

    // From the owner's rim to the target's.
    m = m - NormalizedOrUp(m).Scaled(0.5f * (target->GetSize() + owner->GetSize()));
    const float dz = targetPosition.z - owner->GetZ();
    const float gap2 = m.Dot(m) + dz * dz;

    // Away from every member of the avoided faction within avoid_dist, rim to
    // rim, the more the nearer. Every character of the world with a shape is
    // looked at, wherever it stands, however far the terrain reaches.
    Vec2 avoid;
    if (avoidMask != 0) {
        const auto bits = static_cast<std::int32_t>(avoidMask);
        const float ownSize = owner->GetSize();
        for (CWorldCharacter* member : owner->GetWorld()->Characters()) {
            CCharacter* c = AsCharacter(member);
            if (!c || !c->shape || c == owner || (c->FactionPart().bits & bits) != bits) continue;
            const Vec2 away = at - c->GetPosition2D();
            const float rims = 0.5f * (ownSize + c->GetSize());
            // Beyond reach for certain: no root taken.
            const float reach = avoidDist + rims;
            if (reach >= 0.0f && away.Dot(away) > reach * reach) continue;
            const float e = PlanarLength(away) - rims;
            if (e <= avoidDist) avoid.Add(NormalizedOrUp(away).Scaled(avoidDist - e));
        }
        if (!NearZero(avoid)) avoid = NormalizedOrUp(avoid);
    }

    mayAct = 0;
    if (aggressive != 0) {
        if (0.98f * minDist < gap2 && gap2 < 1.02f * minDist) {
            m = {};
            mayAct = 1; // in position
        } else if (gap2 < minDist) {
            m = m.Scaled(-1.0f); // back off
        } else if (gap2 < maxDist) {
            mayAct = 1; // close in and act
        }
        // Nothing to steer away from, or too short a move: the raw gap stays.
        if (PlanarLength(m) < 0.5f * avoidDist || NearZero(avoid)) {
            move = m;
            return;
        }
    } else {
        if (gap2 < minDist) {
            m = m.Scaled(-1.0f);
        } else if (gap2 < maxDist) {
            if (juke != 0 && KestRand() % 6 == 0)
                m.Rotate(static_cast<float>(KestRand() % 3 - 1) * kHalfPiF);
            else
                m = {};
            mayAct = 1;
        }
    }
    if (!NearZero(m)) m = NormalizedOrUp(m);
    move = (m + avoid.Scaled(0.5f)).Scaled(1000.0f);
}

void CRangeFactionController::Update(float dt) {
    Decide(dt);
    const Vec2 at = owner->GetPosition2D();
    if (move.Dot(move) > 0.5f) {
        Vec2 drive = NormalizedOrUp(move);
        owner->ScaleMoveBySpeed(drive);
    }

    const CRigidBody* body = owner->Body();
    const float speed = body ? PlanarLength(body->velocity) : 0.0f;
    const Vec2 facing = speed > 2.0f && aggressive != 0 ? move : Vec2{targetPosition.x, targetPosition.y} - at;
    const float delta = WrapTurn(facing.Heading() - owner->rotation);
    owner->torque += delta * static_cast<float>(owner->Attributes().Get("rot_speed").Value());

    if (waitTimer >= 0.0f) waitTimer -= dt;
    // Out of the player's sight the action waits until the owner shows.
    if (action.empty() || waitTimer >= 0.0f || !mayAct || HoldsFire(*owner)) return;
    // The action sees a copy of the target's place: what it stores in x, y
    // or z is lost; what it stores in wait is the cool-down.
    Vec3 place = targetPosition;
    CScriptInstance instance;
    RegisterThisCommands(instance);
    instance.BindFloatProperty(&place.x, "x");
    instance.BindFloatProperty(&place.y, "y");
    instance.BindFloatProperty(&place.z, "z");
    instance.BindFloatProperty(&waitTimer, "wait");
    RunParameterText(instance, action);
}
