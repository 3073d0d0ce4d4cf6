// What a shooter gives the projectile it has its world make. Projectiles
// live in objects/, above this folder: the shoot controller makes one with
// CKestWorld::CreateObject (kProjectileClassId) and hands it a launch
// through this interface, which the projectile implements.
//
// The shooter is kept only as an identity so the shot never hits the one
// that fired it: compared with the pushables it meets, never followed.
#pragma once

#include "core/vector.h"

#include <string>

class CPushable;

struct ProjectileLaunch {
    Vec3 position;
    Vec3 velocity;     // units per second
    Vec3 acceleration; // units per second per second
    float life = 7.0f; // seconds
    float damage = 0.0f;
    std::string trailParticle = "laser_01";
    std::string impactParticle = "fire_01";
    const CPushable* shooter = nullptr; // skipped by the hit test; none when null
};

class CProjectileLaunch {
public:
    virtual ~CProjectileLaunch() = default;
    virtual void Launch(const ProjectileLaunch& launch) = 0;
};
