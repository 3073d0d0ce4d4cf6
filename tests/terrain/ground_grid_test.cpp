// The stand-in ground: its grid, box and hit test, and its pixels through the
// scene draw and the game's camera, also after the window is made again.
#include "terrain/ground_grid.h"

#include "render/texture_manager.h"
#include "tests/scene/scene_fixtures.h"

#include <gtest/gtest.h>

TEST(GroundGrid, GridBoxAndHits) {
    CGroundGrid grid(128, 0.5f, [](float x, float y) { return 0.1f * x + 0.05f * y; });
    EXPECT_EQ(grid.TriangleCount(), 2 * 128 * 128);
    EXPECT_FALSE(grid.castsShadow);
    const Vec3 min = grid.WorldBoxMin(), max = grid.WorldBoxMax();
    EXPECT_FLOAT_EQ(min.x, -32.0f);
    EXPECT_FLOAT_EQ(max.y, 32.0f);
    EXPECT_NEAR(min.z, -3.2f - 1.6f, 1e-4f);
    EXPECT_NEAR(max.z, 3.2f + 1.6f, 1e-4f);

    // A segment through the sloped surface hits it from either side; one
    // above it misses.
    const Vec3 above{1, 1, 5}, below{1, 1, -5}, high{1, 1, 3}, far{-1, -1, 4};
    EXPECT_TRUE(grid.HitSegment(&above, &below));
    EXPECT_TRUE(grid.HitSegment(&below, &above));
    EXPECT_FALSE(grid.HitSegment(&high, &far));
}

class GroundGridDrawTest : public GLTest {};

TEST_F(GroundGridDrawTest, LitFromAboveThroughTheGameCameraAndAfterANewWindow) {
    CGroundGrid grid(32, 1.0f);
    grid.colour = ColorRGBA(1.0f, 1.0f, 1.0f);
    CLight light;
    light.position = {0, 0, 6};
    SceneRenderer renderer;
    renderer.AddRenderable(&grid);
    renderer.lightManager.Add(&light);
    renderer.lightManager.SetAmbient(ColorRGBA(0.2f, 0.2f, 0.2f), 0.0f);
    renderer.outlinesEnabled = renderer.highlightsEnabled = false;

    for (int window = 0; window < 2; ++window) {
        if (window == 1) {
            ASSERT_TRUE(testgl::RecreateWindow());
            TheTextureManager().ReloadAll(); // as the game's new window does
            g_DisplayListRegistry.DeleteAll();
            g_DisplayListRegistry.RebuildAll();
        }
        scenefx::ResetGameState();
        const Matrix4 c = scenefx::ApplyCamera(renderer, {0, -14, 12}, {0, 0, 0});
        renderer.Draw();
        // Front faces under the mirrored camera, lit most under the light.
        const int below = scenefx::PixelAt(c, {0, 0, 0})[0];
        const int aside = scenefx::PixelAt(c, {6, 4, 0})[0];
        EXPECT_GT(below, 200) << window;
        EXPECT_GT(aside, 60) << window;
        EXPECT_LT(aside, below) << window;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
