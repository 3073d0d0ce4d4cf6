/*
 * Answers the collision questions of a circle against segments, polygons and other circles, and
 * moves and draws it. Circle pairs are worked out here or by the shared CircleStep formulas,
 * segment times and depths go to the edge functions, and the remaining tests are handed to the
 * other shape with this circle as argument. Times of impact are fractions of the step, which
 * Integrate then uses to advance the centre.
 */
#include "physics/collision_circle.h"

#include "core/debug_draw.h"
#include "core/math_constants.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"

#include <algorithm>
#include <cmath>

// Done here rather than left to the base destructor, by which time the circle's members and
// overrides are gone.
CCollisionCircle::~CCollisionCircle() { LeaveWorld(); }

bool CCollisionCircle::IsInsideRect(float x0, float y0, float x1, float y1) const {
    // While moved is set, Bounds covers the sweep, so the whole path must fit, not just the
    // present place.
    return Bounds().Inside(x0, y0, x1, y1);
}

bool CCollisionCircle::OverlapsRect(float x0, float y0, float x1, float y1) const {
    return Bounds().Overlaps(x0, y0, x1, y1);
}

bool CCollisionCircle::OverlapsSegment(const CCollisionSegment& s) const {
    return s.OverlapsCircle(*this);
}
float CCollisionCircle::TimeOfImpactStaticSegment(const CCollisionSegment& s) const {
    return CircleEdgeTimeOfImpact(s, x, y, radius, dx, dy);
}
float CCollisionCircle::TimeOfImpactMovingSegment(const CCollisionSegment& s) const {
    // Subtracting the segment's displacement lets it count as fixed: with dx 5 against 3, the
    // circle closes by 2.
    return CircleEdgeTimeOfImpact(s, x, y, radius, dx - s.dx, dy - s.dy);
}
float CCollisionCircle::PenetrationSegment(const CCollisionSegment& s) const {
    return CircleEdgePenetration(s, x, y, radius);
}

bool CCollisionCircle::OverlapsCircle(const CCollisionCircle& o) const {
    const float ex = x - o.x, ey = y - o.y;
    // The slack counts near contact as touching: radii 1 and 2 overlap at distance 3.00005, though
    // PenetrationCircle gives 0 there.
    const float reach = radius + o.radius + 0.0001f;
    return ex * ex + ey * ey <= reach * reach;
}
float CCollisionCircle::TimeOfImpactStaticCircle(const CCollisionCircle& o) const {
    return CirclesTimeOfImpactStatic(Step(), o.Step());
}
float CCollisionCircle::TimeOfImpactMovingCircle(const CCollisionCircle& o) const {
    return CirclesTimeOfImpactMoving(Step(), o.Step());
}
float CCollisionCircle::PenetrationCircle(const CCollisionCircle& o) const {
    const float ex = x - o.x, ey = y - o.y;
    // Radii 1 and 2 at distance 2.5 give 0.5; shared centres give the full 3.
    const float depth = radius + o.radius - std::sqrt(ex * ex + ey * ey);
    return depth > 0.0f ? depth : 0.0f;
}

bool CCollisionCircle::OverlapsPolygon(const CCollisionPolygon& p) const {
    return p.OverlapsCircle(*this);
}
float CCollisionCircle::TimeOfImpactStaticPolygon(const CCollisionPolygon& p) const {
    return p.TimeOfImpactStaticCircle(*this);
}
float CCollisionCircle::TimeOfImpactMovingPolygon(const CCollisionPolygon& p) const {
    return p.TimeOfImpactMovingCircle(*this);
}
float CCollisionCircle::PenetrationPolygon(const CCollisionPolygon& p) const {
    return p.PenetrationCircle(*this);
}

void CCollisionCircle::ContactNormalSegment(const CCollisionSegment& s, Vec2& normal) const {
    s.ContactNormalCircle(*this, normal);
    // Turned round so that it points from the other shape toward this circle, as in
    // ContactNormalCircle.
    normal = {-normal.x, -normal.y};
}
void CCollisionCircle::ContactNormalCircle(const CCollisionCircle& o, Vec2& normal) const {
    normal = NormalizedOrUp({x - o.x, y - o.y});
}
void CCollisionCircle::ContactNormalPolygon(const CCollisionPolygon& p, Vec2& normal) const {
    p.ContactNormalCircle(*this, normal);
    normal = {-normal.x, -normal.y};
}

void CCollisionCircle::Integrate(float fraction) {
    // An immovable circle keeps its place and both flags.
    if (!movable) return;
    // dx and dy stay whole, so a step can be taken in parts: fraction 0.25 of dx 8 moves x by 2.
    x += fraction * dx;
    y += fraction * dy;
    moved = dirty = true;
}

void CCollisionCircle::Draw() {
    CDebugDraw* sink = GetDebugDraw();
    if (!sink) return;
    Vec3 ring[16];
    for (int k = 0; k < 16; ++k) {
        // Fifteen sides need sixteen points: k = 15 gives two kPiRoughF, a full turn, which brings
        // the strip back to its start.
        const float a = static_cast<float>(k) * kPiRoughF / 7.5f;
        ring[k] = {x + radius * std::sin(a), y + radius * std::cos(a), z};
    }
    sink->DrawLineStrip(ring, 16, debugColor);
}
