/*
 * Moves a point through the world step by step, leaving particles behind it, and ends it on a hit,
 * below the ground or when its life runs out. Launch fills in the flight state and Fly then does
 * the work of each step: LayTrail covers the segment just flown, and Hit deals the damage when
 * that segment meets a pushable. End marks the projectile dead, and Fly does nothing from then on.
 */
#include "objects/effects/projectile.h"

#include "effects/particle_system.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/damage_source.h"
#include "platform/binstream.h"
#include "platform/random.h"
#include "scene/pushable.h"
#include "world/kest_world.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace {

const TClassRegistrar<CProjectile> s_projectileClass(kProjectileClassId);

// The latest a hit may lie along the step's segment, in steps.
constexpr float kHitWindow = 1.5f;
constexpr int kImpactParticles = 5;

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit vector of v, or (1, 0, 0) for a zero vector.
Vec3 UnitOr1(const Vec3& v) {
    const float l = Length(v);
    // Written as a negated test so that a length that is no number also gives (1, 0, 0).
    if (!(l > 0.0f)) return {1.0f, 0.0f, 0.0f};
    return {v.x / l, v.y / l, v.z / l};
}

// Up to 0.375 either way, in steps of 0.00075.
float ImpactJitter() { return static_cast<float>(static_cast<int>(KestRand() % 1001) - 500) * 0.75f * 0.001f; }

} // namespace

CProjectile::CProjectile() {
    classId = GetClass(&kProjectileClassId)->Id();
    // Flight changes only the position field, so this circle stays here while the projectile
    // flies.
    MakeCircle(-300.0f, -300.0f, 0.01f);
    SetCollides(false);
}

CClassRegistration* CProjectile::GetClass(const ClassId* id) { return ClassRegistrationOf<CProjectile>(id); }

WorldBody CProjectile::BodyParts() { return {.contact = this, .shape = shape}; }

bool CProjectile::Save(std::ostream& out) const { return bin::WriteU8(out, 0); }

bool CProjectile::Load(std::istream& in) {
    // Ended before the read, so a short or wrong record leaves a dead projectile too.
    End();
    std::uint8_t mark = 1;
    return bin::ReadU8(in, mark) && mark == 0;
}

// Does not clear the dead flag: a projectile that has ended stays ended when launched again.
void CProjectile::Launch(const ProjectileLaunch& launch) {
    position = launch.position;
    origin = launch.position;
    velocity = launch.velocity;
    acceleration = launch.acceleration;
    life = launch.life;
    damage = launch.damage;
    trailParticle = launch.trailParticle;
    impactParticle = launch.impactParticle;
    shooter = launch.shooter;
}

void CProjectile::End() {
    CWorldObject::dead = true;
    if (shape) shape->dead = true;
}

void CProjectile::LayTrail(const Vec3& from, const Vec3& d) {
    const float length = Length(d);
    // One particle per 0.2 travelled, from the old position; a step too
    // long (or not finite) for that spreads the capped number evenly.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    // A length of 0.5 wants 3 particles, at 0, 0.2 and 0.4 from the old position. The count is
    // compared as a float before the cast, because a huge one would not fit an int.
    const float wanted = std::ceil(length / kTrailSpacing);
    Vec3 step;
    int count = kMaxTrailParticlesPerStep;
    if (wanted <= static_cast<float>(kMaxTrailParticlesPerStep)) {
        count = static_cast<int>(wanted);
        const float s = kTrailSpacing / length;
        step = {d.x * s, d.y * s, d.z * s};
    } else {
        const float s = 1.0f / static_cast<float>(count);
        step = {d.x * s, d.y * s, d.z * s};
    }
    CKestWorld* world = World();
    const Vec3 drift{velocity.x * 0.1f, velocity.y * 0.1f, velocity.z * 0.1f};
    Vec3 p = from;
    for (int i = 0; i < count; ++i) {
        CParticleHandle handle = world->MakeParticle(trailParticle);
        if (CParticle* particle = handle.Particle()) {
            particle->SetPosition(p);
            particle->velocity = drift;
        }
        p = {p.x + step.x, p.y + step.y, p.z + step.z};
    }
}

void CProjectile::Hit(CPushable& target, const Vec3& at) {
    if (CDamageReceiver* receiver = target.GetDamageReceiver()) {
        // Must stay a named local: it then lives to the end of this block and so spans the Damage
        // call.
        const CDamageSourceMark from(origin);
        receiver->Damage(damage, kDamagePiercing, UnitOr1(velocity));
    }
    CKestWorld* world = World();
    for (int i = 0; i < kImpactParticles; ++i) {
        CParticleHandle handle = world->MakeParticle(impactParticle);
        const float jx = ImpactJitter(), jy = ImpactJitter(), jz = ImpactJitter();
        if (CParticle* particle = handle.Particle()) particle->SetPosition({at.x + jx, at.y + jy, at.z + jz});
    }
    End();
}

void CProjectile::Fly(float dt) {
    CKestWorld* world = World();
    if (Ended() || !world) return;
    // Velocity changes first and the new one moves the point: 10 with acceleration -10 and dt 0.1
    // becomes 9, a move of 0.9.
    velocity = {velocity.x + acceleration.x * dt, velocity.y + acceleration.y * dt, velocity.z + acceleration.z * dt};
    const Vec3 old = position;
    const Vec3 d{velocity.x * dt, velocity.y * dt, velocity.z * dt};
    position = {old.x + d.x, old.y + d.y, old.z + d.z};
    LayTrail(old, d);

    // The nearest pushable on the segment; the first found on a tie.
    float nearestT = 0.0f;
    // At t = 1 lies the new position, so the window reaches half a step beyond it.
    CPushable* nearest = world->FirstPushableHit(old, d, kHitWindow, shooter, &nearestT);
    if (nearest) {
        Hit(*nearest, {old.x + d.x * nearestT, old.y + d.y * nearestT, old.z + d.z * nearestT});
        return;
    }
    if (world->GroundHeight(position.x, position.y) > position.z) {
        End();
        return;
    }
    // Life of exactly 0 still flies: from 1 with dt 0.5, the third step ends it.
    life -= dt;
    if (life < 0.0f) End();
}
