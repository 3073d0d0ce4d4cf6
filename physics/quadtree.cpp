#include "physics/internal/quadtree.h"

#include "physics/collision_shape.h"
#include "physics/collision_world.h"
#include "physics/internal/list_links.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"

#include <cmath>

namespace {

using Link = CQuadtree::Link;
using ShapeList = CursorList<CCollisionShape>;

bool Overlaps(const CCollisionShape& s, const CQuadtreeNode& n) {
    return s.OverlapsRect(n.x0, n.y0, n.x1, n.y1);
}
bool Inside(const CCollisionShape& s, const CQuadtreeNode& n) {
    return s.IsInsideRect(n.x0, n.y0, n.x1, n.y1);
}

// The one child the shape overlaps, or none when it overlaps none or several.
CQuadtreeNode* SingleChild(const CCollisionShape& s, const CQuadtreeNode& n, int& overlapped) {
    CQuadtreeNode* only = nullptr;
    overlapped = 0;
    for (CQuadtreeNode* c : n.children) {
        if (Overlaps(s, *c)) {
            ++overlapped;
            only = c;
        }
    }
    return overlapped == 1 ? only : nullptr;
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
    const CCollisionShape& s = *link->payload;
    while (!n->IsLeaf()) {
        int overlapped;
        CQuadtreeNode* child = SingleChild(s, *n, overlapped);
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
        CCollisionShape* s = l->payload;
        if (s->moved) {
            if (!s->body || (std::fabs(s->body->velocity.x) < 0.00001f &&
                             std::fabs(s->body->velocity.y) < 0.00001f))
                s->moved = false;
            if (!Inside(*s, *n)) {
                if (!isRoot) {
                    // The parent is visited after its children, so the shape
                    // is looked at again there in this same pass.
                    UnlinkNode(list, l);
                    File(n->parent, l);
                    --n->parent->count;
                }
            } else if (!n->IsLeaf()) {
                int overlapped;
                if (CQuadtreeNode* child = SingleChild(*s, *n, overlapped)) {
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

// The one walk over candidate pairs, shared by the overlap pass and the
// event search. Visit decides which shapes take part and what a pair gets.
template <typename Visit>
void PairSubtree(CCollisionShape* x, CQuadtreeNode* c, Visit& visit) {
    for (Link* b = c->movingShapes.head; b; b = b->next)
        if (visit.Takes(*b->payload)) visit.Pair(x, b->payload);
    if (x->movable)
        for (Link* b = c->fixedShapes.head; b; b = b->next)
            if (visit.Takes(*b->payload)) visit.Pair(x, b->payload);
    if (!c->IsLeaf() && c->count != 0)
        for (CQuadtreeNode* g : c->children)
            if (Overlaps(*x, *g)) PairSubtree(x, g, visit);
}

template <typename Visit>
void PairNode(CQuadtreeNode* n, Visit& visit) {
    const bool descend = !n->IsLeaf() && n->count != 0;
    for (Link* a = n->movingShapes.head; a; a = a->next) {
        CCollisionShape* sa = a->payload;
        if (!visit.Takes(*sa)) continue;
        for (Link* b = a->next; b; b = b->next)
            if (visit.Takes(*b->payload)) visit.Pair(sa, b->payload);
        for (Link* b = n->fixedShapes.head; b; b = b->next)
            if (visit.Takes(*b->payload)) visit.Pair(sa, b->payload);
        if (descend)
            for (CQuadtreeNode* c : n->children)
                if (Overlaps(*sa, *c)) PairSubtree(sa, c, visit);
    }
    if (!descend) return;
    for (Link* f = n->fixedShapes.head; f; f = f->next) {
        CCollisionShape* sf = f->payload;
        if (!visit.Takes(*sf)) continue;
        for (CQuadtreeNode* c : n->children)
            if (Overlaps(*sf, *c)) PairSubtree(sf, c, visit);
    }
    for (CQuadtreeNode* c : n->children) PairNode(c, visit);
}

// The push one body gets from an overlap of depth d along n.
Vec2 OverlapPush(const Vec2& n, float k) {
    Vec2 push = n.Scaled(k);
    if (MaxOverlapPenalty * MaxOverlapPenalty < push.Dot(push)) push = n.Scaled(MaxOverlapPenalty);
    return push;
}

struct TouchVisit {
    std::uint64_t& tested;
    bool Takes(const CCollisionShape& s) const { return s.collides; }
    void Pair(CCollisionShape* a, CCollisionShape* b) {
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

void ImpactTest(CCollisionShape* a, CCollisionShape* b, float tmin, CEventList& events) {
    if (!a->moved && !b->moved) return;
    if (a->IgnoresCategory(b->categoryFlags) && b->IgnoresCategory(a->categoryFlags)) return;
    if (!a->body->solid || !b->body->solid) return;
    float t;
    if (a->moved && b->moved) t = a->TimeOfImpactMoving(*b);
    else if (a->moved) t = a->TimeOfImpactStatic(*b);
    else t = b->TimeOfImpactStatic(*a);
    if (t == kNoImpact || !(t > tmin)) return; // a NaN time makes no event either
    InsertEventInOrder(events, new CCollisionEvent(a, b, t));
}

struct ImpactVisit {
    std::uint64_t& tested;
    float tmin;
    CEventList& events;
    bool Takes(const CCollisionShape& s) const { return s.body && s.collides; }
    void Pair(CCollisionShape* a, CCollisionShape* b) {
        ++tested;
        ImpactTest(a, b, tmin, events);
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
    for (;;) {
        if (!Inside(*shape, *n) || n->IsLeaf()) {
            if (Link* l = TakeAt(n, shape)) return l;
            break;
        }
        int overlapped;
        CQuadtreeNode* child = SingleChild(*shape, *n, overlapped);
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
    PairNode(root, visit);
}

void CQuadtree::FindImpacts(float tmin, CEventList& events) {
    if (!root) return;
    ImpactVisit visit{impactPairsTested, tmin, events};
    PairNode(root, visit);
}

void CQuadtree::ReinsertAndFindImpacts(Link* link, CCollisionShape* s, float tmin,
                                       CEventList& events) {
    if (!root) return;
    ImpactVisit visit{impactPairsTested, tmin, events};
    const bool searches = s->collides && s->body;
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
        CQuadtreeNode* child = SingleChild(*s, *n, overlapped);
        if (child && Inside(*s, *n)) {
            ++n->count;
            n = child;
            continue;
        }
        File(n, link);
        if (searches)
            for (CQuadtreeNode* c : n->children)
                if (Overlaps(*s, *c)) PairSubtree(s, c, visit);
        return;
    }
    File(n, link);
}

void CQuadtree::Clear() {
    if (root) ClearNode(root);
}
