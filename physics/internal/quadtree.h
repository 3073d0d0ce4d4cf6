// The broad phase of a collision world: a fixed, complete quadtree over the
// level's area. A shape is filed at the deepest node of which it overlaps a
// single child, so a shape that straddles a child boundary, or lies outside
// the tree, stays at the parent (or the root). Only shapes in the same or in
// nested cells are ever tested against each other, and moving and fixed
// shapes are filed apart so that two fixed shapes are never tested.
//
// The tree owns its nodes and the links it files; it never owns shapes.
#pragma once

#include "core/cursor_list.h"
#include "physics/collision_circle.h"
#include "physics/collision_event.h"
#include "physics/collision_shape.h"

#include <cstdint>
#include <vector>

class CCollisionShape;

class CQuadtreeNode {
public:
    CQuadtreeNode(float ax0, float ay0, float ax1, float ay1, CQuadtreeNode* up)
        : x0(ax0), y0(ay0), x1(ax1), y1(ay1), mx((ax0 + ax1) * 0.5f), my((ay0 + ay1) * 0.5f), parent(up) {}
    ~CQuadtreeNode();
    CQuadtreeNode(const CQuadtreeNode&) = delete;
    CQuadtreeNode& operator=(const CQuadtreeNode&) = delete;

    bool IsLeaf() const { return children[0] == nullptr; }
    CursorList<CCollisionShape>& ListFor(const CCollisionShape& shape);

    float x0, y0, x1, y1;
    // The children's common corner, so that a walk tests the four children
    // without reading them.
    float mx, my;
    std::int32_t count = 0; // shapes filed in the descendants, not here
    // Where the event search's copies of this node's moving shapes
    // [snapBegin, snapMiddle) and fixed shapes [snapMiddle, snapEnd) are.
    std::int32_t snapBegin = 0, snapMiddle = 0, snapEnd = 0;
    CursorList<CCollisionShape> movingShapes;
    CursorList<CCollisionShape> fixedShapes;
    CQuadtreeNode* parent;
    // Child 0 is (mx, y0)-(x1, my), 1 (x0, y0)-(mx, my), 2 (x0, my)-(mx, y1),
    // 3 (mx, my)-(x1, y1); all four or none.
    CQuadtreeNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
};

// What the walks over every pair read of one filed shape, copied in filing
// order when the walk starts: the copies lie together in memory where the
// shapes lie anywhere. The event search changes no shape, so its copies stay
// true throughout; the overlap pass copies a shape again whenever a touch
// hook that may have changed it has run since (quadtree.cpp).
struct CQuadtreeSnap {
    CCollisionShape* shape;
    ShapeBounds bounds;     // for a shape of one of the three kinds (plainKind set)
    CircleStep circle;      // for a circle
    float z, height;
    std::int32_t plainKind; // the kind when its geometry is read directly, else 0
    bool collides;
    bool takes;             // has a body and collides
    bool moved;
    bool movable;
};

class CQuadtree {
public:
    using Link = CursorNode<CCollisionShape>;

    CQuadtree() = default;
    ~CQuadtree();
    CQuadtree(const CQuadtree&) = delete;
    CQuadtree& operator=(const CQuadtree&) = delete;

    // A new root over the rectangle; a node larger than minArea gets four
    // children. The depth is capped well below anything that would not fit
    // in memory.
    void Build(float x0, float y0, float x1, float y1, float minArea);
    void Insert(CCollisionShape* shape);
    // Takes the shape's link out and hands it to the caller; none when the
    // shape cannot be found (see the .cpp for what is then cleaned up).
    Link* Remove(CCollisionShape* shape);
    // Re-files the shapes that moved.
    void Update();
    // Touches and overlap pushes over every candidate pair.
    void OverlapPass();
    // Adds every time-of-impact event later than tmin.
    void FindImpacts(float tmin, CEventList& events);
    // Files the link again from the root and adds the shape's events later than tmin.
    void ReinsertAndFindImpacts(Link* link, CCollisionShape* shape, float tmin, CEventList& events);
    // Frees every link; the nodes stay.
    void Clear();

    CQuadtreeNode* root = nullptr;
    // Pairs handed to the touch test and to the impact test since the counts
    // were last zeroed (for measuring the broad phase); pairs whose boxes
    // already rule the answer out are not handed on.
    std::uint64_t overlapPairsTested = 0;
    std::uint64_t impactPairsTested = 0;
    // The "Bad News!" box is shown once per tree.
    bool reportedLostShape = false;

    static constexpr int kMaxDepth = 8;

private:
    // The copies of the walks over every pair, kept from one walk to the next.
    std::vector<CQuadtreeSnap> m_snaps;
    std::vector<std::uint32_t> m_snapEpochs;
};
