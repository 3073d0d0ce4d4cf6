#include "physics/internal/quadtree.h"

#include "physics/internal/quadtree_filing.h"
#include "physics/internal/quadtree_pair_tests.h"
#include "physics/internal/quadtree_sweep.h"

#include <algorithm>
#include <type_traits>

// The walks over every candidate pair: the overlap pass, the event search,
// and the search that follows a shape filed again while events are
// resolved. Each walks the tree as the filing gives it (a node's shapes
// against the shapes after them in the node and against the child subtrees
// their bounds overlap), but takes a node's shapes from its sweep
// (quadtree_sweep.h), so that only the shapes whose boxes meet come up,
// handed on in filing order.

using namespace quadtree_filing;
using namespace quadtree_pair_tests;
using namespace quadtree_sweep;

namespace {

using Link = CQuadtree::Link;
using Snap = CQuadtreeSnap;

// What the walks over every pair do with a pair.

// The overlap pass: the touch test of each pair the bounds leave open. A
// touch hook other than the kinds' own may change any shape, so after one
// has run every copy, and every node's sweep, is made again before it is read.
struct TouchPairs {
    static constexpr bool kHooks = true;
    TouchVisit visit;
};

// The event search: nothing changes a shape until it is done, so it reads the
// copies alone, each pair decided as ImpactVisit decides it, and only a pair
// with a possible event goes back to the shapes.
struct ImpactPairs {
    static constexpr bool kHooks = false;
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
};

} // namespace

// The walks themselves, on the tree's copies and sweep.
class CQuadtreeWalks {
public:
    explicit CQuadtreeWalks(CQuadtree& tree) : t(tree) {}

    // Copies every filed shape in filing order and sorts every node's sweep;
    // the copies are of the first epoch.
    void Copy() {
        std::swap(t.m_snaps, t.m_lastSnaps);
        std::swap(t.m_links, t.m_lastLinks);
        std::swap(t.m_bodies, t.m_lastBodies);
        t.m_snaps.clear();
        t.m_links.clear();
        t.m_bodies.clear();
        std::swap(t.m_sweep, t.m_lastSweep);
        t.m_sweep.clear();
        t.m_boxes.clear();
        t.m_refiled.clear();
        t.m_searchLive = false;
        t.m_epoch = 1;
        if (t.m_lastSnaps.size() < FetchGuide::kFewestShapes) CopyNode<false>(t.root);
        else CopyNode<true>(t.root);
        t.m_snapEpochs.assign(t.m_snaps.size(), t.m_epoch);
        t.m_gone.assign(t.m_snaps.size(), 0);
        t.m_lefts.resize(t.m_snaps.size());
        SortAll(t.root);
    }

    // Copy i, made again when a hook has run since it was made.
    const Snap& Get(std::int32_t i) {
        if (t.m_snapEpochs[i] != t.m_epoch) {
            t.m_snaps[i] = SnapOf(*t.m_snaps[i].shape);
            t.m_snapEpochs[i] = t.m_epoch;
        }
        return t.m_snaps[i];
    }

    // ---- the walk over every pair, in filing order: at each node, each
    // moving shape against the moving shapes after it and the fixed ones,
    // then against the shapes of each child subtree its bounds overlap (a
    // fixed shape there only against moving ones); then each fixed shape
    // against those subtrees; then the children in turn.

    template <typename Pairs>
    void Node(Pairs& pairs, CQuadtreeNode* n) {
        const bool descend = !n->IsLeaf() && n->count != 0;
        // The pairs within the node, gathered again from fresh copies
        // whenever a hook has moved one of its shapes.
        std::vector<CQuadtreePair>& own = t.m_nodePairs;
        if constexpr (Pairs::kHooks) Refresh(n);
        std::uint32_t madeAt = t.m_epoch;
        NodePairs(View(), *n, -1, -1, own);
        std::size_t p = 0;
        const auto again = [&](std::int32_t ai, std::int32_t aj) {
            if (!Pairs::kHooks || t.m_epoch == madeAt) return;
            madeAt = t.m_epoch;
            if (!Refresh(n)) return;
            NodePairs(View(), *n, ai, aj, own);
            p = 0;
        };
        for (std::int32_t i = n->snapBegin; i < n->snapMiddle; ++i) {
            if (!Takes(pairs, i)) continue;
            while (p < own.size() && own[p].i < i) ++p;
            while (p < own.size() && own[p].i == i) {
                const std::int32_t j = own[p++].j;
                if (!Takes(pairs, j)) continue;
                Pair(pairs, i, j);
                again(i, j);
            }
            if (descend) {
                Children(pairs, i, n);
                again(i, n->snapEnd);
            }
        }
        if (!descend) return;
        for (std::int32_t f = n->snapMiddle; f < n->snapEnd; ++f)
            if (Takes(pairs, f)) Children(pairs, f, n);
        for (CQuadtreeNode* c : n->children)
            if (!c->vacant) Node(pairs, c);
    }

    // ---- the search that follows a shape filed again while events are
    // resolved, on the live tree: the shape against the lists of node n, and
    // against the child subtrees its bounds overlap.

    void LiveList(CCollisionShape* s, const Entry& q, CQuadtreeNode* n, bool fixed, ImpactVisit& visit) {
        if (!t.m_searchLive) {
            for (Link* b = (fixed ? n->fixedShapes : n->movingShapes).head; b; b = b->next)
                if (visit.Takes(*b->payload)) visit.Pair(s, b->payload);
            return;
        }
        // The shapes filed here again since the search head the list, the
        // latest first; the shapes the search copied follow in filing order.
        for (std::int32_t r = n->refiled; r >= 0; r = t.m_refiled[r].next) {
            const CQuadtree::Refiled& filed = t.m_refiled[r];
            if (filed.gone || filed.movable == fixed) continue;
            if (visit.Takes(*filed.shape)) visit.Pair(s, filed.shape);
        }
        const Part part = PartOf(*n, fixed);
        if (part.begin == part.end) return;
        Refresh(n);
        Gather(View(), PartOf(*n, fixed), q, -1, t.m_candidates);
        for (std::int32_t j : t.m_candidates) {
            CCollisionShape* b = t.m_snaps[j].shape;
            if (visit.Takes(*b)) visit.Pair(s, b);
        }
    }

    void LiveSubtree(CCollisionShape* s, const Rect& r, const Entry& q, CQuadtreeNode* c, ImpactVisit& visit) {
        LiveList(s, q, c, false, visit);
        if (s->movable) LiveList(s, q, c, true, visit);
        if (!c->IsLeaf() && c->count != 0)
            for (int i = 0; i < 4; ++i)
                if (r.OverlapsChild(*c, i)) LiveSubtree(s, r, q, c->children[i], visit);
    }

    // Files the link at n; while the search's copies stand, the shape joins
    // the head of n's chain.
    void FileAgain(CQuadtreeNode* n, Link* link) {
        File(n, link);
        if (!t.m_searchLive) return;
        // Its chain makes it, and the nodes above it, no longer vacant.
        for (CQuadtreeNode* a = n; a && a->vacant; a = a->parent) a->vacant = false;
        CCollisionShape* s = link->payload;
        t.m_refiled.push_back({s, link, n->refiled, s->movable, false});
        n->refiled = static_cast<std::int32_t>(t.m_refiled.size()) - 1;
    }

private:
    template <bool kFetch>
    void CopyNode(CQuadtreeNode* n) {
        std::vector<Snap>& snaps = t.m_snaps;
        std::vector<Link*>& links = t.m_links;
        std::vector<const CRigidBody*>& bodies = t.m_bodies;
        // The node's lists as the last copies found them guide the fetching.
        const std::int32_t lastSize = static_cast<std::int32_t>(t.m_lastSnaps.size());
        const auto guide = [&](std::int32_t begin, std::int32_t end) {
            if constexpr (kFetch)
                return FetchGuide::Over(t.m_lastLinks.data(), t.m_lastSnaps.data(), t.m_lastBodies.data(),
                                        std::min(begin, lastSize), std::min(end, lastSize));
            else
                return FetchGuide{nullptr, nullptr, nullptr, 0, 0};
        };
        const FetchGuide moving = guide(n->snapBegin, n->snapMiddle), fixed = guide(n->snapMiddle, n->snapEnd);
        const std::int32_t lastBegin = n->snapBegin, lastMiddle = n->snapMiddle, lastEnd = n->snapEnd;
        const auto fetching = [&snaps, &links, &bodies](Link* l, const FetchGuide& g, auto fetch) {
            if constexpr (decltype(fetch)::value) g.Start();
            for (std::int32_t k = FetchGuide::kAhead; l; l = l->next, ++k) {
                if constexpr (decltype(fetch)::value) g.Fetch(k);
                snaps.push_back(SnapOf(*l->payload));
                links.push_back(l);
                bodies.push_back(l->payload->body);
            }
        };
        const auto copy = [&fetching](Link* l, const FetchGuide& g) {
            if (!kFetch || g.Empty()) fetching(l, g, std::false_type{});
            else fetching(l, g, std::true_type{});
        };
        n->snapBegin = static_cast<std::int32_t>(snaps.size());
        copy(n->movingShapes.head, moving);
        n->snapMiddle = static_cast<std::int32_t>(snaps.size());
        copy(n->fixedShapes.head, fixed);
        n->snapEnd = static_cast<std::int32_t>(snaps.size());
        for (std::int32_t k = n->snapBegin; k < n->snapEnd; ++k) t.m_boxes.push_back(EntryOf(snaps[k], k));
        SweepEntries(n, lastBegin, lastMiddle, lastEnd);
        n->movingBoxed = n->fixedBoxed = 0;
        n->sweptEpoch = t.m_epoch;
        n->refiled = -1;
        n->vacant = false;
        if (n->IsLeaf()) return;
        // Nothing is filed in or below a node that holds none and counts
        // none: its subtree gets empty ranges instead of a walk down it.
        for (CQuadtreeNode* c : n->children) {
            if (Empty(*c)) Vacate(c);
            else CopyNode<kFetch>(c);
        }
    }

    // Node n's entries in the sweep, to be sorted: in the order the last
    // sweep left them when n holds the same shapes in the same order as it
    // did at [lastBegin, lastEnd) of the last copies, since the shapes have
    // moved little since and a sort finds them nearly in order; otherwise in
    // filing order.
    void SweepEntries(const CQuadtreeNode* n, std::int32_t lastBegin, std::int32_t lastMiddle, std::int32_t lastEnd) {
        const std::int32_t begin = n->snapBegin, end = n->snapEnd;
        bool same = lastMiddle - lastBegin == n->snapMiddle - begin && lastEnd - lastBegin == end - begin &&
                    lastEnd <= static_cast<std::int32_t>(t.m_lastSweep.size());
        for (std::int32_t k = 0; same && k < end - begin; ++k) same = t.m_lastLinks[lastBegin + k] == t.m_links[begin + k];
        if (!same) {
            t.m_sweep.insert(t.m_sweep.end(), t.m_boxes.begin() + begin, t.m_boxes.end());
            return;
        }
        for (std::int32_t k = lastBegin; k < lastEnd; ++k)
            t.m_sweep.push_back(t.m_boxes[t.m_lastSweep[k].snap - lastBegin + begin]);
    }

    static bool Empty(const CQuadtreeNode& n) {
        return n.count == 0 && !n.movingShapes.head && !n.fixedShapes.head;
    }

    // Node n and its subtree hold nothing: their ranges become empty (at the
    // copies' end) and their chains of shapes filed again go, unless the
    // subtree was left so and has not been filed in since.
    void Vacate(CQuadtreeNode* n) {
        if (n->vacant) return;
        const std::int32_t at = static_cast<std::int32_t>(t.m_snaps.size());
        n->snapBegin = n->snapMiddle = n->snapEnd = at;
        n->movingBoxed = n->fixedBoxed = at;
        n->sweptEpoch = t.m_epoch;
        n->refiled = -1;
        n->vacant = true;
        if (!n->IsLeaf())
            for (CQuadtreeNode* c : n->children) Vacate(c);
    }

    SweepView View() { return {t.m_sweep.data(), t.m_lefts.data(), t.m_boxes.data(), t.m_gone.data()}; }

    // Sorts and spans node n and the nodes below it that hold copies.
    void SortAll(CQuadtreeNode* n) {
        SortNode(n, View());
        SpanNode(n, View());
        ShapeBounds& all = n->subtreeSpan;
        all = n->movingSpan;
        Widen(all, n->fixedSpan);
        if (!n->IsLeaf() && n->count != 0)
            for (CQuadtreeNode* c : n->children)
                if (!c->vacant) {
                    SortAll(c);
                    Widen(all, c->subtreeSpan);
                }
    }

    // Node n's copies and sweep, made again when a hook has run since (the
    // copies taken out stay as they are: nothing reads them).
    // Whether a box of the node changed since it was last made.
    bool Refresh(CQuadtreeNode* n) {
        if (n->sweptEpoch == t.m_epoch) return false;
        n->sweptEpoch = t.m_epoch;
        Entry* e = t.m_sweep.data();
        bool changed = false;
        for (std::int32_t k = n->snapBegin; k < n->snapEnd; ++k) {
            const std::int32_t j = e[k].snap;
            if (t.m_gone[j]) continue;
            const Entry fresh = EntryOf(Get(j), j);
            if (fresh.x0 != e[k].x0 || fresh.x1 != e[k].x1 || fresh.y0 != e[k].y0 || fresh.y1 != e[k].y1) {
                e[k] = fresh;
                t.m_boxes[j] = fresh;
                changed = true;
            }
        }
        if (changed) {
            SortNode(n, View());
            SpanNode(n, View());
        }
        return changed;
    }

    template <typename Pairs>
    const Snap& Read(Pairs&, std::int32_t i) {
        if constexpr (Pairs::kHooks) return Get(i);
        else return t.m_snaps[i];
    }

    // Shape x's box, kept while x is the shape walked and no hook has run.
    template <typename Pairs>
    const Entry& Query(Pairs& pairs, std::int32_t x) {
        if (x != m_queryShape || t.m_epoch != m_queryEpoch) {
            m_query = EntryOf(Read(pairs, x), x);
            m_queryShape = x;
            m_queryEpoch = t.m_epoch;
        }
        return m_query;
    }

    template <typename Pairs>
    bool Takes(Pairs& pairs, std::int32_t j) {
        if constexpr (Pairs::kHooks) return Read(pairs, j).collides;
        else return t.m_snaps[j].takes;
    }

    template <typename Pairs>
    void Pair(Pairs& pairs, std::int32_t i, std::int32_t j) {
        if constexpr (Pairs::kHooks) {
            const Snap& a = Get(i);
            const Snap& b = Get(j);
            if (NoDepthBetween(a, b)) return;
            const bool silent = HooksDoNothing(*a.shape) && HooksDoNothing(*b.shape);
            pairs.visit.Touch(a.shape, b.shape);
            if (!silent) t.ShapesMayHaveChanged();
        } else {
            pairs.Pair(t.m_snaps[i], t.m_snaps[j]);
        }
    }

    // Shape x against the shapes of one list of node n that come after
    // `after` in filing order. Should a hook move x or a shape of the list,
    // the rest of the list is gathered again from the fresh copies.
    template <typename Pairs>
    void List(Pairs& pairs, std::int32_t x, CQuadtreeNode* n, bool fixed, std::int32_t after) {
        const std::int32_t begin = fixed ? n->snapMiddle : n->snapBegin;
        const std::int32_t end = fixed ? n->snapEnd : n->snapMiddle;
        for (;;) {
            if (std::max(begin, after + 1) >= end) return;
            if constexpr (Pairs::kHooks) Refresh(n);
            const Entry q = Query(pairs, x);
            Gather(View(), PartOf(*n, fixed), q, after, t.m_candidates);
            std::uint32_t epoch = t.m_epoch;
            bool again = false;
            for (std::int32_t j : t.m_candidates) {
                if (!Takes(pairs, j)) continue;
                Pair(pairs, x, j);
                if (Pairs::kHooks && t.m_epoch != epoch) {
                    epoch = t.m_epoch;
                    const bool moved = Refresh(n);
                    const Entry& now = Query(pairs, x);
                    if (moved || now.x0 != q.x0 || now.y0 != q.y0 || now.x1 != q.x1 || now.y1 != q.y1) {
                        after = j;
                        again = true;
                        break;
                    }
                }
            }
            if (!again) return;
        }
    }

    template <typename Pairs>
    void Children(Pairs& pairs, std::int32_t x, CQuadtreeNode* n) {
        for (int k = 0; k < 4; ++k)
            if (OverlapsChild(Read(pairs, x), *n, k)) Subtree(pairs, x, n->children[k]);
    }

    template <typename Pairs>
    void Subtree(Pairs& pairs, std::int32_t x, CQuadtreeNode* c) {
        // Until a hook has run, the spans are those of the copies: a box
        // that misses the subtree's span meets no box in it.
        if (t.m_epoch == 1 && !MeetsSpan(Query(pairs, x), c->subtreeSpan)) return;
        List(pairs, x, c, false, -1);
        if (Read(pairs, x).movable) List(pairs, x, c, true, -1);
        if (!c->IsLeaf() && c->count != 0) Children(pairs, x, c);
    }

    static bool OverlapsChild(const Snap& x, const CQuadtreeNode& n, int i) {
        if (x.plainKind) {
            const ShapeBounds c = ChildRect(n, i);
            return x.bounds.Overlaps(c.x0, c.y0, c.x1, c.y1);
        }
        return Rect(*x.shape).OverlapsChild(n, i);
    }

    CQuadtree& t;
    Entry m_query{};
    std::int32_t m_queryShape = -1;
    std::uint32_t m_queryEpoch = 0;
};

void CQuadtree::OverlapPass() {
    if (!root) return;
    CQuadtreeWalks walks(*this);
    walks.Copy();
    TouchPairs pairs{TouchVisit{overlapPairsTested}};
    walks.Node(pairs, root);
}

void CQuadtree::FindImpacts(float tmin, CEventList& events) {
    if (!root) return;
    CQuadtreeWalks walks(*this);
    walks.Copy();
    ImpactVisit visit{impactPairsTested, tmin, events};
    ImpactPairs pairs{visit};
    walks.Node(pairs, root);
    m_searchLive = true;
}

void CQuadtree::ReinsertAndFindImpacts(Link* link, CCollisionShape* s, float tmin, CEventList& events) {
    if (!root) return;
    CQuadtreeWalks walks(*this);
    ImpactVisit visit{impactPairsTested, tmin, events};
    const bool searches = s->collides && s->body;
    const Rect r(*s); // the search moves nothing
    const Entry q = EntryOf(SnapOf(*s), -1);
    CQuadtreeNode* n = root;
    for (;;) {
        if (searches) {
            walks.LiveList(s, q, n, false, visit);
            if (s->movable) walks.LiveList(s, q, n, true, visit);
        }
        if (n->IsLeaf()) break;
        int overlapped;
        CQuadtreeNode* child = SingleChild(r, *n, overlapped);
        if (child && r.Inside(*n)) {
            ++n->count;
            n = child;
            continue;
        }
        walks.FileAgain(n, link);
        if (searches)
            for (int i = 0; i < 4; ++i)
                if (r.OverlapsChild(*n, i)) walks.LiveSubtree(s, r, q, n->children[i], visit);
        return;
    }
    walks.FileAgain(n, link);
}

CQuadtree::Link* CQuadtree::FindCopied(const CQuadtreeNode* n, const CCollisionShape* s) {
    // As the list would give it: the shapes filed again come first.
    for (std::int32_t r = n->refiled; r >= 0; r = m_refiled[r].next) {
        Refiled& filed = m_refiled[r];
        if (!filed.gone && filed.shape == s && filed.movable == s->movable) {
            filed.gone = true;
            return filed.link;
        }
    }
    const std::int32_t begin = s->movable ? n->snapBegin : n->snapMiddle;
    const std::int32_t end = s->movable ? n->snapMiddle : n->snapEnd;
    for (std::int32_t j = begin; j < end; ++j) {
        if (!m_gone[j] && m_snaps[j].shape == s) {
            m_gone[j] = 1;
            return m_links[j];
        }
    }
    return nullptr;
}
