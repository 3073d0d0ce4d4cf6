#include "physics/internal/quadtree.h"

#include "core/kest_assert.h"
#include "physics/collision_shape.h"
#include "physics/internal/list_links.h"
#include "physics/internal/quadtree_filing.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"

#include <cmath>
#include <functional>
#include <memory>
#include <new>

using namespace quadtree_filing;

namespace {

using Link = CQuadtree::Link;
using ShapeList = CursorList<CCollisionShape>;

// Makes the node and its subtree in the tree's next places, depth first.
CQuadtreeNode* BuildNode(float x0, float y0, float x1, float y1, float minArea, CQuadtreeNode* parent, int depth,
                         const std::function<CQuadtreeNode*()>& place) {
    auto* n = new (place()) CQuadtreeNode(x0, y0, x1, y1, parent);
    if ((x1 - x0) * (y1 - y0) > minArea && depth < CQuadtree::kMaxDepth) {
        const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        n->children[0] = BuildNode(mx, y0, x1, my, minArea, n, depth + 1, place);
        n->children[1] = BuildNode(x0, y0, mx, my, minArea, n, depth + 1, place);
        n->children[2] = BuildNode(x0, my, mx, y1, minArea, n, depth + 1, place);
        n->children[3] = BuildNode(mx, my, x1, y1, minArea, n, depth + 1, place);
    }
    return n;
}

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
    for (CQuadtreeNode* a = n->parent; a; a = a->parent) {
        // A node counts the shapes filed below it; the walks skip a subtree
        // by its count, so one gone wrong hides shapes from every pair test.
        KEST_ASSERT(a->count > 0);
        --a->count;
    }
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

template <bool kFetch>
void UpdateListFetching(CQuadtreeNode* n, ShapeList& list, bool isRoot, const FetchGuide& guide) {
    if constexpr (kFetch) guide.Start();
    Link* l = list.head;
    for (std::int32_t k = FetchGuide::kAhead; l; ++k) {
        if constexpr (kFetch) guide.Fetch(k);
        Link* next = l->next;
        CCollisionShape* s = l->payload;
        if (s->moved) {
            const Rect r(*s);
            if (!r.Inside(*n) && !isRoot) {
                // The parent is visited after its children, so the shape is
                // looked at again there in this same pass, still marked
                // moved: a shape that grew or jumped climbs as far as it
                // must in one pass, not one node a pass.
                UnlinkNode(list, l);
                File(n->parent, l);
                --n->parent->count;
                l = next;
                continue;
            }
            if (!s->body || (std::fabs(s->body->velocity.x) < 0.00001f &&
                             std::fabs(s->body->velocity.y) < 0.00001f))
                s->moved = false;
            if (r.Inside(*n) && !n->IsLeaf()) {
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

template <bool kFetch>
void UpdateList(CQuadtreeNode* n, ShapeList& list, bool isRoot, const FetchGuide& guide) {
    if (!kFetch || guide.Empty()) UpdateListFetching<false>(n, list, isRoot, guide);
    else UpdateListFetching<true>(n, list, isRoot, guide);
}

template <bool kFetch>
void UpdateNode(CQuadtreeNode* n, Link* const* links, const CQuadtreeSnap* snaps, const CRigidBody* const* bodies) {
    // A node that counts none has nothing below it to re-file.
    if (!n->IsLeaf() && n->count != 0)
        for (CQuadtreeNode* c : n->children)
            if (c->count != 0 || c->movingShapes.head || c->fixedShapes.head) UpdateNode<kFetch>(c, links, snaps, bodies);
    const auto guide = [&](std::int32_t begin, std::int32_t end) {
        return kFetch ? FetchGuide::Over(links, snaps, bodies, begin, end) : FetchGuide{links, snaps, bodies, 0, 0};
    };
    if (n->movingShapes.head)
        UpdateList<kFetch>(n, n->movingShapes, n->parent == nullptr, guide(n->snapBegin, n->snapMiddle));
    if (n->fixedShapes.head)
        UpdateList<kFetch>(n, n->fixedShapes, n->parent == nullptr, guide(n->snapMiddle, n->snapEnd));
}

} // namespace

CQuadtreeNode::~CQuadtreeNode() {
    movingShapes.Clear();
    fixedShapes.Clear();
}

CursorList<CCollisionShape>& CQuadtreeNode::ListFor(const CCollisionShape& shape) {
    return shape.movable ? movingShapes : fixedShapes;
}

CQuadtree::~CQuadtree() { FreeNodes(); }

void CQuadtree::FreeNodes() {
    for (std::size_t b = m_blocks.size(); b-- > 0;) {
        const std::size_t made = b + 1 < m_blocks.size() ? kNodesPerBlock : m_nodesInLastBlock;
        for (std::size_t i = made; i-- > 0;) m_blocks[b][i].~CQuadtreeNode();
        std::allocator<CQuadtreeNode>().deallocate(m_blocks[b], kNodesPerBlock);
    }
    m_blocks.clear();
    m_nodesInLastBlock = 0;
    root = nullptr;
}

void CQuadtree::Build(float x0, float y0, float x1, float y1, float minArea) {
    m_searchLive = false;
    FreeNodes();
    root = BuildNode(x0, y0, x1, y1, minArea, nullptr, 0, [this] {
        if (m_blocks.empty() || m_nodesInLastBlock == kNodesPerBlock) {
            m_blocks.push_back(std::allocator<CQuadtreeNode>().allocate(kNodesPerBlock));
            m_nodesInLastBlock = 0;
        }
        return m_blocks.back() + m_nodesInLastBlock++;
    });
}

void CQuadtree::Insert(CCollisionShape* shape) {
    if (!root) return;
    m_searchLive = false;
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
            if (Link* l = TakeFiled(n, shape)) return l;
            break;
        }
        int overlapped;
        CQuadtreeNode* child = SingleChild(r, *n, overlapped);
        if (overlapped >= 2) {
            if (Link* l = TakeFiled(n, shape)) return l;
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
    m_searchLive = false;
    Purge(root, shape);
    if (!reportedLostShape) {
        reportedLostShape = true;
        ShowMessageBox("Bad News!", "Quadtree Removal Error", MB_OK);
    }
    return nullptr;
}

CQuadtree::Link* CQuadtree::TakeFiled(CQuadtreeNode* n, const CCollisionShape* s) {
    if (m_searchLive) {
        if (Link* l = FindCopied(n, s)) {
            Detach(n, n->ListFor(*s), l);
            return l;
        }
    }
    Link* l = TakeAt(n, s);
    if (l) m_searchLive = false; // filed where the copies did not tell
    return l;
}

// Searches every node, depth first.
CQuadtree::Link* CQuadtree::TakeAnywhere(CQuadtreeNode* n, const CCollisionShape* s) {
    if (Link* l = TakeFiled(n, s)) return l;
    if (n->IsLeaf()) return nullptr;
    for (CQuadtreeNode* c : n->children)
        if (Link* l = TakeAnywhere(c, s)) return l;
    return nullptr;
}

void CQuadtree::Update() {
    m_searchLive = false;
    if (!root) return;
    if (m_snaps.size() < FetchGuide::kFewestShapes) UpdateNode<false>(root, m_links.data(), m_snaps.data(), m_bodies.data());
    else UpdateNode<true>(root, m_links.data(), m_snaps.data(), m_bodies.data());
}

void CQuadtree::Clear() {
    m_searchLive = false;
    if (root) ClearNode(root);
}
