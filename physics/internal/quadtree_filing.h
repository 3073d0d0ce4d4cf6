// How the quadtree reads a shape for filing it: its rectangle tests against
// a node and the node's children, the child a shape goes down into, and
// filing a link at a node. Shared by the tree's filing (quadtree.cpp) and by
// the walks over every pair (quadtree_pairs.cpp), which file shapes again
// while events are resolved.
//
// For the three kinds (kind unchanged) the tree reads the geometry itself:
// their rectangle tests compare ShapeBounds, so a shape's bounds, read once,
// answer every rectangle test made before anything can move it. Any other
// shape is asked each time.
#pragma once

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/internal/quadtree.h"
#include "physics/rigid_body.h"

#include <cstdint>
#include <typeinfo>

namespace quadtree_filing {

inline std::int32_t PlainKind(const CCollisionShape& s) {
    const std::int32_t k = s.OwnGeometryKind();
    return k != 0 && k == s.kind ? k : 0;
}

inline const CCollisionCircle& AsCircle(const CCollisionShape& s) { return static_cast<const CCollisionCircle&>(s); }
inline const CCollisionPolygon& AsPolygon(const CCollisionShape& s) { return static_cast<const CCollisionPolygon&>(s); }

// Child i of n, from n's own corners: 0 (mx, y0)-(x1, my), 1 (x0, y0)-(mx, my),
// 2 (x0, my)-(mx, y1), 3 (mx, my)-(x1, y1).
inline ShapeBounds ChildRect(const CQuadtreeNode& n, int i) {
    switch (i) {
    case 0: return {n.mx, n.y0, n.x1, n.my};
    case 1: return {n.x0, n.y0, n.mx, n.my};
    case 2: return {n.x0, n.my, n.mx, n.y1};
    default: return {n.mx, n.my, n.x1, n.y1};
    }
}

class Rect {
public:
    explicit Rect(const CCollisionShape& s) : m_shape(s) {
        switch (PlainKind(s)) {
        case kShapeCircle: m_bounds = AsCircle(s).Bounds(); break;
        case kShapePolygon: m_bounds = AsPolygon(s).Bounds(); break;
        case kShapeSegment: m_bounds = static_cast<const CCollisionSegment&>(s).Bounds(); break;
        default: m_plain = false; break;
        }
    }
    bool Overlaps(float x0, float y0, float x1, float y1) const {
        return m_plain ? m_bounds.Overlaps(x0, y0, x1, y1) : m_shape.OverlapsRect(x0, y0, x1, y1);
    }
    bool Inside(const CQuadtreeNode& n) const {
        return m_plain ? m_bounds.Inside(n.x0, n.y0, n.x1, n.y1) : m_shape.IsInsideRect(n.x0, n.y0, n.x1, n.y1);
    }
    bool OverlapsChild(const CQuadtreeNode& n, int i) const {
        const ShapeBounds c = ChildRect(n, i);
        return Overlaps(c.x0, c.y0, c.x1, c.y1);
    }

private:
    const CCollisionShape& m_shape;
    ShapeBounds m_bounds{};
    bool m_plain = true;
};

// The one child the shape overlaps, or none when it overlaps none or several.
inline CQuadtreeNode* SingleChild(const Rect& r, const CQuadtreeNode& n, int& overlapped) {
    CQuadtreeNode* only = nullptr;
    overlapped = 0;
    for (int i = 0; i < 4; ++i) {
        if (r.OverlapsChild(n, i)) {
            ++overlapped;
            only = n.children[i];
        }
    }
    return overlapped == 1 ? only : nullptr;
}

// Filing: after the list's cursor, or at its head when there is none.
inline void File(CQuadtreeNode* n, CQuadtree::Link* link) { n->ListFor(*link->payload).InsertAtCursor(link); }

// Where the last walk over every pair found a node's list: its links and
// shapes in filing order then. The list may have changed since, so this only
// tells which links and shapes to fetch ahead of a walk along the list (a
// walk along links waits for each link before it can ask for the next);
// nothing is read through it.
struct FetchGuide {
    CQuadtree::Link* const* links;
    const CQuadtreeSnap* snaps;
    const CRigidBody* const* bodies;
    std::int32_t begin, end;

    // Fetches the k-th link, shape (the end of the object, where its flags
    // and the kinds' geometry lie) and body velocity of the list as it was.
    // It and Start are built into the walk itself: a function that only
    // fetches looks to the compiler like one that does nothing, and a call
    // to it is dropped.
    [[gnu::always_inline]] void Fetch(std::int32_t k) const {
        const std::int32_t i = begin + k;
        if (i >= end) return;
        __builtin_prefetch(links[i]);
        const char* p = reinterpret_cast<const char*>(snaps[i].shape);
        __builtin_prefetch(p + 80);
        __builtin_prefetch(p + 132);
        if (bodies[i]) __builtin_prefetch(&bodies[i]->velocity);
    }
    // How far ahead a walk asks.
    static constexpr std::int32_t kAhead = 16;
    // A list as short as this is walked without fetching ahead: its first
    // shapes are needed at once, and the asking costs more than it saves.
    static constexpr std::int32_t kShortest = 6;
    // Nor is any list of a tree that held fewer shapes than this at the last
    // walk: its lists are short and what they hold stays close at hand.
    static constexpr std::size_t kFewestShapes = 2048;

    // Nothing to fetch: a walk need not ask.
    bool Empty() const { return begin >= end; }

    // The guide for [begin, end) of the last walk's copies.
    static FetchGuide Over(CQuadtree::Link* const* links, const CQuadtreeSnap* snaps, const CRigidBody* const* bodies,
                           std::int32_t begin, std::int32_t end) {
        return {links, snaps, bodies, begin, end - begin < kShortest ? begin : end};
    }
    [[gnu::always_inline]] void Start() const {
        for (std::int32_t k = 0; k < kAhead && begin + k < end; ++k) Fetch(k);
    }
};

// The shape's class is one of the three kinds themselves, whose touch and
// collision hooks do nothing.
inline bool HooksDoNothing(const CCollisionShape& s) {
    const std::type_info& t = typeid(s);
    return t == typeid(CCollisionCircle) || t == typeid(CCollisionPolygon) || t == typeid(CCollisionSegment);
}

} // namespace quadtree_filing
