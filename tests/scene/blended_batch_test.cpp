// Runs of unlit blended quads drawn by one batch against the same quads each
// drawn by itself with GL's lighting on and no light, as the blended pass
// drew them: the same pixels, byte for byte.
#include "scene/internal/blended_batch.h"

#include "render/texture_manager.h"
#include "scene/scene_renderer.h"
#include "tests/scene/scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// With 14 quads the fading colours below stay above 0 to the last one: at i = 13 the ambient green
// is 0.93 - 0.91 = 0.02.
constexpr int kQuads = 14;
// At 64 texels a side the ramps fit a byte without wrapping: red falls from 255 to 66, green
// climbs from 60 to 249.
constexpr int kSide = 64;

// Colour and alpha running across the texture, alpha 0 in a corner.
CTexture* GradientTexture() {
    CTexture* t = CreateAnonymousTexture(kSide, kSide);
    std::vector<std::uint8_t> texels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &texels[static_cast<std::size_t>((y * kSide + x) * 4)];
            p[0] = static_cast<std::uint8_t>(255 - x * 3);
            p[1] = static_cast<std::uint8_t>(60 + y * 3);
            p[2] = static_cast<std::uint8_t>((x * y) % 256);
            // Clear where x + y is below 12, then a ramp from 36 at 12 up to the cap of 255,
            // reached at 85.
            p[3] = static_cast<std::uint8_t>(x + y < 12 ? 0 : std::min(255, (x + y) * 3));
        }
    // glTexSubImage2D fills the storage of whichever texture is bound, so the bind has to come
    // first.
    BindTexture(t);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return t;
}

// Keeps one set of quads over a shared texture for both ways of drawing. Begin and End bracket
// each drawing, so the two start from the same GL state and differ only in how the quads are sent.
class BlendedBatchTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        texture = GradientTexture();
        for (int i = 0; i < kQuads; ++i) {
            auto q = std::make_unique<CBlendedRenderable>();
            const float f = static_cast<float>(i);
            // Scattered at most 1.5 sideways and 1.2 up or down, less than two half widths or
            // heights, so many quads overlap and the order of blending shows in the pixels.
            q->position = {std::sin(f * 2.4f) * 1.5f, 0.1f * f, std::cos(f * 1.7f) * 1.2f};
            q->angle = f * 0.7f;
            q->halfWidth = 0.8f + 0.1f * static_cast<float>(i % 4);
            q->halfHeight = 0.9f - 0.05f * static_cast<float>(i % 3);
            q->uvMin = {0.05f * static_cast<float>(i % 3), 0.0f};
            q->uvMax = {1.0f, 0.9f + 0.01f * f};
            q->texture = texture;
            q->lit = false;
            // Quads 3 to 5 and 9 to 11 are additive, which makes five runs, the last of only two
            // quads.
            q->additive = (i / 3) % 2 == 1; // runs of three
            q->ambient.Set(0.1f * static_cast<float>(i % 7), 0.93f - 0.07f * f, 0.37f + 0.05f * f, 1.0f);
            q->emission.Set(0.61f - 0.04f * f, 0.033f * f, 0.2f + 0.11f * static_cast<float>(i % 5), 1.0f);
            // With no light on, diffuse red, green and blue add nothing under GL's lighting; the
            // alpha, 0.15 to 0.93, is what counts.
            q->diffuse.Set(0.5f, 0.5f, 0.5f, 0.15f + 0.06f * f);
            quads.push_back(std::move(q));
        }
    }
    void TearDown() override {
        ReleaseTexture(texture->name);
        // A GL error stays recorded until it is read, so this also catches one raised in the
        // test's body.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The blended pass's state over a cleared screen: lighting and colour
    // material on with no light, the light model's ambient, the quads'
    // texture and arrays, blending, no culling or depth writes.
    void Begin(const GLfloat modelAmbient[4]) {
        scenefx::ResetGameState();
        scenefx::ApplyCamera(renderer, {0.5f, -7.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
        // The test replaces state for each case, so the view matrix has to be copied in again
        // before the billboards are computed from it.
        state.viewMatrix = renderer.viewMatrix;
        for (auto& q : quads) q->ComputeBillboard(state);
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        for (int k = 0; k < 8; ++k) glDisable(GL_LIGHT0 + static_cast<GLenum>(k));
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
        glEnable(GL_TEXTURE_2D);
        BindTexture(texture);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    void End() {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        // glClear leaves the depth buffer alone while depth writes are off, so they go back on for
        // whatever clears next.
        glDepthMask(GL_TRUE);
    }

    CTexture* texture = nullptr;
    std::vector<std::unique_ptr<CBlendedRenderable>> quads;
    SceneRenderer renderer;
    CRenderState state;
};

} // namespace

TEST_F(BlendedBatchTest, ARunDrawnAtOnceShowsTheQuadsDrawnOneByOne) {
    // In the clamping case quad 13's blue comes to 1.02 * 0.8 + 0.53, about 1.35, under GL's
    // lighting sum of ambient and emission; the batch must cut it off just as GL does.
    const struct {
        const char* what;
        GLfloat modelAmbient[4];
        void (*adjust)(CRenderState&);
    } cases[] = {
        {"own colours", {0.2f, 0.45f, 0.7f, 1.0f}, [](CRenderState&) {}},
        {"bright ambient clamps", {1.0f, 0.9f, 0.8f, 1.0f}, [](CRenderState&) {}},
        {"scaled",
         {0.3f, 0.6f, 0.9f, 1.0f},
         [](CRenderState& s) {
             s.ambientScale = 0.7f;
             s.emissionScale = 1.3f;
             s.alphaScale = 0.55f;
         }},
        {"replaced",
         {0.35f, 0.35f, 0.35f, 1.0f},
         [](CRenderState& s) {
             s.overrideAmbient = s.overrideEmission = s.overrideDiffuse = true;
             s.ambientColor.Set(0.9f, 0.1f, 0.4f, 1.0f);
             s.emissionColor.Set(0.05f, 0.3f, 0.15f, 1.0f);
             s.diffuseColor.Set(0.2f, 0.2f, 0.2f, 0.45f);
         }},
    };
    for (const auto& c : cases) {
        // A fresh state keeps one case's scales and overrides out of the next. Begin changes only
        // its view matrix, so the adjustments hold for both drawings.
        state = CRenderState{};
        c.adjust(state);
        Begin(c.modelAmbient);
        for (auto& q : quads) q->DrawQuad(state);
        End();
        const readback::Image oneByOne = readback::Screen(0, 0, 800, 600);

        Begin(c.modelAmbient);
        CBlendedBatch batch;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            batch.Add(*quads[i], state, c.modelAmbient);
            // Draws after quads 2, 5, 8, 11 and 13, where a run ends. The size test comes first so
            // that quads[i + 1] is not read past the end.
            if (i + 1 == quads.size() || quads[i + 1]->additive != quads[i]->additive)
                batch.Draw(quads[i]->additive);
        }
        EXPECT_TRUE(batch.Empty());
        // Checked before End, which turns lighting off itself and would hide a batch that left it
        // off.
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
        EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY), GL_FALSE);
        End();
        const readback::Image atOnce = readback::Screen(0, 0, 800, 600);

        int differing = 0, drawn = 0;
        for (std::size_t i = 0; i < oneByOne.bytes.size(); i += 4) {
            differing += oneByOne.At(static_cast<int>(i / 4 % 800), static_cast<int>(i / 4 / 800)) !=
                                 atOnce.At(static_cast<int>(i / 4 % 800), static_cast<int>(i / 4 / 800))
                             ? 1
                             : 0;
            drawn += oneByOne.bytes[i] + oneByOne.bytes[i + 1] + oneByOne.bytes[i + 2] != 0 ? 1 : 0;
        }
        // Two black screens would match as well, so enough of the 480000 pixels must show
        // something.
        EXPECT_GT(drawn, 20000) << c.what;
        EXPECT_EQ(differing, 0) << c.what;
    }
}
