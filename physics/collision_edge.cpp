#include "physics/collision_edge.h"

#include "core/math_constants.h"

#include <algorithm>
#include <cmath>

void CCollisionEdge::Set(float xa, float ya, float xb, float yb) {
    if (xa < xb) {
        x0 = xa; y0 = ya; x1 = xb; y1 = yb;
    } else {
        x0 = xb; y0 = yb; x1 = xa; y1 = ya;
    }
    minY = std::min(ya, yb);
    maxY = std::max(ya, yb);

    const float ddx = x1 - x0;
    const float ddy = y1 - y0;
    if (std::fabs(ddx) < 0.0001f) angle = ddy < 0.0f ? -kHalfPiF : kHalfPiF;
    else angle = std::atan(ddy / ddx);
    cosAngle = std::cos(angle);
    sinAngle = std::sin(angle);
    length = std::sqrt(ddx * ddx + ddy * ddy);

    // The direction turned a quarter turn clockwise.
    nx = ddy;
    ny = -ddx;
    if (nx == 0.0f && ny == 0.0f) {
        nx = 0.0f;
        ny = 1.0f;
    } else {
        const float len = std::sqrt(nx * nx + ny * ny);
        nx /= len;
        ny /= len;
    }
}

void CCollisionEdge::Translate(float ddx, float ddy) {
    x0 += ddx; x1 += ddx;
    y0 += ddy; y1 += ddy;
    minY += ddy; maxY += ddy;
}

bool EdgesIntersect(const CCollisionEdge& a, const CCollisionEdge& b) {
    // Worked in double on the parameters along both edges: the float form of
    // the line-crossing point misses crossings on axis-aligned edges by a
    // rounding step, and polygon boxes are made of such edges.
    const double ax = a.x1 - static_cast<double>(a.x0), ay = a.y1 - static_cast<double>(a.y0);
    const double bx = b.x1 - static_cast<double>(b.x0), by = b.y1 - static_cast<double>(b.y0);
    const double ox = b.x0 - static_cast<double>(a.x0), oy = b.y0 - static_cast<double>(a.y0);
    const double lenA2 = ax * ax + ay * ay;
    const double lenB2 = bx * bx + by * by;
    const double den = ax * by - ay * bx;

    if (std::fabs(den) > 1e-9 * std::sqrt(lenA2 * lenB2)) {
        const double s = (ox * by - oy * bx) / den; // along a
        const double t = (ox * ay - oy * ax) / den; // along b
        constexpr double eps = 1e-9;
        return s >= -eps && s <= 1.0 + eps && t >= -eps && t <= 1.0 + eps;
    }

    // Parallel (or a point). They meet only on one line, where their extents
    // along that line must share at least a point.
    constexpr double kOnLine = 0.0001;
    if (lenA2 == 0.0 && lenB2 == 0.0) return std::fabs(ox) <= kOnLine && std::fabs(oy) <= kOnLine;
    // Measure along the longer one.
    const bool alongA = lenA2 >= lenB2;
    const double rx = alongA ? ax : bx, ry = alongA ? ay : by;
    const double len2 = alongA ? lenA2 : lenB2;
    const double len = std::sqrt(len2);
    const double px = alongA ? a.x0 : b.x0, py = alongA ? a.y0 : b.y0;
    const CCollisionEdge& o = alongA ? b : a;
    const double p0x = o.x0 - px, p0y = o.y0 - py, p1x = o.x1 - px, p1y = o.y1 - py;
    if (std::fabs(rx * p0y - ry * p0x) / len > kOnLine) return false;
    if (std::fabs(rx * p1y - ry * p1x) / len > kOnLine) return false;
    const double t0 = (p0x * rx + p0y * ry) / len2;
    const double t1 = (p1x * rx + p1y * ry) / len2;
    return std::max(t0, t1) >= 0.0 && std::min(t0, t1) <= 1.0;
}

bool CircleTouchesEdge(const CCollisionEdge& e, float cx, float cy, float radius) {
    const float r = radius + 0.0001f;
    float u, v;
    e.ToFrame(cx, cy, u, v);
    if (v < -r || v > r) return false;
    if (u > 0.0f && u < e.length) return true;
    if (u * u + v * v < r * r) return true;
    const float w = u - e.length;
    return w * w + v * v < r * r;
}

namespace {

// A time found while the circle is known to move toward the edge: 0 means it
// touches now, a contact at the start of the step.
float ApproachTime(float t) {
    if (t == 0.0f) return kTouchTime;
    return t >= 0.0f && t < 1.0f ? t : kNoImpact;
}

} // namespace

float CircleEdgeTimeOfImpact(const CCollisionEdge& e, float cx, float cy, float r, float ddx,
                             float ddy) {
    float u, v, du, dv;
    e.ToFrame(cx, cy, u, v);
    e.DirectionToFrame(ddx, ddy, du, dv);
    const float L = e.length;
    auto endTime = [&](float endU) { return CirclePointTimeOfImpact(u, v, r, du, dv, endU, 0.0f); };

    float t;
    if (std::fabs(dv) < 0.0001f) {
        // Moving along the edge's line: only an end can be met, head on.
        if (v + r < 0.0f || v - r > 0.0f || r == 0.0f) return kNoImpact;
        const float h = r * std::cos(std::asin(std::clamp(-v / r, -1.0f, 1.0f)));
        if (u < 0.0f) {
            // A circle moving away from the first end never meets it, even
            // when it still touches it now.
            if (du <= 0.0f) return kNoImpact;
            t = (-u - h) / du;
        } else {
            if (u <= L) return kNoImpact; // already straddles the edge
            if (du >= 0.0f) return kNoImpact;
            t = ((L - u) + h) / du;
        }
        return ApproachTime(t);
    }

    if (v + r > 0.0f && v - r < 0.0f) {
        // Straddles the line now: only an end can still be met.
        if (u > 0.0f) {
            if (u < L) return kNoImpact;
            return (u - r < L || du <= 0.0f) ? endTime(L) : kNoImpact;
        }
        return (u + r > 0.0f || du >= 0.0f) ? endTime(0.0f) : kNoImpact;
    }
    if (v - r >= 0.0f) {
        if (dv > 0.0f) return kNoImpact;
        t = -(v - r) / dv;
    } else {
        if (dv < 0.0f) return kNoImpact;
        t = -(v + r) / dv;
    }
    if (t < 0.0f || t >= 1.0f) return kNoImpact;
    const float at = u + t * du;
    if (at > 0.0f && at < L) return ApproachTime(t);

    // The line is reached beyond an end: the earlier of the two end times.
    const float t0 = endTime(0.0f);
    const float t1 = endTime(L);
    return std::min(t0, t1); // kNoImpact is larger than any real time
}

float CircleEdgePenetration(const CCollisionEdge& e, float cx, float cy, float r) {
    float u, v;
    e.ToFrame(cx, cy, u, v);
    const float L = e.length;
    if (v + r < 0.0f || v - r > 0.0f) return 0.0f;
    float depth;
    if (u > 0.0f && u < L) {
        depth = r - std::fabs(v);
    } else {
        float w;
        if (u >= L) {
            if (u - L - r > 0.0f) return 0.0f;
            w = u - L;
        } else {
            if (u + r < 0.0f) return 0.0f;
            w = u;
        }
        depth = r - std::sqrt(v * v + w * w);
    }
    return depth > 0.0f ? depth : 0.0f;
}

void EdgeCircleNormal(const CCollisionEdge& e, float cx, float cy, Vec2& normal) {
    float u, v;
    e.ToFrame(cx, cy, u, v);
    if (u >= 0.0f && u <= e.length) {
        Vec2 n{e.nx, e.ny};
        if (n.x * (e.x0 - cx) + n.y * (e.y0 - cy) <= 0.0f) n = {-n.x, -n.y};
        normal = n;
    } else if (u > e.length) {
        normal = NormalizedOrUp({e.x1 - cx, e.y1 - cy});
    } else {
        normal = NormalizedOrUp({e.x0 - cx, e.y0 - cy});
    }
}
