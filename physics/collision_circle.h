// A circle shape (kind 3): the shape of most moving game objects. Owners set
// the centre and radius directly.
#pragma once

#include "physics/collision_shape.h"

class CCollisionCircle : public CCollisionShape {
public:
    CCollisionCircle() { kind = kShapeCircle; }
    ~CCollisionCircle() override;

    bool IsInsideRect(float x0, float y0, float x1, float y1) const override;
    bool OverlapsRect(float x0, float y0, float x1, float y1) const override;
    // The same as OverlapsRect for a circle of radius r; while the circle has
    // moved it covers its whole sweep over the step.
    bool SweepOverlapsRect(float r, float x0, float y0, float x1, float y1) const;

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

    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f; // step displacement
    float radius = 1.0f;
};
