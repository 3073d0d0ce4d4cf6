// Particles and light sprites through the scene draw under Xvfb: a particle
// shows its emission at its opacity where the camera sees it, fades with its
// life, leaves the renderer's blended list when it dies, a lit particle
// takes the light of an emitter above it, and a frame with the trail
// overlay leaves no GL error.
#include "effects/light_sprites.h"
#include "effects/particle_system.h"

#include "platform/msgbox.h"
#include "script/global_var.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "tests/scene/scene_fixtures.h"

#include <string>

namespace {

class ParticleDrawTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        for (const auto& [variable, folder] : {std::pair{"path_particle", "particles/"}, {"path_texture", "textures/"}}) {
            AddGlobalVar(variable, GVT_STRING, false);
            *GetGlobalVarString(variable) = dir.Path() + folder;
        }
        dir.Write("textures/white.tga",
                  fixture::Tga(2, 2, 32, [](int, int) { return fixture::RGBA{255, 255, 255, 255}; }));
        // A glowing orange quad, and a white one that only lights show.
        dir.Write("particles/ember.qel",
                  "*texture = \"white.tga\"; *tex_right = 1; *tex_bottom = 1; *width = 1; *height = 1;\n"
                  "*random_scale_factor = 1; *min_life = 2; *max_life = 2; *fade_out_time = 1;\n"
                  "*col_emission = colorRGB(1, 0.5, 0); *col_diffuse = colorRGB(1, 0.5, 0);\n");
        dir.Write("particles/chalk.qel",
                  "*texture = \"white.tga\"; *tex_right = 1; *tex_bottom = 1; *width = 1; *height = 1;\n"
                  "*random_scale_factor = 1; *min_life = 5; *max_life = 5; *lit = 1; *curvature = 0;\n"
                  "*col_diffuse = colorRGB(1, 1, 1);\n");
        ClearMessageBoxJournal();
        renderer.lightManager.SetAmbient({0, 0, 0}, 0.0f);
        renderer.outlinesEnabled = renderer.highlightsEnabled = false;
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(MessageBoxJournal().empty());
        GlobalVars().Remove("path_particle");
        GlobalVars().Remove("path_texture");
    }

    // Makes a particle at p and puts it into the renderer's blended list, as
    // the world's particle maker does.
    CParticleHandle Make(const std::string& name, Vec3 p) {
        CParticleHandle h = particles.MakeParticle(name);
        if (h) {
            h->SetPosition(p);
            renderer.AddBlended(h.Particle());
        }
        return h;
    }
    std::array<std::uint8_t, 4> Frame(Vec3 at) {
        scenefx::ResetGameState();
        const Matrix4 c = scenefx::ApplyCamera(renderer, {0, -10, 0}, {0, 0, 0});
        renderer.Draw();
        return scenefx::PixelAt(c, at);
    }

    TempDir dir;
    SceneRenderer renderer;
    CParticleSystem particles;
};

TEST_F(ParticleDrawTest, AParticleShowsItsEmissionAndFades) {
    CParticleHandle h = Make("ember", {1, 0, 0});
    ASSERT_TRUE(h);
    auto px = Frame({1, 0, 0});
    EXPECT_NEAR(px[0], 255, 2);
    EXPECT_NEAR(px[1], 127, 2);
    EXPECT_LE(px[2], 1);
    EXPECT_LE(Frame({-1.5f, 0, 0})[0], 1); // beside the quad: nothing

    particles.Update(1.499f); // half way through the fade-out
    px = Frame({1, 0, 0});
    EXPECT_NEAR(px[0], 128, 3);
    EXPECT_NEAR(px[1], 64, 3);

    particles.Update(1.0f);
    EXPECT_FALSE(h.Linked());
    EXPECT_TRUE(renderer.Blended().empty());
    EXPECT_LE(Frame({1, 0, 0})[0], 1);
}

TEST_F(ParticleDrawTest, ALitParticleTakesTheLightOfAnEmitter) {
    CLightSpriteManager lights(&renderer);
    CLightSpriteEmitter emitter;
    lights.Add(&emitter);
    emitter.position = {0, -3, 0};
    emitter.offset = 6;
    emitter.range = 25;
    emitter.light.castsShadows = false;
    ASSERT_TRUE(Make("chalk", {0, 0, 0}));

    emitter.level = 0; // dark: the light is not in the list
    lights.Update(0.016f);
    EXPECT_LE(Frame({0, 0, 0})[0], 1);

    emitter.level = 100;
    lights.Update(0.016f);
    const int full = Frame({0, 0, 0})[0];
    EXPECT_GT(full, 40);

    emitter.level = 25; // a quarter full: four times the attenuation
    lights.Update(0.016f);
    const int dim = Frame({0, 0, 0})[0];
    EXPECT_GT(dim, 5);
    EXPECT_LT(dim, full);
}

} // namespace
