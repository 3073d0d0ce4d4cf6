// The sorted boxes the quadtree's walks over every pair take a node's
// shapes from (quadtree_pairs.cpp): each filed shape's copy and its box, the
// boxes of each node's lists sorted by left edge, and the two searches along
// them: the shapes of one list whose boxes meet a given box, and the pairs
// within one node whose boxes meet. Both hand on what they find in filing
// order, so a walk built on them pairs shapes in the order of a walk over
// every pair.
//
// A pair whose boxes are apart is a pair every pair test answers "nothing"
// for: no depth, no time of impact, no touch. For the three kinds the box is
// the bounds the rectangle tests read (a moved circle's covers its sweep, and
// a polygon's time of impact with a circle only looks at edges the circle's
// sweep meets), widened by far more than the rounding of any pair test can
// reach: a few hundred thousandths of the shape's own size, and a hundred
// thousandth of its distance from the origin. A segment (whose own sweep its
// bounds leave out), any other shape, and a box that is not finite have no
// box: they are handed on with every shape.
//
// Everything here works on arrays the tree owns; nothing is owned.
#pragma once

#include "physics/internal/quadtree.h"
#include "physics/internal/quadtree_filing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quadtree_sweep {

using Entry = CQuadtreeSweepEntry;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The copy of a filed shape the walks read.
inline CQuadtreeSnap SnapOf(CCollisionShape& s) {
    using namespace quadtree_filing;
    CQuadtreeSnap c{};
    c.shape = &s;
    c.plainKind = PlainKind(s);
    switch (c.plainKind) {
    case kShapeCircle:
        c.bounds = AsCircle(s).Bounds();
        c.circle = AsCircle(s).Step();
        break;
    case kShapePolygon: c.bounds = AsPolygon(s).Bounds(); break;
    case kShapeSegment: c.bounds = static_cast<const CCollisionSegment&>(s).Bounds(); break;
    default: break;
    }
    c.z = s.z;
    c.height = s.height;
    c.collides = s.collides;
    c.takes = s.body && s.collides;
    c.moved = s.moved;
    c.movable = s.movable;
    return c;
}

// Its box, noting where the copy lies.
inline Entry EntryOf(const CQuadtreeSnap& s, std::int32_t index) {
    if (s.plainKind == kShapeCircle || s.plainKind == kShapePolygon) {
        const ShapeBounds& b = s.bounds;
        if (std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1) &&
            b.x0 <= b.x1 && b.y0 <= b.y1) {
            const float far = std::max(std::max(std::fabs(b.x0), std::fabs(b.x1)),
                                       std::max(std::fabs(b.y0), std::fabs(b.y1)));
            const float m = 1e-5f * (1.0f + far) + 2e-3f * std::max(b.x1 - b.x0, b.y1 - b.y0);
            return {b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m, index};
        }
    }
    return {-kInfinity, -kInfinity, kInfinity, kInfinity, index};
}

// Whether it has a box: one without meets every box.
inline bool Boxed(const Entry& e) { return e.x0 != -kInfinity; }

// Whether two boxes meet; a shape without a box meets every box.
inline bool Meet(const Entry& a, const Entry& b) {
    return !Boxed(a) || !Boxed(b) || (a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1);
}

// Grows b to hold box `by` as well.
inline void Widen(ShapeBounds& b, const ShapeBounds& by) {
    b.x0 = std::min(b.x0, by.x0);
    b.y0 = std::min(b.y0, by.y0);
    b.x1 = std::max(b.x1, by.x1);
    b.y1 = std::max(b.y1, by.y1);
}

// Whether box q meets the box around a set of boxes (a span holding one
// without a box meets every box): when it does not, it meets none of them.
inline bool MeetsSpan(const Entry& q, const ShapeBounds& span) {
    return Meet(q, Entry{span.x0, span.y0, span.x1, span.y1, -1});
}

// The sweep of every node as the walks read it: the entries sorted per list
// with their left edges alone beside them (what the searches along a list
// read), the same entries in filing order, and which copies were taken out.
struct SweepView {
    Entry* sorted;
    float* lefts;
    Entry* boxes;
    const std::uint8_t* gone;
};

// One list of a node in the sweep: [begin, end), the boxed entries from
// boxed on, width the widest of their boxes, span the box around them all.
struct Part {
    std::int32_t begin, boxed, end;
    float width;
    ShapeBounds span;
};

Part PartOf(const CQuadtreeNode& n, bool fixed);

// Sorts node n's entries, when it holds enough shapes to be swept (a node
// holding a few is looked through in filing order, box by box).
void SortNode(CQuadtreeNode* n, const SweepView& v);

// Works out node n's spans from its entries.
void SpanNode(CQuadtreeNode* n, const SweepView& v);

// The copies after `after` in one list whose boxes meet q (all of them for
// a q without a box), skipping those taken out, in filing order.
void Gather(const SweepView& v, const Part& p, const Entry& q, std::int32_t after, std::vector<std::int32_t>& out);

// The pairs among node n's shapes whose boxes meet, as the walks take them
// (a moving shape with the moving shapes after it and with the fixed ones),
// that come after (ai, aj), in filing order.
void NodePairs(const SweepView& v, const CQuadtreeNode& n, std::int32_t ai, std::int32_t aj,
               std::vector<CQuadtreePair>& out);

} // namespace quadtree_sweep
