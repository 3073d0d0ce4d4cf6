// A line segment shape (kind 2). The level editor's region tool tests a
// region's edges with temporary segments; no game object moves as one, and
// segments take part in no time-of-impact or penetration computation of
// their own.
#pragma once

#include "physics/collision_edge.h"
#include "physics/collision_shape.h"

class CCollisionSegment : public CCollisionShape, public CCollisionEdge {
public:
    CCollisionSegment() : CCollisionShape(kShapeSegment) {}
    ~CCollisionSegment() override;

    // Does not mark the shape moved.
    void SetEnds(float xa, float ya, float xb, float yb) { Set(xa, ya, xb, yb); }

    ShapeBounds Bounds() const { return {x0, minY, x1, maxY}; }
    bool IsInsideRect(float x0, float y0, float x1, float y1) const final;
    bool OverlapsRect(float x0, float y0, float x1, float y1) const final;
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

    float dx = 0.0f, dy = 0.0f; // step displacement
};
