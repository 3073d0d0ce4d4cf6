// The stroke renderer: its pulse timer, and what it draws around a brush
// cube and a body cube seen from above (the game's own textures, a fixed
// random source): nothing and no state change without a brush, the glow
// around the brush and over the body but never on the brush, the black
// pass, the outlines, the state it leaves and no GL error; the glow's one
// draw looks as its seven layers drawn one by one, and over the white
// sprite as the program for any sprite draws it; what the stencil held
// before changes nothing; the glow never lands on the brush, wherever its
// vertices lie.
#include "effects/stroke_renderer.h"

#include "effects/internal/glow_plainly.h"

#include "platform/gl.h"
#include "platform/random.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/gl_extensions.h"
#include "tests/common/gl_window.h"
#include "tests/scene/mesh_fixtures.h"
#include "tests/common/source_dir.h"

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

TEST(StrokeRendererTimer, RisesTwiceAsFastAsTimeAndWrapsToMinusOne) {
    CStrokeRenderer renderer;
    EXPECT_EQ(renderer.pulseTimer, 0.0f);
    EXPECT_EQ(renderer.strokeColour.a, 0.06f);
    EXPECT_EQ(renderer.brushModel, nullptr);
    for (int i = 0; i < 5; ++i) renderer.Update(0.1f);
    EXPECT_NEAR(renderer.pulseTimer, 1.0f, 1e-5f) << "0.5 s from 0 reaches 1, not above it";
    renderer.Update(0.01f);
    EXPECT_EQ(renderer.pulseTimer, -1.0f);
    renderer.Update(0.25f);
    EXPECT_NEAR(renderer.pulseTimer, -0.5f, 1e-5f);
}

// A cube model attached to an instance.
struct Cube {
    Cube(float h, const Vec3& centre) {
        std::ostringstream out;
        EXPECT_TRUE(WriteDamFile(out, meshfx::ModelOf(meshfx::Cube(h, centre))));
        std::istringstream in(out.str());
        EXPECT_TRUE(desc.Read(in));
        EXPECT_TRUE(desc.Attach(&instance));
    }
    CModelDesc desc;
    CModelInstance instance;
};

class StrokeRendererDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_cwd = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(SourceDir()), 0); // the renderer's textures are Data/ paths
        KestSeedRandom(5);
    }
    void TearDown() override {
        if (m_cwd) {
            EXPECT_EQ(chdir(m_cwd), 0);
            free(m_cwd);
        }
    }
    // The scene's camera looking down at the origin, the state the scene
    // draw leaves its overlays, the frame cleared to grey.
    static void Scene() {
        testgl::ResetForPixels();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 800.0 / 600.0, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 20, 0, 0, 0, 0, 1, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static Pixel At(double x, double y, double z = 0.0) {
        const auto w = testgl::ToWindow(x, y, z);
        return testgl::ReadPixel(static_cast<int>(w[0]), static_cast<int>(w[1]));
    }
    static int Brightness(const Pixel& p) { return p[0] + p[1] + p[2]; }
    // The renderer drawn over the scene seen from the eye (by default a
    // little from the side), over a stencil cleared to `stencil`; the whole
    // frame read back as RGBA.
    static std::vector<unsigned char> DrawSeenFromTheSide(CStrokeRenderer& renderer, const Vec3& eye = {4, -6, 18},
                                                          const Vec3& target = {1.5f, 0, 0}, int stencil = 0) {
        Scene();
        glStencilMask(~0u);
        glClearStencil(stencil);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0);
        renderer.Draw();
        std::vector<unsigned char> px(800 * 600 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    const Vec3 brushAt{3.0f, 0.0f, 0.0f};
    const Vec3 bodyAt{0.5f, 0.0f, 0.0f};

private:
    char* m_cwd = nullptr;
};

TEST_F(StrokeRendererDraw, WithoutABrushNothingIsDrawnAndNoStateChanges) {
    Cube body(1.0f, bodyAt);
    CStrokeRenderer renderer;
    renderer.character = &body.instance;
    Scene();
    glStencilMask(0x0F);
    renderer.Draw();
    EXPECT_EQ(At(bodyAt.x, bodyAt.y), (Pixel{128, 128, 128, 255}));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint mask = 0, src = 0, dst = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &mask);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(mask, 0x0F);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, GlowsAroundTheBrushAndOverTheBodyButNeverOnTheBrush) {
    Cube body(1.0f, bodyAt);
    Cube brush(0.5f, brushAt);
    body.instance.outlineWeight = 0.0f;
    brush.instance.outlineWeight = 0.0f;
    CStrokeRenderer renderer;
    renderer.character = &body.instance;
    renderer.brushModel = &brush.instance;
    renderer.strokeColour.Set(1.0f, 1.0f, 0.75f, 0.5f); // bright enough to measure
    renderer.pulseTimer = 1.0f;

    // The brush alone in the stencil: with the black pass turned off by an
    // empty body and brush colour, the glow's reach is what changes.
    Scene();
    renderer.Draw();
    const Pixel beside = At(brushAt.x, brushAt.y + 1.2f);
    const Pixel onBody = At(bodyAt.x - 0.5f, bodyAt.y);
    const Pixel onBrush = At(brushAt.x, brushAt.y);
    const Pixel far = At(-6.0f, 5.0f);
    EXPECT_GT(Brightness(beside), 3 * 128 + 30) << "the glow brightens beside the brush";
    EXPECT_GT(Brightness(onBody), 3 * 128) << "the glow covers the body";
    // The brush shows only its tint pass: the same as with no glow at all.
    renderer.strokeColour.a = 0.0f;
    KestSeedRandom(5);
    Scene();
    renderer.Draw();
    EXPECT_EQ(onBrush, At(brushAt.x, brushAt.y)) << "no glow on the brush";
    EXPECT_NE(onBrush, (Pixel{128, 128, 128, 255})) << "the tint pass covers the brush";
    EXPECT_LT(Brightness(At(bodyAt.x - 0.5f, bodyAt.y)), Brightness(onBody)) << "the glow brightened the body";
    EXPECT_EQ(far, (Pixel{128, 128, 128, 255})) << "nothing far from the brush";

    // The state left for what follows.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint stencilMask = -1, src = 0, dst = 0;
    GLboolean colourMask[4] = {};
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(stencilMask, 0);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3]);
    EXPECT_TRUE(depthMask);
    // Every covered brush pixel holds the stencil reference.
    GLubyte stencil = 0;
    const auto w = testgl::ToWindow(brushAt.x, brushAt.y, 0.0);
    glReadPixels(static_cast<int>(w[0]), 599 - static_cast<int>(w[1]), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE,
                 &stencil);
    EXPECT_EQ(stencil, 100);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, TheGlowPulsesWithTheTimer) {
    Cube brush(0.5f, brushAt);
    brush.instance.outlineWeight = 0.0f;
    CStrokeRenderer renderer;
    renderer.brushModel = &brush.instance;
    renderer.strokeColour.Set(1.0f, 1.0f, 1.0f, 0.3f);
    int brightness[2] = {};
    for (int i = 0; i < 2; ++i) {
        renderer.pulseTimer = i == 0 ? 0.0f : -1.0f;
        KestSeedRandom(5);
        Scene();
        renderer.Draw();
        brightness[i] = Brightness(At(brushAt.x, brushAt.y + 1.2f));
    }
    EXPECT_GT(brightness[1], brightness[0] + 10) << "full glow at -1, half at 0";
    EXPECT_GT(brightness[0], 3 * 128);
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, OutlinesDrawWithTheirStrokes) {
    // Counts of the body's dark strokes and the brush's pale gold ones,
    // seen a little from the side, with and without outlines.
    auto count = [&](float weight) {
        Cube body(1.0f, bodyAt);
        Cube brush(0.5f, brushAt);
        body.instance.outlineWeight = weight;
        brush.instance.outlineWeight = weight;
        CStrokeRenderer renderer;
        renderer.character = &body.instance;
        renderer.brushModel = &brush.instance;
        renderer.strokeColour.Set(1.0f, 1.0f, 1.0f, 0.0f); // no glow
        const std::vector<unsigned char> px = DrawSeenFromTheSide(renderer);
        std::array<int, 2> counts{};
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const int r = px[i], g = px[i + 1], b = px[i + 2];
            if (r + g + b < 150) ++counts[0];
            if (r > 200 && g > 170 && b < 170) ++counts[1];
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return counts;
    };
    const std::array<int, 2> with = count(1.0f);
    const std::array<int, 2> without = count(0.0f);
    EXPECT_EQ(without, (std::array<int, 2>{0, 0}));
    EXPECT_GT(with[0], 300) << "the body's dark outline";
    EXPECT_GT(with[1], 150) << "the brush's pale outline";
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, TheGlowInOneDrawLooksAsItsLayers) {
    // A bright glow, so that its additions saturate near the middle, seen
    // a little from the side, whole frames compared.
    auto frame = [&](float pulse) {
        Cube brush(0.5f, brushAt);
        brush.instance.outlineWeight = 0.0f;
        CStrokeRenderer renderer;
        renderer.brushModel = &brush.instance;
        renderer.strokeColour.Set(1.0f, 0.9f, 0.6f, 0.45f);
        renderer.pulseTimer = pulse;
        KestSeedRandom(11);
        const std::vector<unsigned char> px = DrawSeenFromTheSide(renderer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return std::make_pair(px, renderer.GlowInOneDraw());
    };
    LoadGLExtensions();
    for (float pulse : {-1.0f, 0.3f}) {
        const auto [one, drawnInOne] = frame(pulse);
        ResetGLExtensions(); // no program: the layers one by one
        const auto [layered, drawnLayered] = frame(pulse);
        LoadGLExtensions();
        EXPECT_TRUE(drawnInOne);
        EXPECT_FALSE(drawnLayered);
        // The halo's three roundings of the darkened frame become one: a
        // channel moves by 1, or 2 where they all rounded the same way.
        int worst = 0, glowing = 0;
        for (std::size_t i = 0; i < one.size(); ++i) {
            if (i % 4 == 3) continue;
            worst = std::max(worst, std::abs(int(one[i]) - int(layered[i])));
            if (layered[i] > 128 + 20) ++glowing;
        }
        EXPECT_LE(worst, 2) << "pulse " << pulse;
        EXPECT_GT(glowing, 20000) << "the glow covers a wide disc around the brush";
    }
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, TheGlowShowsAsOverAClearStencilWhateverTheStencilHeld) {
    // The stencil is cleared only around the glow: over a stencil left
    // holding the brush's own mark everywhere, which hides the glow wherever
    // it is not cleared, the frame is that over a clear stencil. With the
    // glow whole in view, cut by the window's left edge, and filling the
    // window; in one draw and layer by layer.
    struct View {
        const char* name;
        Vec3 eye, target;
    };
    const View views[] = {
        {"whole in view", {4, -6, 18}, {1.5f, 0, 0}},
        {"cut by the left edge", {10.5f, -2, 16}, {10.5f, 0, 0}},
        {"filling the window", {3.5f, -1, 4}, {3, 0, 0}},
    };
    auto frame = [&](const View& view, int stencil) {
        Cube body(1.0f, bodyAt);
        Cube brush(0.5f, brushAt);
        CStrokeRenderer renderer;
        renderer.character = &body.instance;
        renderer.brushModel = &brush.instance;
        renderer.strokeColour.Set(1.0f, 0.9f, 0.6f, 0.45f);
        renderer.pulseTimer = -1.0f;
        KestSeedRandom(11);
        return DrawSeenFromTheSide(renderer, view.eye, view.target, stencil);
    };
    for (bool oneDraw : {true, false}) {
        if (oneDraw) LoadGLExtensions();
        else ResetGLExtensions();
        for (const View& view : views) {
            const std::vector<unsigned char> clear = frame(view, 0);
            int glowing = 0;
            for (std::size_t i = 0; i < clear.size(); i += 4) glowing += clear[i] > 128 + 20;
            EXPECT_GT(glowing, 2000) << view.name << ": the glow shows";
            EXPECT_TRUE(frame(view, 100) == clear) << view.name << (oneDraw ? ", one draw" : ", layers");
        }
    }
    LoadGLExtensions();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, TheGlowNeverCoversTheBrushWhereverItsVerticesLie) {
    // The stencil is cleared and tested only around where the brush's
    // vertices project: with a red and a blue glow, the brush's pixels (those
    // its silhouette marks in the stencil) are the same, and the glow shows
    // around them, over a clear stencil and over one holding the brush's
    // mark everywhere alike. The brush as a cube, with a corner pulled far
    // out of its old box, and cut by the window's edge; in one draw and
    // layer by layer.
    struct Case {
        const char* name;
        Vec3 pull; // added to the cube's +x +y +z corner
        Vec3 eye, target;
    };
    const Case cases[] = {
        {"a cube", {0, 0, 0}, {4, -6, 18}, {1.5f, 0, 0}},
        {"a corner pulled out", {1.5f, 2.0f, 0.5f}, {4, -6, 18}, {1.5f, 0, 0}},
        {"cut by the window's edge", {1.5f, 2.0f, 0.5f}, {9.0f, -2, 16}, {9.0f, 0, 0}},
    };
    struct Frame {
        std::vector<unsigned char> colour, stencil;
    };
    auto frame = [&](const Case& c, float red, float blue, int stencil) {
        Cube brush(0.5f, brushAt);
        for (Vec3& v : brush.instance.vertices.positions)
            if (v.x > brushAt.x && v.y > brushAt.y && v.z > brushAt.z) v = v + c.pull;
        brush.instance.MarkGeometryChanged();
        CStrokeRenderer renderer;
        renderer.brushModel = &brush.instance;
        renderer.strokeColour.Set(red, 0.2f, blue, 0.45f);
        renderer.pulseTimer = -1.0f;
        KestSeedRandom(11);
        Frame f;
        f.colour = DrawSeenFromTheSide(renderer, c.eye, c.target, stencil);
        f.stencil.resize(800 * 600);
        glReadPixels(0, 0, 800, 600, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, f.stencil.data());
        return f;
    };
    for (bool oneDraw : {true, false}) {
        if (oneDraw) LoadGLExtensions();
        else ResetGLExtensions();
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (oneDraw ? ", one draw" : ", layers");
            const Frame red = frame(c, 1.0f, 0.2f, 0);
            const Frame blue = frame(c, 0.2f, 1.0f, 0);
            int brushPixels = 0, differing = 0, glowing = 0;
            for (std::size_t i = 0; i < red.stencil.size(); ++i) {
                const bool same = std::equal(&red.colour[4 * i], &red.colour[4 * i + 3], &blue.colour[4 * i]);
                if (red.stencil[i] == 100) {
                    ++brushPixels;
                    differing += !same;
                } else {
                    glowing += !same;
                }
            }
            EXPECT_GT(brushPixels, 300) << name;
            EXPECT_EQ(differing, 0) << name << ": the glow on the brush";
            EXPECT_GT(glowing, 2000) << name << ": the glow shows";
            EXPECT_TRUE(frame(c, 1.0f, 0.2f, 100).colour == red.colour) << name << ": over the brush's mark";
        }
    }
    LoadGLExtensions();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glStencilMask(~0u);
}

TEST_F(StrokeRendererDraw, TheGlowOfAWhiteSpriteLooksAsTheProgramForAnySpriteMakesIt) {
    // Over the game's white dust sprite each layer's colour is rounded once:
    // the frames are those of the program for any sprite, byte for byte,
    // over pulses from full to half glow, the game's faint colour and a
    // bright one, seen from the side, near and through the game's mirrored
    // projection. Over a sprite made yellow the renderer takes the program
    // for any sprite, which shows the yellow.
    struct View {
        const char* name;
        Vec3 eye, target;
        bool mirrored;
    };
    const View views[] = {
        {"from the side", {4, -6, 18}, {1.5f, 0, 0}, false},
        {"near", {3.5f, -1, 6}, {3, 0, 0}, false},
        {"mirrored, from above", {3, -8, 14}, {3, 0, 0}, true},
    };
    struct Colour {
        const char* name;
        float r, g, b, a;
    };
    const Colour colours[] = {{"faint", 1.0f, 1.0f, 0.75f, 0.04f}, {"bright", 1.0f, 0.9f, 0.6f, 0.45f}};
    auto frame = [&](const View& view, const Colour& colour, float pulse, unsigned seed, bool plainly) {
        Cube brush(0.5f, brushAt);
        brush.instance.outlineWeight = 0.0f;
        CStrokeRenderer renderer;
        renderer.brushModel = &brush.instance;
        renderer.strokeColour.Set(colour.r, colour.g, colour.b, colour.a);
        renderer.pulseTimer = pulse;
        KestSeedRandom(seed);
        DrawGlowPlainly(plainly);
        Scene();
        if (view.mirrored) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(45.0, -800.0 / 600.0, 1.0, 100.0);
            glMatrixMode(GL_MODELVIEW);
        }
        glLoadIdentity();
        gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z, 0, 1, 0);
        renderer.Draw();
        DrawGlowPlainly(false);
        EXPECT_TRUE(renderer.GlowInOneDraw());
        std::vector<unsigned char> px(800 * 600 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    // Pixels whose colour differs, and pixels the glow changed.
    auto compare = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        std::array<int, 2> counts{};
        for (std::size_t i = 0; i < a.size(); i += 4) {
            counts[0] += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
            counts[1] += b[i] != 128 || b[i + 2] != 128;
        }
        return counts;
    };
    LoadGLExtensions();
    unsigned seed = 1;
    for (const View& view : views) {
        for (const Colour& colour : colours) {
            for (float pulse : {-1.0f, -0.7f, -0.35f, 0.0f, 0.4f, 0.8f}) {
                const std::string name = std::string(view.name) + ", " + colour.name + ", pulse " + std::to_string(pulse);
                const auto [differing, glowing] = compare(frame(view, colour, pulse, seed, false),
                                                          frame(view, colour, pulse, seed, true));
                EXPECT_EQ(differing, 0) << name;
                EXPECT_GT(glowing, 1000) << name;
                ++seed;
            }
        }
    }

    // The sprite made yellow (its blue taken out), as a texture made anew.
    CTexture* dust = GetTexture(kStrokeGlowTexture);
    ASSERT_NE(dust, nullptr);
    const std::size_t texels = static_cast<std::size_t>(dust->width) * static_cast<std::size_t>(dust->height);
    std::vector<unsigned char> white(4 * texels);
    BindTexture(dust);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    std::vector<unsigned char> yellow = white;
    for (std::size_t i = 0; i < texels; ++i) yellow[4 * i + 2] = 0;
    auto upload = [&](const std::vector<unsigned char>& image) {
        BindTexture(dust);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, dust->width, dust->height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        ++dust->generation;
    };
    const Colour bright = colours[1];
    const std::vector<unsigned char> overWhite = frame(views[0], bright, -1.0f, 7, false);
    upload(yellow);
    const std::vector<unsigned char> overYellow = frame(views[0], bright, -1.0f, 7, false);
    const std::vector<unsigned char> overYellowPlainly = frame(views[0], bright, -1.0f, 7, true);
    upload(white);
    EXPECT_EQ(compare(overYellow, overYellowPlainly)[0], 0) << "the program for any sprite over a yellow one";
    EXPECT_GT(compare(overYellow, overWhite)[0], 1000) << "the yellow shows";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glStencilMask(~0u);
}

} // namespace
