/*
 * Tests boxes, plane sets, segments and triangles against each other and bounds sets of points.
 * The two box-against-planes tests share one loop and differ only in the box corner they feed it.
 * The segment-box test joins three line-against-rectangle checks to three extent checks, and the
 * segment-triangle test judges the fraction another function computes. Results depend on the
 * arguments alone, so calls need no order.
 */
#include "render/geometry.h"

#include <algorithm>
#include <cstddef>

bool RectsOverlap2D(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax) {
    return aMin.x < bMax.x && aMin.y < bMax.y && bMin.x < aMax.x && bMin.y < aMax.y;
}

bool RectsOverlap2D(const Vec2& aMin, const Vec2& aMax, const Vec2& bMin, const Vec2& bMax) {
    return aMin.x < bMax.x && aMin.y < bMax.y && bMin.x < aMax.x && bMin.y < aMax.y;
}

namespace {

// The box corner farthest along n (taking hi where n is positive).
Vec3 Corner(const Vec3& n, const Vec3& lo, const Vec3& hi) {
    // A zero component may take either side, since it adds nothing to the dot product.
    return {n.x > 0.0f ? hi.x : lo.x, n.y > 0.0f ? hi.y : lo.y, n.z > 0.0f ? hi.z : lo.z};
}

bool AllCornersPass(const PlaneSet& planes, const Vec3& lo, const Vec3& hi) {
    // An entry without a partner in the other list is ignored; with no planes, every box passes.
    const std::size_t n = std::min(planes.normals.size(), planes.distances.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& normal = planes.normals[i];
        if (normal.Dot(Corner(normal, lo, hi)) + planes.distances[i] < 0.0f) return false;
    }
    return true;
}

// In one coordinate plane: the line through the origin along (da, db) does
// not pass strictly beside the rectangle [loA, hiA] x [loB, hiB]. The values
// da*cb - db*ca over the corners must not all share a strict sign; only the
// largest and the smallest need forming.
bool LineMeetsRect(float da, float db, float loA, float hiA, float loB, float hiB) {
    // For da = 1, db = 0 and B from 2 to 3, most is 3 and least is 2: both positive, so the line
    // misses. A zero direction gives 0 and 0 and passes, which leaves a segment of no length to
    // the extent checks.
    const float most = da * (da > 0.0f ? hiB : loB) - db * (db > 0.0f ? loA : hiA);
    const float least = da * (da > 0.0f ? loB : hiB) - db * (db > 0.0f ? hiA : loA);
    return most >= 0.0f && least <= 0.0f;
}

bool ExtentsMeet(float s0, float s1, float lo, float hi) {
    return std::min(s0, s1) <= hi && std::max(s0, s1) >= lo;
}

} // namespace

bool BoxIntersectsPlanes(const Vec3& min, const Vec3& max, const PlaneSet& planes) {
    return AllCornersPass(planes, min, max);
}

bool PlanesContainBox(const PlaneSet& planes, const Vec3& min, const Vec3& max) {
    // Swapping the corners makes Corner pick the one least far along each normal. With normal (1,
    // 0, 0), distance -2 and x from 1 to 3, that corner gives -1 and the box is not contained,
    // while BoxIntersectsPlanes gets +1 from the other and passes it.
    return AllCornersPass(planes, max, min);
}

bool PointInsidePlanes(const Vec3& p, const PlaneSet& planes) {
    const std::size_t n = std::min(planes.normals.size(), planes.distances.size());
    for (std::size_t i = 0; i < n; ++i)
        if (planes.normals[i].Dot(p) + planes.distances[i] < 0.0f) return false;
    return true;
}

bool SegmentHitsBox(const Vec3& p0, const Vec3& p1, float minX, float minY, float minZ,
                    float maxX, float maxY, float maxZ) {
    const Vec3 d = p1 - p0;
    // The box is moved so that p0 is the origin, because LineMeetsRect takes its line through
    // there.
    const Vec3 lo{minX - p0.x, minY - p0.y, minZ - p0.z};
    const Vec3 hi{maxX - p0.x, maxY - p0.y, maxZ - p0.z};
    if (!LineMeetsRect(d.x, d.y, lo.x, hi.x, lo.y, hi.y)) return false;
    if (!LineMeetsRect(d.x, d.z, lo.x, hi.x, lo.z, hi.z)) return false;
    if (!LineMeetsRect(d.y, d.z, lo.y, hi.y, lo.z, hi.z)) return false;
    // The checks above treat the segment as an endless line; these reject a box that lies beyond
    // either end.
    return ExtentsMeet(p0.x, p1.x, minX, maxX) && ExtentsMeet(p0.y, p1.y, minY, maxY) &&
           ExtentsMeet(p0.z, p1.z, minZ, maxZ);
}

float SegmentTriangleParam(const Vec3& p0, const Vec3& p1, const Vec3& a, const Vec3& b,
                           const Vec3& c) {
    const Vec3 d = p1 - p0;
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = d.Cross(e2);
    const float det = e1.Dot(p);
    if (det < 0.00001f) return -1.0f; // parallel, or the back face
    const Vec3 t = p0 - a;
    const float u = t.Dot(p);
    // u and w are still scaled by det, so they are compared with det and not 1, and the one
    // division waits until a hit is certain.
    if (u < 0.0f || u > det) return -1.0f;
    const Vec3 q = t.Cross(e1);
    const float w = d.Dot(q);
    if (w < 0.0f || u + w > det) return -1.0f;
    return e2.Dot(q) / det;
}

bool SegmentHitsTriangle(const Vec3& p0, const Vec3& p1, const Vec3& a, const Vec3& b,
                         const Vec3& c) {
    const float t = SegmentTriangleParam(p0, p1, a, b, c);
    // The -1 for a miss fails the lower bound, so it needs no case of its own.
    return t >= 0.0f && t <= 1.0f;
}

bool WindowBoundsOfPoints(const Vec3* points, std::size_t count, const Matrix4& c, float halfW, float halfH,
                          float minW, float out[4]) {
    if (count == 0) return false;
    const float* m = c.m;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& p = points[i];
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // Written as a negation so that a w that is not a number is refused too. out may already
        // hold bounds of earlier points by then.
        if (!(w > minW)) return false;
        // Maps -1..1 to 0..2 halfW: with halfW 400, x / w = 0.5 lands at 600.
        const float sx = (x / w + 1.0f) * halfW;
        const float sy = (y / w + 1.0f) * halfH;
        if (i == 0) {
            out[0] = out[2] = sx;
            out[1] = out[3] = sy;
            continue;
        }
        out[0] = std::min(out[0], sx);
        out[1] = std::min(out[1], sy);
        out[2] = std::max(out[2], sx);
        out[3] = std::max(out[3], sy);
    }
    return true;
}

void BoundsOfPoints(const std::vector<Vec3>& points, Vec3& min, Vec3& max) {
    if (points.empty()) return;
    // Kept in locals: min and max may not alias the points, so the loop
    // runs in registers.
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    min = lo;
    max = hi;
}
