// Paint tiles read back from GL: the splats' colour by ground height and
// their shine in alpha, queued paint items, the copy of painted ground into
// another texture, the tiles after a new window, and the ground and water on
// screen.
#include "tests/terrain/paint_fixture.h"

#include "render/geometry.h"
#include "render/render_state.h"
#include "render/texture_manager.h"
#include "shell/display_list.h"

namespace {

using readback::RGBA;
using Access = CTerrainTestAccess;
using PaintTileTest = PaintTest;

} // namespace

TEST_F(PaintTileTest, SplatColoursShadeByHeightAndShineFillsAlpha) {
    CLandType* violet = AddLandType(ColorRGBA(0.4f, 0.2f, 0.8f), 0.5f);
    CTerrain& t = MakeTerrain(4, 4, 1.0f, 0.0f, violet);
    for (int row = 0; row < 4; ++row) {
        Access::SetGround(t, 2, row, 10000.0f);
        Access::SetGround(t, 3, row, 10000.0f);
    }
    t.RegenerateSplats();
    t.SetPaintTiles(255, 255, 256);
    t.BuildChunks();
    const readback::Image tile = Tile(t, 0);
    // Ground 0: the colour × 0.875; ground 10000: the colour itself. Alpha 0.5.
    ExpectNear(TileTexel(tile, 0.5f, 0.5f, 4.0f), {89, 45, 178, 128});
    ExpectNear(TileTexel(tile, 1.5f, 3.5f, 4.0f), {89, 45, 178, 128});
    ExpectNear(TileTexel(tile, 3.5f, 0.5f, 4.0f), {102, 51, 204, 128});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Cells below 0.9 carry no splats: the tile stays transparent black.
    CTerrain& fine = MakeTerrain(4, 4, 0.8f, 0.0f, violet);
    fine.SetPaintTiles(255, 255, 256);
    fine.BuildChunks();
    const readback::Image blank = Tile(fine, 0);
    EXPECT_EQ(blank.At(128, 128), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(blank.At(10, 240), (RGBA{0, 0, 0, 0}));
}

TEST_F(PaintTileTest, PaintItemsGoInQueueOrderIntoTheTilesTheyOverlap) {
    CTerrain& t = MakeTerrain(8, 4);
    t.SetPaintTiles(510, 255, 256); // 2 × 1 chunks of 4
    int early = 0;
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{1, 1}, RGBA{9, 9, 9, 255}, &early));
    t.FlushPaintQueue(); // no chunk built yet: the item overlaps no tile and goes unpainted
    EXPECT_EQ(early, 0);
    EXPECT_TRUE(t.PendingPaint().empty());
    t.BuildChunks();

    int touching = 0;
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0.5f, 0.5f}, Vec2{3.5f, 3.5f}, RGBA{255, 0, 0, 255}));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{1, 1}, Vec2{2, 2}, RGBA{0, 255, 0, 255}));
    // Its right edge is tile 1's left edge: it only touches tile 1.
    t.QueuePaint(std::make_unique<RectItem>(Vec2{3.75f, 0}, Vec2{4, 4}, RGBA{0, 0, 255, 255}, &touching));
    t.FlushPaintQueue();
    EXPECT_TRUE(t.PendingPaint().empty());
    EXPECT_EQ(touching, 1);

    const readback::Image left = Tile(t, 0), right = Tile(t, 1);
    ExpectNear(TileTexel(left, 0.75f, 0.75f, 4.0f), {255, 0, 0, 255});
    ExpectNear(TileTexel(left, 1.5f, 1.5f, 4.0f), {0, 255, 0, 255});
    ExpectNear(TileTexel(left, 3.9f, 2.0f, 4.0f), {0, 0, 255, 255});
    ExpectNear(TileTexel(left, 0.25f, 3.75f, 4.0f), {0, 0, 0, 0});
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 5) ASSERT_EQ(right.At(x, y), (RGBA{0, 0, 0, 0})) << x << ", " << y;
}

TEST_F(PaintTileTest, PaintWaitsForAChunkGrid) {
    CTerrain& t = MakeTerrain(4, 4);
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{1, 1}, RGBA{9, 9, 9, 255}));
    t.FlushPaintQueue();
    EXPECT_EQ(t.PendingPaint().size(), 1u);
    t.SetPaintTiles(0, 0, 256); // detail 0: still no chunks
    t.FlushPaintQueue();
    EXPECT_EQ(t.PendingPaint().size(), 1u);
}

TEST_F(PaintTileTest, CopyPaintToTextureSamplesAcrossTiles) {
    CTerrain& t = MakeTerrain(8, 4);
    t.SetPaintTiles(510, 255, 256);
    t.BuildChunks();
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{4, 4}, RGBA{255, 0, 0, 255}));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{2, 2}, RGBA{0, 255, 0, 255}));
    t.FlushPaintQueue();

    CTexture* target = CreateAnonymousTexture(64, 64);
    // [1, 3]²: its lower-left quarter green, the rest red; rows run from high y.
    t.CopyPaintToTexture({1, 1}, {3, 3}, target);
    readback::Image copy = readback::Texels(target);
    ExpectNear(copy.At(16, 48), {0, 255, 0, 255});
    ExpectNear(copy.At(48, 16), {255, 0, 0, 255});
    ExpectNear(copy.At(48, 48), {255, 0, 0, 255});
    // [3, 5] × [1, 3]: the left half from tile 0, the right from the unpainted tile 1.
    t.CopyPaintToTexture({3, 1}, {5, 3}, target);
    copy = readback::Texels(target);
    ExpectNear(copy.At(16, 32), {255, 0, 0, 255});
    ExpectNear(copy.At(48, 32), {0, 0, 0, 0});
    // Beyond the terrain's tiles the copy is unpainted, not the screen.
    t.CopyPaintToTexture({-4, -4}, {-2, -2}, target);
    copy = readback::Texels(target);
    ExpectNear(copy.At(32, 32), {0, 0, 0, 0});
    ReleaseTexture(target->name);
}

TEST_F(PaintTileTest, TilesAreRepaintedInANewWindow) {
    CLandType* violet = AddLandType(ColorRGBA(0.4f, 0.2f, 0.8f), 0.5f);
    CTerrain& t = MakeTerrain(4, 4, 1.0f, 0.0f, violet);
    t.SetPaintTiles(255, 255, 256);
    t.BuildChunks();
    CTerrainChunk& chunk = *t.Chunks()[0];
    const readback::Image before = Tile(t, 0);
    ExpectNear(TileTexel(before, 1.5f, 1.5f, 4.0f), {89, 45, 178, 128});

    // As the main window does: the old lists are forgotten, the textures come
    // back (the tile blank), then every holder rebuilds.
    ASSERT_TRUE(testgl::RecreateWindow());
    g_DisplayListRegistry.DeleteAll();
    TheTextureManager().ReloadAll();
    g_DisplayListRegistry.RebuildAll();
    readback::ResetScreen();
    EXPECT_FALSE(chunk.valid);
    EXPECT_EQ(chunk.listCount, 0);
    EXPECT_EQ(Tile(t, 0).At(100, 100), (RGBA{0, 0, 0, 0}));

    // A draw that is not textured compiles the list but repaints nothing.
    t.MarkVisibleChunks(PlaneSet{});
    CRenderState plain;
    plain.textured = false;
    t.DrawGround(plain);
    EXPECT_EQ(chunk.listCount, 1);
    EXPECT_FALSE(chunk.valid);
    // The next textured draw repaints the tile from the same splats.
    t.DrawGround(CRenderState{});
    EXPECT_TRUE(chunk.valid);
    EXPECT_EQ(Tile(t, 0), before);
}

TEST_F(PaintTileTest, GroundAndWaterOnScreen) {
    CLandType* red = AddLandType(ColorRGBA(0.8f, 0.2f, 0.2f));
    CLandType* blue = AddLandType(ColorRGBA(0.2f, 0.2f, 0.8f));
    CTerrain& t = MakeTerrain(4, 4, 1.0f, 0.0f, red);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (col >= 2) Access::SetLandType(t, col, row, static_cast<std::uint16_t>(blue->index));
            if (row >= 2) Access::SetGround(t, col, row, 10000.0f);
        }
    }
    t.RegenerateSplats();
    t.SetPaintTiles(255, 255, 256);

    // Looking straight down on the terrain, world y up the screen.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 4.0, 0.0, 4.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    t.MarkVisibleChunks(PlaneSet{});
    t.MarkVisibleCells(PlaneSet{});
    t.DrawGround(CRenderState{});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Screen rows count from the top: world y 0.5 is near the bottom.
    ExpectNear(testgl::ReadPixel(100, 525), {178, 45, 45, 0}, 3);  // red, low
    ExpectNear(testgl::ReadPixel(100, 75), {204, 51, 51, 0}, 3);   // red, high
    ExpectNear(testgl::ReadPixel(700, 525), {45, 45, 178, 0}, 3);  // blue, low
    ExpectNear(testgl::ReadPixel(700, 75), {51, 51, 204, 0}, 3);   // blue, high

    // One wet cell: an additive state draws no water, a plain one does.
    Access::SetWater(t, 1, 1, 3000.0f);
    const RGBA dry = testgl::ReadPixel(200, 450); // world (1, 1)
    CRenderState additive;
    additive.additive = true;
    t.DrawWater(additive);
    EXPECT_EQ(testgl::ReadPixel(200, 450), dry);
    glEnable(GL_BLEND);
    t.DrawWater(CRenderState{});
    EXPECT_NE(testgl::ReadPixel(200, 450), dry);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
