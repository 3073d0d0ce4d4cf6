/*
 * Moves, orients and draws a hand that trails behind its own motion. Move turns the change between
 * the two newest trail positions into velocity, pointing and roll, and ComputeWorldMatrix later
 * builds the transform from position, pointing and roll. The position therefore has to be set
 * before Move, and Move run before the matrix is wanted.
 */
#include "characters/grasper_model.h"

#include "core/math_constants.h"
#include "render/render_state.h"

#include <algorithm>
#include <cmath>

namespace {


float Length(const Vec3& v) { return std::sqrt(v.Dot(v)); }

} // namespace

float AngleBetween(const Vec3& a, const Vec3& b) {
    const float lengths = Length(a) * Length(b);
    if (lengths == 0.0f) return 0.0f;
    // Rounding can push the quotient of parallel vectors just past 1, where acos would give NaN.
    return std::acos(std::clamp(a.Dot(b) / lengths, -1.0f, 1.0f));
}

Matrix4 RotationMatrix4(float degrees, const Vec3& axis) {
    const float length = Length(axis);
    if (!(length > 0.0f)) return IdentityMatrix4();
    const float x = axis.x / length, y = axis.y / length, z = axis.z / length;
    const float a = degrees / kRadiansToDegreesF;
    const float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    Matrix4 m = IdentityMatrix4();
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
    return m;
}

void CGrasperModel::Move(float dt) {
    trail.push_back(position);
    while (trail.size() > kTrailLength) trail.pop_front();
    const bool moving = trail.size() >= 2;
    const Vec3 newest = trail.back();
    const Vec3 previous = moving ? trail[trail.size() - 2] : newest;
    // A zero step keeps the last velocity rather than dividing by zero.
    if (moving && dt > 0.0f) velocity = (newest - previous) * (1.0f / dt);

    if (roll < 0.0f) roll = std::min(0.0f, roll + 260.0f * dt);
    else if (roll > 0.0f) roll = std::max(0.0f, roll - 260.0f * dt);
    roll *= 1.0f - 7.0f * dt;

    Vec3& d = pointing;
    if (std::fabs(d.z) > 0.01f) {
        d.z *= 1.0f - 3.5f * dt;
        d.Normalize();
    }

    if (moving && !newest.NearlyEquals(previous)) {
        Vec3 m = newest - previous;
        const Vec3 f{m.x, m.y, 0.0f};
        const Vec3 g{d.x, d.y, 0.0f};
        // The angle is 0 when the hand points straight away from its ground motion, so only a
        // sweep out of line adds roll. Pointing (0,1,0) and stepping 0.6 along +x gives 5.25 × 0.6
        // × 90 = 283.5, or 2.835 degrees at dt 0.01.
        const float a = AngleBetween(g, -f) * kRadiansToDegreesF;
        float impulse = 5.25f * Length(f) * a;
        const Vec3 side{-d.y, d.x, 0.0f};
        if (side.Dot(f) > 0.0f) impulse = -impulse;
        roll = std::clamp(roll + impulse * dt, -80.0f, 80.0f);
        m = -m;
        if (m.z > 0.0f) m.z *= 0.25f;
        // The old direction weighs six times against the reversed step, so the hand swings round
        // gradually.
        d = d * 6.0f + m;
        d.Normalize();
    }

    flipTimer += dt;
    // The side flips only past 30 degrees the opposite way, so wobbling around level neither
    // changes it nor restarts the timer.
    if (roll > 30.0f && rollSide == 0) {
        flipTimer = 0.0f;
        rollSide = 1;
    } else if (roll < -30.0f && rollSide == 1) {
        flipTimer = 0.0f;
        rollSide = 0;
    }

    if (d.z > 0.85f) {
        d.z = 0.85f;
        d.Normalize();
    } else if (d.z < -0.65f) {
        d.z = -0.65f;
        d.Normalize();
    }
    Update(dt);
}

const float* CGrasperModel::ComputeWorldMatrix(float* scratch) {
    const Vec3& d = pointing;
    Matrix4 m = IdentityMatrix4();
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    Vec3 tilt{d.y, -d.x, 0.0f};
    tilt.Normalize();
    const float e = AngleBetween(d, {0.0f, 0.0f, 1.0f}) * kRadiansToDegreesF;
    m = MultiplyMatrix4(m, RotationMatrix4(90.0f - e, tilt));
    const bool flat = d.x == 0.0f && d.y == 0.0f;
    const float h = flat ? 1.0f : std::sqrt(d.x * d.x + d.y * d.y);
    const float c = std::acos(std::clamp(-d.y / h, -1.0f, 1.0f));
    // acos covers only half a turn, so the sign of d.x picks the half. Pointing along +x gives 90,
    // and 270 after the added 180, which turns the model's +y axis onto +x.
    const float heading = d.x > 0.0f ? c : kTwoPiF - c;
    m = MultiplyMatrix4(m, RotationMatrix4(heading * kRadiansToDegreesRoughF + 180.0f, {0.0f, 0.0f, 1.0f}));
    m = MultiplyMatrix4(m, RotationMatrix4(roll, {0.0f, 1.0f, 0.0f}));
    std::copy(m.m, m.m + 16, scratch);
    return scratch;
}

void CGrasperModel::Draw(CRenderState* state) {
    // Dimming works on a copy, so the caller's state keeps its scales for whatever is drawn next.
    CRenderState copy = state ? *state : CRenderState();
    if (reach < 1.0f) {
        const float dim = 0.5f + 0.5f * reach;
        copy.ambientScale *= dim;
        copy.diffuseScale *= dim;
        copy.specularScale *= dim;
        copy.emissionScale *= dim;
    }
    CModelInstance::Draw(&copy);
}
