// CLight::BuildShadowCasterVolume: the hull of a light and the view volume.
// The faces of the view volume the light sees are dropped; triangles from the
// light over the view volume's silhouette close the hull. The silhouette
// corners are put in loop order by wrapping around them in a plane through
// the light; where that plane shows them out of convex position, the loop is
// walked along the silhouette's edges instead.
#include "scene/light.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr int kViewCorners = 8;
constexpr int kViewFaces = 6;
constexpr std::size_t kLightCorner = 8;

// The corners of view face i listed for the hull's faces.
constexpr unsigned kHullViewFaces[kViewFaces][4] = {
    {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

Vec3 UnitOf(Vec3 v) {
    v.Normalize();
    return v;
}

// Face 2k + 1 is the side of the box where bit k of a corner's index is set.
bool CornerOnFace(unsigned corner, int face) {
    return ((corner >> (face / 2)) & 1u) == static_cast<unsigned>(face % 2);
}

// The silhouette of the view volume seen from the light: every edge between
// a seen face and an unseen one, marked both ways in a table of corner
// pairs, and their corners in increasing index order.
struct Silhouette {
    std::vector<unsigned> corners;
    bool edge[kViewCorners][kViewCorners] = {};
};

Silhouette FindSilhouette(const bool seen[kViewFaces]) {
    Silhouette s;
    bool marked[kViewCorners] = {};
    for (int i = 0; i < kViewFaces; ++i)
        for (int j = 0; j < kViewFaces; ++j) {
            if (j == i || j == (i ^ 1) || seen[i] == seen[j]) continue;
            unsigned ends[2];
            int count = 0;
            for (unsigned c = 0; c < kViewCorners; ++c)
                if (CornerOnFace(c, i) && CornerOnFace(c, j)) ends[count++] = c;
            marked[ends[0]] = marked[ends[1]] = true;
            s.edge[ends[0]][ends[1]] = s.edge[ends[1]][ends[0]] = true;
        }
    for (unsigned c = 0; c < kViewCorners; ++c)
        if (marked[c]) s.corners.push_back(c);
    return s;
}

// True when each step of the loop (positions into s.corners), the closing
// step included, runs along a silhouette edge.
bool FollowsSilhouette(const Silhouette& s, const std::vector<std::size_t>& loop) {
    for (std::size_t h = 0; h < loop.size(); ++h)
        if (!s.edge[s.corners[loop[h]]][s.corners[loop[(h + 1) % loop.size()]]]) return false;
    return true;
}

// The loop found by walking the silhouette's edges from the corner at
// position start; empty when a corner does not have exactly two
// silhouette edges or the walk does not close over every corner.
std::vector<std::size_t> WalkSilhouette(const Silhouette& s, std::size_t start) {
    std::vector<std::size_t> loop{start};
    std::size_t previous = s.corners.size();
    while (loop.size() < s.corners.size()) {
        const unsigned at = s.corners[loop.back()];
        std::size_t next = s.corners.size();
        int degree = 0;
        for (std::size_t k = 0; k < s.corners.size(); ++k) {
            if (!s.edge[at][s.corners[k]]) continue;
            ++degree;
            if (k != previous && next == s.corners.size()) next = k;
        }
        if (degree != 2 || next == s.corners.size() || next == start) return {};
        previous = loop.back();
        loop.push_back(next);
    }
    return FollowsSilhouette(s, loop) ? loop : std::vector<std::size_t>{};
}

// The normal of the plane through the light that lies closest to all the
// points (directions from the light): over every triple, the one whose
// plane passes nearest the light. Zero for fewer than three points.
Vec3 ReferenceNormal(const std::vector<Vec3>& d) {
    Vec3 best;
    float bestDistance = std::numeric_limits<float>::max();
    const std::size_t n = d.size();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            for (std::size_t c = b + 1; c < n; ++c) {
                const Vec3 m = UnitOf((d[b] - d[a]).Cross(d[c] - d[a]));
                const float distance = std::fabs(m.Dot(d[a]));
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = m;
                }
            }
    return best;
}

struct Point2 {
    float x;
    float y;
};

// The points in loop order by wrapping: from the leftmost point, each step
// goes to the remaining point whose direction turns least from the last one.
std::vector<std::size_t> WrapOrder(const std::vector<Point2>& p) {
    std::vector<std::size_t> hull;
    if (p.empty()) return hull;
    std::size_t start = 0;
    for (std::size_t k = 1; k < p.size(); ++k)
        if (p[k].x < p[start].x) start = k;
    hull.push_back(start);

    std::vector<std::size_t> remaining(p.size());
    for (std::size_t k = 0; k < p.size(); ++k) remaining[k] = k;
    auto take = [&remaining](std::size_t slot) {
        remaining[slot] = remaining.back();
        remaining.pop_back();
    };
    take(start);

    Point2 previous{-1.0f, 0.0f};
    while (!remaining.empty()) {
        const Point2& last = p[hull.back()];
        float bestScore = -1.0f;
        std::size_t bestSlot = 0;
        Point2 bestDirection{0.0f, 0.0f};
        for (std::size_t slot = 0; slot < remaining.size(); ++slot) {
            const Point2& c = p[remaining[slot]];
            Point2 step{c.x - last.x, c.y - last.y};
            if (step.x == 0.0f && step.y == 0.0f) {
                step = {0.0f, 1.0f};
            } else {
                const float length = std::sqrt(step.x * step.x + step.y * step.y);
                step = {step.x / length, step.y / length};
            }
            const float score = step.x * previous.x + step.y * previous.y;
            if (score > bestScore) {
                bestScore = score;
                bestSlot = slot;
                bestDirection = step;
            }
        }
        hull.push_back(remaining[bestSlot]);
        take(bestSlot);
        previous = bestDirection;
    }
    return hull;
}

} // namespace

CConvexVolume CLight::BuildShadowCasterVolume(const CConvexVolume& view) const {
    CConvexVolume result;
    if (view.corners.size() < kViewCorners || view.normals.size() < kViewFaces ||
        view.distances.size() < kViewFaces)
        return result;

    const Vec3& light = position;
    bool seen[kViewFaces];
    for (int i = 0; i < kViewFaces; ++i) {
        const Vec3& n = view.normals[static_cast<std::size_t>(i)];
        const Vec3 nearest = n * -view.distances[static_cast<std::size_t>(i)];
        seen[i] = (nearest - light).Dot(n) > 0.0f;
    }

    std::vector<Vec3> corners(view.corners.begin(), view.corners.begin() + kViewCorners);
    corners.push_back(light);

    const Silhouette s = FindSilhouette(seen);
    const std::vector<unsigned>& silhouette = s.corners;
    const std::size_t n = silhouette.size();
    if (n < 3) {
        result.corners = corners;
        return result;
    }

    // The silhouette corners as directions from the light, on a sphere
    // around it that reaches the farthest view corner.
    float farSquared = -1.0f;
    for (int k = 0; k < kViewCorners; ++k) {
        const Vec3 d = view.corners[static_cast<std::size_t>(k)] - light;
        const float squared = d.Dot(d);
        if (squared > farSquared) farSquared = squared;
    }
    const float far = std::sqrt(farSquared);
    std::vector<Vec3> d(n);
    for (std::size_t k = 0; k < n; ++k) d[k] = UnitOf(view.corners[silhouette[k]] - light) * far;

    // Flattened into the plane through the light that fits them best, then
    // given 2D coordinates in that plane.
    const Vec3 normal = ReferenceNormal(d);
    for (Vec3& p : d) p -= normal * normal.Dot(p);
    const Vec3 e1 = UnitOf(d[0] - d[1]);
    const Vec3 e2 = e1.Cross(normal);
    std::vector<Point2> flat(n);
    for (std::size_t k = 0; k < n; ++k) flat[k] = {e1.Dot(d[k]), e2.Dot(d[k])};
    std::vector<std::size_t> loop = WrapOrder(flat);
    // Seen from some lights the flattened corners are not in convex position
    // and the wrap jumps across the loop, which would cut planes through the
    // view volume; the loop is then walked along the silhouette's own edges.
    if (!FollowsSilhouette(s, loop)) loop = WalkSilhouette(s, loop[0]);
    if (loop.empty()) {
        result.corners = corners;
        return result;
    }

    FaceList faces;
    for (int i = 0; i < kViewFaces; ++i)
        if (!seen[i]) faces.emplace_back(std::begin(kHullViewFaces[i]), std::end(kHullViewFaces[i]));
    for (std::size_t h = 0; h < n; ++h)
        faces.push_back({static_cast<unsigned>(kLightCorner), silhouette[loop[h]],
                         silhouette[loop[(h + 1) % n]]});
    result.SetGeometry(corners, faces);
    return result;
}
