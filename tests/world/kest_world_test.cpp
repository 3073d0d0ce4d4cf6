// The world stand-in around the scene draw: the option switches read from
// the globals, the camera's view handed to the renderer, and the terrain of
// a new level, shown and marked in view.
#include "effects/particle_system.h"
#include "scene/scene_renderer.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "shell/screen.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/land_type.h"
#include "tests/camera/camera_fixtures.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"
#include "world_fixtures.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

class KestWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageBoxJournal();
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) {
            GlobalVars().Remove(name);
            AddGlobalVar(name, GVT_INT, false);
        }
        WorldTest::AddTimingVariables();
    }
    void TearDown() override {
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) GlobalVars().Remove(name);
    }
    static void Set(const char* name, int value) { *static_cast<int*>(GetGlobalVar(name, GVT_INT)) = value; }
};

} // namespace

TEST_F(KestWorldTest, UpdateTakesTheSwitchesFromTheGlobalsThenStepsTheRenderer) {
    CKestWorld world;
    struct Case {
        int outlines, shadows, highlights;
    } cases[] = {{0, 0, 0}, {1, 0, 7}, {0, -1, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        Set("gfx_outlines", c.outlines);
        Set("gfx_shadows", c.shadows);
        Set("gfx_highlights", c.highlights);
        world.Update(0.1f);
        EXPECT_EQ(world.Scene().outlinesEnabled, c.outlines != 0);
        EXPECT_EQ(world.Scene().shadowsEnabled, c.shadows != 0);
        EXPECT_EQ(world.Scene().highlightsEnabled, c.highlights != 0);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());

    // The ambient fade runs with the world's updates.
    world.Scene().lightManager.SetAmbient(ColorRGBA(1, 1, 1), 1.0f);
    world.Update(0.5f);
    EXPECT_NEAR(world.Scene().lightManager.GetAmbient().r, 0.6f, 1e-4f);
}

TEST_F(KestWorldTest, AMissingSwitchIsReportedOnceAndKeepsItsValue) {
    GlobalVars().Remove("gfx_shadows");
    CKestWorld world;
    world.Scene().shadowsEnabled = true;
    Set("gfx_outlines", 0);
    for (int frame = 0; frame < 3; ++frame) world.Update(0.1f);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Global Var Error");
    EXPECT_NE(MessageBoxJournal()[0].text.find("gfx_shadows"), std::string::npos);
    EXPECT_TRUE(world.Scene().shadowsEnabled);
    EXPECT_FALSE(world.Scene().outlinesEnabled);
}

class KestWorldDrawTest : public GLTest {};

TEST_F(KestWorldDrawTest, DrawHandsTheRendererTheCamerasViewItsInverseAndLookDistance) {
    if (!ScreenLockReady()) InitScreenLock();
    SetScreenSize(800, 600);
    CKestWorld world;
    AimCamera(world.Camera(), {2, -9, 4}, {0, 1, 0.5f});
    world.Scene().highlightDistance = 3.0f;
    world.Scene().outlinesEnabled = false;
    world.Draw();

    const Matrix4 view = world.Camera().viewMatrix;
    Matrix4 product = MultiplyMatrix4(world.Scene().viewMatrix, world.Scene().inverseViewMatrix);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(world.Scene().viewMatrix.m[i], view.m[i]) << i;
        EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    }
    // The camera's look distance, eye to the point it looks at.
    EXPECT_NEAR(world.Scene().highlightDistance, std::sqrt(4.0f + 100.0f + 12.25f), 1e-5f);
    // The scene draw ran: the camera's projection with its far plane gone.
    Matrix4 projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    EXPECT_EQ(projection.m[14], -1.999998f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The world's particles join its renderer's blended list and age with its
// updates; its light-sprite manager draws after the scene and updates the
// emitters handed to it.
TEST_F(KestWorldTest, ParticlesAndLightSpritesRunWithTheWorld) {
    TempDir dir;
    AddGlobalVar("path_particle", GVT_STRING, false);
    *GetGlobalVarString("path_particle") = dir.Path();
    dir.Write("mote.qel", "*min_life = 1; *max_life = 1;"); // untextured: one box
    CKestWorld world;
    CParticleHandle h = world.MakeParticle("mote");
    ASSERT_TRUE(h);
    EXPECT_EQ(world.Scene().Blended().size(), 1u);
    EXPECT_EQ(h->Owner(), &world.Scene());
    EXPECT_FALSE(world.MakeParticle("none").Linked());
    EXPECT_EQ(world.Scene().Blended().size(), 1u);

    CLightSpriteEmitter emitter;
    emitter.level = 50;
    world.LightSprites().Add(&emitter);
    ASSERT_EQ(world.Scene().Overlays().front(), &world.LightSprites().Overlay());
    world.Update(1.0f);
    EXPECT_FALSE(h.Linked());
    EXPECT_TRUE(world.Scene().Blended().empty());
    EXPECT_EQ(emitter.timer, 1.0f);
    EXPECT_EQ(world.Scene().lightManager.Count(), 1);
    GlobalVars().Remove("path_particle");
}

TEST_F(KestWorldTest, TheTerrainIsShownOnceAndCanBeHidden) {
    CKestWorld world;
    const std::vector<CRenderable*>& members = world.Scene().Renderables();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], &world.EditTerrain().GroundRenderable());
    EXPECT_EQ(members[1], &world.EditTerrain().WaterRenderable());
    world.ShowTerrain(true);
    EXPECT_EQ(members.size(), 2u);
    world.ShowTerrain(false);
    EXPECT_TRUE(members.empty());
    EXPECT_FALSE(world.TerrainShown());
    world.ShowTerrain(false);
    world.ShowTerrain(true);
    EXPECT_EQ(members.size(), 2u);
}

TEST_F(KestWorldDrawTest, ANewLevelIsFlatAtTheTopAndDrawsTheChunksInView) {
    if (!ScreenLockReady()) InitScreenLock();
    SetScreenSize(800, 600);
    AddGlobalVar("path_texture", GVT_STRING, false);
    *GetGlobalVarString("path_texture") = SourcePath("Data/textures/");
    ClearMessageBoxJournal();
    ClearLandTypes();
    CKestWorld world;
    world.NewLevel(6, 4); // no land type loaded: the cells have none
    EXPECT_EQ(world.Terrain().Width(), 6);
    EXPECT_EQ(world.Terrain().GetLandTypeAt(2, 2), kNoLandType);
    EXPECT_EQ(world.GroundHeight(2.5f, 1.5f), 20.0f);
    EXPECT_TRUE(world.Scene().lightManager.AmbientOn());

    auto grass = std::make_unique<CLandType>();
    grass->index = 0;
    g_LandTypeList.push_back(std::move(grass));
    world.NewLevel(16, 16);
    EXPECT_EQ(world.Terrain().GetLandTypeAt(15, 15), 0);
    world.EditTerrain().SetPaintTiles(4 * 255, 4 * 255, 256);

    // Looking back at the corner at the origin: its chunk is drawn, the far
    // one behind the eye not.
    world.Scene().outlinesEnabled = false;
    AimCamera(world.Camera(), {2, 6, 30}, {2, 2, 20});
    world.Draw(); // every chunk drawn and built: none has a size to test yet
    for (const auto& chunk : world.Terrain().Chunks()) EXPECT_TRUE(chunk->visible);
    world.Draw();
    const auto& chunks = world.Terrain().Chunks();
    EXPECT_TRUE(chunks.front()->visible);
    EXPECT_FALSE(chunks.back()->visible);
    EXPECT_TRUE(chunks.front()->valid); // built by the textured draw
    EXPECT_EQ(world.Terrain().VisibleLayer()[0], 1);
    EXPECT_EQ(world.Terrain().VisibleLayer()[255], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(MessageBoxJournal().empty());
    ClearLandTypes();
    GlobalVars().Remove("path_texture");
}
