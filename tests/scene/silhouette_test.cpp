// Silhouettes of closed meshes from chosen points, the shadow volumes built
// on them and the outline strokes; no GL.
#include "scene/silhouette.h"

#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using meshfx::Mesh;

struct Result {
    std::vector<float> facing;
    std::vector<std::uint32_t> edges;
    std::vector<float> weights;
};

Result Silhouette(const Mesh& m, const Vec3& from, float threshold) {
    Result r;
    r.edges = {99, 99}; // cleared by the finder
    FindMeshSilhouette(m.indices, m.neighbours, m.positions, from, r.facing, r.edges, r.weights, threshold);
    return r;
}

using Edge = std::pair<std::uint32_t, std::uint32_t>;

std::vector<Edge> Edges(const Result& r) {
    std::vector<Edge> e;
    for (std::size_t i = 0; i + 1 < r.edges.size(); i += 2) e.push_back({r.edges[i], r.edges[i + 1]});
    return e;
}

// The triangle holding the directed edge (a, b) in its corner order, or -1.
int TriangleWithEdge(const Mesh& m, Edge e) {
    for (std::size_t i = 0; i < m.indices.size(); ++i)
        if (m.indices[i] == e.first && m.indices[i / 3 * 3 + (i % 3 + 1) % 3] == e.second)
            return static_cast<int>(i / 3);
    return -1;
}

// The exact silhouette: each edge comes from a triangle turned toward the
// point, in its corner order, across from a triangle that is not; no edge
// twice; and the edges close into one loop.
void ExpectExactLoop(const Mesh& m, const Result& r, std::size_t expectedEdges) {
    const std::vector<Edge> edges = Edges(r);
    ASSERT_EQ(edges.size(), expectedEdges);
    EXPECT_TRUE(r.weights.empty());
    std::map<std::uint32_t, std::uint32_t> next;
    for (const Edge& e : edges) {
        const int t = TriangleWithEdge(m, e);
        ASSERT_GE(t, 0);
        EXPECT_LT(r.facing[static_cast<std::size_t>(t)], 0.0f);
        const int across = TriangleWithEdge(m, {e.second, e.first});
        ASSERT_GE(across, 0);
        EXPECT_GE(r.facing[static_cast<std::size_t>(across)], 0.0f);
        EXPECT_TRUE(next.emplace(e.first, e.second).second) << "two edges leave " << e.first;
    }
    std::uint32_t at = edges[0].first;
    for (std::size_t i = 0; i < edges.size(); ++i) at = next.at(at);
    EXPECT_EQ(at, edges[0].first);
}

} // namespace

TEST(Silhouette, FacingIsNegativeForTrianglesTurnedTowardThePoint) {
    const Mesh cube = meshfx::Cube();
    const Result r = Silhouette(cube, {0, 0, 100}, 0.0f);
    ASSERT_EQ(r.facing.size(), 12u);
    // Faces -x, +x, -y, +y, -z, +z, two triangles each.
    for (int t = 0; t < 8; ++t) EXPECT_GT(r.facing[t], 0.0f) << t; // seen edge-on from outside
    EXPECT_NEAR(r.facing[8], 1.0f, 1e-3f);                          // the bottom, turned away
    EXPECT_NEAR(r.facing[10], -1.0f, 1e-3f);                        // the top
    EXPECT_NEAR(r.facing[11], -1.0f, 1e-3f);
}

TEST(Silhouette, ExactOutlineFromChosenPoints) {
    const struct {
        const char* what;
        Mesh mesh;
        Vec3 from;
        std::size_t edges;
    } cases[] = {
        {"tetrahedron, three faces seen", meshfx::Tetrahedron(), {-10, -10, -10}, 3},
        {"tetrahedron, slanted face seen", meshfx::Tetrahedron(), {10, 10, 10}, 3},
        {"tetrahedron, two faces seen", meshfx::Tetrahedron(), {-10, -10, 5}, 4},
        {"cube from above", meshfx::Cube(), {0.2f, 0.1f, 100}, 4},
        {"cube across a corner", meshfx::Cube(), {100, 90, 80}, 6},
        {"cube close to a face", meshfx::Cube(), {0, 1.1f, 0.3f}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectExactLoop(c.mesh, Silhouette(c.mesh, c.from, 0.0f), c.edges);
    }
}

TEST(Silhouette, SoftThresholdListsBothSidesAndNearlyEdgeOnEdges) {
    const Mesh cube = meshfx::Cube();
    const Result r = Silhouette(cube, {0, 0, 100}, kOutlineThreshold);
    const std::vector<Edge> edges = Edges(r);
    ASSERT_EQ(r.weights.size(), r.edges.size());

    std::map<Edge, float> weightOf;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(r.weights[2 * i], r.weights[2 * i + 1]);
        EXPECT_TRUE(weightOf.emplace(edges[i], r.weights[2 * i]).second) << "listed twice one way";
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge e = edges[i];
        const float f = r.facing[static_cast<std::size_t>(TriangleWithEdge(cube, e))];
        const float g = r.facing[static_cast<std::size_t>(TriangleWithEdge(cube, {e.second, e.first}))];
        // Every edge is listed from both of its triangles with one weight.
        ASSERT_TRUE(weightOf.count({e.second, e.first})) << e.first << "-" << e.second;
        EXPECT_EQ(weightOf[(Edge{e.second, e.first})], weightOf[e]);
        if (f * g <= 0.0f) {
            EXPECT_EQ(weightOf[e], 1.0f);
        } else {
            const float u = f * g / std::fabs(f + g);
            EXPECT_LT(u, kOutlineThreshold);
            EXPECT_NEAR(weightOf[e], 1.0f - u / kOutlineThreshold, 1e-5f);
        }
    }
    // The top's outline (4 edges) from both sides; the sides are seen almost
    // edge-on, so their diagonals (4), the vertical edges (4) and the bottom
    // outline (4) fade in, both ways; the top's and bottom's diagonals (u
    // about 0.5) do not.
    EXPECT_EQ(edges.size(), 2u * 16u);
    for (const Edge& diagonal : {Edge{4, 7}, Edge{0, 3}, Edge{7, 4}, Edge{3, 0}, Edge{5, 6}, Edge{1, 2}})
        EXPECT_FALSE(weightOf.count(diagonal));
}

TEST(Silhouette, OpenEdgesAreAlwaysListed) {
    Mesh cube = meshfx::Cube();
    // Open the top's diagonal (triangles 10 and 11) on both sides.
    for (std::size_t i = 30; i < 36; ++i)
        if (cube.neighbours[i] / 3 == 10 || cube.neighbours[i] / 3 == 11) cube.neighbours[i] = -1;
    const Result exact = Silhouette(cube, {0.2f, 0.1f, 100}, 0.0f);
    EXPECT_EQ(Edges(exact).size(), 6u); // the outline and the diagonal once from each top triangle

    // On the bottom, turned away, an open edge shows only with a soft threshold.
    Mesh bottom = meshfx::Cube();
    for (std::size_t i = 24; i < 30; ++i)
        if (bottom.neighbours[i] / 3 == 8 || bottom.neighbours[i] / 3 == 9) bottom.neighbours[i] = -1;
    EXPECT_EQ(Edges(Silhouette(bottom, {0.2f, 0.1f, 100}, 0.0f)).size(), 4u);
    const Result soft = Silhouette(bottom, {0.2f, 0.1f, 100}, kOutlineThreshold);
    const std::vector<Edge> edges = Edges(soft);
    int diagonals = 0;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (TriangleWithEdge(bottom, edges[i]) / 2 == 4 && (edges[i].first ^ edges[i].second) == 3) {
            ++diagonals;
            EXPECT_EQ(soft.weights[2 * i], 1.0f);
        }
    EXPECT_EQ(diagonals, 2);
}

TEST(ShadowVolume, FourSidePointsPerEdgeAndThreeCapPointsPerTriangle) {
    const Mesh cube = meshfx::Cube();
    ShadowVolumeRecord record;
    record.lightPosition = {0.3f, 0.2f, 10.0f};
    const Result r = Silhouette(cube, record.lightPosition, 0.0f);
    BuildShadowVolumeFromSilhouette(cube.indices, cube.positions, r.facing, r.edges, record);

    const std::vector<Edge> edges = Edges(r);
    ASSERT_EQ(edges.size(), 4u);
    ASSERT_EQ(record.sides.size(), 16u);
    const Vec3& L = record.lightPosition;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Vec3& a = cube.positions[edges[e].first];
        const Vec3& b = cube.positions[edges[e].second];
        const Vec4* s = &record.sides[4 * e];
        const Vec4 expected[4] = {{b.x, b.y, b.z, 1}, {a.x, a.y, a.z, 1},
                                  {a.x - L.x, a.y - L.y, a.z - L.z, 0}, {b.x - L.x, b.y - L.y, b.z - L.z, 0}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(s[k].x, expected[k].x);
            EXPECT_EQ(s[k].y, expected[k].y);
            EXPECT_EQ(s[k].z, expected[k].z);
            EXPECT_EQ(s[k].w, expected[k].w);
        }
    }
    ASSERT_EQ(record.caps.size(), 36u);
    for (std::size_t t = 0; t < 12; ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec4& c = record.caps[3 * t + k];
            const Vec3& p = cube.positions[cube.indices[3 * t + k]];
            if (r.facing[t] >= 0.0f) { // turned from the light: the far cap
                EXPECT_EQ(c.w, 0.0f);
                EXPECT_EQ(c.z, p.z - L.z);
            } else {
                EXPECT_EQ(c.w, 1.0f);
                EXPECT_EQ(c.z, p.z);
            }
        }

    ShadowVolumeRecord noCaps;
    noCaps.lightPosition = L;
    noCaps.noCapsNeeded = true;
    noCaps.caps.resize(5);
    BuildShadowVolumeFromSilhouette(cube.indices, cube.positions, r.facing, r.edges, noCaps);
    EXPECT_EQ(noCaps.sides.size(), 16u);
    EXPECT_TRUE(noCaps.caps.empty());
}

TEST(OutlineStrokes, WidthFollowsTheWorldBoxUpToItsCap) {
    EXPECT_FLOAT_EQ(OutlineWidth({0, 0, 0}, {4, 3, 3}), 0.195f);
    EXPECT_FLOAT_EQ(OutlineWidth({-1, -1, -1}, {1, 1, 1}), 0.177f);
    EXPECT_FLOAT_EQ(OutlineWidth({0, 0, 0}, {1000, 0, 0}), 0.6f);
}

TEST(OutlineStrokes, PulledTowardTheEyeLengthenedAndWidenedByTheWeights) {
    // One edge along x at the origin, normals up; the eye far along -y.
    const std::vector<Vec3> positions{{-1, 0, 0}, {1, 0, 0}};
    const std::vector<Vec3> normals{{0, 0, 1}, {0, 0, 1}};
    const std::vector<std::uint32_t> edges{0, 1};
    const std::vector<float> weights{0.5f, 0.5f};
    const Vec3 boxMin{0, 0, 0}, boxMax{4, 3, 3}; // width 0.195, centre (2, 1.5, 1.5)
    const Vec3 eye{2, -1000, 1.5f};
    // A = (-1, -0.05, 0) and B = (1, -0.05, 0), pushed apart by a tenth of
    // A − B; half the width times the weight across, along z.
    const float half = 0.195f * 0.5f * 0.5f;
    const Vec3 expected[4] = {{-1.2f, -0.05f, -half}, {1.2f, -0.05f, -half}, {1.2f, -0.05f, half},
                              {-1.2f, -0.05f, half}};
    const float texCoords[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The same strokes after strokes of the same vertices seen from above,
    // where the way across the view at each vertex is another.
    for (const bool seenFromAboveFirst : {false, true}) {
        SCOPED_TRACE(seenFromAboveFirst ? "after a view from above" : "alone");
        std::vector<OutlineCorner> s;
        if (seenFromAboveFirst)
            BuildOutlineStrokes(positions, normals, edges, weights, {2, 1.5f, 1000}, boxMin, boxMax, s);
        BuildOutlineStrokes(positions, normals, edges, weights, eye, boxMin, boxMax, s);
        ASSERT_EQ(s.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(s[k].x, expected[k].x, 1e-4f) << k;
            EXPECT_NEAR(s[k].y, expected[k].y, 1e-4f) << k;
            EXPECT_NEAR(s[k].z, expected[k].z, 1e-4f) << k;
            EXPECT_EQ(s[k].s, texCoords[k][0]) << k;
            EXPECT_EQ(s[k].t, texCoords[k][1]) << k;
            EXPECT_EQ(s[k].r + s[k].g + s[k].b, 3.0f) << k; // white
            EXPECT_FLOAT_EQ(s[k].a, 0.5f) << k;             // the weight of the edge's start
        }
    }
}
