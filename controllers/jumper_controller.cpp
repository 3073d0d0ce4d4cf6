/*
 * Moves its character in a series of hops, then gives control back. A successful parameter run
 * starts the first hop at once; each update then steers, holds the fall at a fixed speed once the
 * body starts down, and on landing runs the action text and either takes off again or queues the
 * pop. The owner's speed factor and damage threshold are only borrowed: the destructor returns
 * whatever is still held if the controller goes in mid-hop.
 */
#include "controllers/internal/jumper_controller.h"

#include "characters/character.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "world/faction_file.h"

#include <sstream>
#include <utility>

namespace {

const TControllerRegistrar<CJumperController> s_jumper("jumper");

// The fall after the top of a hop, and the threshold that keeps the fall
// and the landing from hurting.
constexpr float kFallSpeed = -60.0f;
constexpr float kFallDamageIgnore = 10000.0f;

} // namespace

CJumperController::~CJumperController() {
    RestoreDamageIgnore();
    if (m_factorHeld) owner->Steering().speedFactor = speedFactor;
}

bool CJumperController::ParseParameters(const std::string& text, const std::string&) {
    CScriptInstance instance;
    RegisterThisCommands(instance);
    std::string faction;
    instance.BindStringProperty(&faction, "faction");
    instance.BindIntProperty(&jumps, "jumps");
    instance.BindFloatProperty(&jumpSpeed, "vel");
    instance.BindFloatProperty(&speedFactor, "speed_mult");
    instance.BindStringProperty(&action, "action");
    instance.BindStringProperty(&particle, "particle");
    // A failed run leaves before the take-off and the swap, so the destructor has no factor to
    // give back.
    if (!RunParameterText(instance, text)) return false;
    // An empty or undeclared name gives 0: the player steers.
    factionMask = static_cast<std::uint32_t>(GetFactionBits(faction));
    TakeOff();
    // From here the field holds the owner's former factor, ready to be written back.
    std::swap(owner->Steering().speedFactor, speedFactor);
    m_factorHeld = true;
    return true;
}

void CJumperController::TakeOff() {
    if (CRigidBody* body = owner->Body()) {
        body->airborne = true;
        body->verticalVelocity = jumpSpeed;
    }
}

// A negative savedDamageIgnore means nothing is saved, so a repeated call changes nothing.
void CJumperController::RestoreDamageIgnore() {
    if (savedDamageIgnore >= 0.0f) owner->Vitals().damageIgnore = savedDamageIgnore;
    savedDamageIgnore = -1.0f;
}

void CJumperController::Update(float dt) {
    SteeringState& steering = owner->Steering();
    if (factionMask != 0) {
        retargetTimer -= dt;
        if (retargetTimer <= 0.0f) {
            // The next search comes in 0.2 to 0.5 s: a draw of 500 gives 0.15 + 0.2 = 0.35.
            retargetTimer = static_cast<float>(KestRand() % 1001) * 0.3f * 0.001f + 0.2f;
            // None alive: the record keeps what it held.
            if (CCharacter* target = FindNearestFactionTarget(factionMask, owner)) {
                steering.mode = SteeringState::kWalkToPoint;
                steering.move = target->GetPosition2D();
            }
        }
    } else {
        steering.ReadPlayerInput(*owner, g_Keyboard, g_Mouse);
    }
    steering.Drive(*owner);
    if (!particle.empty()) owner->EmitParticles(particle);

    CRigidBody* body = owner->Body();
    if (body && body->verticalVelocity < 0.0f) {
        body->verticalVelocity = kFallSpeed;
        falling = 1;
        // Saved once a fall; a second save would take kFallDamageIgnore for the owner's own value.
        if (savedDamageIgnore < 0.0f) {
            savedDamageIgnore = owner->Vitals().damageIgnore;
            owner->Vitals().damageIgnore = kFallDamageIgnore;
        }
    }
    // Still rising, or still falling.
    if (body && body->airborne && (!falling || body->verticalVelocity < 0.0f)) return;

    // Landed (without a body, every frame).
    falling = 0;
    RestoreDamageIgnore();
    if (!action.empty()) {
        CScriptInstance instance;
        RegisterThisCommands(instance);
        std::istringstream in(action);
        instance.Run(in);
    }
    // Counts the hop just ended: 3 means the one ParseParameters started and two from here. Zero
    // or less still gives one hop.
    --jumps;
    if (jumps > 0) {
        TakeOff();
        return;
    }
    owner->QueuePopControl();
    steering.speedFactor = speedFactor;
    // The factor is back already, so the destructor must not write it over a later change.
    m_factorHeld = false;
}
