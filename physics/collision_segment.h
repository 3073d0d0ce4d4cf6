// A line segment shape (kind 2). The level editor's region tool tests a
// region's edges with temporary segments; no game object moves as one, and
// segments take part in no time-of-impact or penetration computation of
// their own.
#pragma once

#include "physics/collision_edge.h"
#include "physics/collision_shape.h"

class CCollisionSegment : public CCollisionShape, public CCollisionEdge {
public:
    CCollisionSegment() { kind = kShapeSegment; }
    ~CCollisionSegment() override;

    // Does not mark the shape moved.
    void SetEnds(float xa, float ya, float xb, float yb) { Set(xa, ya, xb, yb); }

    bool IsInsideRect(float x0, float y0, float x1, float y1) const override;
    bool OverlapsRect(float x0, float y0, float x1, float y1) const override;

    bool OverlapsSegment(const CCollisionSegment& other) const override;
    float TimeOfImpactStaticSegment(const CCollisionSegment& other) const override;
    float TimeOfImpactMovingSegment(const CCollisionSegment& other) const override;
    float PenetrationSegment(const CCollisionSegment& other) const override;
    bool OverlapsCircle(const CCollisionCircle& other) const override;
    float TimeOfImpactStaticCircle(const CCollisionCircle& other) const override;
    float TimeOfImpactMovingCircle(const CCollisionCircle& other) const override;
    float PenetrationCircle(const CCollisionCircle& other) const override;
    bool OverlapsPolygon(const CCollisionPolygon& other) const override;
    float TimeOfImpactStaticPolygon(const CCollisionPolygon& other) const override;
    float TimeOfImpactMovingPolygon(const CCollisionPolygon& other) const override;
    float PenetrationPolygon(const CCollisionPolygon& other) const override;
    void ContactNormalSegment(const CCollisionSegment& other, Vec2& normal) const override;
    void ContactNormalCircle(const CCollisionCircle& other, Vec2& normal) const override;
    void ContactNormalPolygon(const CCollisionPolygon& other, Vec2& normal) const override;

    void Settle(float dt) override { SettleDisplacement(dt, dx, dy); }
    void Integrate(float fraction) override;
    void Draw() override;

    float dx = 0.0f, dy = 0.0f; // step displacement
};
