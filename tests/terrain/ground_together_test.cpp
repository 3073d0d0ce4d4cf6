// The ground lit by the ambient term and the lights in one draw per stencil
// class (the scene's LightsTogether) against the same frame drawn pass by
// pass: shining ground, two boxes casting shadows from a point light and a
// spot light confined to a window rectangle, so that the ground has pixels
// in neither shadow, in each one alone and in both; and a third light. Then
// the scene's warm-up of the states its rows of lights draw with.
#include "tests/terrain/paint_fixture.h"

#include "scene/scene_renderer.h"
#include "shell/gl_extensions.h"
#include "tests/scene/scene_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

using readback::Image;
using scenefx::MeshRenderable;

class GroundTogetherTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        LoadGLExtensions();
        CLandType* grass = AddLandType(ColorRGBA(0.5f, 0.7f, 0.3f), 0.6f);
        CLandType* sand = AddLandType(ColorRGBA(0.8f, 0.7f, 0.5f));
        CTerrain& t = MakeTerrain(24, 24, 1.0f, 0.0f, grass);
        for (int row = 0; row < 24; ++row)
            for (int col = 12; col < 24; ++col)
                CTerrainTestAccess::SetLandType(t, col, row, static_cast<std::uint16_t>(sand->index));
        t.RegenerateSplats();
        t.SetPaintTiles(255, 255, 256);
        renderer.AddRenderable(&t.GroundRenderable());
        renderer.lightManager.SetAmbient({0.25f, 0.2f, 0.3f}, 0.0f);
        renderer.outlinesEnabled = false;
        AddBox({9, 11, 1.5f}, 1.5f);
        AddBox({14, 9, 1.0f}, 1.0f);
        CLight& point = AddLight({4, 14, 9});
        point.diffuse = ColorRGBA(0.7f, 0.6f, 0.5f);
        CLight& spot = AddLight({15, 15, 10});
        spot.diffuse = ColorRGBA(0.5f, 0.6f, 0.9f);
        spot.isSpot = true;
        spot.direction = {0, -0.4f, -1};
        spot.spotCutoff = 40;
        spot.range = 18;
    }
    void TearDown() override {
        CTerrain::AllowLightsTogether(true);
        CTerrain::AllowPackedHighlights(true);
        SceneRenderer::AllowLitDepthPass(true);
        ResetGLExtensions();
        renderer.RemoveRenderable(&terrain->GroundRenderable());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        PaintTest::TearDown();
    }

    // One frame, with the lights laid on together or pass by pass; the
    // stencil as the frame left it in `stencil`.
    Image Frame(bool together, std::vector<std::uint8_t>* stencil = nullptr) {
        CTerrain::AllowLightsTogether(together);
        scenefx::ResetGameState();
        terrain->MarkVisibleChunks(PlaneSet{});
        scenefx::ApplyCamera(renderer, {12, -6, 16}, {12, 11, 0});
        renderer.Draw();
        if (stencil) {
            stencil->assign(800 * 600, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 800, 600, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil->data());
        }
        return readback::Screen(0, 0, 800, 600);
    }

public: // the cases reach these
    void AddBox(Vec3 at, float half) {
        m_boxes.push_back(std::make_unique<MeshRenderable>(
            scenefx::BoxMesh({-half, -half, -half}, {half, half, half}), at, ColorRGBA(0.9f, 0.9f, 0.9f)));
        renderer.AddRenderable(m_boxes.back().get());
    }
    CLight& AddLight(Vec3 at) {
        m_lights.push_back(std::make_unique<CLight>());
        m_lights.back()->position = at;
        renderer.lightManager.Add(m_lights.back().get());
        return *m_lights.back();
    }

    std::vector<std::unique_ptr<MeshRenderable>> m_boxes;
    std::vector<std::unique_ptr<CLight>> m_lights;
    SceneRenderer renderer;
};

// The largest difference of a colour channel, and how many channels differ.
struct Difference {
    int worst = 0;
    int channels = 0;
};
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
        if (i % 4 == 3) continue;
        const int off = std::abs(int(a.bytes[i]) - int(b.bytes[i]));
        d.worst = std::max(d.worst, off);
        d.channels += off != 0;
    }
    return d;
}

} // namespace

// Every case draws the same frame both ways within the rounding of the
// passes the one draw replaces (1 or 2 of 255); and the one draw did run:
// rounding once where the passes rounded two or three times moves some
// channels. The ground lit in the depth pass where no shadow falls, after
// the other members, and drawn again after the shadows only in them, makes
// the frame (and the stencil) of its depth laid first and every class drawn
// after the shadows, byte for byte; also in a crowd of boxes over the
// ground whose shadows' rectangles cover the window, which takes the lights
// together too. (Where a member's surface meets the ground, a pixel whose
// depth comes out level with the ground's shows the member's light added to
// the ground, where the ground drawn after the lights covered it.)
TEST_F(GroundTogetherTest, OneDrawPerShadowClassLooksAsThePasses) {
    ASSERT_TRUE(CTerrain::CanDrawLightsTogether());
    struct Case {
        const char* name;
        void (*set)(GroundTogetherTest&);
    } cases[] = {
        {"three shadowed lights",
         [](GroundTogetherTest& t) {
             CLight& third = t.AddLight({18, 4, 7});
             third.diffuse = ColorRGBA(0.4f, 0.3f, 0.3f);
         }},
        {"two shadowed lights, one a confined spot",
         [](GroundTogetherTest& t) { t.renderer.lightManager.Remove(t.m_lights[2].get()); }},
        {"the spot without shadows", [](GroundTogetherTest& t) { t.m_lights[1]->castsShadows = false; }},
        {"the point light alone",
         [](GroundTogetherTest& t) { t.renderer.lightManager.Remove(t.m_lights[1].get()); }},
        {"a crowd",
         [](GroundTogetherTest& t) {
             for (int i = 0; i < 36; ++i)
                 t.AddBox({2.0f + 3.5f * static_cast<float>(i % 6), 2.0f + 3.5f * static_cast<float>(i / 6), 0.8f},
                          0.6f);
         }},
        {"no shadows, no highlights",
         [](GroundTogetherTest& t) {
             t.renderer.shadowsEnabled = false;
             t.renderer.highlightsEnabled = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        const Image passes = Frame(false);
        std::vector<std::uint8_t> firstStencil, litStencil;
        SceneRenderer::AllowLitDepthPass(false);
        const Image depthFirst = Frame(true, &firstStencil);
        SceneRenderer::AllowLitDepthPass(true);
        const Image together = Frame(true, &litStencil);
        const Difference d = Compare(together, passes);
        EXPECT_LE(d.worst, 2);
        EXPECT_GT(d.channels, 0);
        EXPECT_TRUE(together.bytes == depthFirst.bytes) << Compare(together, depthFirst).channels << " channels differ";
        EXPECT_TRUE(litStencil == firstStencil);
    }
}

// With two or three lights the ground reads their highlight maps packed in
// one, a light in each channel: the frame is the one each map read on its
// own makes, byte for byte, also with a light too dark to shine among them
// (an empty channel), with the maps as painted; and with maps that shine
// strongly everywhere it is that frame too, within a step at the odd pixel.
TEST_F(GroundTogetherTest, HighlightMapsPackedInOneLookAsEachOnItsOwn) {
    ASSERT_TRUE(CTerrain::CanDrawLightsTogether());
    struct Case {
        const char* name;
        void (*set)(GroundTogetherTest&);
    } cases[] = {
        {"two shadowed lights, one a confined spot", [](GroundTogetherTest&) {}},
        {"three lights",
         [](GroundTogetherTest& t) {
             CLight& third = t.AddLight({18, 4, 7});
             third.diffuse = ColorRGBA(0.4f, 0.3f, 0.3f);
             third.castsShadows = false;
         }},
        {"the first of three too dark to shine",
         [](GroundTogetherTest& t) { t.m_lights[0]->specular = ColorRGBA(0.0f, 0.0f, 0.0f); }},
    };
    // After a frame pass by pass, so that the last frame's shadows do not
    // send this one pass by pass.
    const auto together = [this] {
        Frame(false);
        return Frame(true);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        CTerrain::AllowPackedHighlights(false);
        const Image apart = together();
        CTerrain::AllowPackedHighlights(true);
        const Image packed = together();
        const Difference d = Compare(packed, apart);
        EXPECT_EQ(d.channels, 0) << "the worst by " << d.worst;

        // The glints shine little on this ground, so the maps are filled
        // with a pattern of a tone of each light's own, strong everywhere,
        // each map's into its channel of the packed one (the maps are kept
        // while nothing moves): the two ways read the same light at every
        // pixel, and it shows.
        std::vector<CTexture*> maps; // as the frame had them: none for a light too dark
        for (CLight* light : renderer.lightManager)
            maps.push_back(ColourLightness(light->specular) > 0.1f ? renderer.lightManager.SpecularMapOf(light) : nullptr);
        CTexture* one = renderer.lightManager.GetPackedSpecularMaps(maps.data(), static_cast<int>(maps.size()));
        ASSERT_NE(one, nullptr);
        const auto tone = [](std::size_t light, int x, int y) {
            return static_cast<std::uint8_t>((x * 3 + y * 5 + 70 * static_cast<int>(light)) & 255);
        };
        const auto fill = [](const CTexture* t, const std::vector<std::uint8_t>& texels) {
            glBindTexture(GL_TEXTURE_2D, t->glName);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        };
        // What they hold, put back afterwards for the next case.
        std::vector<Image> painted;
        for (CTexture* map : maps) painted.push_back(map ? readback::Texels(map) : Image{});
        const Image packedPainted = readback::Texels(one);
        std::vector<std::uint8_t> packedTexels(static_cast<std::size_t>(one->width * one->height * 4), 255);
        for (std::size_t i = 0; i < maps.size(); ++i) {
            if (!maps[i]) continue;
            std::vector<std::uint8_t> own(packedTexels.size(), 255);
            for (int y = 0; y < one->height; ++y)
                for (int x = 0; x < one->width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y * one->width + x) * 4;
                    own[at] = own[at + 1] = own[at + 2] = packedTexels[at + i] = tone(i, x, y);
                }
            fill(maps[i], own);
        }
        for (std::size_t i = maps.size(); i < 3; ++i)
            for (std::size_t at = i; at < packedTexels.size(); at += 4) packedTexels[at] = 0;
        for (std::size_t i = 0; i < maps.size(); ++i)
            if (!maps[i])
                for (std::size_t at = i; at < packedTexels.size(); at += 4) packedTexels[at] = 0;
        fill(one, packedTexels);
        CTerrain::AllowPackedHighlights(false);
        const Image patternApart = together();
        CTerrain::AllowPackedHighlights(true);
        // Byte for byte but at the odd pixel: with three lights a channel
        // of one pixel at the far edge of the ground comes out one step
        // apart, the one program's arithmetic rounding once where the
        // other's did not.
        const Difference p = Compare(together(), patternApart);
        EXPECT_LE(p.worst, 1);
        EXPECT_LE(p.channels, 4);
        EXPECT_GT(Compare(patternApart, apart).worst, 8);
        // And it is the packed map the ground read: black, its shine goes.
        fill(one, std::vector<std::uint8_t>(packedTexels.size(), 0));
        EXPECT_GT(Compare(together(), patternApart).worst, 8);
        for (std::size_t i = 0; i < maps.size(); ++i)
            if (maps[i]) fill(maps[i], painted[i].bytes);
        fill(one, packedPainted.bytes);
    }
}

// The scene covers what it claims: with both lights shadowed the ground has
// pixels of every class, each light's shadow folded into a bit of its own.
// The spot's rim and the shadows show in the frame.
TEST_F(GroundTogetherTest, GroundHasPixelsInEveryShadowClass) {
    std::vector<std::uint8_t> stencil;
    const Image lit = Frame(true, &stencil);
    int classes[4] = {};
    for (std::uint8_t s : stencil) {
        ASSERT_TRUE(s == 0x00 || s == 0x40 || s == 0x80 || s == 0xC0) << int(s);
        ++classes[s >> 6];
    }
    for (int n : classes) EXPECT_GT(n, 100);

    renderer.shadowsEnabled = false;
    EXPECT_GT(Compare(Frame(true), lit).worst, 40);
}

// The warm-up's passes draw past the window's corner: the frame after it,
// and its stencil, are those of a frame without it, byte for byte, whatever
// lights are in view and however the ground takes them.
TEST_F(GroundTogetherTest, WarmUpLeavesTheFrameAsItWas) {
    struct Case {
        const char* name;
        bool together;
        void (*set)(GroundTogetherTest&);
    } cases[] = {
        {"three shadowed lights together", true,
         [](GroundTogetherTest& t) { t.AddLight({18, 4, 7}).diffuse = ColorRGBA(0.4f, 0.3f, 0.3f); }},
        {"three shadowed lights pass by pass", false, [](GroundTogetherTest&) {}},
        {"the spot without shadows", true, [](GroundTogetherTest& t) { t.m_lights[1]->castsShadows = false; }},
        {"the point light alone", true,
         [](GroundTogetherTest& t) {
             t.renderer.lightManager.Remove(t.m_lights[1].get());
             t.renderer.lightManager.Remove(t.m_lights[2].get());
         }},
        {"no light", true, [](GroundTogetherTest& t) { t.renderer.lightManager.Remove(t.m_lights[0].get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        std::vector<std::uint8_t> plainStencil, warmedStencil;
        Frame(c.together); // the last frame's shadows pick the ground's way
        const Image plain = Frame(c.together, &plainStencil);
        renderer.WarmUpAtNextDraw();
        const Image warmed = Frame(c.together, &warmedStencil);
        EXPECT_TRUE(warmed.bytes == plain.bytes) << Compare(warmed, plain).channels << " channels differ";
        EXPECT_TRUE(warmedStencil == plainStencil);
        EXPECT_TRUE(Frame(c.together).bytes == plain.bytes); // and the frame after it
    }
}

// With one light in view, the warm-up still counts a caster's volume in
// the bits a second and a third shadowed light count in, with and without
// caps: the states those frames draw with are met before them.
TEST_F(GroundTogetherTest, WarmUpCountsShadowsAsEveryRowOfLightsWould) {
    struct Logged : MeshRenderable {
        Logged() : MeshRenderable(scenefx::BoxMesh({-1, -1, -1}, {1, 1, 1}), {6, 8, 1}) {}
        void DrawShadowVolume(float lx, float ly, float lz, bool noCaps) override {
            GLint mask = 0;
            glGetIntegerv(GL_STENCIL_WRITEMASK, &mask);
            countMasks.insert(mask & 0xff);
            caps.insert(!noCaps);
            MeshRenderable::DrawShadowVolume(lx, ly, lz, noCaps);
        }
        std::set<GLint> countMasks;
        std::set<bool> caps;
    } box;
    renderer.AddRenderable(&box);
    renderer.lightManager.Remove(m_lights[1].get());
    Frame(true);
    EXPECT_EQ(box.countMasks, (std::set<GLint>{0xff}));

    box.countMasks.clear();
    box.caps.clear();
    renderer.WarmUpAtNextDraw();
    Frame(true);
    EXPECT_EQ(box.countMasks, (std::set<GLint>{0x3f, 0x7f, 0xff}));
    EXPECT_EQ(box.caps, (std::set<bool>{false, true}));

    box.countMasks.clear();
    Frame(true); // once only
    EXPECT_EQ(box.countMasks, (std::set<GLint>{0xff}));
    renderer.RemoveRenderable(&box);
}
