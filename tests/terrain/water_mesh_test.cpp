// The water mesh of one draw, as numbers: its area, the shore passes, the
// normals, colours and triangles around a single wet cell.
#include "tests/terrain/terrain_fixture.h"

#include "terrain/internal/water_mesh.h"

namespace {

using Access = CTerrainTestAccess;

} // namespace

TEST_F(TerrainTest, WaterMeshAroundOneWetCell) {
    CTerrain& t = MakeTerrain(9, 9, 1.0f, 1000.0f);
    Access::SetAllVisible(t, true);
    WaterMesh mesh;
    EXPECT_FALSE(BuildWaterMesh(t, mesh)); // dry

    Access::SetWater(t, 4, 4, 100.0f);
    Access::SetGround(t, 5, 4, 500.0f); // a hollow beside the water
    ASSERT_TRUE(BuildWaterMesh(t, mesh));
    // Two cells of margin before the wet cell, three after (exclusive).
    EXPECT_EQ(mesh.firstColumn, 2);
    EXPECT_EQ(mesh.firstRow, 2);
    ASSERT_EQ(mesh.columns, 5);
    ASSERT_EQ(mesh.rows, 5);
    ASSERT_EQ(mesh.vertices.size(), 25u);

    auto z = [&mesh](int col, int row) { return mesh.vertices[static_cast<size_t>((col - 2) + (row - 2) * 5)].z; };
    auto alpha = [&mesh](int col, int row) { return mesh.colours[4 * static_cast<size_t>((col - 2) + (row - 2) * 5) + 3]; };
    // The wet vertex at its surface, (100 + 1000) × 0.002; the shore climbs
    // to it beside the cell, and dips 0.1 under the bank at the diagonals.
    EXPECT_FLOAT_EQ(z(4, 4), 2.2f);
    EXPECT_FLOAT_EQ(z(3, 4), 2.2f);
    EXPECT_FLOAT_EQ(z(4, 3), 2.2f);
    EXPECT_FLOAT_EQ(z(4, 5), 2.2f);
    EXPECT_FLOAT_EQ(z(3, 3), 1.9f);
    EXPECT_FLOAT_EQ(z(5, 5), 1.9f);
    // The hollow's ground lies too far under the water's bank to climb: it
    // dips under its own ground, 500 × 0.002 - 0.1, and its diagonals follow.
    EXPECT_FLOAT_EQ(z(5, 4), 0.9f);
    EXPECT_FLOAT_EQ(z(5, 3), 1.9f);
    // The border stays under the ground.
    EXPECT_FLOAT_EQ(z(2, 2), -0.1f);
    EXPECT_FLOAT_EQ(z(6, 4), -0.1f);
    EXPECT_FLOAT_EQ(z(4, 2), -0.1f);
    EXPECT_EQ(mesh.vertices[0].x, 2.0f);
    EXPECT_EQ(mesh.vertices[0].y, 2.0f);

    // Water 0.2 thick: alpha 0.2 / 2.75 of 255; under the bank: none.
    EXPECT_EQ(alpha(4, 4), 18);
    EXPECT_EQ(alpha(3, 4), 18);
    EXPECT_EQ(alpha(3, 3), 0);
    EXPECT_EQ(alpha(5, 4), 0);
    EXPECT_EQ(mesh.colours[4 * 12], 255); // white
    EXPECT_EQ(alpha(2, 2), 0);
    EXPECT_EQ(mesh.colours[0], 0);        // below 0: all four bytes 0

    // Normals: level water faces up, water beside the hollow leans toward
    // it (+x); below 0 they stay zero.
    EXPECT_TRUE(mesh.normals[2 + 1 * 5].NearlyEquals({0.0f, 0.0f, 1.0f}));
    EXPECT_GT(mesh.normals[12].x, 0.1f);
    EXPECT_EQ(mesh.normals[0], (Vec3{}));
    const Vec3 shore = mesh.normals[static_cast<size_t>(1 + 2 * 5)]; // (3, 4): water to the right
    EXPECT_GT(shore.z, 0.0f);

    // 4 × 4 quads, two triangles each, indices into the 5 × 5 vertices.
    ASSERT_EQ(mesh.indices.size(), 96u);
    for (std::uint32_t i : mesh.indices) EXPECT_LT(i, 25u);

    // Wet cells out of view count as dry.
    Access::SetAllVisible(t, false);
    EXPECT_FALSE(BuildWaterMesh(t, mesh));
}
