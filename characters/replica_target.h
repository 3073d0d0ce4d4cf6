// Where a client's copy of a character is pulled: the place and velocity
// its server last sent, and how long the copy still blends its velocity
// towards that one. The character's view (net/) writes it for every update
// it receives; the character's correction step (CCharacter::
// ApplyNetCorrection) reads it and spends the blend. A plain part of
// CCharacter; the server's own characters leave it alone.
#pragma once

#include "core/vector.h"

struct CReplicaTarget {
    Vec2 position;          // world units
    Vec2 velocity;          // per second
    float blendTime = 0.0f; // seconds of blending left; the weight is blendTime / 0.1

    // An update from the server: the place, the velocity and the blend from
    // its start.
    void Receive(const Vec2& at, const Vec2& v, float blend) {
        position = at;
        velocity = v;
        blendTime = blend;
    }
};
