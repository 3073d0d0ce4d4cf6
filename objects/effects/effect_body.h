// The base of the short-lived effect objects (explosions, vortices, push
// circles): a world object whose collision-step update is their own step.
// Public because the effects' own headers derive from it; the small geometry
// they read off the shapes they touch is private to this folder
// (internal/effect_geometry.h).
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

#include "physics/world_object.h"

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
