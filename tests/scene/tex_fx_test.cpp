#include "scene/tex_fx.h"

#include "render/texture_manager.h"
#include "shell/gl_extensions.h"
#include "tests/scene/gl_readback.h"

#include <cstdint>
#include <vector>

using namespace readback;

namespace {

class TexFXTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetScreen();
        g_TexFX.Stop(); // fresh, blank holder and copier
        g_TexFX.SetSourceInPixels(true);
        g_TexFX.SetTargetInPixels(true);
        g_TexFX.SetLinearFilter(false);
        g_TexFX.SetPreserveScreen(true);
        g_TexFX.SetDrawTargetFirst(true);
        g_TexFX.SetDirectRender(false);
        g_TexFX.SetOffscreenCorner(false);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (const char* name : m_made) ReleaseTexture(name);
    }

    CTexture* Blank(const char* name, int w, int h) {
        m_made.push_back(name);
        return CreateNamedBlankTexture(name, w, h);
    }

    // Four vertical stripes of 200 pixels, lower and upper half differing.
    static RGBA StripeColour(int stripe, bool upper) {
        return {static_cast<std::uint8_t>(60 * stripe + 20), static_cast<std::uint8_t>(upper ? 200 : 40),
                static_cast<std::uint8_t>(upper ? 90 : 170), 255};
    }
    static void DrawStripes() {
        for (int s = 0; s < 4; ++s) {
            Fill(200 * s, 0, 200 * (s + 1), 300, StripeColour(s, false));
            Fill(200 * s, 300, 200 * (s + 1), 600, StripeColour(s, true));
        }
    }

    static bool AllZero(const CTexture* t) {
        const Image img = Texels(t);
        for (std::uint8_t b : img.bytes)
            if (b != 0) return false;
        return true;
    }

    std::vector<const char*> m_made;
};

} // namespace

TEST_F(TexFXTest, OptionSettersReturnTheValueTheyReplace) {
    bool (CTexFX::*setters[])(bool) = {&CTexFX::SetSourceInPixels, &CTexFX::SetTargetInPixels,
                                       &CTexFX::SetLinearFilter, &CTexFX::SetPreserveScreen,
                                       &CTexFX::SetDrawTargetFirst, &CTexFX::SetDirectRender,
                                       &CTexFX::SetOffscreenCorner};
    const bool initial[] = {true, true, false, true, true, false, false};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ((g_TexFX.*setters[i])(!initial[i]), initial[i]) << i;
        EXPECT_EQ((g_TexFX.*setters[i])(!initial[i]), !initial[i]) << i;
        EXPECT_EQ((g_TexFX.*setters[i])(initial[i]), !initial[i]) << i;
    }
}

TEST_F(TexFXTest, StopBeforeUseAndEndWithoutRenderDoNothing) {
    EXPECT_FALSE(g_TexFX.Started());
    g_TexFX.Stop();
    g_TexFX.EndRender();
    EXPECT_FALSE(g_TexFX.Started());
    EXPECT_EQ(TheTextureManager().Find("CTexFXHolder"), nullptr);
}

TEST_F(TexFXTest, EqualSizeCopyIsOneDirectCopy) {
    DrawStripes();
    Fill(150, 250, 250, 350, {255, 255, 0, 255});
    CTexture* target = Blank("tex fx equal", 128, 128);
    const Image screen = Screen(130, 240, 100, 100);

    g_TexFX.CopyRegion(130.7, 240.2, 230.9, 340.5, target, 10.5, 20.0, 110.9, 120.0);
    ASSERT_TRUE(g_TexFX.Started());
    const Image texels = Texels(target);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(texels.At(10 + x, 20 + y), screen.At(x, y)) << x << "," << y;
    EXPECT_EQ(texels.At(9, 20), (RGBA{0, 0, 0, 0})); // outside the target rectangle
    // Neither the holder nor the copier was touched.
    EXPECT_TRUE(AllZero(g_TexFX.Holder()));
    EXPECT_TRUE(AllZero(g_TexFX.Copier()));
}

TEST_F(TexFXTest, FractionsOfTheWindowAndOfTheTarget) {
    DrawStripes();
    CTexture* target = Blank("tex fx fractions", 200, 150);
    g_TexFX.SetSourceInPixels(false);
    g_TexFX.SetTargetInPixels(false);
    // 0.25 of 800 x 600 is 200 x 150: the same size as the whole target.
    g_TexFX.CopyRegion(0.25, 0.5, 0.5, 0.75, target, 0, 0, 1, 1);
    const Image texels = Texels(target);
    EXPECT_EQ(texels, Screen(200, 300, 200, 150));
}

TEST_F(TexFXTest, ScaledCopyInTilesKeepsTheScreenCorner) {
    DrawStripes();
    const Image fullBefore = Screen(0, 0, 800, 600);
    CTexture* target = Blank("tex fx scaled", 256, 256);

    g_TexFX.CopyRegion(0, 0, 800, 600, target, 0, 0, 256, 256);

    const Image texels = Texels(target);
    for (int s = 0; s < 4; ++s)
        for (bool upper : {false, true}) {
            const int x = 64 * s + 32, y = upper ? 192 : 64; // stripe and band centres
            EXPECT_EQ(texels.At(x, y), StripeColour(s, upper)) << s << upper;
        }
    // The whole screen is as it was, the scratch corner included.
    EXPECT_EQ(Screen(0, 0, 800, 600), fullBefore);
}

TEST_F(TexFXTest, ScaledCopyWithoutPreservingLeavesTheScratch) {
    DrawStripes();
    CTexture* target = Blank("tex fx scratch", 256, 256);
    g_TexFX.SetPreserveScreen(false);
    g_TexFX.CopyRegion(0, 0, 800, 600, target, 0, 0, 256, 256);
    // The lower-left 256 x 256 now shows the reduced picture.
    EXPECT_EQ(Screen(0, 0, 256, 256), Texels(target));
    EXPECT_TRUE(AllZero(g_TexFX.Holder()));
}

TEST_F(TexFXTest, CopyRestoresTheGLState) {
    glViewport(10, 20, 300, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -5, 5);
    glMatrixMode(GL_TEXTURE);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    CTexture* target = Blank("tex fx state", 64, 64);

    g_TexFX.CopyRegion(0, 0, 128, 128, target, 0, 0, 64, 64);

    GLint viewport[4], mode, src, dst;
    GLfloat after[16], colour[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[3], 200);
    EXPECT_EQ(mode, GL_TEXTURE);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], projection[i]);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
}

TEST_F(TexFXTest, RenderWithoutTargetFirstCopiesTheScreenCorner) {
    DrawStripes();
    Fill(0, 0, 10, 10, {255, 0, 255, 255});
    CTexture* target = Blank("tex fx corner", 256, 128);
    g_TexFX.SetDrawTargetFirst(false);
    const Image corner = Screen(0, 0, 256, 128);
    g_TexFX.BeginRender(target);
    EXPECT_EQ(g_TexFX.Target(), target);
    g_TexFX.EndRender();
    EXPECT_EQ(g_TexFX.Target(), nullptr);
    EXPECT_EQ(Texels(target), corner);
    EXPECT_EQ(Screen(0, 0, 256, 128), corner);
}

TEST_F(TexFXTest, RenderOverTheTargetsImageRestoresTheScreen) {
    CTexture* target = Blank("tex fx paint", 128, 128);
    // First give the target an image: the stripes' lower-left corner.
    DrawStripes();
    Fill(0, 0, 128, 64, {10, 20, 30, 255});
    g_TexFX.CopyRegion(0, 0, 128, 128, target, 0, 0, 128, 128);
    const Image image = Texels(target);
    ResetScreen();
    DrawStripes();
    const Image screen = Screen(0, 0, 800, 600);

    glEnable(GL_BLEND); // the draw over the target must not blend it away
    g_TexFX.BeginRender(target);
    // Pixel space of the target, y down: the top-left 16 x 16 texels.
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glRecti(0, 0, 16, 16);
    g_TexFX.EndRender();

    const Image after = Texels(target);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool painted = x < 16 && y >= 112; // first row at the bottom
            ASSERT_EQ(after.At(x, y), painted ? (RGBA{255, 255, 255, 255}) : image.At(x, y))
                << x << "," << y;
        }
    EXPECT_EQ(Screen(0, 0, 800, 600), screen);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    glDisable(GL_BLEND);
}

// Asked to go direct, a render draws into the target through a
// framebuffer object: the target's texels are those of a render through the
// corner over its own image, and the screen, the holder and the viewport
// after it are as they were. Without the extension it takes the corner.
TEST_F(TexFXTest, ADirectRenderDrawsIntoTheTargetAlone) {
    struct Reset {
        ~Reset() {
            g_TexFX.SetDirectRender(false);
            ResetGLExtensions();
        }
    } reset;
    const auto render = [this](const char* name) {
        CTexture* target = Blank(name, 128, 64);
        Fill(0, 0, 128, 64, {10, 20, 30, 40});
        g_TexFX.CopyRegion(0, 0, 128, 64, target, 0, 0, 128, 64);
        ResetScreen();
        DrawStripes();
        g_TexFX.BeginRender(target);
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.25f, 0.5f, 1.0f, 0.75f);
        glRecti(3, 5, 70, 33);
        g_TexFX.EndRender();
        return Texels(target);
    };
    const Image cornered = render("tex fx cornered");
    const Image holder = Texels(g_TexFX.Holder());
    LoadGLExtensions();
    ASSERT_NE(FramebufferObjects().gen, nullptr) << "the test context offers framebuffer objects";
    EXPECT_FALSE(g_TexFX.SetDirectRender(true));
    ResetScreen();
    DrawStripes();
    const Image screen = Screen(0, 0, 800, 600);
    EXPECT_EQ(render("tex fx direct"), cornered);
    EXPECT_EQ(Screen(0, 0, 800, 600), screen);
    EXPECT_EQ(Texels(g_TexFX.Holder()), holder);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);

    ResetGLExtensions();
    EXPECT_EQ(render("tex fx no extension"), cornered);
}

// A texture's image copied into another of its size on the driver's side,
// texel for texel and the right way up, the source left as it was; a
// texture of another size, or a context without the extension, gets
// nothing. The copy of a texture drawn into through a framebuffer object
// holds what was drawn.
TEST_F(TexFXTest, CopyTextureCopiesEveryTexelOfAnEqualTexture) {
    struct Reset {
        ~Reset() {
            g_TexFX.SetDirectRender(false);
            ResetGLExtensions();
        }
    } reset;
    DrawStripes();
    Fill(150, 260, 170, 275, {255, 255, 0, 255}); // a mark off both axes
    CTexture* from = Blank("tex fx copy from", 128, 64);
    g_TexFX.CopyRegion(120, 270, 248, 334, from, 0, 0, 128, 64); // across a stripe and the halves
    const Image source = Texels(from);
    CTexture* to = Blank("tex fx copy to", 128, 64);
    CTexture* other = Blank("tex fx copy other", 64, 128);

    EXPECT_FALSE(g_TexFX.CopyTexture(from, to)); // no extension loaded
    EXPECT_TRUE(AllZero(to));
    LoadGLExtensions();
    ASSERT_TRUE(CTexFX::CopiesTextures()) << "the test context copies textures";
    EXPECT_FALSE(g_TexFX.CopyTexture(from, other));
    EXPECT_TRUE(AllZero(other));
    ASSERT_TRUE(g_TexFX.CopyTexture(from, to));
    EXPECT_EQ(Texels(to), source);
    EXPECT_EQ(Texels(from), source);

    g_TexFX.SetDirectRender(true);
    g_TexFX.BeginRender(from);
    ASSERT_TRUE(g_TexFX.RendersDirect());
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.25f, 0.5f, 1.0f, 1.0f);
    glRecti(3, 5, 70, 33);
    g_TexFX.EndRender();
    ASSERT_TRUE(g_TexFX.CopyTexture(from, to));
    EXPECT_EQ(Texels(to), Texels(from));
    EXPECT_NE(Texels(to), source);
}

// Asked to take the off-screen corner, a render draws in a framebuffer laid
// out as the window: textured, blended and depth-tested drawing over the
// target's image gives the texels of the same render in the screen's
// corner, every one, while the screen, the viewport and the window's
// framebuffer binding stay as they were. A new window (F11) gets a
// framebuffer of its own; without the extensions the render takes the
// corner.
TEST_F(TexFXTest, AnOffscreenCornerRenderHoldsTheCornersTexels) {
    struct Reset {
        ~Reset() {
            g_TexFX.SetOffscreenCorner(false);
            ResetGLExtensions();
        }
    } reset;
    const auto render = [this](const char* name) {
        CTexture* target = Blank(name, 128, 64);
        ResetScreen();
        DrawStripes();
        g_TexFX.CopyRegion(0, 0, 128, 64, target, 0, 0, 128, 64);
        // A texture whose texels all differ, so a coordinate a rounding
        // apart shows.
        CTexture* ramp = CreateAnonymousTexture(16, 16);
        std::vector<std::uint8_t> bytes(16 * 16 * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + i / 64);
        BindTexture(ramp);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        ResetScreen();
        DrawStripes();
        const Image screen = Screen(0, 0, 800, 600);
        g_TexFX.BeginRender(target);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        BindTexture(ramp);
        // A far fan hidden in part behind a near one drawn before it.
        for (const float z : {0.5f, -0.5f}) {
            glBegin(GL_TRIANGLE_FAN);
            const float corners[4][4] = {{0, 0, 3.3f, 5.1f}, {1, 0, 101.7f, 9.25f}, {1, 1, 90.2f, 60.6f}, {0, 1, 7.9f, 41.3f}};
            for (const auto& k : corners) {
                glTexCoord2f(k[0] * 0.9f + 0.03f, k[1] * 0.8f + 0.07f);
                glVertex3f(k[2] + (z > 0 ? 0.0f : 23.4f), k[3], z);
            }
            glEnd();
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        g_TexFX.EndRender();
        GLint binding = -1, viewport[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(binding, 0) << name;
        EXPECT_EQ(viewport[3], 600) << name;
        EXPECT_EQ(Screen(0, 0, 800, 600), screen) << name;
        const Image texels = Texels(target);
        ReleaseTexture(ramp->name);
        return texels;
    };
    const Image cornered = render("tex fx cornered");
    EXPECT_FALSE(g_TexFX.SetOffscreenCorner(true));
    LoadGLExtensions();
    ASSERT_NE(FramebufferObjects().parameter, nullptr) << "the test context offers flipped framebuffer objects";
    EXPECT_EQ(render("tex fx offscreen"), cornered);
    ASSERT_TRUE(testgl::RecreateWindow());
    TheTextureManager().ReloadAll(); // as the game's new window does
    LoadGLExtensions();
    EXPECT_EQ(render("tex fx new window"), cornered);
    ResetGLExtensions();
    EXPECT_EQ(render("tex fx no extension"), cornered);
}

// A render of a part in the off-screen corner draws the target's image and
// copies back that part alone: drawn over in full, the target shows the
// drawing there, its first row at the bottom, and its own image elsewhere.
TEST_F(TexFXTest, AnOffscreenRenderOfAPartCopiesThatPartBack) {
    struct Reset {
        ~Reset() {
            g_TexFX.SetOffscreenCorner(false);
            ResetGLExtensions();
        }
    } reset;
    LoadGLExtensions();
    ASSERT_NE(FramebufferObjects().parameter, nullptr) << "the test context offers flipped framebuffer objects";
    CTexture* target = Blank("tex fx part", 64, 32);
    DrawStripes();
    Fill(0, 0, 64, 32, {10, 20, 30, 40});
    Fill(0, 0, 8, 8, {200, 20, 30, 40});
    g_TexFX.CopyRegion(0, 0, 64, 32, target, 0, 0, 64, 32);
    const Image image = Texels(target);
    g_TexFX.SetOffscreenCorner(true);
    g_TexFX.BeginRenderPart(target, 5, 3, 40, 20);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.5f, 0.0f, 0.0f);
    glRecti(0, 0, 64, 32);
    glDisable(GL_BLEND);
    g_TexFX.EndRender();
    const Image after = Texels(target);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            RGBA want = image.At(x, y);
            if (x >= 5 && x < 40 && y >= 32 - 20 && y < 32 - 3) want[1] = static_cast<std::uint8_t>(want[1] + 128);
            ASSERT_EQ(after.At(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(TexFXTest, RendersDoNotNest) {
    CTexture* first = Blank("tex fx first", 64, 64);
    CTexture* second = Blank("tex fx second", 32, 32);
    g_TexFX.SetDrawTargetFirst(false);
    Fill(0, 0, 64, 64, {0, 255, 0, 255});
    g_TexFX.BeginRender(first);
    g_TexFX.BeginRender(second); // ignored
    EXPECT_EQ(g_TexFX.Target(), first);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    g_TexFX.EndRender(); // closes the first
    EXPECT_EQ(g_TexFX.Target(), nullptr);
    g_TexFX.EndRender(); // nothing open
    EXPECT_EQ(Texels(first).At(5, 5), (RGBA{0, 255, 0, 255}));
    EXPECT_TRUE(AllZero(second));
}
