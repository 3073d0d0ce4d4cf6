// Where a client's copy of a character is pulled: the place and velocity
// its server last sent, and how long the copy still blends its velocity
// towards that one. The character's view (net/) writes it for every update
// it receives; the character's correction step (CCharacter::
// ApplyNetCorrection) reads it and spends the blend. A part of CCharacter;
// the server's own characters leave it alone.
#pragma once

#include "core/vector.h"

#include <algorithm>

class CReplicaTarget {
public:
    // An update from the server: the place, the velocity and the blend from
    // its start.
    void Receive(const Vec2& at, const Vec2& v, float blend) {
        m_position = at;
        m_velocity = v;
        m_blendTime = blend;
    }
    // Spends dt of the blend, never below 0.
    void SpendBlend(float dt) {
        if (m_blendTime > 0.0f) m_blendTime = std::max(m_blendTime - dt, 0.0f);
    }

    const Vec2& Position() const { return m_position; } // world units
    const Vec2& Velocity() const { return m_velocity; } // per second
    // Seconds of blending left; the weight is BlendTime() / 0.1.
    float BlendTime() const { return m_blendTime; }

private:
    Vec2 m_position;
    Vec2 m_velocity;
    float m_blendTime = 0.0f;
};
