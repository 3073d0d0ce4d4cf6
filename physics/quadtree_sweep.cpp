#include "physics/internal/quadtree_sweep.h"

#include "physics/internal/quadtree_filing.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace quadtree_filing;

namespace quadtree_sweep {

using Snap = CQuadtreeSnap;

namespace {

// Sorts one list's entries [begin, end): those without a box first, then by
// left edge. Returns where the boxed ones start; width becomes the widest
// box, rounded up so that no box's left edge lies below its right edge
// minus the width.
std::int32_t SortPart(Entry* e, std::int32_t begin, std::int32_t end, float& width) {
    if (end - begin > 32) {
        std::sort(e + begin, e + end, [](const Entry& a, const Entry& b) { return a.x0 < b.x0; });
    } else {
        for (std::int32_t k = begin + 1; k < end; ++k) {
            const Entry v = e[k];
            std::int32_t l = k;
            for (; l > begin && e[l - 1].x0 > v.x0; --l) e[l] = e[l - 1];
            e[l] = v;
        }
    }
    std::int32_t boxed = begin;
    while (boxed < end && !Boxed(e[boxed])) ++boxed;
    float widest = 0.0f, far = 0.0f;
    for (std::int32_t k = boxed; k < end; ++k) {
        widest = std::max(widest, e[k].x1 - e[k].x0);
        far = std::max(far, std::max(std::fabs(e[k].x0), std::fabs(e[k].x1)));
    }
    width = widest * 1.001f + far * 1e-6f;
    return boxed;
}

// A node holding this few shapes is looked through in filing order, box by
// box, and its sweep is not sorted.
constexpr std::int32_t kFewShapes = 12;

bool Swept(const CQuadtreeNode& n) { return n.snapEnd - n.snapBegin > kFewShapes; }

// Where the first boxed entry of p whose left edge is not below x lies.
std::int32_t FirstFrom(const float* lefts, const Part& p, float x) {
    const float* first = lefts + p.boxed;
    std::int32_t n = p.end - p.boxed;
    if (n == 0) return p.boxed;
    while (n > 1) {
        const std::int32_t half = n / 2;
        first = first[half] < x ? first + half : first;
        n -= half;
    }
    return static_cast<std::int32_t>(first - lefts) + (*first < x ? 1 : 0);
}

} // namespace

Part PartOf(const CQuadtreeNode& n, bool fixed) {
    return fixed ? Part{n.snapMiddle, n.fixedBoxed, n.snapEnd, n.fixedWidth, n.fixedSpan}
                 : Part{n.snapBegin, n.movingBoxed, n.snapMiddle, n.movingWidth, n.movingSpan};
}

void SpanNode(CQuadtreeNode* n, const SweepView& v) {
    const auto span = [&v](std::int32_t begin, std::int32_t end) {
        ShapeBounds b{kInfinity, kInfinity, -kInfinity, -kInfinity};
        for (std::int32_t k = begin; k < end; ++k) {
            const Entry& e = v.boxes[k];
            Widen(b, {e.x0, e.y0, e.x1, e.y1});
        }
        return b;
    };
    n->movingSpan = span(n->snapBegin, n->snapMiddle);
    n->fixedSpan = span(n->snapMiddle, n->snapEnd);
}

void SortNode(CQuadtreeNode* n, const SweepView& v) {
    if (!Swept(*n)) return;
    n->movingBoxed = SortPart(v.sorted, n->snapBegin, n->snapMiddle, n->movingWidth);
    n->fixedBoxed = SortPart(v.sorted, n->snapMiddle, n->snapEnd, n->fixedWidth);
    for (std::int32_t k = n->snapBegin; k < n->snapEnd; ++k) v.lefts[k] = v.sorted[k].x0;
}

void Gather(const SweepView& v, const Part& p, const Entry& q, std::int32_t after, std::vector<std::int32_t>& out) {
    out.clear();
    if (!MeetsSpan(q, p.span)) return;
    const std::int32_t first = std::max(p.begin, after + 1);
    if (!Boxed(q) || p.end - first <= kFewShapes) {
        for (std::int32_t j = first; j < p.end; ++j)
            if (!v.gone[j] && Meet(q, v.boxes[j])) out.push_back(j);
        return;
    }
    const Entry* e = v.sorted;
    for (std::int32_t k = p.begin; k < p.boxed; ++k)
        if (e[k].snap > after && !v.gone[e[k].snap]) out.push_back(e[k].snap);
    for (std::int32_t k = FirstFrom(v.lefts, p, q.x0 - p.width); k < p.end && v.lefts[k] <= q.x1; ++k)
        if (e[k].x1 >= q.x0 && e[k].y0 <= q.y1 && e[k].y1 >= q.y0 && e[k].snap > after && !v.gone[e[k].snap])
            out.push_back(e[k].snap);
    if (out.size() > 1) std::sort(out.begin(), out.end());
}

// A sweep along the sorted boxes, each pair found once, then put in order.
void NodePairs(const SweepView& v, const CQuadtreeNode& n, std::int32_t ai, std::int32_t aj,
               std::vector<CQuadtreePair>& out) {
    out.clear();
    const Entry* e = v.sorted;
    const Entry* boxes = v.boxes;
    const std::uint8_t* gone = v.gone;
    if (!Swept(n)) {
        for (std::int32_t i = std::max(n.snapBegin, ai); i < n.snapMiddle; ++i) {
            if (gone[i]) continue;
            for (std::int32_t j = i == ai ? std::max(i + 1, aj + 1) : i + 1; j < n.snapEnd; ++j)
                if (!gone[j] && Meet(boxes[i], boxes[j])) out.push_back({i, j});
        }
        return;
    }
    const auto emit = [&](std::int32_t a, std::int32_t b) {
        const std::int32_t i = std::min(a, b), j = std::max(a, b);
        if ((i > ai || (i == ai && j > aj)) && !gone[i] && !gone[j]) out.push_back({i, j});
    };
    const Part m = PartOf(n, false), f = PartOf(n, true);
    // Shapes without a box: with every shape they are paired with.
    for (std::int32_t k = m.begin; k < m.boxed; ++k) {
        for (std::int32_t l = k + 1; l < m.end; ++l) emit(e[k].snap, e[l].snap);
        for (std::int32_t l = f.begin; l < f.end; ++l) emit(e[k].snap, e[l].snap);
    }
    for (std::int32_t k = f.begin; k < f.boxed; ++k)
        for (std::int32_t l = m.boxed; l < m.end; ++l) emit(e[l].snap, e[k].snap);
    // Moving with moving: each box with the boxes starting within its width.
    for (std::int32_t k = m.boxed; k < m.end; ++k)
        for (std::int32_t l = k + 1; l < m.end && e[l].x0 <= e[k].x1; ++l)
            if (e[k].y0 <= e[l].y1 && e[l].y0 <= e[k].y1) emit(e[k].snap, e[l].snap);
    // Moving with fixed: the fixed boxes starting within a moving one (at or
    // after its left edge), then the moving boxes starting within a fixed one
    // (after its left edge).
    std::int32_t from = f.boxed;
    for (std::int32_t k = m.boxed; k < m.end; ++k) {
        while (from < f.end && e[from].x0 < e[k].x0) ++from;
        for (std::int32_t l = from; l < f.end && e[l].x0 <= e[k].x1; ++l)
            if (e[k].y0 <= e[l].y1 && e[l].y0 <= e[k].y1) emit(e[k].snap, e[l].snap);
    }
    from = m.boxed;
    for (std::int32_t k = f.boxed; k < f.end; ++k) {
        while (from < m.end && e[from].x0 <= e[k].x0) ++from;
        for (std::int32_t l = from; l < m.end && e[l].x0 <= e[k].x1; ++l)
            if (e[k].y0 <= e[l].y1 && e[l].y0 <= e[k].y1) emit(e[l].snap, e[k].snap);
    }
    std::sort(out.begin(), out.end(), [](const CQuadtreePair& a, const CQuadtreePair& b) {
        return a.i != b.i ? a.i < b.i : a.j < b.j;
    });
}

} // namespace quadtree_sweep
