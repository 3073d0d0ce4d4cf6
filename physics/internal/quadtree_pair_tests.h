// The tests the quadtree's walks give a pair of shapes: touch and push in
// the overlap pass, the time-of-impact test in the event search, and the
// quick answers that settle from the shapes' bounds that a test finds
// nothing, so that it need not run.
//
// A pair is handed to the exact tests unless what the two shapes hold
// directly settles that the test finds nothing:
// - polygons and segments have no depth or time of impact between them;
// - a circle and a polygon are tested edge by edge, each edge only when its
//   box meets the circle's bounds (its sweep while it moves), and every edge
//   box lies in the polygon's bounds: bounds that are apart give no depth
//   and no time (a circle inside the polygon's box is never apart from it);
// - two circles have no depth when their centres are at least the sum of the
//   radii apart along one axis: sqrt of a sum of squares is never below the
//   larger of the two components, since sqrt(x * x) rounds back to |x|
//   (squares of at least 1e-30 are normal, where that holds).
// The time of impact of two circles is always computed.
//
// The tests own nothing; an event found is handed to the event list.
#pragma once

#include "physics/collision_event.h"
#include "physics/internal/quadtree.h"

#include <cmath>
#include <cstdint>

namespace quadtree_pair_tests {

// Whether two shapes, as copied for the overlap pass, have no depth between them.
inline bool NoDepthBetween(const CQuadtreeSnap& a, const CQuadtreeSnap& b) {
    if (a.plainKind == 0 || b.plainKind == 0) return false;
    if (a.plainKind != kShapeCircle && b.plainKind != kShapeCircle) return true;
    if (a.plainKind == kShapeCircle && b.plainKind == kShapeCircle) {
        const float reach = a.circle.radius + b.circle.radius;
        const float ex = std::fabs(a.circle.x - b.circle.x), ey = std::fabs(a.circle.y - b.circle.y);
        return (ex >= reach && ex >= 1e-15f) || (ey >= reach && ey >= 1e-15f);
    }
    const CQuadtreeSnap& circle = a.plainKind == kShapeCircle ? a : b;
    const CQuadtreeSnap& other = a.plainKind == kShapeCircle ? b : a;
    if (other.plainKind != kShapePolygon) return false;   // a circle and a segment
    return circle.circle.radius >= 0.0f && circle.bounds.ApartFrom(other.bounds);
}

// Whether a pair of shapes has no time of impact.
bool NoImpactBetween(const CCollisionShape& a, const CCollisionShape& b);

// The touch test of the overlap pass, for a pair the bounds leave open.
struct TouchVisit {
    std::uint64_t& tested;
    void Touch(CCollisionShape* a, CCollisionShape* b);
};

// Files the event of a pair whose time of impact is t, when it is one.
void AddImpact(CCollisionShape* a, CCollisionShape* b, float t, float tmin, CEventList& events);
// The impact test of a pair.
void ImpactTest(CCollisionShape* a, CCollisionShape* b, float tmin, CEventList& events);

// The impact test of the event search, for a pair of shapes that take part.
struct ImpactVisit {
    std::uint64_t& tested;
    float tmin;
    CEventList& events;
    bool Takes(const CCollisionShape& s) const { return s.body && s.collides; }
    void Pair(CCollisionShape* a, CCollisionShape* b);
};

} // namespace quadtree_pair_tests
