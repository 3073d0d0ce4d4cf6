/*
 * Drives a character that walks to random points on a ring round the nearest target of a faction
 * and now and then launches itself at that target. Update steps through kCircle, kWindUp, kLaunch
 * and kBack, paced by one shared timer. Reaim works from the mode being entered, and for kLaunch
 * from the timer too, so both must be set before it is called. The launch itself is a queued
 * "pinball" controller, whose parameters PinballText writes out as script text.
 */
#include "controllers/internal/roller_controller.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "core/vector.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/qel_literal.h"
#include "script/script_instance.h"
#include "world/faction_file.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

const TControllerRegistrar<CRollerController> s_roller("roller");

// The ring round the victim: 14 plus up to 3.
constexpr float kRingRadius = 14.0f;
constexpr float kRingWidth = 3.0f;
// Arrived at the aim point within this squared distance.
constexpr float kRollerArrivedSquared = 0.75f;
// An attack is chosen only between 9 and 15 from the aim point.
constexpr float kNearestAttackSquared = 81.0f;
constexpr float kFarthestAttackSquared = 225.0f;
// The ball needs 1.2 times the straight way at its speed.
constexpr float kTravelFactor = 1.2f;
// Braking while winding up above this squared speed.
constexpr float kBrakeSquaredSpeed = 4.0f;
constexpr float kLaunchSeconds = 0.5f;

// A fraction 0..1 in thousandths from one draw.
float Fraction() { return static_cast<float>(KestRand() % 1001) * 0.001f; }

} // namespace

CRollerController::CRollerController(CCharacter* ownerCharacter)
    : CController(ownerCharacter), aimPoint(ownerCharacter ? ownerCharacter->GetPosition2D() : Vec2{}) {}

// The faction name is known only once the text has run, so the mask is built afterwards; a text
// that fails leaves the old mask.
bool CRollerController::ParseParameters(const std::string& text, const std::string&) {
    CScriptInstance instance;
    RegisterThisCommands(instance);
    std::string faction;
    instance.BindStringProperty(&faction, "faction");
    instance.BindFloatProperty(&attackChance, "attack_freq");
    instance.BindFloatProperty(&hardness, "hardness");
    instance.BindFloatProperty(&impulse, "impulse");
    instance.BindFloatProperty(&attackTime, "time");
    instance.BindStringProperty(&particle, "particle");
    if (!RunParameterText(instance, text)) return false;
    factionMask = static_cast<std::uint32_t>(GetFactionBits(faction));
    attackChance = std::clamp(attackChance, 0.0f, 1.0f);
    return true;
}

// Without a victim the old aim stays. For kWindUp the aim is the victim's own position, with no
// offset or lead.
void CRollerController::Reaim() {
    const CCharacter* victim = FindNearestFactionTarget(factionMask, owner);
    if (!victim) return;
    aimPoint = victim->GetPosition2D();
    if (mode == kCircle) {
        // The first draw gives the distance, the second the angle.
        const float f = Fraction() * kRingWidth + kRingRadius;
        const float a = static_cast<float>(KestRand() % 360) * kDegreesToRadiansF;
        aimPoint.Add({f * std::cos(a), -f * std::sin(a)});
    } else if (mode == kLaunch) {
        const CRigidBody* body = victim->Body();
        const Vec2 v = body ? body->velocity : Vec2{};
        aimPoint.Add(v.Scaled(timer));
        // The ball's travel time; a ball without speed gets nowhere to lead to.
        if (impulse > 0.0f) {
            // The way is measured to the point already led by the timer, and the time is not
            // worked out again for the moved aim: 10 away at impulse 20 gives 0.6 s, so a victim
            // at speed 4 is led 2.4 further.
            const Vec2 way = owner->GetPosition2D() - aimPoint;
            aimPoint.Add(v.Scaled(std::sqrt(way.Dot(way)) * kTravelFactor / impulse));
        }
    }
}

std::string CRollerController::PinballText() const {
    const CRigidBody* body = owner->Body();
    const double mass = body ? body->mass : -1.0;
    std::ostringstream out;
    // A global locale with a decimal comma would otherwise change the numbers in the script text.
    out.imbue(std::locale::classic());
    out << "  *x = " << static_cast<double>(aimPoint.x) << "; *y = " << static_cast<double>(aimPoint.y)
        << "; *mass = " << mass << "; *hardness = " << static_cast<double>(hardness)
        << "; *impulse = " << static_cast<double>(impulse) << "; *steering = " << static_cast<double>(kPinballSteering)
        << "; *time = " << static_cast<double>(attackTime) << "; *player = 0;" << " *particle = ";
    WriteQelStringLiteral(out, particle);
    out << ";";
    return out.str();
}

void CRollerController::Update(float dt) {
    timer -= dt;
    const Vec2 toAim = aimPoint - owner->GetPosition2D();
    const float distanceSquared = toAim.Dot(toAim);
    switch (mode) {
    case kCircle: {
        if (distanceSquared > kRollerArrivedSquared && timer > 0.0f) {
            Vec2 push = NormalizedOrUp(toAim);
            owner->ScaleMoveBySpeed(push);
            break;
        }
        // An arrival is within 0.75 squared and so below 81: only a walk cut short by the timer
        // can turn into a wind-up.
        std::int32_t next = Fraction() < attackChance ? kWindUp : kCircle;
        if (distanceSquared > kFarthestAttackSquared || distanceSquared < kNearestAttackSquared) next = kCircle;
        // Gives 0.4 to 0.5 s, for another walk and for the wind-up alike.
        timer = Fraction() * 0.1f + 0.4f;
        mode = next;
        Reaim();
        break;
    }
    case kLaunch:
        if (timer >= 0.0f) break;
        owner->QueuePushControl("pinball", PinballText(), 0);
        mode = kBack;
        break;
    // Lasts one Update: the aim is still the launch's, so a new ring point is taken, with 0.75 to
    // 1.25 s to reach it.
    case kBack:
        mode = kCircle;
        timer = Fraction() * 0.5f + 0.75f;
        Reaim();
        break;
    case kWindUp: {
        // Wrapped below to the shorter way round: heading 6.0 at rotation 0.2 gives 5.8, then
        // about -0.48.
        float turn = toAim.Heading() - owner->rotation;
        while (turn > kPiRoughF) turn -= kTwoPiF;
        while (turn < -kPiRoughF) turn += kTwoPiF;
        owner->torque += turn * static_cast<float>(owner->Attributes().Get("rot_speed").Value());
        if (const CRigidBody* body = owner->Body(); body && body->velocity.Dot(body->velocity) > kBrakeSquaredSpeed) {
            Vec2 brake = NormalizedOrUp(body->velocity).Scaled(-1.0f);
            owner->ScaleMoveBySpeed(brake);
        }
        if (timer < 0.0f) {
            mode = kLaunch;
            timer = kLaunchSeconds;
            Reaim();
        }
        break;
    }
    default: break;
    }
}
