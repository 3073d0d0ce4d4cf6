// The grasper model: the visible hand and brush of a character's paint brush.
// It is a model instance that places itself: it follows the brush's target
// point, keeps a short trail of where it has been, and from that trail works
// out its velocity, the direction it points in (trailing behind its motion)
// and how far it rolls when swept sideways. It also carries the brush's
// target point and its paint supply, which the brush and its poses read and
// spend.
//
// The brush (characters/paint_brush.h) owns its grasper model; the model
// description is the model library's. The world matrix is computed here on
// the CPU, as the renderer's matrix stack would build it, so the logic needs
// no GL. Window thread only.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"
#include "scene/model_instance.h"

#include <cstdint>
#include <deque>

// The angle between a and b in radians: 0 when either is the zero vector;
// the cosine is held to -1..1 before acos.
float AngleBetween(const Vec3& a, const Vec3& b);

// glRotate's matrix: angle in degrees about the axis (normalised here; a zero
// axis gives the identity).
Matrix4 RotationMatrix4(float degrees, const Vec3& axis);

class CGrasperModel : public CModelInstance {
public:
    static constexpr std::size_t kTrailLength = 8;

    CGrasperModel() = default;
    ~CGrasperModel() override { trail.clear(); }

    // The per-update movement: the trail, the velocity (kept when dt is 0),
    // the roll easing back to rest, the pointing direction flattening and
    // trailing the motion within its limits, the roll side flips, then the
    // model's animations.
    void Move(float dt);
    // Translated to the position, tilted and turned to point along the
    // pointing direction, then rolled about its own length.
    const float* ComputeWorldMatrix(float* scratch) override;
    // The model drawn with its colour scaled by 0.5 + 0.5 × reach while the
    // reach is below 1, so the hand dims as it stretches out.
    void Draw(CRenderState* state) override;

    Vec3 position;
    Vec3 targetPoint;
    std::deque<Vec3> trail; // newest last
    Vec3 velocity;
    Vec3 pointing;
    float roll = 0.0f; // degrees
    float flipTimer = 10.0f;
    std::uint8_t rollSide = 0;
    float paintMax = 500.0f;
    float paintRefillLevel = 0.2f;
    float paintRefillRate = 25.0f;
    float refillDelay = 0.0f;
    float paintLevel = 0.0f;
    float reach = 1.0f;
};
