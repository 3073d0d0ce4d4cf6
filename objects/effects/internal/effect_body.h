// What the short-lived effect objects (explosions, vortices, push circles)
// share: a world object whose collision-step update is their own step, and
// the small geometry they read off the shapes they touch.
//
// The world's entity update and the collision world's shape update share
// the name Update; an effect works in the shape's (after the step's
// touches), so this half takes that one and hands it on as StepEffect, and
// the entity's Update stays the base's, which does nothing.
//
// Ownership: the effect owns its circle; flagging both dead (Kill) lets the
// collision world remove the circle at the end of its step, which deletes
// the effect. Window thread only.
#pragma once

#include "core/vector.h"
#include "physics/world_object.h"

class CKestWorld;

class CEffectBody : public CWorldObject {
public:
    // Only the effect's own step: an effect has no body to spin or drag.
    void Update(float dt) final { StepEffect(dt); }

    // The world object and its circle marked dead.
    void Kill() {
        dead = true;
        if (shape) shape->dead = true;
    }
    // The owned circle's radius; 0 without one.
    float Radius() const;

protected:
    virtual void StepEffect(float dt) = 0;
};

// The centre of a circle or polygon (through what it owns for a world
// object); (0, 0) for any other shape.
Vec2 ShapeCentre(const CCollisionShape& shape);
// Whether the shape is something a push moves: it has a body and is movable.
bool IsLooseBody(const CCollisionShape& shape);
// The ground height under (x, y) in the world's terrain; 0 without a world.
float GroundHeight(const CKestWorld* world, float x, float y);
// The unit vector from `from` to `to`, or (0, 1) when they coincide.
Vec2 DirectionOrUp(const Vec2& from, const Vec2& to);
// A signed jitter of the random source: (rand() % 1001 - 500) × scale.
float RandomJitter(float scale);
// A fraction of the random source: (rand() % 1001) × scale.
float RandomFraction(float scale);
