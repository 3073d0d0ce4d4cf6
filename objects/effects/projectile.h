// Projectiles: points that fly under their velocity and acceleration, lay a
// trail of particles and end when they hit a pushable object (a character,
// an obstacle or an item), drop below the ground or run out of life. A
// projectile takes no part in the collision world's contact tests: its
// circle sits far away with collides cleared, and only carries the flight
// step, which tests the segment flown in each step against the models of
// the world's pushables. On a hit it deals piercing damage and throws five
// impact particles. It has no model: the player sees its particles.
//
// Made by projectile_make (this folder's script command) and by the shoot
// controller, which hands it a launch (controllers/projectile_launch.h).
//
// Record (after the class id): one zero byte. A loaded projectile is dead at
// once and gone at the next collision step; projectiles are not kept across
// saves.
//
// Ownership: the world owns it until its dead circle is removed by the
// collision world, which deletes it with the circle. The shooter is an
// identity only, never followed. Window thread only.
#pragma once

#include "controllers/projectile_launch.h"
#include "core/vector.h"
#include "physics/world_object.h"
#include "world/world_entity.h"

#include <iosfwd>
#include <string>

// The most trail particles one step makes, spread evenly over the segment
// (a script can give any speed).
constexpr int kMaxTrailParticlesPerStep = 256;
// Trail particles are laid this far apart.
constexpr float kTrailSpacing = 0.2f;

// The world object half: the entity's update and the shape's share the name
// Update; the projectile flies in the shape's (inside the collision step),
// the entity's stays the base's, which does nothing.
class CProjectileShape : public CWorldObject {
public:
    void Update(float dt) final { Fly(dt); }

protected:
    virtual void Fly(float dt) = 0;
};

class CProjectile : public CWorldEntity, public CProjectileShape, public CProjectileLaunch {
public:
    CProjectile();

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    WorldBody BodyParts() override;
    // One zero byte; loading marks the projectile dead and checks the byte.
    bool Save(std::ostream& out) const override;
    bool Load(std::istream& in) override;

    void Launch(const ProjectileLaunch& launch) override;
    // Marks the world object and its circle dead.
    void End();
    bool Ended() const { return CWorldObject::dead; }

    Vec3 position;
    Vec3 velocity;
    Vec3 acceleration;
    float life = 7.0f;
    float damage = 0.0f;
    std::string trailParticle = "laser_01";
    std::string impactParticle = "fire_01";
    const CPushable* shooter = nullptr;
    // Where it was launched from: the source of the hit it deals.
    Vec3 origin;

protected:
    // The flight step: move, lay the trail, hit the nearest pushable on the
    // segment (t up to 1.5), else end below the ground or out of life.
    void Fly(float dt) override;

private:
    void LayTrail(const Vec3& from, const Vec3& step);
    void Hit(CPushable& target, const Vec3& at);
};
