// The broad phase of a collision world: a fixed, complete quadtree over the
// level's area. A shape is filed at the deepest node of which it overlaps a
// single child, so a shape that straddles a child boundary, or lies outside
// the tree, stays at the parent (or the root). Only shapes in the same or in
// nested cells are ever tested against each other, and moving and fixed
// shapes are filed apart so that two fixed shapes are never tested.
//
// Within a node the walks over every pair do not test every shape against
// every other: they keep the filed shapes' boxes sorted along x per node and
// list (quadtree_pairs.cpp) and hand on only the pairs whose boxes meet,
// still in filing order, so the pairs tested, and the order of the touches
// and events they give, are those of the walk over every pair. The box
// around each list's boxes, and around every box below a node, lets a walk
// pass by a list or a subtree that no box of the shape walked meets.
//
// The tree owns its nodes, made in blocks of a few hundred (a level load
// builds over a thousand of them), and the links it files; it never owns
// shapes.
#pragma once

#include "core/cursor_list.h"
#include "physics/collision_circle.h"
#include "physics/collision_event.h"
#include "physics/collision_shape.h"

#include <cstdint>
#include <vector>

class CCollisionShape;
class CRigidBody;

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
    // Where the walks' copies of this node's moving shapes [snapBegin,
    // snapMiddle) and fixed shapes [snapMiddle, snapEnd) are, in filing
    // order. The sweep entries at the same places hold them sorted: in each
    // part first those without a box (up to movingBoxed and fixedBoxed),
    // then the boxed ones by their left edge; the widths are the widest box
    // of each part; sweptEpoch is the copies' age they were sorted at.
    std::int32_t snapBegin = 0, snapMiddle = 0, snapEnd = 0;
    std::int32_t movingBoxed = 0, fixedBoxed = 0;
    float movingWidth = 0.0f, fixedWidth = 0.0f;
    // The box around every box of each part (all of the plane when one has
    // none): a box that misses it meets none of them.
    ShapeBounds movingSpan{}, fixedSpan{};
    // The box around every box in the node and below it as the copies were
    // made, before any hook ran (a vacant node's is left as it was).
    ShapeBounds subtreeSpan{};
    std::uint32_t sweptEpoch = 0;
    // The shapes filed here again since the event search, latest first: the
    // head of a chain through the tree's refiled records, or -1.
    std::int32_t refiled = -1;
    // The node and every node below it hold no copies and no refiled chain:
    // a copy that finds the subtree empty again need not walk it.
    bool vacant = false;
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
// true throughout; the overlap pass, and the re-filing after each event,
// copy a shape again whenever a hook that may have changed it has run since
// (quadtree_pairs.cpp).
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

// A filed shape's box for the sweep, and where its copy is.
struct CQuadtreeSweepEntry {
    float x0, y0, x1, y1;
    std::int32_t snap;
};

// Two copies to be paired, i before j in filing order.
struct CQuadtreePair {
    std::int32_t i, j;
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
    // Files the link again from the root and adds the shape's events later
    // than tmin. Between FindImpacts and the next Update or Insert, the
    // shapes not taken out with Remove must not change, except as told by
    // ShapesMayHaveChanged: the search reads their boxes from its copies.
    void ReinsertAndFindImpacts(Link* link, CCollisionShape* shape, float tmin, CEventList& events);
    // A hook other than the shape kinds' own ran (an OnCollide while events
    // are resolved): any shape may have changed.
    void ShapesMayHaveChanged() { ++m_epoch; }
    // Frees every link; the nodes stay.
    void Clear();

    // The first node made.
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
    friend class CQuadtreeWalks;

    // Ends every node and frees the blocks.
    void FreeNodes();

    // Takes the shape's link out of node n's list for its movable flag, or
    // none when it is not there.
    Link* TakeFiled(CQuadtreeNode* n, const CCollisionShape* s);
    Link* TakeAnywhere(CQuadtreeNode* n, const CCollisionShape* s);
    // While the event search's copies stand: the shape's link at node n as
    // they tell it, none when they do not hold it there; its copy no longer
    // stands for a filed shape.
    Link* FindCopied(const CQuadtreeNode* n, const CCollisionShape* s);

    // The copies of the walks over every pair and their sorted boxes, kept
    // from one walk to the next. A copy is as old as the epoch it was made
    // at; every hook that may change shapes starts a new epoch.
    std::vector<CQuadtreeSnap> m_snaps;
    std::vector<Link*> m_links;              // the copied shapes' links
    std::vector<const CRigidBody*> m_bodies; // and bodies
    // The copies before the present ones, their links and bodies: what the
    // copying fetches ahead by.
    std::vector<CQuadtreeSnap> m_lastSnaps;
    std::vector<Link*> m_lastLinks;
    std::vector<const CRigidBody*> m_lastBodies;
    std::vector<std::uint32_t> m_snapEpochs;
    std::vector<CQuadtreeSweepEntry> m_sweep;
    std::vector<CQuadtreeSweepEntry> m_lastSweep; // the last copies' sweep
    std::vector<float> m_lefts;               // their left edges
    std::vector<CQuadtreeSweepEntry> m_boxes; // the same boxes in filing order
    // The blocks the nodes are made in, and how many of the last are made.
    static constexpr std::size_t kNodesPerBlock = 256;
    std::vector<CQuadtreeNode*> m_blocks;
    std::size_t m_nodesInLastBlock = 0;
    std::uint32_t m_epoch = 1;
    // While the event search's copies describe the tree (from FindImpacts to
    // the next change of the tree other than Remove and
    // ReinsertAndFindImpacts): which copies were taken out since, and the
    // shapes filed again, chained per node.
    struct Refiled {
        CCollisionShape* shape;
        Link* link;
        std::int32_t next;
        bool movable;
        bool gone;
    };
    bool m_searchLive = false;
    std::vector<std::uint8_t> m_gone;
    std::vector<Refiled> m_refiled;
    // The candidates of one list and the pairs within one node, reused.
    std::vector<std::int32_t> m_candidates;
    std::vector<CQuadtreePair> m_nodePairs;
};
