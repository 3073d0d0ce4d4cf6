// A closed polygon shape (kind 4), kept as one edge per point, each edge with
// the same derived values as a segment. Obstacles and other objects made
// with polygons use it, and the world's rectangle searches build temporary
// ones. The centre is the pivot of scaling and rotation.
#pragma once

#include "physics/collision_edge.h"
#include "physics/collision_shape.h"

#include <cstdint>
#include <vector>

class CCollisionPolygon : public CCollisionShape {
public:
    CCollisionPolygon() : CCollisionShape(kShapePolygon) {}
    ~CCollisionPolygon() override;

    // Edge i runs from point i to point i + 1, the last from point 0 to the
    // last point. Fewer than three points: false and nothing changes. Does
    // not mark the shape moved.
    bool SetPoints(const Vec2& centre, const std::vector<Vec2>& points);
    void Translate(float ddx, float ddy);
    void SetPosition(float px, float py) { Translate(px - cx, py - cy); }
    // Grows the polygon by factor about its centre (2 doubles the current size).
    void SetScale(float factor);
    void Rotate(float a);

    // Even-odd test; a point on the bounding box's border passes the box.
    bool ContainsPoint(float px, float py) const;
    // Whether any edge meets the given segment.
    bool IntersectsSegment(const CCollisionEdge& segment) const;

    // The bounding box; it holds every edge's box.
    ShapeBounds Bounds() const { return {minX, minY, maxX, maxY}; }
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

    std::int32_t vertexCount = -1;
    float cx = 0.0f, cy = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    std::vector<CCollisionEdge> edges;
    float dx = 0.0f, dy = 0.0f; // step displacement

private:
    void ComputeBounds();
    float CircleTimeOfImpact(const CCollisionCircle& c) const;
};
