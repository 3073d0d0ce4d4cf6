// The five overlay and colour filters drawn by a manager over a known frame
// and read back: letter-box bars, washes, the boss pic's place and opacity,
// contrast of a uniform frame, difference of two equal frames; for all ten
// filters, nothing at strength 0 and no GL error after any of them.
#include "effects/internal/screen_filter_draw.h"
#include "scene/tex_fx.h"
#include "tests/effects/screen_filter_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

using namespace screenfiltertest;

// Before the extensions are looked up a context counts one texture unit:
// contrast, difference and paint then draw nothing.
TEST(ScreenFilterUnits, ContrastDifferenceAndPaintNeedTwoUnits) {
    ASSERT_TRUE(testgl::EnsureWindow());
    ResetGLExtensions();
    const struct Reload {
        ~Reload() { LoadGLExtensions(); } // the other cases draw with both units
    } reload;
    ASSERT_FALSE(screenfx::TwoTextureUnits());
    ResetScreen();
    CScreenFXManager manager;
    manager.MakeEffect("c", "contrast", "");
    manager.MakeEffect("d", "difference", "");
    manager.MakeEffect("p", "paint", "*blurs = 2; *preblend = 1;");
    manager.SetFade("c", 0.0f, 1.0f);
    manager.SetFade("d", 0.0f, 1.0f);
    manager.SetFade("p", 0.0f, 1.0f);
    DrawPattern();
    const Image before = Screen(0, 0, kW, kH);
    manager.Draw();
    manager.Draw();
    EXPECT_TRUE(Screen(0, 0, kW, kH) == before);
    EXPECT_EQ(manager.FindEffect("c")->WorkTexture(0), nullptr);
    EXPECT_EQ(manager.FindEffect("d")->WorkTexture(0), nullptr);
    EXPECT_EQ(manager.FindEffect("p")->WorkTexture(0), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenFilterTest, NothingAtStrengthZeroOrBelowAndNoGLErrorAtAll) {
    const char* const filters[][2] = {
        {"boss pic", "*tex = \"green.tga\"; *scale = 0.5;"},
        {"wash", "*color = colorRGB(1, 1, 1);"},
        {"letter box", "*size = 0.3;"},
        {"contrast", "*contrast = 2;"},
        {"difference", "*intensity = 1;"},
        {"blur", ""},
        {"break", ""},
        {"heat", ""},
        {"woozy", ""},
        {"paint", "*blurs = 2; *preblend = 0.5; *postblend = 0.5;"},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f[0]);
        for (float s : {0.0f, -0.5f}) {
            CScreenFX* fx = Make(f[0], f[1], s);
            DrawPattern();
            const Image before = Screen(0, 0, kW, kH);
            manager.Draw();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(Screen(0, 0, kW, kH) == before) << "strength " << s;
            EXPECT_EQ(fx->WorkTexture(0), nullptr);
        }
        for (float s : {0.5f, 1.0f}) {
            Make(f[0], f[1], s);
            for (int frame = 0; frame < 2; ++frame) { // the second frame of those that keep images
                DrawPattern();
                manager.Update(0.4f);
                manager.Draw();
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "strength " << s;
            }
            // Normal blending and unit 0 for whatever draws next.
            GLint src = 0, dst = 0, unit = 0;
            glGetIntegerv(GL_BLEND_SRC, &src);
            glGetIntegerv(GL_BLEND_DST, &dst);
            glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
            EXPECT_EQ(src, GL_SRC_ALPHA);
            EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
            EXPECT_EQ(unit, GL_TEXTURE0_ARB);
        }
    }
    EXPECT_EQ(TheTextureManager().Find(dir.Path() + "textures/green.tga"), nullptr); // released with the effect
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(ScreenFilterTest, DrawLeavesTheMatricesAsItFoundThem) {
    Make("letter box", "", 1.0f);
    testgl::ResetForPixels();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    float projection[16], modelview[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    manager.Draw();
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_EQ(std::memcmp(projection, after, sizeof after), 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(modelview, after, sizeof after), 0);
}

TEST_F(ScreenFilterTest, LetterBoxBars) {
    struct Case {
        const char* parameters;
        float s;
        int bar;           // rows covered at the top and at the bottom
        int r, g, b;       // the bars over blue
    };
    const Case cases[] = {
        {"", 1.0f, 60, 0, 0, 0},
        {"*color = colorRGB(1, 0, 0); *size = 0.25;", 1.0f, 150, 255, 0, 0},
        {"*color = colorRGB(1, 0, 0); *size = 0.25;", 0.5f, 150, 128, 0, 127},
        // 0xFF00FF00: green under a top byte, which plays no part.
        {"*color = -16711936; *size = 0.7;", 1.0f, 300, 0, 255, 0},
        {"*size = 0;", 1.0f, 0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        Make("letter box", c.parameters, c.s);
        DrawOver({0, 0, 255, 255});
        for (int x : {0, 400, 799}) {
            if (c.bar > 0) {
                EXPECT_TRUE(Near(At(x, 0), c.r, c.g, c.b));
                EXPECT_TRUE(Near(At(x, c.bar - 1), c.r, c.g, c.b));
                EXPECT_TRUE(Near(At(x, kH - c.bar), c.r, c.g, c.b));
                EXPECT_TRUE(Near(At(x, kH - 1), c.r, c.g, c.b));
            }
            if (c.bar < kH / 2) {
                EXPECT_TRUE(Near(At(x, c.bar), 0, 0, 255));
                EXPECT_TRUE(Near(At(x, kH - c.bar - 1), 0, 0, 255));
            }
        }
    }
}

TEST_F(ScreenFilterTest, WashFlatOrVaried) {
    // Flat: one colour at opacity s over grey.
    Make("wash", "*color = colorRGB(1, 0.5, 0);", 0.5f);
    DrawOver({100, 100, 100, 255});
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {400, 300}, {0, 599}, {799, 599}})
        EXPECT_TRUE(Near(At(x, y), 177, 113, 50)) << x << ", " << y;

    // Varied: lighter at the top left, darker at the bottom right.
    Make("wash", "*color = colorRGB(0.5, 0.5, 0.5); *variance = 0.2;", 1.0f);
    DrawOver({0, 0, 0, 255});
    EXPECT_TRUE(Near(At(0, 0), 178, 178, 178, 3));
    EXPECT_TRUE(Near(At(799, 599), 76, 76, 76, 3));
    EXPECT_TRUE(Near(At(799, 0), 127, 127, 127, 3));
    EXPECT_TRUE(Near(At(0, 599), 127, 127, 127, 3));
    EXPECT_TRUE(Near(At(400, 300), 127, 127, 127, 3));

    // Additive: added to the frame, and normal blending afterwards.
    Make("wash", "*color = colorRGB(0.5, 0, 0.25); *additive = 1;", 1.0f);
    DrawOver({60, 60, 60, 255});
    EXPECT_TRUE(Near(At(400, 300), 187, 60, 123));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(ScreenFilterTest, BossPicPlaceAndOpacity) {
    struct Case {
        const char* parameters;
        float s;
        int x0, y0;   // the picture's top-left corner
        int side;
        int g;        // green over black
    };
    const Case cases[] = {
        {"*tex = \"green.tga\";", 0.3f, 0, 0, 600, 255},
        {"*tex = \"green.tga\"; *scale = 0.5; *fade = 1;", 0.5f, 0, 0, 300, 128},
        {"*tex = \"green.tga\"; *scale = 0.5; *move = 1;", 0.5f, 250, 301, 300, 255},
        {"*tex = \"green.tga\"; *scale = 0.5; *move = 1;", 0.75f, 650, 301, 300, 255},
        {"*tex = \"green.tga\"; *scale = 0.25; *move = 1;", 0.4f, 325, 451 + 120, 150, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameters) + " at " + std::to_string(c.s));
        Make("boss pic", c.parameters, c.s);
        DrawOver({0, 0, 0, 255});
        const int x1 = std::min(c.x0 + c.side, kW) - 1, y1 = std::min(c.y0 + c.side, kH) - 1;
        for (auto [x, y] : {std::pair{c.x0, c.y0}, {x1, c.y0}, {c.x0, y1}, {x1, y1}})
            EXPECT_TRUE(Near(At(x, y), 0, c.g, 0)) << x << ", " << y;
        if (c.x0 > 0) { EXPECT_TRUE(Near(At(c.x0 - 1, y1), 0, 0, 0)); }
        if (c.y0 > 0) { EXPECT_TRUE(Near(At(c.x0, c.y0 - 1), 0, 0, 0)); }
        if (c.x0 + c.side < kW) { EXPECT_TRUE(Near(At(c.x0 + c.side, y1), 0, 0, 0)); }
    }
    // Lowered by half the window at strength 0.25: below the window.
    Make("boss pic", "*tex = \"green.tga\"; *scale = 0.5; *move = 1;", 0.25f);
    DrawOver({0, 0, 0, 255});
    EXPECT_TRUE(Near(At(400, 599), 0, 0, 0));
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(ScreenFilterTest, BossPicLoadsAtFirstSightRetriesAndIsDroppedByLoad) {
    const std::string path = dir.Path() + "textures/green.tga";
    CScreenFX* fx = Make("boss pic", "*tex = \"green.tga\"; *scale = 0.5;", 0.0f);
    DrawOver({0, 0, 0, 255});
    EXPECT_EQ(TheTextureManager().Find(path), nullptr);
    manager.SetFade("fx", 0.0f, 1.0f);
    DrawOver({0, 0, 0, 255});
    ASSERT_NE(TheTextureManager().Find(path), nullptr);

    std::stringstream record;
    ASSERT_TRUE(fx->Save(record));
    ASSERT_TRUE(fx->Load(record));
    EXPECT_EQ(TheTextureManager().Find(path), nullptr);
    DrawOver({0, 0, 0, 255});
    EXPECT_NE(TheTextureManager().Find(path), nullptr);
    EXPECT_TRUE(Near(At(10, 10), 0, 255, 0));

    // A second picture of the same file survives the first one's release.
    ASSERT_TRUE(manager.MakeEffect("twin", "boss pic", "*tex = \"green.tga\"; *scale = 0.5;"));
    manager.SetFade("twin", 0.0f, 1.0f);
    DrawOver({0, 0, 0, 255});
    manager.KillEffect("fx", 0.0f);
    DrawOver({0, 0, 0, 255});
    EXPECT_TRUE(Near(At(10, 10), 0, 255, 0));

    // A picture that cannot be loaded: an untextured quad, tried again each draw.
    for (const char* tex : {"missing.tga", "../green.tga"}) {
        SCOPED_TRACE(tex);
        ClearMessageBoxJournal();
        Make("boss pic", std::string("*tex = \"") + tex + "\"; *scale = 0.5;", 1.0f);
        DrawOver({0, 0, 0, 255});
        DrawOver({0, 0, 0, 255});
        EXPECT_EQ(MessageBoxJournal().size(), 2u);
        EXPECT_TRUE(Near(At(10, 10), 255, 255, 255));
        EXPECT_TRUE(Near(At(310, 10), 0, 0, 0));
    }
}

TEST_F(ScreenFilterTest, ContrastOfAUniformFrame) {
    ASSERT_TRUE(screenfx::TwoTextureUnits());
    struct Case {
        const char* parameters;
        float s;
        float contrast, bias; // stored after the draw
        int grey;
    };
    // The frame (153, 76, 229): with contrast c and bias b the grey is
    // 4 c/6 × Σ (k1 + (1 - k1) t - 0.5), k1 = b/2 + 1/(2c), held in 0..1.
    // GL holds the environment colour's alpha k1 in 0..1.
    const auto grey = [](float c, float b) {
        const float k1 = std::clamp(0.5f * b + 0.5f / c, 0.0f, 1.0f);
        float sum = 0.0f;
        for (float t : {153.0f / 255, 76.0f / 255, 229.0f / 255}) sum += k1 + (1 - k1) * t - 0.5f;
        return static_cast<int>(std::lround(255 * std::clamp(4 * c / 6 * sum, 0.0f, 1.0f)));
    };
    const Case cases[] = {
        {"", 1.0f, 1.0f, 0.0f, grey(1, 0)},
        {"*contrast = 1.5; *bias = -0.2;", 1.0f, 1.5f, -0.2f, grey(1.5f, -0.2f)},
        {"*contrast = 5; *bias = -2;", 1.0f, 3.0f, -1.0f, grey(3, -1)},
        {"*contrast = 0.5; *bias = 4;", 1.0f, 1.0f, 1.0f, grey(1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        CScreenFX* fx = Make("contrast", c.parameters, c.s);
        DrawOver({153, 76, 229, 255});
        for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {400, 300}, {0, 599}, {799, 599}})
            EXPECT_TRUE(Near(At(x, y), c.grey, c.grey, c.grey, 3)) << x << ", " << y;
        std::ostringstream record;
        ASSERT_TRUE(fx->Save(record));
        float stored[2];
        std::memcpy(stored, record.str().data(), sizeof stored);
        EXPECT_EQ(stored[0], c.contrast);
        EXPECT_EQ(stored[1], c.bias);
    }
    // At half strength: halfway between the frame and the grey.
    Make("contrast", "", 0.5f);
    DrawOver({153, 76, 229, 255});
    const int g = grey(1, 0);
    EXPECT_TRUE(Near(At(400, 300), (153 + g) / 2, (76 + g) / 2, (229 + g) / 2, 3));
}

TEST_F(ScreenFilterTest, DifferenceOfTwoEqualFrames) {
    ASSERT_TRUE(screenfx::TwoTextureUnits());
    struct Case {
        const char* parameters;
        float s;
        int grey; // over the stripes: middle grey, or black for no change
    };
    const Case cases[] = {{"", 1.0f, 128}, {"*intensity = 1;", 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        Make("difference", c.parameters, c.s);
        DrawPattern();
        manager.Draw();
        DrawPattern();
        manager.Draw();
        for (auto [x, y] : {std::pair{50, 50}, {350, 450}, {650, 150}, {790, 590}})
            EXPECT_TRUE(Near(At(x, y), c.grey, c.grey, c.grey, 3)) << x << ", " << y;
    }
    // At half strength the stripes show through, halfway to grey.
    Make("difference", "", 0.5f);
    DrawPattern();
    manager.Draw();
    DrawPattern();
    manager.Draw();
    EXPECT_TRUE(Near(At(250, 450), (80 + 128) / 2, (40 + 128) / 2, (170 + 128) / 2, 3));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenFilterTest, AlphaFillKeepsColoursAndSetsAlpha) {
    CTexture* t = CreateNamedBlankTexture("alpha fill target", 64, 64);
    screenfx::SetCopyOptions(false, true);
    testgl::ResetForPixels();
    Fill(0, 0, kW, kH, {10, 120, 240, 255});
    screenfx::CopyWindow(t, 64, 64);
    // Alpha 0 throughout, colours kept.
    g_TexFX.BeginRender(t);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glColor4f(1, 1, 1, 0);
    screenfx::TextureAreaQuad(t);
    g_TexFX.EndRender();
    ASSERT_EQ(Texels(t).At(5, 5)[3], 0);

    g_TexFX.SetDrawTargetFirst(true);
    g_TexFX.BeginRender(t);
    screenfx::AlphaFill(t);
    g_TexFX.EndRender();
    const Image img = Texels(t);
    EXPECT_TRUE(Near(img.At(5, 5), 10, 120, 240));
    EXPECT_EQ(img.At(5, 5)[3], 255);
    EXPECT_EQ(img.At(63, 63)[3], 255);
    ReleaseTexture("alpha fill target");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
