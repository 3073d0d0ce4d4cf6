// The chunk grid: its size for the detail option, the mesh resolution and
// cut of each chunk, and the visibility marks of chunks and cells against
// plane sets.
#include "tests/terrain/terrain_fixture.h"

#include "render/geometry.h"
#include "render/render_state.h"
#include "render/texture.h"
#include "terrain/internal/terrain_chunk.h"

#include <algorithm>
#include <limits>

namespace {

using Access = CTerrainTestAccess;

// The planes x <= limit and, when given, y <= yLimit.
PlaneSet Below(float xLimit, float yLimit = 1e9f) {
    PlaneSet planes;
    planes.normals = {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    planes.distances = {xLimit, yLimit};
    return planes;
}

} // namespace

TEST_F(TerrainTest, ChunkGridAndMeshSizes) {
    struct Case {
        int w, h, detail;
        int chunks;       // per side
        float chunkSize;
        int divisions;    // N
    } cases[] = {
        {64, 64, 2, 2, 32.0f, 11},  // trunc(32 × 0.12) + 8
        {2, 2, 1, 1, 2.0f, 5},      // 2 × 2 / 1 = 4 is below 8: 4 + 1
        {4, 4, 1, 1, 4.0f, 8},      // 2 × 4 / 1 = 8 is not below 8
        {100, 50, 2, 2, 50.0f, 14}, // square chunks reach beyond y = 50
        {512, 512, 8, 8, 64.0f, 15},
    };
    for (const Case& c : cases) {
        CTerrain& t = MakeTerrain(c.w, c.h, 1.0f, 10000.0f);
        t.SetPaintTiles(c.detail * 255, c.detail * 255, 256);
        ASSERT_EQ(t.ChunkColumns(), c.chunks);
        ASSERT_EQ(t.ChunkRows(), c.chunks);
        EXPECT_EQ(t.ChunkSize(), -1.0f);
        t.BuildChunks();
        EXPECT_EQ(t.ChunkSize(), c.chunkSize) << c.w << " x " << c.h;
        const CTerrainChunk& last = *t.Chunks().back();
        EXPECT_EQ(last.verticesPerRow, c.divisions + 1) << c.w << " x " << c.h;
        EXPECT_EQ(last.vertices.size(), static_cast<size_t>((c.divisions + 1) * (c.divisions + 1)));
        EXPECT_EQ(last.indices.size(), static_cast<size_t>(6 * c.divisions * c.divisions));
        EXPECT_TRUE(last.valid);
        EXPECT_EQ(last.tileTexture->width, 256);
    }
    // The 100 × 50 terrain's upper chunks lie beyond its rows, and its
    // last column and row of cells beyond its last samples, where the
    // height falls to 0: the mesh goes on there at the height of the edge,
    // level (it fell to 0, a dark band along the level's far edges).
    CTerrain& t = MakeTerrain(100, 50, 1.0f, 10000.0f);
    t.SetPaintTiles(510, 510, 256);
    t.BuildChunks();
    const CTerrainChunk& upper = *t.Chunks()[2];
    EXPECT_EQ(upper.vertices.front().y, 50.0f);
    EXPECT_EQ(upper.vertices.back().y, 100.0f);
    EXPECT_EQ(t.Chunks()[1]->vertices.back().x, 100.0f);
    for (const auto& chunk : t.Chunks()) {
        for (const Vec3& p : chunk->vertices) ASSERT_FLOAT_EQ(p.z, 20.0f) << p.x << ", " << p.y;
        for (const Vec3& n : chunk->normals) ASSERT_FLOAT_EQ(n.z, 1.0f);
    }

    // Large chunks over fine cells stay within 16-bit indices.
    EXPECT_EQ(ChunkMeshDivisions(4096.0f, 1.0f), 255);
    EXPECT_EQ(ChunkMeshDivisions(2000.0f, 0.5f), 248);
    EXPECT_EQ(ChunkMeshDivisions(2100.0f, 1.0f), 255);
}

TEST_F(TerrainTest, ChunkMeshCoordinatesUseTheTilesInnerPixels) {
    CTerrain& t = MakeTerrain(4, 4);
    t.SetPaintTiles(255, 255, 256);
    t.BuildChunks();
    const CTerrainChunk& chunk = *t.Chunks()[0];
    const size_t last = chunk.vertices.size() - 1;
    // Vertex 0 is world (0, 0): texture (1/256, 255/256); the far corner (1 - 1/256, 1/256).
    EXPECT_FLOAT_EQ(chunk.texCoords[0], 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(chunk.texCoords[1], 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(chunk.texCoords[2 * last], 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(chunk.texCoords[2 * last + 1], 1.0f / 256.0f);
    EXPECT_EQ(chunk.vertices[last], (Vec3{4.0f, 4.0f, 0.0f}));
    EXPECT_EQ(chunk.normals[0], (Vec3{0.0f, 0.0f, 1.0f}));
}

TEST_F(TerrainTest, QuadsAreCutAlongTheRidge) {
    // A 4 × 4 terrain in 2 × 2 chunks of 2: N = 5, vertices 0.4 apart. The
    // quad from (0.8, 0.8) to (1.2, 1.2) straddles sample (1, 1); a ridge of
    // samples along one diagonal of it decides the cut.
    struct Case {
        int ridge[3][2];
        bool alongEG; // g (0.8, 0.8) to e (1.2, 1.2)
    } cases[] = {
        {{{0, 0}, {1, 1}, {2, 2}}, true},
        {{{2, 0}, {1, 1}, {0, 2}}, false},
    };
    for (const Case& c : cases) {
        CTerrain& t = MakeTerrain(4, 4);
        for (const auto& s : c.ridge) Access::SetGround(t, s[0], s[1], 5000.0f);
        t.SetPaintTiles(510, 510, 256);
        t.BuildChunks();
        const CTerrainChunk& chunk = *t.Chunks()[0];
        ASSERT_EQ(chunk.verticesPerRow, 6);
        const std::uint16_t g = 2 + 2 * 6, f = g + 1, cc = g + 6, e = cc + 1;
        // Quad (2, 2) is the last of the first block of 3 × 3.
        const size_t first = 6 * 8;
        const std::vector<std::uint16_t> tri(chunk.indices.begin() + first, chunk.indices.begin() + first + 6);
        if (c.alongEG) { EXPECT_EQ(tri, (std::vector<std::uint16_t>{e, f, g, g, cc, e})); }
        else EXPECT_EQ(tri, (std::vector<std::uint16_t>{cc, e, f, f, g, cc}));
    }
}

TEST_F(TerrainTest, VisibilityMarksOfChunksAndCells) {
    CTerrain& t = MakeTerrain(64, 64);
    t.SetPaintTiles(4 * 255, 4 * 255, 256);
    t.BuildChunks(); // chunks of 16

    auto visibleChunks = [&t]() {
        std::vector<int> columns;
        for (int i = 0; i < 16; ++i) columns.push_back(t.Chunks()[static_cast<size_t>(i)]->visible ? 1 : 0);
        return columns;
    };
    // Nothing outside an empty plane set: everything is visible.
    t.MarkVisibleChunks(PlaneSet{});
    EXPECT_EQ(visibleChunks(), std::vector<int>(16, 1));
    // x <= 10: blocks beyond it go dark; a single chunk is never tested, so
    // the neighbour of the first column, met only as a one-chunk block,
    // stays visible.
    t.MarkVisibleChunks(Below(10.0f));
    EXPECT_EQ(visibleChunks(), (std::vector<int>{1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}));
    // x, y <= 10: the pair of chunks of the first row, a block of two that
    // meets the planes; the pair above it lies beyond y = 10.
    t.MarkVisibleChunks(Below(10.0f, 10.0f));
    EXPECT_EQ(visibleChunks(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Cells: blocks of 50 or fewer are visible untested.
    t.MarkVisibleCells(Below(10.0f, 20.0f));
    const std::vector<std::uint8_t>& v = t.VisibleLayer();
    auto visibleCell = [&v](int col, int row) { return v[static_cast<size_t>(col + row * 64)] != 0; };
    EXPECT_TRUE(visibleCell(0, 0));
    EXPECT_TRUE(visibleCell(9, 19));
    EXPECT_FALSE(visibleCell(40, 0));
    EXPECT_FALSE(visibleCell(0, 40));
    EXPECT_FALSE(visibleCell(63, 63));
    const long seen = std::count(v.begin(), v.end(), std::uint8_t{1});
    EXPECT_GE(seen, 10 * 20);
    EXPECT_LE(seen, 20 * 28);
}

// The scene cuts shadow volumes off under the lowest ground that can show:
// the lowest vertex of the triangles of the chunks marked visible that meet
// the view, leaving out pits in hidden chunks or out of view and, seen from
// above the ground over the chunk grid, the triangles turned away from the
// eye: the east rim, where the ground drops to 0 at the last samples.
TEST_F(TerrainTest, LowestVisibleGroundIsThatOfTheTrianglesThatCanShow) {
    CTerrain& t = MakeTerrain(64, 64, 1.0f, 10000.0f); // the ground at 20
    const SightView level{PlaneSet{}, {32, 32, 60}, 0.0f}; // no line of sight from above it
    EXPECT_EQ(t.LowestVisibleGround(level), std::numeric_limits<float>::max()); // no chunk yet
    for (int i = 0; i < 64; ++i) Access::SetGround(t, 63, i, 0.0f);
    // Pits of 5 × 5 samples, wide enough for mesh vertices at their bottom:
    // one at 5 in chunk column 2, one at 15 in the first column.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            Access::SetGround(t, 38 + i, 2 + j, 2500.0f);
            Access::SetGround(t, 3 + i, 38 + j, 7500.0f);
        }
    t.SetPaintTiles(4 * 255, 4 * 255, 256);
    t.BuildChunks(); // chunks of 16

    struct Case {
        const char* what;
        PlaneSet marks, planes;
        Vec3 eye;
        float nearLowest;
        float lowest;
    } cases[] = {
        {"the first two columns marked", Below(10), Below(56, 56), {32, 32, 60}, 0, 15},
        {"their first row only", Below(10, 10), Below(56, 56), {32, 32, 60}, 0, 20},
        {"all marked, the rim out of view", {}, Below(56, 56), {32, 32, 60}, 0, 5},
        {"the deep pit's triangles out of view", {}, Below(34, 56), {32, 32, 60}, 0, 15},
        {"the rim in view", {}, {}, {32, 32, 60}, 0, 0},
        {"the rim turned away from above", {}, {}, {32, 32, 60}, 59, 5},
        {"the near plane under the ground's top", {}, {}, {32, 32, 60}, 19, 0},
        {"the eye beside the grid", {}, {}, {-5, 32, 60}, 59, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.MarkVisibleChunks(c.marks);
        EXPECT_FLOAT_EQ(t.LowestVisibleGround({c.planes, c.eye, c.nearLowest}), c.lowest);
    }
}

// The scene cuts each shadow volume off under the ground beneath it: the
// lowest and highest vertices of the mesh over a rectangle, across chunks
// and into a pit, and along the grid's far edges; none before the chunks
// are built, for a rectangle reaching past the grid, or where a chunk whose
// mesh rises out of the box its chunk is marked visible by is not marked
// visible (it might not be drawn where its ground shows).
TEST_F(TerrainTest, GroundHeightsWithinAreThoseOfTheMeshOverTheRectangle) {
    CTerrain& t = MakeTerrain(64, 64, 1.0f, 10000.0f); // the ground at 20
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) Access::SetGround(t, 38 + i, 2 + j, 2500.0f); // a pit at 5
    float lowest = 0.0f, highest = 0.0f;
    EXPECT_FALSE(t.GroundHeightsWithin(8, 8, 12, 12, lowest, highest)); // no chunk yet
    t.SetPaintTiles(4 * 255, 4 * 255, 256);
    t.BuildChunks(); // chunks of 16

    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        bool holds;
        float lowest, highest;
    } cases[] = {
        {"inside a chunk", 8, 8, 12, 12, true, 20, 20},
        {"across four chunks", 10, 10, 30, 30, true, 20, 20},
        {"over the pit", 36, 1, 44, 8, true, 5, 20},
        {"a point", 20, 20, 20, 20, true, 20, 20},
        {"along the north edge", 10, 64, 30, 64, true, 20, 20},
        {"along the east edge", 64, 36, 64, 44, true, 20, 20},
        {"past the east edge", 60, 10, 64.5f, 20, false, 0, 0},
        {"past the south edge", 10, -0.5f, 20, 20, false, 0, 0},
        {"upside down", 12, 12, 8, 8, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(t.GroundHeightsWithin(c.x0, c.y0, c.x1, c.y1, lowest, highest), c.holds);
        if (!c.holds) continue;
        EXPECT_FLOAT_EQ(lowest, c.lowest);
        EXPECT_FLOAT_EQ(highest, c.highest);
    }

    // A hill of 30 in the chunk at (16..32, 16..32): its chunk is marked by
    // a box reaching 20, so it might not be drawn where it shows.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Access::SetGround(t, 23 + i, 23 + j, 15000.0f);
    t.SetPaintTiles(4 * 255, 4 * 255, 256);
    t.BuildChunks();
    t.MarkVisibleChunks(Below(10.0f, 10.0f)); // the hill's chunk is not marked
    EXPECT_FALSE(t.GroundHeightsWithin(20, 20, 21, 21, lowest, highest));
    EXPECT_FALSE(t.GroundHeightsWithin(10, 10, 30, 30, lowest, highest));
    EXPECT_TRUE(t.GroundHeightsWithin(8, 8, 12, 12, lowest, highest));
    // Marked, it is drawn wherever it shows.
    t.MarkVisibleChunks(PlaneSet{});
    ASSERT_TRUE(t.GroundHeightsWithin(10, 10, 30, 30, lowest, highest));
    EXPECT_FLOAT_EQ(lowest, 20.0f);
    EXPECT_FLOAT_EQ(highest, 30.0f);
}

TEST_F(TerrainTest, VisibilityMarksOfEmptyGridsReturn) {
    const PlaneSet cut = Below(1.0f, 1.0f);
    CTerrain none;
    none.MarkVisibleChunks(cut); // no chunk grid yet
    none.MarkVisibleCells(cut);  // no cells yet

    CTerrain& t = MakeTerrain(8, 8);
    t.MarkVisibleChunks(cut);
    t.SetPaintTiles(0, 0, 256); // terrain detail 0
    EXPECT_EQ(t.ChunkColumns(), 0);
    EXPECT_TRUE(t.Chunks().empty());
    t.MarkVisibleChunks(cut);
    t.BuildChunks();
    t.DrawGround(CRenderState{});
}
