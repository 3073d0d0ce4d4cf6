/*
 * Makes the owning character shoot a set number of projectiles at a point, or at the nearest
 * target of the given factions, and then gives up control. ParseParameters fills the fields from
 * script text and starts the animation. From then on Update drives the work: it refreshes the aim
 * point, makes the line-of-sight test, turns the owner, emits particles, waits out the delay and
 * runs the shot clock. The sight test, the turning and the shot all work from aimPoint and Muzzle,
 * so the target search has to come before them.
 */
#include "controllers/internal/shoot_controller.h"

#include "characters/character.h"
#include "controllers/projectile_launch.h"
#include "core/math_constants.h"
#include "core/vector.h"
#include "platform/random.h"
#include "scene/scene_renderer.h"
#include "script/script_audio.h"
#include "script/script_instance.h"
#include "world/faction_file.h"
#include "world/kest_world.h"
#include "world/world_entity.h"

#include <cmath>

namespace {

const TControllerRegistrar<CShootController> s_shoot("shoot");

constexpr float kAnimationFade = 0.333f;
const char* const kShootAnimation = "shoot";

} // namespace

bool CShootController::ParseParameters(const std::string& text, const std::string&) {
    CScriptInstance instance;
    RegisterThisCommands(instance);
    std::string faction;
    // Starts from the current period, so text that sets no rate keeps it. Rate and faction are
    // locals converted after the text has run; the other keys are bound straight to the fields.
    float rate = 1.0f / period;
    instance.BindStringProperty(&faction, "faction");
    instance.BindFloatProperty(&aimPoint.x, "shoot_x");
    instance.BindFloatProperty(&aimPoint.y, "shoot_y");
    instance.BindFloatProperty(&aimPoint.z, "shoot_z");
    instance.BindFloatProperty(&movePoint.x, "move_x");
    instance.BindFloatProperty(&movePoint.y, "move_y");
    instance.BindFloatProperty(&muzzleOffset.x, "orig_x");
    instance.BindFloatProperty(&muzzleOffset.y, "orig_y");
    instance.BindFloatProperty(&muzzleOffset.z, "orig_z");
    instance.BindFloatProperty(&delay, "delay");
    instance.BindFloatProperty(&emitRate, "emit_rate");
    instance.BindFloatProperty(&speed, "speed");
    instance.BindFloatProperty(&rate, "rate");
    instance.BindFloatProperty(&error, "error");
    instance.BindFloatProperty(&damage, "damage");
    instance.BindFloatProperty(&lineOfSight, "line_of_sight");
    instance.BindIntProperty(&tracking, "tracking");
    instance.BindIntProperty(&shots, "shots");
    instance.BindStringProperty(&particle, "particle");
    instance.BindStringListProperty(&emitParticles, "emit_parts");
    instance.BindStringListProperty(&shotSounds, "vec_sounds");
    if (!RunParameterText(instance, text)) return false;

    factionMask = faction.empty() ? 0u : static_cast<std::uint32_t>(GetFactionBits(faction));
    // Not finite counts as too slow too.
    if (!(rate >= 0.01f)) rate = 0.01f;
    // A rate of 2 gives a shot every 0.5 seconds; the floor of 0.01 limits the period to 100
    // seconds and keeps the division away from zero.
    period = 1.0f / rate;
    CModelInstance& model = owner->Model();
    model.SetAnimationState(model.FindAnimation(kShootAnimation), 0);
    model.SetAnimationByName(kShootAnimation, 10.0f, kAnimationFade);
    return true;
}

// Turns the offset with the owner about its position; the height is not turned. Fire sends shots
// along (sin, -cos) of the rotation, so a point in front of the owner has a negative orig_y.
Vec3 CShootController::Muzzle() const {
    const float c = std::cos(owner->rotation), s = std::sin(owner->rotation);
    return {muzzleOffset.x * c - muzzleOffset.y * s + owner->GetX(), muzzleOffset.x * s + muzzleOffset.y * c + owner->GetY(),
            muzzleOffset.z + owner->GetZ()};
}

void CShootController::StopAnimation() {
    CModelInstance& model = owner->Model();
    model.SetAnimationWeight(model.FindAnimation(kShootAnimation), 0.0f, kAnimationFade);
}

void CShootController::SearchTarget(float dt) {
    searchTimer -= dt;
    if (searchTimer > 0.0f) return;
    const int r = KestRand() % 1001;
    searchTimer = 0.1f + static_cast<float>(r) * 0.2f * 0.001f;
    CCharacter* target = FindNearestFactionTarget(factionMask, owner);
    if (!target) return;
    const Vec2 intercept = PredictIntercept(*target, owner->GetPosition2D(), speed);
    const float height = target->shape ? target->shape->height : 0.0f;
    // Aims at half the height of the target's shape, or at its base when it has none.
    aimPoint = {intercept.x, intercept.y, target->GetZ() + 0.5f * height};
}

bool CShootController::CheckLineOfSight() {
    const Vec3 m = Muzzle();
    const Vec3 v{aimPoint.x - m.x, aimPoint.y - m.y, aimPoint.z - m.z};
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    CKestWorld* world = owner->GetWorld();
    // Within the allowed distance, or without a world, the test counts as passed. With an aim
    // point 10 away and a distance of 3, f is 0.7 and only the first 7 units must be clear.
    if (l > lineOfSight && world) {
        // The segment stops the line-of-sight distance short of the aim point.
        const float f = (l - lineOfSight) / l;
        if (!world->LineOfSight(m, {m.x + v.x * f, m.y + v.y * f, m.z + v.z * f})) {
            owner->QueuePopControl();
            StopAnimation();
            return false;
        }
    }
    // Update tests only while this is above 0, so once passed the test is not made again.
    lineOfSight = -1.0f;
    return true;
}

// Adds spin in proportion to the angle still to turn. Fire takes its horizontal direction from the
// owner's rotation, so without tracking a moving aim point does not turn the shots.
void CShootController::Track() {
    const Vec3 m = Muzzle();
    const Vec2 toAim{aimPoint.x - m.x, aimPoint.y - m.y};
    const float delta = WrapTurn(toAim.Heading() - owner->rotation);
    owner->spin += delta * static_cast<float>(owner->Attributes().Get("rot_speed").Value());
}

// Needs a non-empty emitParticles, since the pick is taken modulo its size; Update checks this.
// The loop catches up after a long frame by emitting one particle for each period that has passed.
void CShootController::Emit(float dt) {
    emissionTimer -= dt;
    const float emissionPeriod = emitRate > 0.005f ? 1.0f / emitRate : 1.0f / 0.005f;
    while (emissionTimer < 0.0f) {
        const auto pick = static_cast<unsigned>(KestRand()) % emitParticles.size();
        CParticleHandle handle = owner->EmitParticles(emitParticles[pick]);
        if (CParticle* p = handle.Particle()) p->velocity = {0.0f, 0.0f, 10.0f};
        emissionTimer += emissionPeriod;
    }
}

void CShootController::Fire() {
    CKestWorld* world = owner->GetWorld();
    auto* projectile = world ? dynamic_cast<CProjectileLaunch*>(world->CreateObject(kProjectileClassId)) : nullptr;
    if (!projectile) return;
    const Vec3 m = Muzzle();
    // Uniform over -error..error degrees in steps of a thousandth of it.
    const float e = static_cast<float>(KestRand() % 2001 - 1000) * error * 0.001f;
    const float a = owner->rotation + e * kDegreesToRadiansF;
    ProjectileLaunch launch;
    launch.position = m;
    // The vertical speed makes the shot reach the aim height when it has covered the horizontal
    // distance: 2 up over 10 across at speed 20 takes 0.5 seconds and needs a vertical speed of 4.
    const float dx = aimPoint.x - m.x, dy = aimPoint.y - m.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Straight above or below the muzzle: no vertical speed.
    const float vz = d > 0.0f ? (aimPoint.z - m.z) * speed / d : 0.0f;
    launch.velocity = {speed * std::sin(a), -speed * std::cos(a), vz};
    // A shot flies 100 units; one that does not move keeps the default life.
    if (speed > 0.0f && std::isfinite(speed)) launch.life = 100.0f / speed;
    launch.damage = damage;
    launch.trailParticle = particle;
    launch.impactParticle = "fire_01";
    launch.shooter = &owner->PushPart();
    projectile->Launch(launch);
    if (!shotSounds.empty()) {
        const auto pick = static_cast<unsigned>(KestRand()) % shotSounds.size();
        PlayScriptSound(shotSounds[pick], m, false, 1.0f);
    }
}

void CShootController::Update(float dt) {
    if (factionMask != 0) SearchTarget(dt);
    if (lineOfSight > 0.0f && !CheckLineOfSight()) return;
    if (tracking != 0) Track();
    if (!emitParticles.empty()) Emit(dt);
    // Particles, turning and the target search already run during the delay. The frame that uses
    // up the delay still returns, so the shot clock starts on the next one.
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    const Vec2 at = owner->GetPosition2D();
    const Vec2 toMove{movePoint.x - at.x, movePoint.y - at.y};
    if (toMove.x * toMove.x + toMove.y * toMove.y > 0.5f) {
        Vec2 step = NormalizedOrUp(toMove);
        owner->ScaleMoveBySpeed(step);
    }
    CModelInstance& model = owner->Model();
    model.SetAnimationTime(model.FindAnimation(kShootAnimation), shotTimer / period, true);
    const float before = shotTimer;
    shotTimer += dt;
    // The shot falls in the one frame where the clock passes the middle of the period: with a
    // period of 0.5 that is at 0.25 seconds.
    const float half = period * 0.5f;
    // A shooter the player does not see lets the shot of this period go.
    if (before < half && shotTimer >= half && !HoldsFire(*owner)) Fire();
    // Periods are counted, not projectiles, so a shot that was held back uses up one of the shots
    // too.
    if (shotTimer > period) {
        shots -= 1;
        shotTimer = 0.0f;
    }
    if (shots <= 0) {
        owner->QueuePopControl();
        StopAnimation();
    }
}
