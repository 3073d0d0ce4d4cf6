// A circle shape (kind 3): the shape of most moving game objects. Owners set
// the centre and radius directly.
#pragma once

#include "physics/collision_shape.h"

#include <algorithm>

// A circle's place, radius and step displacement: all that the time of
// impact of two circles reads. The circle's own tests and the broad phase's
// copies of it both go through the two formulas below.
struct CircleStep {
    float x, y, dx, dy, radius;
};
// Circle a moving by its displacement against b standing still, and both
// moving; kNoImpact when they do not meet within the step.
inline float CirclesTimeOfImpactStatic(const CircleStep& a, const CircleStep& b) {
    return CirclePointTimeOfImpact(a.x, a.y, a.radius + b.radius, a.dx, a.dy, b.x, b.y);
}
inline float CirclesTimeOfImpactMoving(const CircleStep& a, const CircleStep& b) {
    return CirclePointTimeOfImpact(a.x, a.y, a.radius + b.radius, a.dx - b.dx, a.dy - b.dy, b.x, b.y);
}

class CCollisionCircle : public CCollisionShape {
public:
    CCollisionCircle() : CCollisionShape(kShapeCircle) {}
    ~CCollisionCircle() override;

    // The rectangle a circle of radius r here covers: while the circle has
    // moved, its whole sweep over the step.
    ShapeBounds SweepBounds(float r) const {
        float loX = x, hiX = x, loY = y, hiY = y;
        if (moved) {
            loX = std::min(x, x + dx); hiX = std::max(x, x + dx);
            loY = std::min(y, y + dy); hiY = std::max(y, y + dy);
        }
        return {loX - r, loY - r, hiX + r, hiY + r};
    }
    ShapeBounds Bounds() const { return SweepBounds(radius); }
    CircleStep Step() const { return {x, y, dx, dy, radius}; }

    bool IsInsideRect(float x0, float y0, float x1, float y1) const final;
    bool OverlapsRect(float x0, float y0, float x1, float y1) const final;
    // The same as OverlapsRect for a circle of radius r.
    bool SweepOverlapsRect(float r, float x0, float y0, float x1, float y1) const {
        return SweepBounds(r).Overlaps(x0, y0, x1, y1);
    }
    const CCollisionShape* Geometry() const final { return this; }

    bool OverlapsSegment(const CCollisionSegment& other) const final;
    float TimeOfImpactStaticSegment(const CCollisionSegment& other) const final;
    float TimeOfImpactMovingSegment(const CCollisionSegment& other) const final;
    float PenetrationSegment(const CCollisionSegment& other) const final;
    bool OverlapsCircle(const CCollisionCircle& other) const final;
    float TimeOfImpactStaticCircle(const CCollisionCircle& other) const final;
    float TimeOfImpactMovingCircle(const CCollisionCircle& other) const final;
    float PenetrationCircle(const CCollisionCircle& other) const final;
    bool OverlapsPolygon(const CCollisionPolygon& other) const final;
    float TimeOfImpactStaticPolygon(const CCollisionPolygon& other) const final;
    float TimeOfImpactMovingPolygon(const CCollisionPolygon& other) const final;
    float PenetrationPolygon(const CCollisionPolygon& other) const final;
    void ContactNormalSegment(const CCollisionSegment& other, Vec2& normal) const final;
    void ContactNormalCircle(const CCollisionCircle& other, Vec2& normal) const final;
    void ContactNormalPolygon(const CCollisionPolygon& other, Vec2& normal) const final;

    void Settle(float dt) override { SettleDisplacement(dt, dx, dy); }
    void Integrate(float fraction) override;
    void Draw() override;

    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f; // step displacement
    float radius = 1.0f;
};
