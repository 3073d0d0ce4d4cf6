/*
 * Answers shape questions for a single edge by passing itself to the shared edge functions. Circle
 * times and depths are handed to the circle and polygon overlap to the polygon, so each of those
 * pairs is worked out in one place. Against segments and polygons the times and depths are
 * constants.
 */
#include "physics/collision_segment.h"

#include "core/debug_draw.h"
#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"

#include <algorithm>

CCollisionSegment::~CCollisionSegment() { LeaveWorld(); }

bool CCollisionSegment::IsInsideRect(float rx0, float ry0, float rx1, float ry1) const {
    return Bounds().Inside(rx0, ry0, rx1, ry1);
}

bool CCollisionSegment::OverlapsRect(float rx0, float ry0, float rx1, float ry1) const {
    return Bounds().Overlaps(rx0, ry0, rx1, ry1);
}

bool CCollisionSegment::OverlapsSegment(const CCollisionSegment& o) const {
    return EdgesIntersect(*this, o);
}
float CCollisionSegment::TimeOfImpactStaticSegment(const CCollisionSegment&) const { return kNoImpact; }
float CCollisionSegment::TimeOfImpactMovingSegment(const CCollisionSegment&) const { return kNoImpact; }
float CCollisionSegment::PenetrationSegment(const CCollisionSegment&) const { return 0.0f; }

bool CCollisionSegment::OverlapsCircle(const CCollisionCircle& c) const {
    return CircleTouchesEdge(*this, c.x, c.y, c.radius);
}
// A time of impact is the same from either side of the pair, so the circle's answer needs no
// conversion.
float CCollisionSegment::TimeOfImpactStaticCircle(const CCollisionCircle& c) const {
    return c.TimeOfImpactMovingSegment(*this);
}
float CCollisionSegment::TimeOfImpactMovingCircle(const CCollisionCircle& c) const {
    return c.TimeOfImpactMovingSegment(*this);
}
float CCollisionSegment::PenetrationCircle(const CCollisionCircle& c) const {
    return c.PenetrationSegment(*this);
}

bool CCollisionSegment::OverlapsPolygon(const CCollisionPolygon& p) const {
    return p.OverlapsSegment(*this);
}
float CCollisionSegment::TimeOfImpactStaticPolygon(const CCollisionPolygon&) const { return kNoImpact; }
float CCollisionSegment::TimeOfImpactMovingPolygon(const CCollisionPolygon&) const { return kNoImpact; }
float CCollisionSegment::PenetrationPolygon(const CCollisionPolygon&) const { return 0.0f; }

void CCollisionSegment::ContactNormalSegment(const CCollisionSegment&, Vec2& normal) const {
    normal = {-nx, -ny};
}
void CCollisionSegment::ContactNormalCircle(const CCollisionCircle& c, Vec2& normal) const {
    EdgeCircleNormal(*this, c.x, c.y, normal);
}
// CCollisionPolygon::ContactNormalSegment answers the reverse, so swapping the two shapes only
// flips the sign.
void CCollisionSegment::ContactNormalPolygon(const CCollisionPolygon&, Vec2& normal) const {
    normal = {nx, ny};
}

void CCollisionSegment::Integrate(float fraction) {
    if (!movable) return;
    Translate(fraction * dx, fraction * dy);
    // The edge's Translate knows nothing of the shape's flags, so they are set here, even for a
    // displacement of 0.
    moved = dirty = true;
}

void CCollisionSegment::Draw() {
    CDebugDraw* sink = GetDebugDraw();
    if (!sink) return;
    // Two points make one line; unlike a polygon's outline, the colour keeps its alpha.
    const Vec3 line[2] = {{x0, y0, z}, {x1, y1, z}};
    sink->DrawLines(line, 2, debugColor);
}
