// What close combat hands the objects it strikes with. A character's strike
// makes an explosion and a push circle through the world factory by their
// class ids (world/class_id.h); the types live above this folder (objects/),
// so each derives from its interface here and the strike sets it up through
// it. A world whose type is not registered, or whose object lacks the
// interface, simply gets no such object.
//
// Ownership: the world owns what it made; the strike only sets it up.
#pragma once

#include "core/vector.h"

#include <cstdint>

class CCollisionShape;

class CStrikeExplosion {
public:
    virtual ~CStrikeExplosion() = default;
    // Placed at `at`, with explosion_make's two timing values, its damage,
    // its flag and the faction mask whose members it spares.
    virtual void SetUpStrike(const Vec3& at, float timeA, float timeB, float damage, bool flag,
                             std::int32_t sparedFactions) = 0;
};

class CStrikePush {
public:
    virtual ~CStrikePush() = default;
    // Placed at `at` and scaled to the diameter, pushing along push, leaving
    // the ignored shape alone, with push_circle_make's seventh flag.
    virtual void SetUpStrike(const Vec3& at, float diameter, const Vec3& push, CCollisionShape* ignored,
                             bool flag) = 0;
};
