/*
 * Keeps a closed outline as a list of edges with one box around them, and answers point,
 * rectangle, segment, circle and polygon questions from the two. The point test and the circle and
 * polygon overlap tests reject on the box before looking at edges, so whatever moves an edge must
 * bring the box along. Impact times and depths come from walking the edges against a circle.
 * Settle fills dx and dy, and Integrate moves the outline by a fraction of them.
 */
#include "physics/collision_polygon.h"

#include "core/debug_draw.h"
#include "physics/collision_circle.h"
#include "physics/collision_segment.h"

#include <algorithm>
#include <cmath>

CCollisionPolygon::~CCollisionPolygon() { LeaveWorld(); }

bool CCollisionPolygon::SetPoints(const Vec2& centre, const std::vector<Vec2>& points) {
    if (points.size() < 3) return false;
    cx = centre.x;
    cy = centre.y;
    const std::size_t n = points.size();
    vertexCount = static_cast<std::int32_t>(n);
    edges.resize(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        edges[i].Set(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    // Closes the outline. With four points the loop made edges 0-1, 1-2 and 2-3, and this adds
    // 0-3.
    edges[n - 1].Set(points[0].x, points[0].y, points[n - 1].x, points[n - 1].y);
    ComputeBounds();
    return true;
}

void CCollisionPolygon::ComputeBounds() {
    if (edges.empty()) return;
    minX = maxX = edges[0].x0;
    minY = maxY = edges[0].y0;
    for (const CCollisionEdge& e : edges) {
        minX = std::min({minX, e.x0, e.x1});
        maxX = std::max({maxX, e.x0, e.x1});
        minY = std::min({minY, e.y0, e.y1});
        maxY = std::max({maxY, e.y0, e.y1});
    }
    // Never flat, so that rectangle tests and the point test stay meaningful.
    if (minX == maxX) maxX += 0.0001f;
    if (minY == maxY) maxY += 0.0001f;
}

void CCollisionPolygon::Translate(float ddx, float ddy) {
    cx += ddx;
    cy += ddy;
    for (CCollisionEdge& e : edges) e.Translate(ddx, ddy);
    minX += ddx; maxX += ddx;
    minY += ddy; maxY += ddy;
    moved = dirty = true;
}

// The box goes through the same mapping as the edges, so it needs no recomputing. With cx 10 and
// factor -1, a box from 8 to 13 maps to 12 and 7, which the swap turns into 7 to 12.
void CCollisionPolygon::SetScale(float factor) {
    auto sx = [&](float v) { return cx + (v - cx) * factor; };
    auto sy = [&](float v) { return cy + (v - cy) * factor; };
    minX = sx(minX); maxX = sx(maxX);
    minY = sy(minY); maxY = sy(maxY);
    // A negative factor turns the box inside out; keep it ordered.
    if (minX > maxX) std::swap(minX, maxX);
    if (minY > maxY) std::swap(minY, maxY);
    for (CCollisionEdge& e : edges) e.Set(sx(e.x0), sy(e.y0), sx(e.x1), sy(e.y1));
    moved = dirty = true;
}

// Takes radians: at a quarter turn an offset of (1, 0) from the centre becomes (0, -1). A turned
// box is no longer upright, so a new one is measured from the edges.
void CCollisionPolygon::Rotate(float a) {
    const float c = std::cos(a), s = std::sin(a);
    auto turn = [&](float px, float py, float& ox, float& oy) {
        ox = cx + (px - cx) * c + (py - cy) * s;
        oy = cy + (py - cy) * c - (px - cx) * s;
    };
    for (CCollisionEdge& e : edges) {
        float ax, ay, bx, by;
        turn(e.x0, e.y0, ax, ay);
        turn(e.x1, e.y1, bx, by);
        e.Set(ax, ay, bx, by);
    }
    ComputeBounds();
    moved = dirty = true;
}

bool CCollisionPolygon::ContainsPoint(float px, float py) const {
    if (px < minX || px > maxX || py < minY || py > maxY) return false;
    int crossings = 0;
    // Counts the edges to the right of the point at its height. The strict comparisons leave out
    // level edges, so the divisor is not zero. In a square from 0 to 4, the point (1, 2) has only
    // the side x = 4 to its right: one crossing, odd, inside.
    for (const CCollisionEdge& e : edges) {
        if (e.minY < py && py < e.maxY && px < e.x0 + (e.x1 - e.x0) * (py - e.y0) / (e.y1 - e.y0))
            ++crossings;
    }
    return (crossings & 1) != 0;
}

// Looks at the outline alone: a segment wholly inside meets no edge and gives false, so the
// overlap tests add point tests.
bool CCollisionPolygon::IntersectsSegment(const CCollisionEdge& segment) const {
    for (const CCollisionEdge& e : edges)
        if (EdgesIntersect(segment, e)) return true;
    return false;
}

bool CCollisionPolygon::IsInsideRect(float x0, float y0, float x1, float y1) const {
    return Bounds().Inside(x0, y0, x1, y1);
}

// Compares boxes, not the outline, so a rectangle standing in the notch of an L-shaped polygon
// still counts as overlapping.
bool CCollisionPolygon::OverlapsRect(float x0, float y0, float x1, float y1) const {
    return Bounds().Overlaps(x0, y0, x1, y1);
}

// --- against segments: only overlap is computed ---

bool CCollisionPolygon::OverlapsSegment(const CCollisionSegment& s) const {
    return IntersectsSegment(s) || ContainsPoint(s.x0, s.y0) || ContainsPoint(s.x1, s.y1);
}
float CCollisionPolygon::TimeOfImpactStaticSegment(const CCollisionSegment&) const { return kNoImpact; }
float CCollisionPolygon::TimeOfImpactMovingSegment(const CCollisionSegment&) const { return kNoImpact; }
float CCollisionPolygon::PenetrationSegment(const CCollisionSegment&) const { return 0.0f; }
void CCollisionPolygon::ContactNormalSegment(const CCollisionSegment& s, Vec2& normal) const {
    normal = {-s.nx, -s.ny};
}

// --- against circles ---

bool CCollisionPolygon::OverlapsCircle(const CCollisionCircle& c) const {
    if (!c.OverlapsRect(minX, minY, maxX, maxY)) return false;
    if (ContainsPoint(c.x, c.y)) return true;
    for (const CCollisionEdge& e : edges) {
        if (c.OverlapsRect(e.x0, e.minY, e.x1, e.maxY) && CircleTouchesEdge(e, c.x, c.y, c.radius))
            return true;
    }
    return false;
}

// Uses the circle's displacement relative to the polygon's: 3 against 1 along x leaves 2. The
// earliest edge wins, and a centre already inside yields no impact.
float CCollisionPolygon::CircleTimeOfImpact(const CCollisionCircle& c) const {
    if (ContainsPoint(c.x, c.y)) return kNoImpact;
    const float rdx = c.dx - dx, rdy = c.dy - dy;
    float best = kNoImpact;
    for (const CCollisionEdge& e : edges) {
        if (!c.OverlapsRect(e.x0, e.minY, e.x1, e.maxY)) continue;
        best = std::min(best, CircleEdgeTimeOfImpact(e, c.x, c.y, c.radius, rdx, rdy));
    }
    return best;
}
float CCollisionPolygon::TimeOfImpactStaticCircle(const CCollisionCircle& c) const {
    return CircleTimeOfImpact(c);
}
float CCollisionPolygon::TimeOfImpactMovingCircle(const CCollisionCircle& c) const {
    return CircleTimeOfImpact(c);
}

// A centre inside the outline gives the full radius, however far in it lies; otherwise the deepest
// edge decides, and 0 means no edge is reached.
float CCollisionPolygon::PenetrationCircle(const CCollisionCircle& c) const {
    if (ContainsPoint(c.x, c.y)) return c.radius;
    float deepest = 0.0f;
    for (const CCollisionEdge& e : edges) {
        if (!c.OverlapsRect(e.x0, e.minY, e.x1, e.maxY)) continue;
        deepest = std::max(deepest, CircleEdgePenetration(e, c.x, c.y, c.radius));
    }
    return deepest;
}

void CCollisionPolygon::ContactNormalCircle(const CCollisionCircle& c, Vec2& normal) const {
    const Vec2 p{(minX + maxX) * 0.5f - c.x, (minY + maxY) * 0.5f - c.y};
    if (ContainsPoint(c.x, c.y)) {
        normal = NormalizedOrUp(p);
        return;
    }
    // The mean of the normals of every edge the circle touches (its radius
    // taken a little larger), as long as it still points toward the polygon.
    const float r = c.radius + 0.0001f;
    // If no edge qualifies, the caller's value is what gets checked against p below, so normal
    // must be set before the call.
    Vec2 result = normal;
    int k = 0;
    for (const CCollisionEdge& e : edges) {
        if (!c.SweepOverlapsRect(r, e.x0, e.minY, e.x1, e.maxY)) continue;
        if (!CircleTouchesEdge(e, c.x, c.y, r)) continue;
        Vec2 m;
        EdgeCircleNormal(e, c.x, c.y, m);
        ++k;
        if (k == 1) {
            result = m;
        } else {
            // A running mean: at k = 3 the mean so far keeps 2/3 and the new normal adds 1/3, so
            // the three weigh the same.
            const float w = 1.0f / static_cast<float>(k);
            result = {result.x * (1.0f - w) + m.x * w, result.y * (1.0f - w) + m.y * w};
        }
    }
    normal = result.Dot(p) >= 0.0f ? result : NormalizedOrUp(p);
}

// --- against polygons: only overlap is computed ---

bool CCollisionPolygon::OverlapsPolygon(const CCollisionPolygon& q) const {
    if (maxX < q.minX || q.maxX < minX || maxY < q.minY || q.maxY < minY) return false;
    for (const CCollisionEdge& e : edges)
        if (q.IntersectsSegment(e)) return true;
    // When no edges cross, the polygons are either apart or one lies within the other, and a
    // single corner of each settles which.
    if (!q.edges.empty() && ContainsPoint(q.edges[0].x0, q.edges[0].y0)) return true;
    return !edges.empty() && q.ContainsPoint(edges[0].x0, edges[0].y0);
}
float CCollisionPolygon::TimeOfImpactStaticPolygon(const CCollisionPolygon&) const { return kNoImpact; }
float CCollisionPolygon::TimeOfImpactMovingPolygon(const CCollisionPolygon&) const { return kNoImpact; }
float CCollisionPolygon::PenetrationPolygon(const CCollisionPolygon&) const { return 0.0f; }
void CCollisionPolygon::ContactNormalPolygon(const CCollisionPolygon&, Vec2& normal) const {
    normal = {1.0f, 0.0f};
}

void CCollisionPolygon::Integrate(float fraction) {
    if (!movable) return;
    // Judges the whole displacement, not fraction times it, so a small part of a larger move is
    // still applied.
    if (std::fabs(dx) < 0.0001f && std::fabs(dy) < 0.0001f) return;
    Translate(fraction * dx, fraction * dy);
}

void CCollisionPolygon::Draw() {
    CDebugDraw* sink = GetDebugDraw();
    if (!sink) return;
    std::vector<Vec3> lines;
    // Two points per edge, and the count passed on is of points: a triangle gives 6.
    lines.reserve(2 * edges.size());
    for (const CCollisionEdge& e : edges) {
        lines.push_back({e.x0, e.y0, z});
        lines.push_back({e.x1, e.y1, z});
    }
    // The outline is drawn opaque whatever the colour's alpha.
    ColorRGBA opaque = debugColor;
    opaque.a = 1.0f;
    sink->DrawLines(lines.data(), static_cast<int>(lines.size()), opaque);
}
