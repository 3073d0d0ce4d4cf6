// Damage, healing and pushes: what hurts, heals or moves a character from
// outside (scripts, skills, explosions, projectiles, collisions).
#include "characters/character.h"

#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/damage_source.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "world/floating_text.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// At most this many damage particles (and leak decals) for one hit.
constexpr int kMostBleedParticles = 32;
// The pop of a dying body: its upward speed is held to this range.
constexpr float kLeastPop = 7.0f;
constexpr float kMostPop = 23.0f;
constexpr float kDefaultPopMult = 0.15f;

// The number shown for d (> 0): −ceil(d), ceil(d) held to the int range.
std::string DamageNumber(float d) {
    const double up = std::min(std::ceil(static_cast<double>(d)), 2147483647.0);
    return std::to_string(-static_cast<long long>(up));
}

// The number rising from the character, when its "display damage" is set:
// red for a hit that leaves no health, green for one that leaves all.
void ShowDamageNumber(CCharacter& c, float d) {
    CStat* display = c.Attributes().Find("display damage");
    if (!display || display->Value() == 0.0) return;
    const float r1 = static_cast<float>(KestRandUpTo(1000));
    const float r2 = static_cast<float>(KestRandUpTo(1000));
    const float height = c.shape ? c.shape->height : -1.0f;
    const Vec3 at{c.GetX() + (r1 - 500.0f) * 0.75f * 0.001f, c.GetY() + (r2 - 500.0f) * 0.75f * 0.001f,
                  c.GetZ() + 0.5f * height};
    const float s = std::clamp(std::pow(d / 20.0f, 0.333f), 1.0f, 3.0f);
    const double health = c.Attributes().Get("health").Value();
    // The share of health left after the hit: 0 (all red) for no health.
    float f = health > 0.0 ? static_cast<float>((health - c.Vitals().hurtTotal - d) / health) : 0.0f;
    f = f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
    const ColorRGBA colour{1.0f - f, f, 0.0f};
    if (CKestWorld* world = c.GetWorld())
        world->ShowFloatingText({.text = DamageNumber(d),
                                  .size = 32.0f * s,
                                  .colour = colour,
                                  .world = true,
                                  .position = at,
                                  .velocity = {0.0f, 0.0f, 2.0f},
                                  .lifetime = 1.25f,
                                  .fadeIn = 0.25f,
                                  .fadeOut = 0.25f});
}

// The brush's paint soaks the hit first: the damage it leaves.
float SoakWithPaint(CGrasperModel& grasper, float d) {
    if (grasper.paintLevel <= 0.0f) return d;
    grasper.paintLevel -= d;
    grasper.refillDelay = 0.0f;
    if (grasper.paintLevel >= 0.0f) return 0.0f;
    d = -grasper.paintLevel;
    grasper.paintLevel = 0.0f;
    return d;
}

// The on-damage script sees the health left, the damage and its kind; the
// health it leaves decides (a script writing health + damage cancels the
// hit), the damage it leaves is not read back. Returns the damage that
// stands.
float RunOnDamageScript(CCharacter& c, float d, DamageType kind) {
    double health = c.Attributes().Get("health").Value() - c.Vitals().hurtTotal;
    double damage = d;
    std::string type = DamageTypeName(kind);
    CScriptInstance script;
    if (!c.Controllers().empty()) c.Controllers().back()->RegisterThisCommands(script);
    script.Properties().BindDouble("health", &health);
    script.Properties().BindDouble("damage", &damage);
    script.Properties().BindString("type", &type);
    std::istringstream in(c.Vitals().onDamageScript);
    script.Run(in); // a failing script has shown its box; its health still counts
    const float delta = static_cast<float>(health - (c.Attributes().Get("health").Value() - c.Vitals().hurtTotal));
    c.Vitals().hurtTotal -= delta;
    return d - delta;
}

// Blood: one particle per bleed rate of damage and one more, each with its
// leak decal; the draws are made whether or not a particle comes.
void SpillBlood(CCharacter& c, float d) {
    const float rate = c.Vitals().bleedRate > 0.0f ? c.Vitals().bleedRate : 1.0f;
    const float share = d / rate;
    const int n = share < static_cast<float>(kMostBleedParticles) ? static_cast<int>(share) + 1 : kMostBleedParticles;
    const float spread = std::sqrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        const std::string& particleName =
            c.Vitals().damageParticles[static_cast<std::size_t>(KestRand()) % c.Vitals().damageParticles.size()];
        CParticleHandle handle = c.EmitParticles(particleName);
        const float z = static_cast<float>(KestRandUpTo(1000) - 250) * 0.001f;
        const float angle = DegreesToRadiansF(static_cast<float>(KestRandUpTo(359)));
        const float speed = static_cast<float>(KestRandUpTo(1000)) * 0.001f * spread;
        if (CParticle* particle = handle.Particle()) {
            particle->velocity = Vec3{std::cos(angle), std::sin(angle), z} * speed;
            particle->acceleration = {0.0f, 0.0f, g_PhysicsGravity};
        }
        if (!c.Vitals().leakDecals.empty()) {
            const float size = static_cast<float>(KestRandUpTo(750)) * 0.001f + 0.5f;
            const std::vector<std::string>& decals = c.Vitals().leakDecals;
            const std::string& decal = decals[static_cast<std::size_t>(KestRand()) % decals.size()];
            c.MakeLeakDecal(decal, size, size);
        }
    }
}

// Death, once: the body pops up, the combat sensor stops looking for targets
// and "do nothing" tops the control stack at the next update.
void Die(CCharacter& c, float d) {
    c.Vitals().deathState = c.Vitals().deathMode;
    c.Vitals().squashFade = 1.0f;
    if (CRigidBody* body = c.Body()) {
        body->airborne = true;
        const auto* mult = static_cast<const float*>(GetGlobalVar("ch_pop_mult", GVT_FLOAT));
        const float m = mult ? *mult : kDefaultPopMult;
        const float vz = (std::sqrt(std::hypot(body->velocity.x, body->velocity.y)) + d) * m;
        // Not a number pops at the least.
        body->verticalVelocity = vz >= kMostPop ? kMostPop : (vz > kLeastPop ? vz : kLeastPop);
    }
    c.CombatSensor().enemyMask = 0;
    c.QueuePushControl("do nothing", std::string(), 1);
}

} // namespace

float CCharacter::TakeDamage(float amount, DamageType kind) {
    // A resistance of 0 or less (or not a number) counts as 1.
    double res = m_attributes.Get("res").Value();
    if (!(res > 0.0)) res = 1.0;
    float d = static_cast<float>(amount / res);
    if (!(d > 0.0001f)) return 0.0f;

    if (DamageRecordsKept()) RecordHit(d);
    ShowDamageNumber(*this, d);
    d = SoakWithPaint(m_brush.grasper, d);
    m_vitals.hurtTotal += d;
    if (!m_vitals.onDamageScript.empty()) d = RunOnDamageScript(*this, d, kind);
    if (!m_vitals.damageParticles.empty() && d > 0.0f) SpillBlood(*this, d);
    if (m_attributes.Get("health").Value() - m_vitals.hurtTotal <= 0.0 && m_vitals.deathState == 0) Die(*this, d);
    return d;
}

void CCharacter::RecordHit(float amount) {
    DamageRecord record;
    record.amount = amount;
    const Vec3* marked = MarkedDamageSource();
    record.sourceMarked = marked != nullptr;
    record.from = marked ? *marked : Vec3{GetX(), GetY(), GetZ() + (shape ? 0.5f * shape->height : 0.0f)};
    const CKestWorld* world = GetWorld();
    record.sourceInView = world && world->InView(record.from);
    m_damageRecords.push_back(record);
}

float CCharacter::Heal(float amount) {
    m_vitals.hurtTotal = std::max(m_vitals.hurtTotal - amount, 0.0f);
    return amount;
}

void CCharacter::Push(float ax, float ay, float bx, float by, float force, float t) {
    // A push over no time asks for an endless velocity: it does nothing.
    if (!shape || !shape->movable || !(t > 0.0f)) return;
    CRigidBody* body = Body();
    const float m = body ? body->mass : -1.0f;
    const Vec2 v = body ? body->velocity : Vec2{};
    Vec2 dv{((bx - ax) - t * v.x) / t, ((by - ay) - t * v.y) / t};
    const float limit = force / m * t;
    const float length = std::hypot(dv.x, dv.y);
    const bool limited = length > limit;
    if (limited) dv = length > 0.0f ? dv.Scaled(limit / length) : Vec2{};
    if (body) body->velocity = body->velocity + dv;
    if (!limited) return;

    Vec2 dir{bx - ax, by - ay};
    const float reach = std::hypot(dir.x, dir.y);
    dir = reach > 0.0f ? dir.Scaled(1.0f / reach) : Vec2{0.0f, 1.0f};
    const Vec2 f = dir.Scaled(force);
    const float torqueNow = (ay - GetY()) * f.x - (ax - GetX()) * f.y;
    const float size = GetSize();
    const float inertia = 0.4f * m * 0.25f * size * size;
    spin += torqueNow / inertia;
}
