// Lights applied to GL, the choice of the eight GL lights, the ambient term
// and its fades, and the specular highlight map, all read back from GL.
#include "scene/light_manager.h"

#include "render/texture_manager.h"
#include "scene/tex_fx.h"
#include "shell/gl_extensions.h"
#include "tests/scene/gl_readback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace readback;

namespace {

class LightGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetScreen();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity(); // positions read back as given
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    static std::array<float, 4> Get(GLenum light, GLenum pname) {
        std::array<float, 4> v{};
        glGetLightfv(light, pname, v.data());
        return v;
    }
    static std::array<float, 4> Ambient() {
        std::array<float, 4> v{};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v.data());
        return v;
    }
    static void ExpectColour(const ColorRGBA& c, float r, float g, float b, float a) {
        EXPECT_NEAR(c.r, r, 1e-5f);
        EXPECT_NEAR(c.g, g, 1e-5f);
        EXPECT_NEAR(c.b, b, 1e-5f);
        EXPECT_NEAR(c.a, a, 1e-5f);
    }

    // A white point light at (tag, 0, 0) of the given weight at the origin.
    CLight* Weighted(CLightManager& manager, float tag, float weight) {
        auto light = std::make_unique<CLight>();
        light->position = {tag, 0, 0};
        light->constantAttenuation = weight > 0 ? 1.0f / weight : 1.0f;
        if (weight <= 0) light->diffuse.Set(0, 0, 0, 1);
        manager.Add(light.get());
        m_lights.push_back(std::move(light));
        return m_lights.back().get();
    }
    // The tag of the light GL light i holds, or -1 when it is off.
    static float TagOf(int i) {
        if (!glIsEnabled(GL_LIGHT0 + i)) return -1;
        return Get(GL_LIGHT0 + i, GL_POSITION)[0];
    }
    static void EnableAll() {
        for (int i = 0; i < 8; ++i) glEnable(GL_LIGHT0 + i);
    }

    std::vector<std::unique_ptr<CLight>> m_lights;
};

} // namespace

TEST_F(LightGLTest, ApplySetsEveryTermButSpecular) {
    const GLfloat marker[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    glLightfv(GL_LIGHT2, GL_SPECULAR, marker);
    CLight l;
    l.position = {1, 2, 3};
    l.isSpot = true;
    l.direction = {0, 0, -4}; // handed over as stored, not normalised
    l.spotCutoff = 25;
    l.spotExponent = 5;
    l.constantAttenuation = 0.5f;
    l.linearAttenuation = 0.25f;
    l.quadraticAttenuation = 0.125f;
    l.diffuse.Set(0.1f, 0.2f, 0.3f, 0.4f);
    l.ambient.Set(0.5f, 0.6f, 0.7f, 0.8f);
    l.Apply(GL_LIGHT2);

    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(Get(GL_LIGHT2, GL_POSITION), (std::array<float, 4>{1, 2, 3, 1}));
    EXPECT_EQ(Get(GL_LIGHT2, GL_SPOT_DIRECTION)[2], -4.0f);
    EXPECT_EQ(Get(GL_LIGHT2, GL_SPOT_CUTOFF)[0], 25.0f);
    EXPECT_EQ(Get(GL_LIGHT2, GL_SPOT_EXPONENT)[0], 5.0f);
    EXPECT_EQ(Get(GL_LIGHT2, GL_CONSTANT_ATTENUATION)[0], 0.5f);
    EXPECT_EQ(Get(GL_LIGHT2, GL_LINEAR_ATTENUATION)[0], 0.25f);
    EXPECT_EQ(Get(GL_LIGHT2, GL_QUADRATIC_ATTENUATION)[0], 0.125f);
    EXPECT_EQ(Get(GL_LIGHT2, GL_DIFFUSE), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(Get(GL_LIGHT2, GL_AMBIENT), (std::array<float, 4>{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(Get(GL_LIGHT2, GL_SPECULAR)[0], 0.3f);

    // Aimed at a target, the direction is target minus position.
    l.aimAtTarget = true;
    l.direction = {1, 5, 3};
    l.Apply(GL_LIGHT2);
    EXPECT_EQ(Get(GL_LIGHT2, GL_SPOT_DIRECTION), (std::array<float, 4>{0, 3, 0, 0}));
    glDisable(GL_LIGHT2);
}

TEST_F(LightGLTest, CutOffsGLRefusesBecomeAPointLight) {
    const struct {
        bool spot;
        float cutoff, exponent;
        float glCutoff, glExponent;
    } cases[] = {{false, 30, 2, 180, 2}, {true, 0, 2, 0, 2},      {true, 90, 2, 90, 2},
                 {true, 120, 2, 180, 2}, {true, -5, 2, 180, 2},   {true, NAN, 2, 180, 2},
                 {true, 40, -3, 40, 0},  {true, 40, 500, 40, 128}};
    for (const auto& c : cases) {
        CLight before; // a spot applied first must not lend its cut-off
        before.isSpot = true;
        before.spotCutoff = 45;
        before.spotExponent = 9;
        before.Apply(GL_LIGHT0);
        CLight l;
        l.isSpot = c.spot;
        l.spotCutoff = c.cutoff;
        l.spotExponent = c.exponent;
        l.Apply(GL_LIGHT0);
        EXPECT_EQ(Get(GL_LIGHT0, GL_SPOT_CUTOFF)[0], c.glCutoff) << c.cutoff;
        if (c.glCutoff != 180) { EXPECT_EQ(Get(GL_LIGHT0, GL_SPOT_EXPONENT)[0], c.glExponent) << c.exponent; }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.cutoff << " " << c.exponent;
    }
    glDisable(GL_LIGHT0);
}

TEST_F(LightGLTest, SelectLightsTable) {
    const struct {
        const char* what;
        std::vector<float> weights; // light i has tag i + 1
        int maxLights;
        std::vector<float> glTags;  // GL lights 0..7; -1 off
    } cases[] = {
        {"no lights", {}, 8, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"fewer than eight in list order", {0.5f, 3, 0, 1}, 8, {1, 2, 4, -1, -1, -1, -1, -1}},
        {"eight keep list order", {1, 5, 2, 7, 3, 8, 4, 6}, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"ten by weight", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8, {10, 9, 8, 7, 6, 5, 4, 3}},
        {"maxLights 3", {1, 2, 3, 4}, 3, {4, 3, 2, -1, -1, -1, -1, -1}},
        {"maxLights 0", {1, 2, 3}, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"maxLights above GL's eight", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 12, {10, 9, 8, 7, 6, 5, 4, 3}},
    };
    for (const auto& c : cases) {
        CLightManager manager;
        manager.maxLights = c.maxLights;
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            Weighted(manager, static_cast<float>(i + 1), c.weights[i]);
        EnableAll();
        manager.SelectLights({0, 0, 0}, 0);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(TagOf(i), c.glTags[static_cast<std::size_t>(i)]) << c.what << ", GL light " << i;
        m_lights.clear();
    }
}

TEST_F(LightGLTest, SelectSingleLight) {
    CLightManager manager;
    CLight* dark = Weighted(manager, 5, 0);
    CLight* bright = Weighted(manager, 6, 2);
    EnableAll();
    const GLfloat away[4] = {9, 9, 9, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, away);

    EXPECT_FALSE(manager.SelectSingleLight(*dark, {0, 0, 0}, 0));
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
    EXPECT_EQ(TagOf(0), 9);

    EXPECT_TRUE(manager.SelectSingleLight(*bright, {0, 0, 0}, 0));
    EXPECT_EQ(TagOf(0), 6);
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << i;
    glDisable(GL_LIGHT0);
}

TEST_F(LightGLTest, LightsLeaveTheListWhenDestroyedAndTheManagerDetachesTheRest) {
    auto manager = std::make_unique<CLightManager>();
    CLight kept;
    {
        CLight gone;
        manager->Add(&gone);
        manager->Add(&kept);
        EXPECT_EQ(manager->Count(), 2);
    }
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(kept.index, 0);
    manager.reset();
    EXPECT_EQ(kept.owner, nullptr);
    EXPECT_EQ(kept.index, -1);
}

TEST_F(LightGLTest, AmbientSetAtOnceOrFaded) {
    CLightManager m;
    ExpectColour(m.GetAmbient(), 0.2f, 0.2f, 0.2f, 1);
    m.SetAmbient(ColorRGBA(0.4f, 0.6f, 0.8f), 0);
    EXPECT_EQ(Ambient(), (std::array<float, 4>{0.4f, 0.6f, 0.8f, 1}));
    m.SetAmbient(ColorRGBA(0.1f, 0.1f, 0.1f), -1); // at once too
    ExpectColour(m.GetAmbient(), 0.1f, 0.1f, 0.1f, 1);

    // A fade applies nothing until the next update.
    ColorRGBA white(1, 1, 1);
    white.a = 0.5f;
    m.SetAmbient(white, 2);
    EXPECT_NEAR(Ambient()[0], 0.1f, 1e-6f);
    m.Update(1);
    ExpectColour(m.GetAmbient(), 0.55f, 0.55f, 0.55f, 0.75f);
    EXPECT_NEAR(Ambient()[0], 0.55f, 1e-6f);
    EXPECT_EQ(Ambient()[3], 1.0f); // GL gets alpha 1

    // Restarted half way: from the colour shown now.
    m.SetAmbient(ColorRGBA(0, 0, 0), 2);
    ExpectColour(m.GetAmbient(), 0.55f, 0.55f, 0.55f, 0.75f);
    m.Update(1);
    ExpectColour(m.GetAmbient(), 0.275f, 0.275f, 0.275f, 0.875f);
    m.Update(1.5f); // past the end: the target, and the fade is over
    ExpectColour(m.GetAmbient(), 0, 0, 0, 1);
    EXPECT_EQ(Ambient()[0], 0.0f);
    m.Update(1);
    ExpectColour(m.GetAmbient(), 0, 0, 0, 1);
}

TEST_F(LightGLTest, AFadeStandsStillWhileTheAmbientTermIsOff) {
    CLightManager m;
    m.SetAmbient(ColorRGBA(0, 0, 0), 0);
    m.SetAmbient(ColorRGBA(1, 1, 1), 4);
    m.Update(1);
    m.SetAmbientOn(false);
    EXPECT_FALSE(m.AmbientOn());
    EXPECT_EQ(Ambient(), (std::array<float, 4>{0, 0, 0, 1}));
    m.Update(2);
    m.Update(2);
    ExpectColour(m.GetAmbient(), 0.25f, 0.25f, 0.25f, 1);

    // Unchanged: nothing applied.
    const GLfloat other[4] = {0.9f, 0.9f, 0.9f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, other);
    m.SetAmbientOn(false);
    EXPECT_EQ(Ambient()[0], 0.9f);

    m.SetAmbientOn(true); // back where the fade stopped
    EXPECT_EQ(Ambient()[0], 0.25f);
    m.Update(1);
    EXPECT_EQ(Ambient()[0], 0.5f);
}

TEST_F(LightGLTest, SetLightingSwitchesLightingAndColourMaterial) {
    CLightManager m;
    m.SetLighting(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    m.SetLighting(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(LightGLTest, SpecularMapOnlyForALightWithSpecularLightness) {
    CLightManager m;
    Matrix4 view;
    view.m[0] = view.m[5] = view.m[10] = view.m[15] = 1;
    EXPECT_EQ(m.GetSpecularMap(nullptr, view, {0, 0, -10}), nullptr);
    CLight l;
    l.position = {5, 0, -5};
    l.specular.Set(0, 0, 0, 1);
    EXPECT_EQ(m.GetSpecularMap(&l, view, {0, 0, -10}), nullptr);
    EXPECT_EQ(m.SpecularMapOf(&l), nullptr);
    l.specular.Set(0.002f, 0.002f, 0.002f, 1);
    CTexture* map = m.GetSpecularMap(&l, view, {0, 0, -10});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, 256);
    l.specular.Set(1, 1, 1, 1);
    EXPECT_EQ(m.GetSpecularMap(&l, view, {0, 0, -10}), map); // one map for the light
    EXPECT_EQ(m.SpecularMapOf(&l), map);
}

// A map is painted again only when what it shows changes: the glint's place
// (the light or the eye moved), its colour, or the texture (a new context
// makes it blank); each light keeps its own. Maps are painted through the
// screen's corner and, where the context has them, through a framebuffer
// object into the manager's canvas, copied into the map's texture.
TEST_F(LightGLTest, HighlightMapsFollowWhatTheyShow) {
    struct Reset {
        ~Reset() { ResetGLExtensions(); }
    } reset;
    for (const bool framebuffers : {false, true}) {
        SCOPED_TRACE(framebuffers ? "through a framebuffer object" : "through the screen's corner");
        if (framebuffers) {
            LoadGLExtensions();
            ASSERT_NE(FramebufferObjects().gen, nullptr) << "the test context offers framebuffer objects";
            ASSERT_TRUE(CTexFX::CopiesTextures()) << "the test context copies textures";
        }
        Matrix4 view;
        view.m[0] = view.m[5] = view.m[10] = view.m[15] = 1;
        const Vec3 point{0, 0, -10};
        const float far = 256 * (0.5f + 0.5f / std::sqrt(2.0f));
        struct Glint {
            int x, y;
            RGBA colour;
        };
        const auto brightest = [](const CTexture* map) {
            const Image img = Texels(map);
            Glint g{0, 0, {}};
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    if (img.At(x, y)[0] + img.At(x, y)[1] > g.colour[0] + g.colour[1]) g = {x, y, img.At(x, y)};
            return g;
        };
        const auto blank = [](const CTexture* map) {
            const std::vector<std::uint8_t> zero(static_cast<std::size_t>(map->width * map->height * 4));
            glBindTexture(GL_TEXTURE_2D, map->glName);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, map->width, map->height, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
        };
        CLight l, other;
        CLightManager m;
        m.Add(&l);
        m.Add(&other);
        l.position = {5, 0, -5};
        l.specular.Set(1, 1, 1, 1);
        other.position = {0, 5, -5};
        other.specular.Set(1, 1, 1, 1);

        CTexture* map = m.GetSpecularMap(&l, view, point);
        ASSERT_NE(map, nullptr);
        EXPECT_NEAR(brightest(map).x, far, 2.0f);
        CTexture* otherMap = m.GetSpecularMap(&other, view, point);
        ASSERT_NE(otherMap, map);
        EXPECT_NEAR(brightest(otherMap).y, far, 2.0f);

        // Nothing changed (the eye a hair's breadth away): the map is kept as it is.
        blank(map);
        EXPECT_EQ(m.GetSpecularMap(&l, view, {0.0001f, 0, -10}), map);
        EXPECT_EQ(brightest(map).colour[0], 0);

        // The light moved: the glint follows.
        l.position = {0, -5, -5};
        EXPECT_EQ(m.GetSpecularMap(&l, view, point), map);
        EXPECT_NEAR(brightest(map).x, 128, 2.0f);
        EXPECT_NEAR(brightest(map).y, 256 - far, 2.0f);
        // The eye turned half a turn about its axis instead: the glint turns too.
        Matrix4 turned = view;
        turned.m[0] = turned.m[5] = -1;
        EXPECT_EQ(m.GetSpecularMap(&l, turned, point), map);
        EXPECT_NEAR(brightest(map).y, far, 2.0f);
        // The colour changed.
        l.specular.Set(1, 0.5f, 0.25f, 1);
        const RGBA tinted = brightest(m.GetSpecularMap(&l, turned, point)).colour;
        EXPECT_NEAR(tinted[1], tinted[0] / 2, 2);
        // The other light's map kept its own glint throughout.
        EXPECT_NEAR(brightest(m.GetSpecularMap(&other, view, point)).y, far, 2.0f);
        // The texture made anew, blank, as a new context makes it.
        TheTextureManager().ReloadAll();
        EXPECT_GT(brightest(m.GetSpecularMap(&l, turned, point)).colour[0], 100);
    }
}

// The packed map holds each light's map in a channel of its own, texel for
// texel its red, black for a place without a map, both ways of painting;
// it follows a map painted again and a texture made anew; it refuses a
// coloured glint, whose channels differ, and places it cannot hold.
TEST_F(LightGLTest, PackedMapHoldsEachMapInAChannelOfItsOwn) {
    struct Reset {
        ~Reset() { ResetGLExtensions(); }
    } reset;
    Matrix4 view;
    view.m[0] = view.m[5] = view.m[10] = view.m[15] = 1;
    const Vec3 point{0, 0, -10};
    // Channel i of packed against maps[i]'s red, every texel.
    const auto holds = [](CTexture* packed, const std::vector<CTexture*>& maps) {
        const Image one = Texels(packed);
        for (std::size_t i = 0; i < maps.size(); ++i) {
            const Image own = maps[i] ? Texels(maps[i]) : Image{};
            for (std::size_t t = 0; t < one.bytes.size(); t += 4) {
                const int want = maps[i] ? own.bytes[t] : 0;
                if (one.bytes[t + i] != want) return ::testing::AssertionFailure() << "channel " << i << " texel " << t / 4;
            }
        }
        return ::testing::AssertionSuccess();
    };
    for (const bool framebuffers : {false, true}) {
        SCOPED_TRACE(framebuffers ? "through a framebuffer object" : "through the screen's corner");
        if (framebuffers) LoadGLExtensions();
        CLight a, b, c, dark;
        a.position = {5, 0, -5};
        b.position = {0, 5, -5};
        c.position = {-4, -3, 2};
        c.specular.Set(0.6f, 0.6f, 0.6f, 1);
        dark.specular.Set(0, 0, 0, 1);
        CLightManager m;
        for (CLight* l : {&a, &b, &c, &dark}) m.Add(l);
        const auto mapsOf = [&](std::vector<CLight*> lights) {
            std::vector<CTexture*> maps;
            for (CLight* l : lights) maps.push_back(m.GetSpecularMap(l, view, point));
            return maps;
        };
        const struct {
            const char* name;
            std::vector<CLight*> lights;
        } rows[] = {{"two", {&a, &b}}, {"three", {&a, &b, &c}}, {"a place without a map", {&a, &dark, &c}}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            std::vector<CTexture*> maps = mapsOf(row.lights);
            CTexture* packed = m.GetPackedSpecularMaps(maps.data(), static_cast<int>(maps.size()));
            ASSERT_NE(packed, nullptr);
            EXPECT_TRUE(holds(packed, maps));
        }
        // A light moved: its map is painted again, and the packed map with it.
        std::vector<CTexture*> maps = mapsOf({&a, &b, &c});
        const Image before = Texels(m.GetPackedSpecularMaps(maps.data(), 3));
        b.position = {0, -5, -5};
        maps = mapsOf({&a, &b, &c});
        CTexture* packed = m.GetPackedSpecularMaps(maps.data(), 3);
        EXPECT_FALSE(Texels(packed) == before);
        EXPECT_TRUE(holds(packed, maps));
        // The textures made anew, blank, as a new context makes them.
        TheTextureManager().ReloadAll();
        maps = mapsOf({&a, &b, &c});
        EXPECT_TRUE(holds(m.GetPackedSpecularMaps(maps.data(), 3), maps));

        c.specular.Set(1, 0.5f, 0.25f, 1);
        maps = mapsOf({&a, &b, &c});
        EXPECT_EQ(m.GetPackedSpecularMaps(maps.data(), 3), nullptr) << "a coloured glint";
        maps = mapsOf({&a, &b, &a, &b});
        EXPECT_EQ(m.GetPackedSpecularMaps(maps.data(), 4), nullptr) << "four places";
        EXPECT_EQ(m.GetPackedSpecularMaps(maps.data(), 1), nullptr) << "one place";
        maps = mapsOf({&dark, &dark});
        EXPECT_EQ(m.GetPackedSpecularMaps(maps.data(), 2), nullptr) << "no map";
    }
}

// Through a framebuffer object (into the canvas, then copied) a map gets the
// texels it gets through the screen's corner, whatever the glint, its colour
// and brightness, and the screen and its corner's holder are left alone.
TEST_F(LightGLTest, AMapPaintedStraightIntoItsTextureHasTheCornersTexels) {
    struct Reset {
        ~Reset() { ResetGLExtensions(); }
    } reset;
    Matrix4 view;
    view.m[0] = view.m[5] = view.m[10] = view.m[15] = 1;
    const struct {
        Vec3 light, point;
        ColorRGBA colour;
    } cases[] = {
        {{5, 0, -5}, {0, 0, -10}, ColorRGBA().Set(1, 1, 1, 1)},
        {{0, 5, -5}, {0, 0, -10}, ColorRGBA().Set(1, 0.5f, 0.25f, 1)},
        {{-3, -2, 4}, {1, 2, -6}, ColorRGBA().Set(0.3f, 0.9f, 0.6f, 0.5f)}, // a dim glint near the rim
        {{0, 0, 20}, {0, 0, -10}, ColorRGBA().Set(0.8f, 0.8f, 1, 1)},       // straight back at the eye
    };
    const auto paint = [&](const CLight& light, const Vec3& point) {
        CLightManager m;
        CTexture* map = m.GetSpecularMap(&light, view, point);
        return map ? Texels(map) : Image{};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << c.light.x << ", " << c.light.y << ", " << c.light.z);
        CLight l;
        l.position = c.light;
        l.specular = c.colour;
        ResetGLExtensions();
        ResetScreen();
        Fill(0, 0, 300, 300, {0, 90, 0, 255});
        const Image cornered = paint(l, c.point);
        ASSERT_EQ(cornered.width, 256);
        LoadGLExtensions();
        ASSERT_NE(FramebufferObjects().gen, nullptr) << "the test context offers framebuffer objects";
        ASSERT_TRUE(CTexFX::CopiesTextures()) << "the test context copies textures";
        ResetScreen();
        Fill(0, 0, 300, 300, {90, 0, 0, 255});
        const Image screen = Screen(0, 0, 800, 600);
        const Image holder = Texels(g_TexFX.Holder()); // the corner saved there
        const Image direct = paint(l, c.point);
        EXPECT_TRUE(Texels(g_TexFX.Holder()) == holder); // the corner was not used
        // The window and the texture are different targets to the driver,
        // which rounds a rare texel's blend one step apart between them
        // (one texel of these four maps): within one step, at
        // a few texels at most.
        int differing = 0, most = 0;
        for (std::size_t i = 0; i < direct.bytes.size(); i += 4) {
            int d = 0;
            for (std::size_t k = 0; k < 4; ++k) d = std::max(d, std::abs(direct.bytes[i + k] - cornered.bytes[i + k]));
            differing += d > 0;
            most = std::max(most, d);
        }
        EXPECT_LE(most, 1);
        EXPECT_LE(differing, 8);
        EXPECT_TRUE(Screen(0, 0, 800, 600) == screen);
        int lit = 0;
        for (std::size_t i = 0; i < direct.bytes.size(); i += 4) lit += direct.bytes[i + 1] > 8;
        EXPECT_GT(lit, 100); // a glint to compare
    }
}

TEST_F(LightGLTest, SpecularGlintWhereTheSphereMapPutsIt) {
    // Viewer at the origin looking down -z at (0, 0, -10); with the light
    // along (1, 0, 1) or (0, 1, 1) from there the reflection is (1, 0, 0) or
    // (0, 1, 0), which GL's sphere map puts at 0.5 + 1 / (2 sqrt 2) across
    // or up the map.
    Matrix4 view;
    view.m[0] = view.m[5] = view.m[10] = view.m[15] = 1;
    const Vec3 point{0, 0, -10};
    const float far = 256 * (0.5f + 0.5f / std::sqrt(2.0f));
    const struct {
        Vec3 light;
        float x, y;
    } cases[] = {{{5, 0, -5}, far, 128}, {{0, 5, -5}, 128, far}};
    for (const auto& c : cases) {
        ResetScreen();
        Fill(0, 0, 300, 300, {0, 90, 0, 255});
        const Image screen = Screen(0, 0, 800, 600);
        g_TexFX.SetPreserveScreen(false);
        g_TexFX.SetDrawTargetFirst(false);
        CLightManager m;
        CLight l;
        l.position = c.light;
        l.specular.Set(1, 0.5f, 0.25f, 1);
        CTexture* map = m.GetSpecularMap(&l, view, point);
        ASSERT_NE(map, nullptr);
        // The two options are left set.
        EXPECT_TRUE(g_TexFX.SetPreserveScreen(true));
        EXPECT_TRUE(g_TexFX.SetDrawTargetFirst(true));

        const Image img = Texels(map);
        int bestX = 0, bestY = 0, best = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.At(x, y)[0] > best) {
                    best = img.At(x, y)[0];
                    bestX = x;
                    bestY = y;
                }
        EXPECT_NEAR(bestX, c.x, 2.0f);
        EXPECT_NEAR(bestY, c.y, 2.0f);
        EXPECT_GT(best, 100);
        // In the specular colour's proportions, black away from the glint.
        const RGBA spot = img.At(bestX, bestY);
        EXPECT_NEAR(spot[1], spot[0] / 2, 2);
        EXPECT_NEAR(spot[2], spot[0] / 4, 2);
        const int ox = c.x > 128 ? 10 : 245, oy = c.y > 128 ? 10 : 245;
        EXPECT_EQ(img.At(ox, oy), (RGBA{0, 0, 0, 255}));
        // The screen corner is restored and the state with it.
        EXPECT_EQ(Screen(0, 0, 800, 600), screen);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}
