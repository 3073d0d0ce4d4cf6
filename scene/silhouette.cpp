#include "scene/silhouette.h"

#include "scene/internal/pixel_middles.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

Vec3 Normalised(Vec3 v) {
    v.Normalize();
    return v;
}

Vec4 OnModel(const Vec3& p) { return {p.x, p.y, p.z, 1.0f}; }

// The point at infinity in the direction from the light through p.
Vec4 AtInfinity(const Vec3& p, const Vec3& light) {
    return {p.x - light.x, p.y - light.y, p.z - light.z, 0.0f};
}

} // namespace

namespace {

// The facing value of a triangle with this unit normal and centre.
float Facing(const Vec3& normal, const Vec3& centre, const Vec3& viewpoint) {
    return normal.Dot(Normalised(centre - viewpoint));
}

Vec3 TriangleNormal(const Vec3& v0, const Vec3& v1, const Vec3& v2) { return Normalised((v0 - v1).Cross(v2 - v1)); }

Vec3 TriangleCentre(const Vec3& v0, const Vec3& v1, const Vec3& v2) { return (v0 + v1 + v2) * (1.0f / 3.0f); }

// The silhouette edges (and weights) from the facing values.
void EdgesFromFacing(const std::vector<std::uint32_t>& indices, const std::vector<std::int32_t>& edgeNeighbours,
                     const std::vector<float>& facing, std::vector<std::uint32_t>& edges,
                     std::vector<float>& weights, float threshold) {
    const std::size_t triangles = facing.size();
    edges.clear();
    const bool soft = threshold > 0.0f;
    for (std::size_t t = 0; t < triangles; ++t) {
        const float f = facing[t];
        if (!(f < 0.0f) && !soft) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t corner = 3 * t + k;
            const std::int32_t m = corner < edgeNeighbours.size() ? edgeNeighbours[corner] : -1;
            float weight = 1.0f;
            if (m >= 0 && facing[static_cast<std::size_t>(m / 3)] * f > 0.0f) {
                if (!soft) continue;
                const float g = facing[static_cast<std::size_t>(m / 3)];
                const float u = f * g / std::fabs(f + g);
                if (!(u < threshold)) continue;
                weight = 1.0f - u / threshold;
            }
            if (soft) weights.insert(weights.end(), 2, weight);
            edges.push_back(indices[corner]);
            edges.push_back(indices[3 * t + (k + 1) % 3]);
        }
    }
}

} // namespace

void FindMeshSilhouette(const std::vector<std::uint32_t>& indices,
                        const std::vector<std::int32_t>& edgeNeighbours,
                        const std::vector<Vec3>& positions, const Vec3& viewpoint,
                        std::vector<float>& facing, std::vector<std::uint32_t>& edges,
                        std::vector<float>& weights, float threshold) {
    const std::size_t triangles = indices.size() / 3;
    facing.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3& v0 = positions[indices[3 * t]];
        const Vec3& v1 = positions[indices[3 * t + 1]];
        const Vec3& v2 = positions[indices[3 * t + 2]];
        facing[t] = Facing(TriangleNormal(v0, v1, v2), TriangleCentre(v0, v1, v2), viewpoint);
    }
    EdgesFromFacing(indices, edgeNeighbours, facing, edges, weights, threshold);
}

void ComputeTrianglePlanes(const std::vector<std::uint32_t>& indices, const std::vector<Vec3>& positions,
                           TrianglePlanes& planes) {
    const std::size_t triangles = indices.size() / 3;
    planes.normals.resize(triangles);
    planes.centres.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3& v0 = positions[indices[3 * t]];
        const Vec3& v1 = positions[indices[3 * t + 1]];
        const Vec3& v2 = positions[indices[3 * t + 2]];
        planes.normals[t] = TriangleNormal(v0, v1, v2);
        planes.centres[t] = TriangleCentre(v0, v1, v2);
    }
}

void FindMeshSilhouette(const std::vector<std::uint32_t>& indices,
                        const std::vector<std::int32_t>& edgeNeighbours, const TrianglePlanes& planes,
                        const Vec3& viewpoint, std::vector<float>& facing, std::vector<std::uint32_t>& edges,
                        std::vector<float>& weights, float threshold) {
    const std::size_t triangles = planes.normals.size();
    facing.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t) facing[t] = Facing(planes.normals[t], planes.centres[t], viewpoint);
    EdgesFromFacing(indices, edgeNeighbours, facing, edges, weights, threshold);
}

void BuildShadowVolumeFromSilhouette(const std::vector<std::uint32_t>& indices,
                                     const std::vector<Vec3>& positions,
                                     const std::vector<float>& facing,
                                     const std::vector<std::uint32_t>& edges,
                                     ShadowVolumeRecord& record) {
    const Vec3& light = record.lightPosition;
    record.sides.clear();
    record.sides.reserve(edges.size() * 2);
    for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
        const Vec3& a = positions[edges[e]];
        const Vec3& b = positions[edges[e + 1]];
        record.sides.push_back(OnModel(b));
        record.sides.push_back(OnModel(a));
        record.sides.push_back(AtInfinity(a, light));
        record.sides.push_back(AtInfinity(b, light));
    }

    record.caps.clear();
    if (record.noCapsNeeded) return;
    const std::size_t triangles = std::min(indices.size() / 3, facing.size());
    record.caps.reserve(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3& p = positions[indices[3 * t + k]];
            record.caps.push_back(facing[t] >= 0.0f ? AtInfinity(p, light) : OnModel(p));
        }
}

float OutlineWidth(const Vec3& worldMin, const Vec3& worldMax) {
    const float extents = (worldMax.x + worldMax.y + worldMax.z) - (worldMin.x + worldMin.y + worldMin.z);
    return std::min(0.15f + 0.0045f * extents, 0.6f);
}

void BuildOutlineStrokes(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                         const std::vector<std::uint32_t>& edges, const std::vector<float>& weights,
                         const Vec3& eye, const Vec3& worldMin, const Vec3& worldMax,
                         std::vector<OutlineCorner>& corners) {
    const float width = OutlineWidth(worldMin, worldMax);
    const Vec3 view = Normalised(eye - (worldMin + worldMax) * 0.5f);
    const Vec3 pull = view * 0.05f;

    // The unit direction across the view at each vertex, made once for all
    // the strokes that end there: a vertex is the end of two strokes or more
    // (each silhouette edge between triangles facing opposite ways has one
    // stroke from each side). Scratch kept between calls, one set for each
    // thread that makes strokes, a vertex's entry valid while its mark is
    // this call's. Taken by reference once: each use of a thread_local by
    // name looks up the thread's copy again.
    thread_local std::vector<Vec3> acrossOfThread;
    thread_local std::vector<std::uint32_t> madeInOfThread;
    thread_local std::uint32_t callsOfThread = 0;
    std::vector<Vec3>& across = acrossOfThread;
    std::vector<std::uint32_t>& madeIn = madeInOfThread;
    std::uint32_t& calls = callsOfThread;
    if (++calls == 0) {
        std::fill(madeIn.begin(), madeIn.end(), 0u);
        calls = 1;
    }
    const std::uint32_t call = calls;
    if (madeIn.size() < positions.size()) {
        across.resize(positions.size());
        madeIn.resize(positions.size(), 0u);
    }
    // Half of the stroke's width across the view at one end of the edge.
    auto halfWidth = [&](std::uint32_t vertex, float weight) {
        if (madeIn[vertex] != call) {
            const Vec3& n = vertex < normals.size() ? normals[vertex] : Vec3{};
            across[vertex] = Normalised(n - view * n.Dot(view));
            madeIn[vertex] = call;
        }
        return across[vertex] * (width * weight * 0.5f);
    };

    const std::size_t strokes = edges.size() / 2;
    corners.resize(strokes * 4);
    OutlineCorner* out = corners.data();
    for (std::size_t e = 0; e + 1 < edges.size(); e += 2, out += 4) {
        const float wa = e < weights.size() ? weights[e] : 1.0f;
        const float wb = e + 1 < weights.size() ? weights[e + 1] : 1.0f;
        Vec3 a = positions[edges[e]] + pull;
        Vec3 b = positions[edges[e + 1]] + pull;
        const Vec3 along = (a - b) * 0.1f;
        a += along;
        b -= along;
        const Vec3 na = halfWidth(edges[e], wa);
        const Vec3 nb = halfWidth(edges[e + 1], wb);
        const Vec3 p0 = a - na, p1 = b - nb, p2 = b + nb, p3 = a + na;
        out[0] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, wa, p0.x, p0.y, p0.z};
        out[1] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, wa, p1.x, p1.y, p1.z};
        out[2] = {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, wa, p2.x, p2.y, p2.z};
        out[3] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, wa, p3.x, p3.y, p3.z};
    }
}

void KeepStrokesOnPixels(const std::vector<OutlineCorner>& corners, const ShownFaces& faces,
                         std::vector<OutlineCorner>& shown) {
    shown.clear();
    for (std::size_t q = 0; q + 3 < corners.size(); q += 4) {
        float x[4], y[4];
        bool placed = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const OutlineCorner& c = corners[q + k];
            placed = pixel_middles::WindowPlace(faces, {c.x, c.y, c.z}, x[k], y[k]) && placed;
        }
        if (placed && !pixel_middles::BoxHoldsMiddle(faces, std::min({x[0], x[1], x[2], x[3]}),
                                                     std::max({x[0], x[1], x[2], x[3]}),
                                                     std::min({y[0], y[1], y[2], y[3]}),
                                                     std::max({y[0], y[1], y[2], y[3]})))
            continue;
        shown.insert(shown.end(), corners.begin() + static_cast<std::ptrdiff_t>(q),
                     corners.begin() + static_cast<std::ptrdiff_t>(q + 4));
    }
}

void CModelDesc::FindSilhouette(const CModelInstance* instance, const Vec3& viewpoint,
                                std::vector<float>& facing, std::vector<std::uint32_t>& edges,
                                std::vector<float>& weights, float threshold) const {
    FindMeshSilhouette(indices, edgeNeighbours, instance->vertices.positions, viewpoint, facing, edges,
                       weights, threshold);
}

namespace {

// Squared lengths of a triangle's cross product and of its centre's offset
// from the light between which both normalise as plain floats: no square
// underflows or overflows, so the unit vectors are the true ones rounded.
constexpr double kPlainSquaredMin = 1e-30;
constexpr double kPlainSquaredMax = 1e30;
// How far from edge-on (as a cosine, squared) a triangle must turn for the
// sign of its facing value to be beyond the rounding of either way of
// working it out, both well under a millionth.
constexpr double kClearCosineSquared = 1e-10;

// A value with the sign of the triangle's facing value seen from the light:
// -1 or 1 where the cross product and the offset, taken in double, show it
// beyond doubt, else the facing value itself. Only the signs make the exact
// silhouette and the volume, so these are those of the facing values,
// without two square roots and two divisions a triangle.
float ShadowFacing(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& light) {
    const Vec3 n = (v0 - v1).Cross(v2 - v1);
    const Vec3 d = TriangleCentre(v0, v1, v2) - light;
    const double nx = n.x, ny = n.y, nz = n.z, dx = d.x, dy = d.y, dz = d.z;
    const double nn = nx * nx + ny * ny + nz * nz;
    const double dd = dx * dx + dy * dy + dz * dz;
    const double u = nx * dx + ny * dy + nz * dz;
    if (nn >= kPlainSquaredMin && nn <= kPlainSquaredMax && dd >= kPlainSquaredMin && dd <= kPlainSquaredMax &&
        u * u > kClearCosineSquared * nn * dd)
        return u < 0.0 ? -1.0f : 1.0f;
    return Facing(TriangleNormal(v0, v1, v2), TriangleCentre(v0, v1, v2), light);
}

} // namespace

void CModelDesc::BuildShadowVolume(const CModelInstance* instance, ShadowVolumeRecord& record) const {
    // Scratch kept between calls, one set for each thread that builds
    // volumes: moving figures build a volume every frame.
    thread_local std::vector<float> facing;
    thread_local std::vector<std::uint32_t> edges;
    thread_local std::vector<float> noWeights;
    const std::vector<Vec3>& positions = instance->vertices.positions;
    const std::size_t triangles = indices.size() / 3;
    facing.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t)
        facing[t] = ShadowFacing(positions[indices[3 * t]], positions[indices[3 * t + 1]],
                                 positions[indices[3 * t + 2]], record.lightPosition);
    EdgesFromFacing(indices, edgeNeighbours, facing, edges, noWeights, 0.0f);
    BuildShadowVolumeFromSilhouette(indices, positions, facing, edges, record);
}
