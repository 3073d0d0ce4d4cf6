// Ground splats: their layout for the cell size, their scatter from a land
// type with the seeded random source, cells without a land type, and the
// chunks a changed cell sends back for repainting.
#include "tests/terrain/terrain_fixture.h"

#include "render/texture.h"
#include "terrain/internal/terrain_chunk.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using Access = CTerrainTestAccess;

std::vector<bool> Validity(const CTerrain& t) {
    std::vector<bool> valid;
    for (const auto& chunk : t.Chunks()) valid.push_back(chunk->valid);
    return valid;
}

// Whether two lists hold the same splats, every field.
bool SameSplats(const std::vector<CGroundSplat>& a, const std::vector<CGroundSplat>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const CGroundSplat &p = a[k], &q = b[k];
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.halfSize != q.halfSize || p.rotation != q.rotation ||
            p.colour.r != q.colour.r || p.colour.g != q.colour.g || p.colour.b != q.colour.b ||
            p.texture != q.texture || p.shineIntensity != q.shineIntensity || p.shineTexture != q.shineTexture ||
            p.landType != q.landType)
            return false;
    }
    return true;
}

} // namespace

TEST_F(TerrainTest, SplatLayoutFollowsTheCellSize) {
    CLandType* plain = AddLandType(ColorRGBA(1, 1, 1));
    struct Case {
        float cellSize;
        int perSide;
        float halfSize;
        float firstX; // of cell 0's first splat
    } cases[] = {
        {1.0f, 1, 0.5f, 0.5f},   // qx = 0.9, scale 0.5
        {2.0f, 2, 0.5f, 0.5f},   // 2 × 2 a cell, again scale 0.5
        {1.5f, 1, 0.75f, 0.75f}, // qx = 0.6, scale 0.75
        {0.8f, 0, 0.0f, 0.0f},   // below 0.9: none
    };
    for (const Case& c : cases) {
        CTerrain& t = MakeTerrain(3, 2, c.cellSize, 0.0f, plain);
        EXPECT_EQ(t.SplatsPerCellX(), c.perSide) << c.cellSize;
        EXPECT_EQ(t.SplatsPerCell(), c.perSide * c.perSide);
        ASSERT_EQ(t.SplatCount(), static_cast<size_t>(6 * c.perSide * c.perSide));
        if (c.perSide == 0) continue;
        for (const CGroundSplat& s : t.Splats()) EXPECT_FLOAT_EQ(s.halfSize, c.halfSize);
        EXPECT_FLOAT_EQ(t.Splat(0).x, c.firstX);
        EXPECT_FLOAT_EQ(t.Splat(0).y, c.firstX);
    }
    // Cell 5 (column 2, row 1) of 2.0 cells: slots i (outer) then j.
    CTerrain& t = MakeTerrain(3, 2, 2.0f, 0.0f, plain);
    const CGroundSplat* cell5 = &t.Splat(5 * 4);
    const float expected[4][2] = {{4.5f, 2.5f}, {4.5f, 3.5f}, {5.5f, 2.5f}, {5.5f, 3.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(cell5[k].x, expected[k][0]);
        EXPECT_FLOAT_EQ(cell5[k].y, expected[k][1]);
        EXPECT_EQ(cell5[k].rotation, 0.0f);
        EXPECT_EQ(cell5[k].landType, 0);
    }
}

TEST_F(TerrainTest, SplatsWithoutColoursAreWhiteShadedByHeight) {
    CLandType* plain = AddLandType(ColorRGBA(1, 1, 1));
    plain->colors.clear();
    plain->height_offset = 3.0f;
    CTerrain& t = MakeTerrain(2, 1, 1.0f, 0.0f, plain);
    Access::SetGround(t, 1, 0, 10000.0f);
    t.GenerateCellSplats(1);
    const CGroundSplat& low = t.Splat(0);
    const CGroundSplat& high = t.Splat(1);
    EXPECT_FLOAT_EQ(low.colour.r, 0.875f);
    EXPECT_FLOAT_EQ(low.colour.b, 0.875f);
    EXPECT_EQ(low.colour.a, 1.0f);
    EXPECT_FLOAT_EQ(high.colour.g, 1.0f);
    // z: the land type's offset, up to 0.1 at random, and 0.45 at the top.
    EXPECT_GE(low.z, 3.0f);
    EXPECT_LE(low.z, 3.1f);
    EXPECT_GE(high.z, 3.45f);
    EXPECT_LE(high.z, 3.55f);
    EXPECT_EQ(low.texture, nullptr);
    EXPECT_EQ(low.shineIntensity, 0.0f);
}

TEST_F(TerrainTest, SplatDrawsRandomNumbersInOrder) {
    CTexture tex[2], shine[2];
    CLandType* lt = AddLandType(ColorRGBA(1, 0, 0));
    lt->colors = {ColorRGBA(1, 0, 0), ColorRGBA(0, 1, 0), ColorRGBA(0, 0, 1)};
    lt->textures = {&tex[0], &tex[1]};
    lt->spec_intensities = {0.25f, 0.75f};
    lt->spec_textures = {&shine[0], &shine[1]};
    lt->min_rad = 0.5f;
    lt->max_rad = 1.5f;
    lt->jitter = 1.0f;
    lt->random_rotation = 1;

    KestSeedRandom(7);
    int r[12];
    for (int& n : r) n = KestRand();
    KestSeedRandom(7);
    CTerrain& t = MakeTerrain(1, 1, 1.0f, 4000.0f, lt);
    const CGroundSplat& s = t.Splat(0);

    const float half = 0.5f * (static_cast<float>(r[0] % 2001) / 2000.0f * 1.0f + 0.5f);
    const float ax = static_cast<float>(r[1] % 1000) / 1000.0f;
    const float ay = static_cast<float>(r[3] % 1000) / 1000.0f;
    EXPECT_FLOAT_EQ(s.halfSize, half);
    EXPECT_FLOAT_EQ(s.x, 0.5f + (static_cast<float>(r[2] % 1001) * 0.002f - 1.0f) * half * ax);
    EXPECT_FLOAT_EQ(s.y, 0.5f + (static_cast<float>(r[4] % 1001) * 0.002f - 1.0f) * half * ay);
    EXPECT_FLOAT_EQ(s.z, static_cast<float>(r[5] % 10001) / 10000.0f * 0.1f + 0.9f * 0.2f);
    EXPECT_EQ(s.rotation, static_cast<float>(r[6] % 360));
    const ColorRGBA& picked = lt->colors[static_cast<size_t>(r[7] % 3)];
    EXPECT_FLOAT_EQ(s.colour.r, picked.r * 0.925f);
    EXPECT_FLOAT_EQ(s.colour.g, picked.g * 0.925f);
    EXPECT_EQ(s.texture, &tex[r[8] % 2]);
    EXPECT_EQ(s.shineIntensity, lt->spec_intensities[static_cast<size_t>(r[9] % 2)]);
    EXPECT_EQ(s.shineTexture, &shine[r[10] % 2]);
    EXPECT_EQ(KestRand(), r[11]); // eleven numbers drawn for the splat
    lt->textures.clear();
    lt->spec_textures.clear();
}

TEST_F(TerrainTest, RegeneratingDrawsColumnByColumnAndRepaintsOnlyBuiltChunks) {
    CLandType* lt = AddLandType(ColorRGBA(1, 0, 0));
    lt->colors.push_back(ColorRGBA(0, 1, 0));
    lt->jitter = 1.0f;
    lt->random_rotation = 1;
    CTerrain& t = MakeTerrain(8, 8, 2.0f, 0.0f, lt);
    Access::SetLandType(t, 3, 1, kNoLandType);
    Access::SetGround(t, 5, 6, 9000.0f);
    // Cell by cell, a column at a time, as the whole grid is regenerated.
    KestSeedRandom(11);
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 8; ++row) t.GenerateCellSplats(col + row * 8);
    const std::vector<CGroundSplat> oneByOne = t.Splats();
    const int after = KestRand();
    KestSeedRandom(11);
    t.RegenerateSplats();
    ASSERT_EQ(t.SplatCount(), oneByOne.size());
    for (std::size_t k = 0; k < oneByOne.size(); ++k) {
        EXPECT_EQ(t.Splat(k).x, oneByOne[k].x) << k;
        EXPECT_EQ(t.Splat(k).halfSize, oneByOne[k].halfSize) << k;
        EXPECT_EQ(t.Splat(k).rotation, oneByOne[k].rotation) << k;
        EXPECT_EQ(t.Splat(k).colour.g, oneByOne[k].colour.g) << k;
    }
    EXPECT_EQ(KestRand(), after);

    // Built chunks under changed splats are repainted; chunks not built yet
    // stay as they are.
    t.SetPaintTiles(1020, 1020, 256); // 4 × 4 chunks of 4
    t.RegenerateSplats();
    EXPECT_EQ(Validity(t), std::vector<bool>(16, false));
    t.BuildChunks();
    ASSERT_EQ(Validity(t), std::vector<bool>(16, true));
    t.RegenerateSplats();
    EXPECT_EQ(Validity(t), std::vector<bool>(16, false));
}

TEST_F(TerrainTest, CellsWithoutALandTypeDrawNoNumbersAndGetNoSplats) {
    CLandType* plain = AddLandType(ColorRGBA(1, 1, 1));
    CTerrain& t = MakeTerrain(2, 2, 1.0f, 0.0f, plain);
    KestSeedRandom(3);
    const int next = KestRand();
    KestSeedRandom(3);
    Access::SetLandType(t, 0, 0, kNoLandType);
    t.GenerateCellSplats(0);
    EXPECT_EQ(t.Splat(0).halfSize, 0.0f);
    EXPECT_EQ(t.Splat(0).landType, -1);
    // The land types cleared under the terrain: index 0 names nothing now.
    ClearLandTypes();
    t.GenerateCellSplats(1);
    t.GenerateCellSplats(-1);
    t.GenerateCellSplats(4);
    EXPECT_EQ(t.Splat(1).halfSize, 0.0f);
    EXPECT_EQ(KestRand(), next);
}

TEST_F(TerrainTest, ChangedSplatsInvalidateTheChunksUnderThem) {
    CLandType* plain = AddLandType(ColorRGBA(1, 1, 1));
    CTerrain& t = MakeTerrain(8, 8, 1.0f, 0.0f, plain);
    t.SetPaintTiles(510, 510, 256); // 2 × 2 chunks of 4
    t.GenerateCellSplats(9);        // before the first build: nothing to invalidate
    t.BuildChunks();
    ASSERT_EQ(Validity(t), (std::vector<bool>{true, true, true, true}));

    t.GenerateCellSplats(1 + 1 * 8); // covers [1, 2]²: chunk (0, 0)
    EXPECT_EQ(Validity(t), (std::vector<bool>{false, true, true, true}));
    t.BuildChunks();
    t.GenerateCellSplats(3 + 3 * 8); // covers [3, 4]²: 4 / 4 names the next chunk too
    EXPECT_EQ(Validity(t), (std::vector<bool>{false, false, false, false}));
    t.BuildChunks();

    t.SetSmallSplats(false); // unchanged: nothing
    EXPECT_EQ(Validity(t), (std::vector<bool>{true, true, true, true}));
    t.SetSmallSplats(true);
    EXPECT_EQ(Validity(t), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(g_smallSplats);
}

// Splats kept from a terrain stay as they were when it remakes a cell (the
// cell's block is copied first), and the load they are offered to takes
// them back with the random source where the scatter would leave it. The
// offer serves one load, failed or not; splats kept on another grid are
// scattered anew.
TEST_F(TerrainTest, KeptSplatsOutliveEditsAndComeBackOnTheLoadOfferedThem) {
    CLandType* lt = AddLandType(ColorRGBA(1, 0, 0));
    lt->colors.push_back(ColorRGBA(0, 1, 0));
    lt->jitter = 1.0f;
    lt->random_rotation = 1;
    lt->min_rad = 0.5f;
    CTerrain& t = MakeTerrain(40, 30, 1.0f, 2000.0f, lt); // 1,200 cells: two blocks
    t.SetCellLandType(40 * 29 + 3, kNoLandType);          // a cell that draws nothing
    const std::vector<CGroundSplat> before = t.Splats();
    const CKeptSplats kept = t.KeepSplats();
    std::ostringstream saved(std::ios::binary);
    ASSERT_TRUE(t.Save(saved));
    const std::string record = saved.str();

    const int edited = 40 * 29 + 5; // in the second block
    t.RaiseGround(5, 29, 4000.0f);
    EXPECT_NE(t.Splat(edited).z, before[edited].z);
    EXPECT_EQ(kept.blocks[1]->splats[edited - kSplatBlockCells].z, before[edited].z) << "the kept block is not changed";

    const auto load = [&](const CKeptSplats* offer) {
        KestSeedRandom(5);
        t.OfferSplats(offer);
        std::istringstream in(record);
        EXPECT_TRUE(t.Load(in));
        return KestRand();
    };
    const int afterScatter = load(nullptr);
    const std::vector<CGroundSplat> scattered = t.Splats();
    ASSERT_FALSE(SameSplats(scattered, before));
    EXPECT_EQ(load(&kept), afterScatter);
    EXPECT_TRUE(SameSplats(t.Splats(), before));

    // Used once: the next load scatters.
    KestSeedRandom(5);
    std::istringstream again(record);
    ASSERT_TRUE(t.Load(again));
    EXPECT_TRUE(SameSplats(t.Splats(), scattered));
    // A load that fails uses it up all the same.
    t.OfferSplats(&kept);
    std::istringstream cut(record.substr(0, 40));
    EXPECT_FALSE(t.Load(cut));
    EXPECT_EQ(load(nullptr), afterScatter);
    EXPECT_TRUE(SameSplats(t.Splats(), scattered));

    CTerrain other;
    other.MakeFlat(30, 40, 1.0f, 1.0f, lt, 2000.0f);
    const CKeptSplats otherGrid = other.KeepSplats();
    EXPECT_EQ(load(&otherGrid), afterScatter);
    EXPECT_TRUE(SameSplats(t.Splats(), scattered));
}
