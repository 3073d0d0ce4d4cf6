#include "physics/internal/quadtree.h"

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/collision_shape.h"
#include "physics/collision_world.h"
#include "physics/internal/list_links.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"

#include <cmath>
#include <typeinfo>

namespace {

using Link = CQuadtree::Link;
using ShapeList = CursorList<CCollisionShape>;

// ---- shapes as the tree reads them
//
// For the three kinds (kind unchanged) the tree reads the geometry itself:
// their rectangle tests compare ShapeBounds, so a shape's bounds, read once,
// answer every rectangle test made before anything can move it. Any other
// shape is asked each time.

std::int32_t PlainKind(const CCollisionShape& s) {
    const std::int32_t k = s.OwnGeometryKind();
    return k != 0 && k == s.kind ? k : 0;
}

const CCollisionCircle& AsCircle(const CCollisionShape& s) { return static_cast<const CCollisionCircle&>(s); }
const CCollisionPolygon& AsPolygon(const CCollisionShape& s) { return static_cast<const CCollisionPolygon&>(s); }

// Child i of n, from n's own corners: 0 (mx, y0)-(x1, my), 1 (x0, y0)-(mx, my),
// 2 (x0, my)-(mx, y1), 3 (mx, my)-(x1, y1).
ShapeBounds ChildRect(const CQuadtreeNode& n, int i) {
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
CQuadtreeNode* SingleChild(const Rect& r, const CQuadtreeNode& n, int& overlapped) {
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

// Walks the shapes filed from link l on. The pair tests read the end of a
// shape object (the fields the tests read and the kinds' geometry); the next
// shape's is fetched while this one is tested, since the links and shapes
// of a list lie anywhere in memory.
void PrefetchShape(const Link* l) {
    if (!l) return;
    const char* p = reinterpret_cast<const char*>(l->payload);
    __builtin_prefetch(p + 80);
    __builtin_prefetch(p + 132);
}

template <typename F>
void ForEachFiled(Link* l, F&& f) {
    for (; l; l = l->next) {
        PrefetchShape(l->next);
        f(l->payload);
    }
}

CQuadtreeNode* BuildNode(float x0, float y0, float x1, float y1, float minArea,
                         CQuadtreeNode* parent, int depth) {
    auto* n = new CQuadtreeNode(x0, y0, x1, y1, parent);
    if ((x1 - x0) * (y1 - y0) > minArea && depth < CQuadtree::kMaxDepth) {
        const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        n->children[0] = BuildNode(mx, y0, x1, my, minArea, n, depth + 1);
        n->children[1] = BuildNode(x0, y0, mx, my, minArea, n, depth + 1);
        n->children[2] = BuildNode(x0, my, mx, y1, minArea, n, depth + 1);
        n->children[3] = BuildNode(mx, my, x1, y1, minArea, n, depth + 1);
    }
    return n;
}

// Filing: after the list's cursor, or at its head when there is none.
void File(CQuadtreeNode* n, Link* link) { n->ListFor(*link->payload).InsertAtCursor(link); }

// Files the link at or below n, as Insert does from the root.
void InsertBelow(CQuadtreeNode* n, Link* link) {
    const Rect r(*link->payload);
    while (!n->IsLeaf()) {
        int overlapped;
        CQuadtreeNode* child = SingleChild(r, *n, overlapped);
        if (!child) break;
        ++n->count;
        n = child;
    }
    File(n, link);
}

// Unlinks a link filed at n; every ancestor counts one shape fewer.
void Detach(CQuadtreeNode* n, ShapeList& list, Link* link) {
    for (CQuadtreeNode* a = n->parent; a; a = a->parent) --a->count;
    UnlinkNode(list, link);
}

Link* TakeAt(CQuadtreeNode* n, const CCollisionShape* s) {
    ShapeList& list = n->ListFor(*s);
    for (Link* l = list.head; l; l = l->next) {
        if (l->payload == s) {
            Detach(n, list, l);
            return l;
        }
    }
    return nullptr;
}

Link* TakeAnywhere(CQuadtreeNode* n, const CCollisionShape* s) {
    if (Link* l = TakeAt(n, s)) return l;
    if (n->IsLeaf()) return nullptr;
    for (CQuadtreeNode* c : n->children)
        if (Link* l = TakeAnywhere(c, s)) return l;
    return nullptr;
}

// Frees every link to s in both lists of every node; the number freed.
int Purge(CQuadtreeNode* n, const CCollisionShape* s) {
    int freed = 0;
    for (ShapeList* list : {&n->movingShapes, &n->fixedShapes}) {
        Link* l = list->head;
        while (l) {
            Link* next = l->next;
            if (l->payload == s) {
                Detach(n, *list, l);
                delete l;
                ++freed;
            }
            l = next;
        }
    }
    if (!n->IsLeaf())
        for (CQuadtreeNode* c : n->children) freed += Purge(c, s);
    return freed;
}

void ClearNode(CQuadtreeNode* n) {
    n->movingShapes.Clear();
    n->fixedShapes.Clear();
    n->count = 0;
    if (!n->IsLeaf())
        for (CQuadtreeNode* c : n->children) ClearNode(c);
}

void UpdateList(CQuadtreeNode* n, ShapeList& list, bool isRoot) {
    Link* l = list.head;
    while (l) {
        Link* next = l->next;
        // The next shape is on its way; its body's velocity, read right
        // after its flag, is asked for one shape ahead.
        if (next) {
            PrefetchShape(next->next);
            if (const CRigidBody* b = next->payload->body) __builtin_prefetch(&b->velocity);
        }
        CCollisionShape* s = l->payload;
        if (s->moved) {
            if (!s->body || (std::fabs(s->body->velocity.x) < 0.00001f &&
                             std::fabs(s->body->velocity.y) < 0.00001f))
                s->moved = false;
            const Rect r(*s);
            if (!r.Inside(*n)) {
                if (!isRoot) {
                    // The parent is visited after its children, so the shape
                    // is looked at again there in this same pass.
                    UnlinkNode(list, l);
                    File(n->parent, l);
                    --n->parent->count;
                }
            } else if (!n->IsLeaf()) {
                int overlapped;
                if (CQuadtreeNode* child = SingleChild(r, *n, overlapped)) {
                    UnlinkNode(list, l);
                    InsertBelow(child, l);
                    ++n->count;
                }
            }
        }
        l = next;
    }
}

void UpdateNode(CQuadtreeNode* n) {
    if (!n->IsLeaf())
        for (CQuadtreeNode* c : n->children) UpdateNode(c);
    UpdateList(n, n->movingShapes, n->parent == nullptr);
    UpdateList(n, n->fixedShapes, n->parent == nullptr);
}

// The search that follows a shape the world files again while it resolves
// events: the shape against the shapes filed in each child subtree its bounds
// overlap (hooks have run by then, so it reads the shapes themselves).
template <typename Visit>
void PairSubtree(CCollisionShape* x, const Rect& r, CQuadtreeNode* c, Visit& visit) {
    const auto pair = [x, &visit](CCollisionShape* b) {
        if (visit.Takes(*b)) visit.Pair(x, b);
    };
    ForEachFiled(c->movingShapes.head, pair);
    if (x->movable) ForEachFiled(c->fixedShapes.head, pair);
    if (!c->IsLeaf() && c->count != 0)
        for (int i = 0; i < 4; ++i)
            if (r.OverlapsChild(*c, i)) PairSubtree(x, r, c->children[i], visit);
}

template <typename Visit>
void PairChildren(CCollisionShape* x, const Rect& r, CQuadtreeNode* n, Visit& visit) {
    for (int i = 0; i < 4; ++i)
        if (r.OverlapsChild(*n, i)) PairSubtree(x, r, n->children[i], visit);
}

// ---- answers the bounds settle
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

using Snap = CQuadtreeSnap;

// Whether two shapes, as copied for the overlap pass, have no depth between them.
inline bool NoDepthBetween(const Snap& a, const Snap& b) {
    if (a.plainKind == 0 || b.plainKind == 0) return false;
    if (a.plainKind != kShapeCircle && b.plainKind != kShapeCircle) return true;
    if (a.plainKind == kShapeCircle && b.plainKind == kShapeCircle) {
        const float reach = a.circle.radius + b.circle.radius;
        const float ex = std::fabs(a.circle.x - b.circle.x), ey = std::fabs(a.circle.y - b.circle.y);
        return (ex >= reach && ex >= 1e-15f) || (ey >= reach && ey >= 1e-15f);
    }
    const Snap& circle = a.plainKind == kShapeCircle ? a : b;
    const Snap& other = a.plainKind == kShapeCircle ? b : a;
    if (other.plainKind != kShapePolygon) return false;   // a circle and a segment
    return circle.circle.radius >= 0.0f && circle.bounds.ApartFrom(other.bounds);
}

// Whether a pair of shapes has no time of impact.
bool NoImpactBetween(const CCollisionShape& a, const CCollisionShape& b) {
    const std::int32_t ka = PlainKind(a), kb = PlainKind(b);
    if (ka == 0 || kb == 0) return false;
    if (ka != kShapeCircle && kb != kShapeCircle) return true;
    if (kb == kShapePolygon && ka == kShapeCircle) return AsCircle(a).Bounds().ApartFrom(AsPolygon(b).Bounds());
    if (ka == kShapePolygon && kb == kShapeCircle) return AsCircle(b).Bounds().ApartFrom(AsPolygon(a).Bounds());
    return false;
}

// The push one body gets from an overlap of depth d along n.
Vec2 OverlapPush(const Vec2& n, float k) {
    Vec2 push = n.Scaled(k);
    if (MaxOverlapPenalty * MaxOverlapPenalty < push.Dot(push)) push = n.Scaled(MaxOverlapPenalty);
    return push;
}

// The touch test of the overlap pass, for a pair the bounds leave open.
struct TouchVisit {
    std::uint64_t& tested;
    void Touch(CCollisionShape* a, CCollisionShape* b) {
        ++tested;
        const bool aIgnores = a->IgnoresCategory(b->categoryFlags);
        const bool bIgnores = b->IgnoresCategory(a->categoryFlags);
        if (aIgnores && bIgnores) return;
        const float d = a->Penetration(*b);
        if (d == 0.0f) return;
        if (!aIgnores) a->OnTouch(b);
        if (!bIgnores) b->OnTouch(a);
        if (!a->body || !b->body) return;
        Vec2 n{0.0f, 0.0f};
        a->ContactNormal(*b, n);
        const float mA = a->body->SafeMass(), mB = b->body->SafeMass();
        if (a->body->pushable) a->body->velocity.Add(OverlapPush(n, OverlapPenalty * d * d * mB / (mA + mB)));
        if (b->body->pushable) {
            const Vec2 push = OverlapPush(n, OverlapPenalty * d * d * mA / (mA + mB));
            b->body->velocity = b->body->velocity - push;
        }
    }
};

// The time of impact of a pair, as the dispatchers give it; two circles
// are worked out here directly.
float TimeOfImpact(const CCollisionShape& a, const CCollisionShape& b) {
    if (PlainKind(a) == kShapeCircle && PlainKind(b) == kShapeCircle) {
        if (HeightRangesMiss(a, b)) return 0.0f;
        if (a.moved && b.moved) return AsCircle(a).TimeOfImpactMovingCircle(AsCircle(b));
        if (a.moved) return AsCircle(a).TimeOfImpactStaticCircle(AsCircle(b));
        return AsCircle(b).TimeOfImpactStaticCircle(AsCircle(a));
    }
    if (a.moved && b.moved) return a.TimeOfImpactMoving(b);
    if (a.moved) return a.TimeOfImpactStatic(b);
    return b.TimeOfImpactStatic(a);
}

// Files the event of a pair whose time of impact is t. The category and
// solidity checks read the bodies and ask the shapes, so they come after the
// time, which rules out most pairs by itself; all of them only look, so
// their order changes no answer.
void AddImpact(CCollisionShape* a, CCollisionShape* b, float t, float tmin, CEventList& events) {
    if (t == kNoImpact || !(t > tmin)) return; // a NaN time makes no event either
    if (a->IgnoresCategory(b->categoryFlags) && b->IgnoresCategory(a->categoryFlags)) return;
    if (!a->body->solid || !b->body->solid) return;
    InsertEventInOrder(events, new CCollisionEvent(a, b, t));
}

void ImpactTest(CCollisionShape* a, CCollisionShape* b, float tmin, CEventList& events) {
    if (!a->moved && !b->moved) return;
    AddImpact(a, b, TimeOfImpact(*a, *b), tmin, events);
}

struct ImpactVisit {
    std::uint64_t& tested;
    float tmin;
    CEventList& events;
    bool Takes(const CCollisionShape& s) const { return s.body && s.collides; }
    void Pair(CCollisionShape* a, CCollisionShape* b) {
        if (!a->moved && !b->moved) return;
        if (NoImpactBetween(*a, *b)) return;
        ++tested;
        ImpactTest(a, b, tmin, events);
    }
};

// ---- the event search on copies
//
// FindImpacts changes no shape until it is done, so it walks copies of what
// it reads, made once in filing order, instead of the shapes themselves: the
// walk of the overlap pass, each pair decided as ImpactVisit decides it, and
// only a pair with a possible event goes back to the shapes.

Snap SnapOf(CCollisionShape& s) {
    Snap c{};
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

void Snapshot(CQuadtreeNode* n, std::vector<Snap>& out) {
    n->snapBegin = static_cast<std::int32_t>(out.size());
    ForEachFiled(n->movingShapes.head, [&out](CCollisionShape* s) { out.push_back(SnapOf(*s)); });
    n->snapMiddle = static_cast<std::int32_t>(out.size());
    ForEachFiled(n->fixedShapes.head, [&out](CCollisionShape* s) { out.push_back(SnapOf(*s)); });
    n->snapEnd = static_cast<std::int32_t>(out.size());
    if (!n->IsLeaf())
        for (CQuadtreeNode* c : n->children) Snapshot(c, out);
}

bool SnapOverlapsChild(const Snap& x, const CQuadtreeNode& n, int i) {
    if (x.plainKind) {
        const ShapeBounds c = ChildRect(n, i);
        return x.bounds.Overlaps(c.x0, c.y0, c.x1, c.y1);
    }
    return Rect(*x.shape).OverlapsChild(n, i);
}


// The shape's class is one of the three kinds themselves, whose touch hook
// does nothing.
bool SilentTouch(const CCollisionShape& s) {
    const std::type_info& t = typeid(s);
    return t == typeid(CCollisionCircle) || t == typeid(CCollisionPolygon) || t == typeid(CCollisionSegment);
}

// The overlap pass on copies. The walk over every candidate pair, the same
// for both passes: at each node, each moving shape against the moving shapes
// after it and the fixed ones, then against the shapes of each child subtree
// its bounds overlap (a fixed shape there only against moving ones); then
// each fixed shape against those subtrees; then the children in turn. A touch hook other than the kinds' own (which
// do nothing) may change any shape, so after one has run every copy is made
// again before it is read; nothing else in the pass changes what the walk
// reads (the pushes change velocities only).
struct TouchSearch {
    Snap* snaps;
    std::uint32_t* epochs;
    TouchVisit& visit;
    std::uint32_t epoch = 0;

    const Snap& Get(std::int32_t i) {
        if (epochs[i] != epoch) {
            snaps[i] = SnapOf(*snaps[i].shape);
            epochs[i] = epoch;
        }
        return snaps[i];
    }

    [[gnu::always_inline]] void Pair(std::int32_t i, std::int32_t j) {
        const Snap& a = Get(i);
        const Snap& b = Get(j);
        if (!NoDepthBetween(a, b)) Touch(a, b);
    }

    [[gnu::noinline]] void Touch(const Snap& a, const Snap& b) {
        CCollisionShape* sa = a.shape;
        CCollisionShape* sb = b.shape;
        const bool silent = SilentTouch(*sa) && SilentTouch(*sb);
        visit.Touch(sa, sb);
        if (!silent) ++epoch;
    }

    void Children(std::int32_t x, CQuadtreeNode* n) {
        for (int k = 0; k < 4; ++k)
            if (SnapOverlapsChild(Get(x), *n, k)) Subtree(x, n->children[k]);
    }

    void Subtree(std::int32_t x, CQuadtreeNode* c) {
        for (std::int32_t j = c->snapBegin; j < c->snapMiddle; ++j)
            if (Get(j).collides) Pair(x, j);
        if (Get(x).movable)
            for (std::int32_t j = c->snapMiddle; j < c->snapEnd; ++j)
                if (Get(j).collides) Pair(x, j);
        if (!c->IsLeaf() && c->count != 0) Children(x, c);
    }

    void Node(CQuadtreeNode* n) {
        const bool descend = !n->IsLeaf() && n->count != 0;
        for (std::int32_t i = n->snapBegin; i < n->snapMiddle; ++i) {
            if (!Get(i).collides) continue;
            for (std::int32_t j = i + 1; j < n->snapEnd; ++j)   // the moving shapes after it, then the fixed ones
                if (Get(j).collides) Pair(i, j);
            if (descend) Children(i, n);
        }
        if (!descend) return;
        for (std::int32_t f = n->snapMiddle; f < n->snapEnd; ++f)
            if (Get(f).collides) Children(f, n);
        for (CQuadtreeNode* c : n->children) Node(c);
    }
};

struct SnapSearch {
    const Snap* snaps;
    ImpactVisit& visit;

    // What ImpactVisit::Pair and ImpactTest do with the two shapes; the quick
    // answers in line, the rest out of it.
    [[gnu::always_inline]] void Pair(const Snap& a, const Snap& b) {
        if (!a.moved && !b.moved) return;
        if (a.plainKind && b.plainKind) {
            if (a.plainKind != kShapeCircle && b.plainKind != kShapeCircle) return;
            if (a.plainKind == kShapeCircle && b.plainKind == kShapeCircle) return Circles(a, b);
            const ShapeBounds& circle = a.plainKind == kShapeCircle ? a.bounds : b.bounds;
            const ShapeBounds& other = a.plainKind == kShapeCircle ? b.bounds : a.bounds;
            const bool polygon = a.plainKind == kShapePolygon || b.plainKind == kShapePolygon;
            if (polygon && circle.ApartFrom(other)) return;
        }
        Shapes(a, b);
    }

    [[gnu::noinline]] void Shapes(const Snap& a, const Snap& b) {
        ++visit.tested;
        ImpactTest(a.shape, b.shape, visit.tmin, visit.events);
    }

    [[gnu::noinline]] void Circles(const Snap& a, const Snap& b) {
        ++visit.tested;
        float t;
        if (HeightRangesMiss(a.z, a.height, b.z, b.height)) t = 0.0f;
        else if (a.moved && b.moved) t = CirclesTimeOfImpactMoving(a.circle, b.circle);
        else if (a.moved) t = CirclesTimeOfImpactStatic(a.circle, b.circle);
        else t = CirclesTimeOfImpactStatic(b.circle, a.circle);
        AddImpact(a.shape, b.shape, t, visit.tmin, visit.events);
    }

    void Subtree(const Snap& x, CQuadtreeNode* c) {
        for (std::int32_t j = c->snapBegin; j < c->snapMiddle; ++j)
            if (snaps[j].takes) Pair(x, snaps[j]);
        if (x.movable)
            for (std::int32_t j = c->snapMiddle; j < c->snapEnd; ++j)
                if (snaps[j].takes) Pair(x, snaps[j]);
        if (!c->IsLeaf() && c->count != 0)
            for (int i = 0; i < 4; ++i)
                if (SnapOverlapsChild(x, *c, i)) Subtree(x, c->children[i]);
    }

    void Node(CQuadtreeNode* n) {
        const bool descend = !n->IsLeaf() && n->count != 0;
        for (std::int32_t i = n->snapBegin; i < n->snapMiddle; ++i) {
            const Snap& a = snaps[i];
            if (!a.takes) continue;
            for (std::int32_t j = i + 1; j < n->snapEnd; ++j)   // the moving shapes after it, then the fixed ones
                if (snaps[j].takes) Pair(a, snaps[j]);
            if (descend)
                for (int k = 0; k < 4; ++k)
                    if (SnapOverlapsChild(a, *n, k)) Subtree(a, n->children[k]);
        }
        if (!descend) return;
        for (std::int32_t f = n->snapMiddle; f < n->snapEnd; ++f) {
            const Snap& a = snaps[f];
            if (!a.takes) continue;
            for (int k = 0; k < 4; ++k)
                if (SnapOverlapsChild(a, *n, k)) Subtree(a, n->children[k]);
        }
        for (CQuadtreeNode* c : n->children) Node(c);
    }
};

} // namespace

CQuadtreeNode::~CQuadtreeNode() {
    movingShapes.Clear();
    fixedShapes.Clear();
    for (CQuadtreeNode* c : children) delete c;
}

CursorList<CCollisionShape>& CQuadtreeNode::ListFor(const CCollisionShape& shape) {
    return shape.movable ? movingShapes : fixedShapes;
}

CQuadtree::~CQuadtree() { delete root; }

void CQuadtree::Build(float x0, float y0, float x1, float y1, float minArea) {
    delete root;
    root = BuildNode(x0, y0, x1, y1, minArea, nullptr, 0);
}

void CQuadtree::Insert(CCollisionShape* shape) {
    if (!root) return;
    InsertBelow(root, new Link(shape));
    shape->inQuadtree = true;
}

CQuadtree::Link* CQuadtree::Remove(CCollisionShape* shape) {
    if (!root) return nullptr;
    // Directed search: follow the shape down as Insert would have filed it.
    CQuadtreeNode* n = root;
    const Rect r(*shape);
    for (;;) {
        if (!r.Inside(*n) || n->IsLeaf()) {
            if (Link* l = TakeAt(n, shape)) return l;
            break;
        }
        int overlapped;
        CQuadtreeNode* child = SingleChild(r, *n, overlapped);
        if (overlapped >= 2) {
            if (Link* l = TakeAt(n, shape)) return l;
            break;
        }
        if (!child || n->count == 0) break;
        n = child;
    }
    if (Link* l = TakeAnywhere(root, shape)) return l;

    // Not in the list its movable flag names anywhere: it was filed under the
    // other flag, or its link is stale. Every link to it goes, so that the
    // caller can file it again without leaving a second link (which would
    // outlive the shape) behind; the box is shown once per tree, not at every
    // step that runs into the same trouble.
    Purge(root, shape);
    if (!reportedLostShape) {
        reportedLostShape = true;
        ShowMessageBox("Bad News!", "Quadtree Removal Error", MB_OK);
    }
    return nullptr;
}

void CQuadtree::Update() {
    if (root) UpdateNode(root);
}

void CQuadtree::OverlapPass() {
    if (!root) return;
    TouchVisit visit{overlapPairsTested};
    m_snaps.clear();
    Snapshot(root, m_snaps);
    m_snapEpochs.assign(m_snaps.size(), 0);
    TouchSearch{m_snaps.data(), m_snapEpochs.data(), visit}.Node(root);
}

void CQuadtree::FindImpacts(float tmin, CEventList& events) {
    if (!root) return;
    ImpactVisit visit{impactPairsTested, tmin, events};
    m_snaps.clear();
    Snapshot(root, m_snaps);
    SnapSearch{m_snaps.data(), visit}.Node(root);
}

void CQuadtree::ReinsertAndFindImpacts(Link* link, CCollisionShape* s, float tmin,
                                       CEventList& events) {
    if (!root) return;
    ImpactVisit visit{impactPairsTested, tmin, events};
    const bool searches = s->collides && s->body;
    const Rect r(*s);   // the search moves nothing
    CQuadtreeNode* n = root;
    for (;;) {
        if (searches) {
            for (Link* b = n->movingShapes.head; b; b = b->next)
                if (visit.Takes(*b->payload)) visit.Pair(s, b->payload);
            if (s->movable)
                for (Link* b = n->fixedShapes.head; b; b = b->next)
                    if (visit.Takes(*b->payload)) visit.Pair(s, b->payload);
        }
        if (n->IsLeaf()) break;
        int overlapped;
        CQuadtreeNode* child = SingleChild(r, *n, overlapped);
        if (child && r.Inside(*n)) {
            ++n->count;
            n = child;
            continue;
        }
        File(n, link);
        if (searches) PairChildren(s, r, n, visit);
        return;
    }
    File(n, link);
}

void CQuadtree::Clear() {
    if (root) ClearNode(root);
}
