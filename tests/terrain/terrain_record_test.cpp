// The terrain record of level files: a new level's exact layout, the round
// trip with land types remapped by name and fractions truncated, land type
// indices of all 16 bits in the table and in the cells, the values
// Save holds in range or writes as none, and hostile records (cut at every
// byte, bad sizes, unknown land types, names that leave the texture folder)
// refused without a crash and without touching the terrain.
#include "tests/terrain/terrain_fixture.h"

#include "platform/binstream.h"
#include "render/texture.h"
#include "terrain/terrain_record.h"
#include "tests/common/unseekable_stream.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Access = CTerrainTestAccess;

std::string Bytes(const TerrainRecord& record) {
    std::ostringstream out;
    EXPECT_TRUE(WriteTerrainRecord(out, record));
    return out.str();
}

std::string Saved(const CTerrain& t) {
    std::ostringstream out;
    EXPECT_TRUE(t.Save(out));
    return out.str();
}

// A 3 × 2 record of land types 4 ("grass") and 9 ("dirt").
TerrainRecord SmallRecord() {
    TerrainRecord r;
    r.textureNames[0] = "sky_01.tga";
    r.textureNames[1] = "water_ripple.tga";
    r.textureNames[2] = "water_sparkle.tga";
    r.landTypes = {{4, "grass"}, {9, "dirt"}};
    r.width = 3;
    r.height = 2;
    r.cells = {{4, 100, 0}, {9, 200, 5}, {4, 300, 0}, {9, 400, 0}, {4, 500, 7}, {-1, 600, 0}};
    return r;
}

} // namespace

class TerrainRecordTest : public TerrainTest {
protected:
    CLandType* Named(const char* name) {
        CLandType* lt = AddLandType(ColorRGBA(0.5f, 0.5f, 0.5f));
        lt->name = name;
        return lt;
    }
};

TEST_F(TerrainRecordTest, ANewLevelSavesItsExactLayout) {
    const CLandType* grass = Named("grass");
    CTerrain& t = MakeTerrain(64, 64, 1.0f, 10000.0f, grass);
    const std::string bytes = Saved(t);

    std::string head;
    head += std::string(4, '\0');
    head += std::string("sky_01.tga") + '\0' + "water_ripple.tga" + '\0' + "water_sparkle.tga" + '\0';
    head += std::string("\x01\x00", 2) + std::string("\x00\x00", 2) + "grass" + '\0';
    head += std::string("\x40\0\0\0\x40\0\0\0", 8) + std::string("\0\0\x80\x3f\0\0\x80\x3f", 8);
    ASSERT_EQ(bytes.size(), head.size() + 4096 * 6);
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    const std::string cell("\x00\x00\x10\x27\x00\x00", 6); // (0, 10000, 0)
    for (std::size_t c = 0; c < 4096; ++c) ASSERT_EQ(bytes.substr(head.size() + c * 6, 6), cell) << c;

    // A failed stream is reported.
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(t.Save(broken));
}

TEST_F(TerrainRecordTest, RoundTripRemapsLandTypesByNameAndTruncates) {
    // Saved while the two used land types had indices 3 and 7.
    for (const char* name : {"a", "b", "c", "grass", "e", "f", "g", "dirt"}) Named(name);
    CTerrain& t = MakeTerrain(3, 2);
    for (int col = 0; col < 3; ++col) {
        Access::SetLandType(t, col, 0, 3);
        Access::SetLandType(t, col, 1, 7);
    }
    Access::SetGround(t, 1, 0, 123.75f);
    Access::SetWater(t, 1, 0, 0.9f);
    Access::SetGround(t, 2, 1, 9999.5f);
    Access::SetWater(t, 2, 1, 250.25f);
    const std::string bytes = Saved(t);

    // Loaded when they are the only two, in the other order.
    ClearLandTypes();
    Named("dirt");
    Named("grass");
    CTerrain loaded;
    std::istringstream in(bytes);
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.Height(), 2);
    EXPECT_EQ(loaded.GetLandTypeAt(0, 0), 1);
    EXPECT_EQ(loaded.GetLandTypeAt(2, 1), 0);
    EXPECT_EQ(loaded.GetGroundSample(1, 0), 123.0f);
    EXPECT_EQ(loaded.GetWaterSample(1, 0), 0.0f); // dry after loading
    EXPECT_EQ(loaded.GetGroundSample(2, 1), 9999.0f);
    EXPECT_EQ(loaded.GetWaterSample(2, 1), 250.0f);
    EXPECT_EQ(loaded.SurfaceLayer()[Access::Cell(loaded, 2, 1)], 10249.0f);
    EXPECT_EQ(loaded.SplatCount(), 6u); // scattered anew
    EXPECT_TRUE(loaded.GroundRenderable().localBoundsDirty);

    // The loader takes the names in the order the saver writes them.
    ASSERT_TRUE(loaded.SparkleTexture() && loaded.RippleTexture());
    EXPECT_NE(loaded.RippleTexture()->name.find("water_ripple.tga"), std::string::npos);
    EXPECT_NE(loaded.SparkleTexture()->name.find("water_sparkle.tga"), std::string::npos);

    // Saved again: the same record but for the dropped fractions (the
    // indices are the new ones); the texture names stay where they were.
    TerrainRecord again;
    std::istringstream resaved(Saved(loaded));
    ASSERT_TRUE(ReadTerrainRecord(resaved, again));
    EXPECT_EQ(again.textureNames[1], "water_ripple.tga");
    EXPECT_EQ(again.textureNames[2], "water_sparkle.tga");
    ASSERT_EQ(again.landTypes.size(), 2u);
    EXPECT_EQ(again.landTypes[0].name, "dirt");
    EXPECT_EQ(again.landTypes[1].name, "grass");
    EXPECT_EQ(again.cells[1].ground, 123);
}

TEST_F(TerrainRecordTest, SaveHoldsValuesInRangeAndNamesWhatItCan) {
    Named("grass");
    CTerrain& t = MakeTerrain(4, 1, 1.0f, 100.0f, g_LandTypeList[0].get());
    t.SetGround(0, 0, 40000.0f);             // above what 16 bits hold
    t.SetWaterDepthAt(1, 0, -40000.0f);      // typed in far below
    Access::SetLandType(t, 2, 0, 5);         // no such land type
    Access::SetLandType(t, 3, 0, kNoLandType);
    t.SetGround(3, 0, std::numeric_limits<float>::quiet_NaN());

    TerrainRecord r;
    std::istringstream in(Saved(t));
    ASSERT_TRUE(ReadTerrainRecord(in, r));
    ASSERT_EQ(r.landTypes.size(), 1u);
    EXPECT_EQ(r.cells[0].ground, 32767);
    EXPECT_EQ(r.cells[1].depth, -32768);
    EXPECT_EQ(r.cells[2].landType, -1);
    EXPECT_EQ(r.cells[3].landType, -1);
    EXPECT_EQ(r.cells[3].ground, 0);

    // No texture saves as an empty name.
    Access::SetTextures(t, nullptr, nullptr);
    std::istringstream unnamed(Saved(t));
    ASSERT_TRUE(ReadTerrainRecord(unnamed, r));
    EXPECT_EQ(r.textureNames[0], "");
    EXPECT_EQ(r.textureNames[1], "");

    // Read back: −1 is no land type, an index the table lacks is land type 0,
    // an empty name is no texture (and no message).
    r.cells[0].landType = 3;
    std::istringstream back(Bytes(r));
    ClearMessageBoxJournal();
    CTerrain loaded;
    ASSERT_TRUE(loaded.Load(back));
    EXPECT_EQ(loaded.GetLandTypeAt(0, 0), 0);
    EXPECT_EQ(loaded.GetLandTypeAt(2, 0), kNoLandType);
    EXPECT_EQ(loaded.WaterTexture(), nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(TerrainRecordTest, EverySixteenBitIndexIsNamedAndLoadedByItsOwnEntry) {
    std::vector<std::string> names;
    for (int i = 0; i < 130; ++i) names.push_back("t" + std::to_string(i));
    for (const std::string& name : names) Named(name.c_str());

    // Saved: the table lists the used indices in order, low and high alike.
    CTerrain& t = MakeTerrain(4, 1);
    const std::uint16_t used[] = {129, 3, 64, 129};
    for (int col = 0; col < 4; ++col) Access::SetLandType(t, col, 0, used[col]);
    TerrainRecord r;
    std::istringstream in(Saved(t));
    ASSERT_TRUE(ReadTerrainRecord(in, r));
    ASSERT_EQ(r.landTypes.size(), 3u);
    const std::pair<std::int16_t, const char*> listed[] = {{3, "t3"}, {64, "t64"}, {129, "t129"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.landTypes[i].index, listed[i].first);
        EXPECT_EQ(r.landTypes[i].name, listed[i].second);
    }
    EXPECT_EQ(r.cells[0].landType, 129);
    EXPECT_EQ(r.cells[2].landType, 64);

    // Loaded: each saved index takes its last entry, whatever its 16 bits;
    // -1 stays none unless the table names it; the rest are land type 0.
    struct Case {
        const char* what;
        std::vector<TerrainRecordLandType> table;
        std::int16_t saved;
        std::uint16_t loaded;
    } cases[] = {
        {"a high index", {{300, "t7"}}, 300, 7},
        {"a negative index", {{-7, "t6"}}, -7, 6},
        {"the last of two entries", {{5, "t1"}, {5, "t2"}}, 5, 2},
        {"an index next to one named", {{300, "t7"}}, 301, 0},
        {"-1 without an entry", {{300, "t7"}}, -1, kNoLandType},
        {"-1 named by the table", {{-1, "t9"}}, -1, 9},
        {"the largest index", {{32767, "t128"}}, 32767, 128},
        {"the least index", {{-32768, "t100"}}, -32768, 100},
    };
    for (const Case& c : cases) {
        TerrainRecord record;
        record.landTypes = c.table;
        record.width = 1;
        record.height = 1;
        record.cells = {{c.saved, 0, 0}};
        std::istringstream bytes(Bytes(record));
        CTerrain loaded;
        ASSERT_TRUE(loaded.Load(bytes)) << c.what;
        EXPECT_EQ(loaded.GetLandTypeAt(0, 0), c.loaded) << c.what;
    }
}

TEST_F(TerrainRecordTest, HostileRecordsFailAndLeaveTheTerrainAsItWas) {
    Named("grass");
    Named("dirt");
    CTerrain& t = MakeTerrain(2, 2, 1.0f, 777.0f);
    const std::vector<float> ground = t.GroundLayer();
    // From a stream that can tell how much it holds and from one that cannot.
    const auto refused = [&](const std::string& bytes, const std::string& what) {
        std::istringstream in(bytes);
        EXPECT_FALSE(t.Load(in)) << what;
        UnseekableBuf buf(bytes);
        std::istream unseekable(&buf);
        EXPECT_FALSE(t.Load(unseekable)) << what << ", unseekable";
        EXPECT_EQ(t.Width(), 2) << what;
        EXPECT_EQ(t.GroundLayer(), ground) << what;
    };

    // Cut at every byte, names among them left without their 0 byte.
    const std::string whole = Bytes(SmallRecord());
    for (std::size_t n = 0; n < whole.size(); ++n) refused(whole.substr(0, n), "cut at " + std::to_string(n));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::int32_t width, height;
        float cellX, cellY;
    } cases[] = {
        {"width 0", 0, 2, 1, 1},
        {"negative height", 3, -2, 1, 1},
        {"width past 4096", 4097, 1, 1, 1},
        {"product past 32 bits", 65536, 65536, 1, 1},
        {"largest sides, cells missing", 4096, 4096, 1, 1},
        {"cell size 0", 3, 2, 0, 1},
        {"negative cell size", 3, 2, 1, -1},
        {"cell size not a number", 3, 2, nan, 1},
        {"infinite cell size", 3, 2, 1, inf},
        {"cell size past 32", 3, 2, 1, 32.5f},
        {"huge cell size", 3, 2, 4e31f, 1},
    };
    for (const Case& c : cases) {
        TerrainRecord r = SmallRecord();
        r.width = c.width;
        r.height = c.height;
        r.cellSizeX = c.cellX;
        r.cellSizeY = c.cellY;
        refused(Bytes(r), c.what);
    }
    // Every cell there, but more ground splats (35 × 35 a cell) than the
    // largest grid has cells.
    TerrainRecord crowded = SmallRecord();
    crowded.width = crowded.height = 128;
    crowded.cells.assign(128 * 128, {4, 100, 0});
    crowded.cellSizeX = crowded.cellSizeY = 32.0f;
    refused(Bytes(crowded), "too many splats");
    TerrainRecord unknown = SmallRecord();
    unknown.landTypes[1].name = "lava";
    refused(Bytes(unknown), "unknown land type");

    // The whole record loads, from either stream alike.
    UnseekableBuf buf(whole);
    std::istream unseekable(&buf);
    ASSERT_TRUE(t.Load(unseekable));
    const std::vector<std::uint16_t> landTypes = t.LandTypeLayer();
    const std::vector<float> loadedGround = t.GroundLayer(), depth = t.WaterDepthLayer();
    std::istringstream in(whole);
    ASSERT_TRUE(t.Load(in));
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ(t.GetLandTypeAt(1, 0), 1);
    EXPECT_EQ(t.GetLandTypeAt(2, 1), kNoLandType);
    EXPECT_EQ(t.LandTypeLayer(), landTypes);
    EXPECT_EQ(t.GroundLayer(), loadedGround);
    EXPECT_EQ(t.WaterDepthLayer(), depth);
}

TEST_F(TerrainRecordTest, TextureNamesStayInTheTextureFolder) {
    Named("grass");
    Named("dirt");
    TerrainRecord r = SmallRecord();
    r.textureNames[0] = "../../../etc/passwd";
    std::istringstream in(Bytes(r));
    CTerrain t;
    ASSERT_TRUE(t.Load(in));
    EXPECT_EQ(t.WaterTexture(), nullptr);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could not open texture file ../../../etc/passwd");
}
