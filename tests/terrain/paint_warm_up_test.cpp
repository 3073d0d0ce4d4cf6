// The terrain's paint warm-up read back from GL: it draws into a stand-in
// for a tile, so the tiles, the window and the queued items are those of
// before, and the paint flushed after it is the paint flushed without it;
// and it waits for the chunks.
#include "tests/terrain/paint_fixture.h"

#include "shell/gl_extensions.h"
#include "terrain/paint_items.h"

#include <memory>
#include <vector>

namespace {

using readback::RGBA;
using PaintWarmUpTest = PaintTest;

// A 64 × 64 texture of texels that differ from their neighbours in colour
// and alpha.
CTexture* WarmUpRamp() {
    CTexture* t = CreateAnonymousTexture(64, 64);
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[static_cast<std::size_t>((y * 64 + x) * 4 + c)] = static_cast<std::uint8_t>(x * 4 + y * 3 + c * 50);
    BindTexture(t);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return t;
}

} // namespace

// With and without the off-screen corner (framebuffer objects or the
// window's own corner), and with the warm-up over painted and over
// unpainted ground: every tile and the window are those of before, byte
// for byte, the queued items wait as they were, and flushing them paints
// the tiles as a flush without the warm-up does.
TEST_F(PaintWarmUpTest, WarmUpLeavesTilesWindowAndQueueAsTheyWere) {
    CTexture* ramp = WarmUpRamp();
    struct Case {
        const char* name;
        bool offscreen;
        bool painted;
    } cases[] = {
        {"the off-screen corner, painted ground", true, true},
        {"the window's corner, painted ground", false, true},
        {"the off-screen corner, bare ground", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.offscreen) LoadGLExtensions();
        else ResetGLExtensions();
        std::vector<readback::Image> flushed[2];
        for (const bool warm : {false, true}) {
            readback::ResetScreen();
            readback::Fill(0, 0, 600, 500, RGBA{17, 34, 51, 255});
            const readback::Image screen = readback::Screen(0, 0, 800, 600);
            CTerrain& t = MakeTerrain(8, 4);
            t.SetPaintTiles(510, 255, 256); // 2 × 1 chunks of 4
            t.BuildChunks();
            if (c.painted) {
                t.QueuePaint(std::make_unique<RectItem>(Vec2{0.5f, 0.5f}, Vec2{6, 3}, RGBA{200, 100, 50, 90},
                                                        nullptr, true));
                // And a spot in the first tile's middle, which a swirl
                // there would turn.
                t.QueuePaint(std::make_unique<RectItem>(Vec2{1.9f, 2.05f}, Vec2{2.1f, 2.4f}, RGBA{0, 250, 0, 255}));
                t.FlushPaintQueue();
            }
            // Queued before the warm-up: a decal over the first tile's
            // middle, where the warm-up draws, and a swirl across both.
            auto decal = std::make_unique<CGroundDecal>();
            decal->texture = ramp;
            decal->position = {2.0f, 2.0f};
            decal->size = {1.5f, 1.0f};
            decal->rotation = 0.3f;
            decal->shine = 0.4f;
            t.QueuePaint(std::move(decal));
            auto swirl = std::make_unique<CPaintSwirl>();
            swirl->centre = {3.8f, 1.9f};
            swirl->radius = 1.2f;
            swirl->twist = 40.0f;
            swirl->CaptureFromTerrain(t);
            t.QueuePaint(std::move(swirl));
            const std::vector<readback::Image> before = {Tile(t, 0), Tile(t, 1)};
            std::vector<const CPaintItem*> queued;
            for (const auto& item : t.PendingPaint()) queued.push_back(item.get());

            if (warm) {
                ASSERT_TRUE(t.WarmUpPaint());
                EXPECT_TRUE(Tile(t, 0) == before[0]);
                EXPECT_TRUE(Tile(t, 1) == before[1]);
                std::vector<const CPaintItem*> after;
                for (const auto& item : t.PendingPaint()) after.push_back(item.get());
                EXPECT_EQ(after, queued);
            }
            t.FlushPaintQueue();
            flushed[warm] = {Tile(t, 0), Tile(t, 1)};
            EXPECT_FALSE(flushed[warm][0] == before[0]); // the queued paint showed
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            EXPECT_TRUE(readback::Screen(0, 0, 800, 600) == screen);
        }
        EXPECT_TRUE(flushed[1][0] == flushed[0][0]);
        EXPECT_TRUE(flushed[1][1] == flushed[0][1]);
    }
    ReleaseTexture(ramp->name);
}

// The warm-up draws where the paint flush would, so it waits for the
// chunks' first build (their size comes with it) and never opens inside a
// tile's render; a terrain without tiles has nothing to warm up.
TEST_F(PaintWarmUpTest, WarmUpWaitsForBuiltChunks) {
    CTerrain& t = MakeTerrain(4, 4);
    EXPECT_FALSE(t.WarmUpPaint());
    t.SetPaintTiles(255, 255, 256);
    EXPECT_FALSE(t.WarmUpPaint()); // not built yet
    t.BuildChunks();
    t.BeginPaintTile(0, 0, false);
    EXPECT_FALSE(t.WarmUpPaint());
    t.EndPaintTile();
    EXPECT_TRUE(t.WarmUpPaint());
}
