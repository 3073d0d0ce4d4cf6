// SceneRenderer::Draw through the game's camera: which members each pass
// draws, the pixels of ambient, lit and shadowed surfaces (z-pass and
// z-fail), the spot scissor, blended quads, and the GL state a frame leaves.
#include "scene/scene_renderer.h"

#include "render/frame_clear.h"
#include "render/texture_manager.h"
#include "tests/scene/scene_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using scenefx::MeshRenderable;

namespace {

constexpr int kAmbientFloor = 51; // white floor under the ambient term 0.2

class SceneDrawTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        scenefx::ResetGameState();
        renderer.lightManager.SetAmbient({0.2f, 0.2f, 0.2f}, 0.0f);
        renderer.outlinesEnabled = false;
        renderer.highlightsEnabled = false;
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    MeshRenderable* Add(scenefx::Mesh mesh, Vec3 at, ColorRGBA colour = {1, 1, 1}) {
        m_meshes.push_back(std::make_unique<MeshRenderable>(std::move(mesh), at, colour));
        renderer.AddRenderable(m_meshes.back().get());
        return m_meshes.back().get();
    }
    MeshRenderable* AddFloor() {
        MeshRenderable* floor = Add(scenefx::FloorMesh(12.0f), {});
        floor->castsShadow = false;
        return floor;
    }
    MeshRenderable* AddBox(Vec3 at, float half = 1.0f) {
        return Add(scenefx::BoxMesh({-half, -half, -half}, {half, half, half}), at);
    }
    CLight* AddLight(Vec3 at) {
        m_lights.push_back(std::make_unique<CLight>());
        m_lights.back()->position = at;
        renderer.lightManager.Add(m_lights.back().get());
        return m_lights.back().get();
    }
    CBlendedRenderable* AddQuad(Vec3 at) {
        m_quads.push_back(std::make_unique<CBlendedRenderable>());
        m_quads.back()->position = at;
        renderer.AddBlended(m_quads.back().get());
        return m_quads.back().get();
    }
    // One frame from eye towards target; returns projection times view.
    Matrix4 Frame(Vec3 eye, Vec3 target) {
        scenefx::ResetGameState();
        const Matrix4 c = scenefx::ApplyCamera(renderer, eye, target);
        renderer.Draw();
        return c;
    }
    int Red(const Matrix4& c, Vec3 p) { return scenefx::PixelAt(c, p)[0]; }
    // How many pixels of two window images differ.
    static int Differ(const readback::Image& a, const readback::Image& b) {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += a.At(x, y) != b.At(x, y);
        return n;
    }
    // How many pixels show a white floor in shadow, under the ambient term only.
    static int Shadowed(const readback::Image& image) {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += std::abs(image.At(x, y)[0] - kAmbientFloor) <= 2;
        return n;
    }
    // The window after one frame from eye towards target under a single
    // light at `light`.
    readback::Image Shot(Vec3 light, Vec3 eye, Vec3 target) {
        m_lights.clear();
        AddLight(light);
        Frame(eye, target);
        return readback::Screen(0, 0, 800, 600);
    }
    // That frame with the shadow volumes cut as the renderer cuts them (in
    // `cut`) against the one with nothing cut (`lowest` claiming to reach
    // down without end): how many pixels differ. `lowest` counts the ground
    // queries of the cut frame alone.
    // Ground from -30 to 30 each way rising eastward by 0.2 a unit (from 0
    // to 12), the ground the others stand on, and three boxes over it.
    MeshRenderable* AddSlopeAndBoxes() {
        scenefx::Mesh slope;
        constexpr int kSide = 60; // cells of 1
        for (int j = 0; j <= kSide; ++j)
            for (int i = 0; i <= kSide; ++i)
                slope.v.push_back(
                    {static_cast<float>(i - 30), static_cast<float>(j - 30), 0.2f * static_cast<float>(i)});
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                const int a = j * (kSide + 1) + i, b = a + 1, c = a + kSide + 2, d = a + kSide + 1;
                slope.tris.push_back({a, c, b});
                slope.tris.push_back({a, d, c});
            }
        MeshRenderable* ground = Add(std::move(slope), {});
        ground->castsShadow = false;
        ground->ground = true;
        AddBox({4, 0, 7.3f}, 0.5f);
        AddBox({-6, 2, 5.5f}, 0.7f);
        AddBox({0, -3, 9}, 0.5f);
        return ground;
    }
    int CutAgainstWhole(MeshRenderable* lowest, Vec3 light, Vec3 eye, Vec3 target, readback::Image& cut) {
        lowest->lowestVisible = -std::numeric_limits<float>::infinity();
        const readback::Image whole = Shot(light, eye, target);
        lowest->lowestVisible.reset();
        lowest->groundQueries = 0;
        cut = Shot(light, eye, target);
        return Differ(cut, whole);
    }

    std::vector<std::unique_ptr<MeshRenderable>> m_meshes;
    std::vector<std::unique_ptr<CLight>> m_lights;
    std::vector<std::unique_ptr<CBlendedRenderable>> m_quads;
    SceneRenderer renderer;
};

} // namespace

TEST_F(SceneDrawTest, PassesDrawTheMembersTheirListsHold) {
    const Vec3 eye{0, -20, 10}, target{0, 0, 0};
    struct Counts {
        int opaqueDraws, opaqueVolumes, nonOpaqueDraws, offVolumes, offAloneVolumes;
    };
    struct Case {
        const char* name;
        std::function<void(SceneRenderer&, CLight*)> setUp;
        Counts expected;
    } cases[] = {
        // Ambient pass plus one light pass; off-screen casters cast only for
        // a light outside the view, and only inside its hull with the view.
        {"point light in view", [](SceneRenderer&, CLight*) {}, {2, 1, 1, 0, 0}},
        {"point light behind the eye",
         [](SceneRenderer&, CLight* l) { l->position = {0, -30, 12}; }, {2, 1, 1, 1, 1}},
        {"lights off", [](SceneRenderer& r, CLight*) { r.lightsEnabled = false; }, {1, 0, 1, 0, 0}},
        {"shadows off", [](SceneRenderer& r, CLight*) { r.shadowsEnabled = false; }, {2, 0, 1, 0, 0}},
        {"light without shadows", [](SceneRenderer&, CLight* l) { l->castsShadows = false; }, {2, 0, 1, 0, 0}},
        {"ambient term off",
         [](SceneRenderer& r, CLight*) { r.lightManager.SetAmbientOn(false); }, {2, 1, 0, 0, 0}},
        {"spot light aimed away from the view",
         [](SceneRenderer&, CLight* l) {
             l->isSpot = true;
             l->position = {0, -30, 2};
             l->direction = {0, -1, 0};
             l->range = 5;
         },
         {1, 0, 1, 0, 0}},
        {"spot light on the box",
         [](SceneRenderer&, CLight* l) {
             l->isSpot = true;
             l->direction = {0, 0, -1};
         },
         {2, 1, 1, 0, 0}},
    };
    CreateNamedBlankTexture("Data/textures/stroke_01.tga", 8, 8);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SceneDrawTest::TearDown();
        m_meshes.clear();
        m_lights.clear();
        renderer.lightsEnabled = renderer.shadowsEnabled = true;
        renderer.lightManager.SetAmbientOn(true);
        renderer.outlinesEnabled = true;
        MeshRenderable* box = AddBox({});
        MeshRenderable* glass = AddBox({3, 0, 0});
        glass->opaque = false;
        // Behind the eye, between it and the light placed behind it (inside
        // the light's hull with the view), and far behind both.
        MeshRenderable* behind = AddBox({0, -24.5f, 10.8f});
        MeshRenderable* behindAlone = AddBox({0.5f, -24.5f, 10.8f});
        behindAlone->mutualShadows = false;
        MeshRenderable* farBehind = AddBox({0, -60, 0});
        CLight* light = AddLight({0, 0, 3});
        k.setUp(renderer, light);
        Frame(eye, target);

        EXPECT_EQ(box->draws, k.expected.opaqueDraws);
        EXPECT_EQ(box->volumes, k.expected.opaqueVolumes);
        EXPECT_EQ(glass->draws, k.expected.nonOpaqueDraws);
        EXPECT_EQ(glass->volumes, 0);
        EXPECT_EQ(behind->draws + behindAlone->draws + farBehind->draws, 0);
        EXPECT_EQ(farBehind->volumes, 0);
        EXPECT_EQ(behind->volumes, k.expected.offVolumes);
        EXPECT_EQ(behindAlone->volumes, k.expected.offAloneVolumes);
        // Outlines for every visible member, given the eye in its own frame.
        EXPECT_EQ(box->outlines, 1);
        EXPECT_EQ(glass->outlines, 1);
        EXPECT_EQ(behind->outlines, 0);
        EXPECT_NEAR(glass->lastEye.x, -3.0f, 1e-3f);
        EXPECT_NEAR(glass->lastEye.y, -20.0f, 1e-3f);
        EXPECT_NEAR(glass->lastEye.z, 10.0f, 1e-3f);
    }
    ReleaseTexture("Data/textures/stroke_01.tga");
}

TEST_F(SceneDrawTest, NonOpaqueMembersAreDrawnFarthestFirst) {
    std::vector<const CRenderable*> order;
    struct Logged : MeshRenderable {
        Logged(std::vector<const CRenderable*>& log, Vec3 at)
            : MeshRenderable(scenefx::BoxMesh({-1, -1, -1}, {1, 1, 1}), at), m_log(log) {}
        void Draw(CRenderState* rs) override {
            m_log.push_back(this);
            MeshRenderable::Draw(rs);
        }
        std::vector<const CRenderable*>& m_log;
    };
    Logged nearBox(order, {0, -5, 0}), farBox(order, {0, 5, 0}), middle(order, {2, 0, 0});
    for (Logged* l : {&nearBox, &farBox, &middle}) {
        l->opaque = false;
        renderer.AddRenderable(l);
    }
    Frame({0, -20, 10}, {0, 0, 0});
    EXPECT_EQ(order, (std::vector<const CRenderable*>{&farBox, &middle, &nearBox}));
}

TEST_F(SceneDrawTest, AmbientOnlyWhileLightsAreOff) {
    AddFloor();
    AddLight({0, 0, 4});
    renderer.lightsEnabled = false;
    const Matrix4 c = Frame({0, -14, 12}, {0, 0, 0});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-3, 2, 0}, Vec3{3, -3, 0}}) EXPECT_NEAR(Red(c, p), kAmbientFloor, 1);

    renderer.lightsEnabled = true;
    const Matrix4 lit = Frame({0, -14, 12}, {0, 0, 0});
    EXPECT_GT(Red(lit, {0, 0, 0}), kAmbientFloor + 100);
}

// A box on the floor, a point light up and to its left: the floor right of
// the box lies in its shadow.
TEST_F(SceneDrawTest, BoxShadowsTheFloorFromAPointLight) {
    AddFloor();
    MeshRenderable* box = AddBox({0, 0, 1});
    AddLight({-4, 0, 5});
    const Vec3 eye{0, -14, 12}, shadowed{2.5f, 0, 0}, beside{0, -3, 0};

    const Matrix4 c = Frame(eye, {0, 0, 0});
    EXPECT_TRUE(box->lastNoCaps); // the eye is outside the volume: counted z-pass
    const int inShadow = Red(c, shadowed), lit = Red(c, beside);
    EXPECT_NEAR(inShadow, kAmbientFloor, 2);
    EXPECT_GT(lit, kAmbientFloor + 60);

    renderer.shadowsEnabled = false;
    const Matrix4 open = Frame(eye, {0, 0, 0});
    EXPECT_EQ(Red(open, beside), lit);
    EXPECT_GT(Red(open, shadowed), kAmbientFloor + 40);
}

// The eye sits inside the shadow of a roof above it, which it cannot see:
// only counting where the depth test fails, with caps, finds the shadow.
TEST_F(SceneDrawTest, EyeInsideAShadowVolumeCountsDepthFail) {
    AddFloor();
    MeshRenderable* roof = Add(scenefx::BoxMesh({-2, -2, 14}, {2, 2, 15}), {});
    AddLight({0, 0, 30});
    const Matrix4 c = Frame({0, 0, 10}, {0, 4, 0});
    EXPECT_EQ(roof->draws, 0);   // off screen
    EXPECT_EQ(roof->volumes, 1); // but it casts, the light being outside the view
    EXPECT_FALSE(roof->lastNoCaps);
    EXPECT_NEAR(Red(c, {0, 3, 0}), kAmbientFloor, 2);
    EXPECT_GT(Red(c, {0, 5.5f, 0}), kAmbientFloor + 40);
    EXPECT_NEAR(Red(c, {1, 2.5f, 0}), kAmbientFloor, 2);
}

// Volumes counted depth-pass are cut off half a unit under the lowest
// surface that can show instead of running on to infinity: every pixel comes
// out as with whole volumes, seen from high above, from low over the floor
// and from inside a volume (counted depth-fail, with caps, so not cut), for a
// light close over the boxes (their volumes fan out wide) and one far to the
// side. Members that claim to lie higher than they do are cut into: the
// comparison does see a cut.
TEST_F(SceneDrawTest, ShadowVolumesCutUnderTheLowestSurfaceShadeAsWholeOnes) {
    MeshRenderable* floor = AddFloor();
    MeshRenderable* high = AddBox({0, 0, 4}, 0.5f);
    MeshRenderable* low = AddBox({-3, 2, 2}); // from 1 up
    struct Case {
        Vec3 light, eye, target;
        bool eyeInside;
    } cases[] = {
        {{0.5f, -0.5f, 6}, {2, -14, 16}, {0, 0, 0}, false},
        {{0.5f, -0.5f, 6}, {-10, -11, 2.5f}, {0, 0, 0}, false},
        {{-30, 10, 12}, {3, -12, 10}, {0, 1, 0}, false},
        {{0.5f, -0.5f, 6}, {-0.2f, 0.3f, 2.5f}, {-1.5f, 2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z);
        readback::Image cut;
        EXPECT_EQ(CutAgainstWhole(floor, c.light, c.eye, c.target, cut), 0);
        EXPECT_EQ(high->lastNoCaps, !c.eyeInside);
        EXPECT_GT(Shadowed(cut), 400); // the shadows are there to compare
    }

    // Floor and low box claiming to lie 3 up: cut at 2.5, under the high box.
    const Vec3 light{0.5f, -0.5f, 6}, eye{2, -14, 16}, target{0, 0, 0};
    floor->lowestVisible = -std::numeric_limits<float>::infinity();
    const readback::Image uncut = Shot(light, eye, target);
    floor->lowestVisible = low->lowestVisible = 3.0f;
    EXPECT_GT(Differ(Shot(light, eye, target), uncut), 100);
}

// Depth-pass volumes are cut off just under the ground beneath each of them
// (down to the frame's floor), not under the lowest ground in view: over a
// slope rising eastward by 0.2 a unit, boxes on it and in the air shade
// every pixel as whole volumes do, seen from high above and from low over
// the slope, lit from above, from uphill and from downhill, but for a tie
// on a shadow's edge. A ground that claims to lie a unit higher than it
// does is cut into: the comparison does see the cut.
TEST_F(SceneDrawTest, ShadowVolumesCutUnderTheGroundBeneathEachShadeAsWholeOnes) {
    MeshRenderable* ground = AddSlopeAndBoxes();
    struct Case {
        Vec3 light, eye, target;
    } cases[] = {
        {{0.5f, -0.5f, 14}, {2, -20, 24}, {0, 0, 6}},
        {{-20, 5, 18}, {2, -20, 24}, {0, 0, 6}},
        {{20, -5, 22}, {2, -20, 24}, {0, 0, 6}},
        {{0.5f, -0.5f, 14}, {-14, -10, 8}, {2, 2, 6}},
        {{20, -5, 22}, {-14, -10, 8}, {2, 2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << c.light.x << ", eye " << c.eye.x);
        readback::Image cut;
        // Cut elsewhere, a volume's side is clipped at other corners, which
        // can move a pixel whose centre lies on its edge (one such, here).
        EXPECT_LE(CutAgainstWhole(ground, c.light, c.eye, c.target, cut), 2);
        EXPECT_GT(ground->groundQueries, 2); // the view, the whole ground, then each volume
        EXPECT_GT(Shadowed(cut), 400); // the shadows are there to compare
    }

    const Vec3 light{0.5f, -0.5f, 14}, eye{2, -20, 24}, target{0, 0, 6};
    ground->lowestVisible = -std::numeric_limits<float>::infinity();
    const readback::Image uncut = Shot(light, eye, target);
    ground->lowestVisible.reset();
    ground->groundClaim = 1.0f;
    EXPECT_GT(Differ(Shot(light, eye, target), uncut), 100);
}

// Seen from beside the ground, as the busy scene's camera sees its level
// (10 beyond its south edge, 20 above the ground there, looking at ground 24
// ahead), the volumes are cut under the ground beneath each as well: every
// line of sight comes in over the edge above the ground. The frame shades
// as with whole volumes but for ties on a shadow's edge, and a ground
// claiming to lie 3 higher is cut into. From beside and below the
// edge, where lines of sight come in under the ground, nothing is cut
// under it: the claim changes no pixel.
TEST_F(SceneDrawTest, ShadowVolumesSeenFromBesideTheGroundAreCutUnderItWhereSightComesInAbove) {
    MeshRenderable* ground = AddSlopeAndBoxes();
    const Vec3 light{0.5f, -0.5f, 14};
    struct Case {
        const char* what;
        Vec3 eye, target;
        bool cutUnderGround;
    } cases[] = {
        {"from above beside the south edge", {2, -40, 26.4f}, {2, -16, 6.4f}, true},
        {"from above beside the west edge", {-40, 0, 20}, {-16, 0, 2.8f}, true},
        {"from below the south edge's ground", {20, -40, 4}, {0, 0, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readback::Image cut;
        EXPECT_LE(CutAgainstWhole(ground, light, c.eye, c.target, cut), 2);
        EXPECT_GT(Shadowed(cut), 400); // the shadows are there to compare
        ground->groundClaim = 3.0f;
        const int claimed = Differ(Shot(light, c.eye, c.target), cut);
        ground->groundClaim = 0.0f;
        if (c.cutUnderGround) EXPECT_GT(claimed, 100);
        else EXPECT_EQ(claimed, 0);
    }
}

// The first shadowed light counts in the stencil the frame's clear left
// when the clear's token says it is still clean, and clears it otherwise;
// the second light always clears. Stencil counts left over from before
// (stencil 1 everywhere shadows the whole floor) must not show.
TEST_F(SceneDrawTest, FirstShadowedLightClearsTheStencilUnlessTheFrameClearLeftItClean) {
    AddFloor();
    AddBox({0, 0, 1});
    AddBox({3, 3, 1}, 0.5f);
    AddLight({-4, 0, 5});
    AddLight({5, -4, 6});
    const Vec3 eye{0, -14, 12}, target{0, 0, 0};
    const auto fillStencil = [](int value) {
        glClearStencil(value);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
    };
    const auto frame = [&](const std::function<void()>& beforeScene) {
        scenefx::ResetGameState();
        beforeScene();
        scenefx::ApplyCamera(renderer, eye, target);
        renderer.Draw();
        return readback::Screen(0, 0, 800, 600);
    };
    const readback::Image reference = frame([] {});
    struct Case {
        const char* what;
        std::function<void()> beforeScene;
    } cases[] = {
        {"the frame's clear", [] { ClearFrameBuffers(); }},
        {"the frame's clear under a stencil write mask of 0",
         [&] {
             fillStencil(1);
             glStencilMask(0);
             ClearFrameBuffers();
         }},
        {"stencil written after the frame's clear",
         [&] {
             ClearFrameBuffers();
             fillStencil(1);
             NoteStencilWritten();
         }},
        {"a scissored frame clear",
         [&] {
             fillStencil(1);
             glEnable(GL_SCISSOR_TEST);
             glScissor(0, 0, 10, 10);
             ClearFrameBuffers();
             glDisable(GL_SCISSOR_TEST);
         }},
        {"stencil test left on",
         [&] {
             ClearFrameBuffers();
             glEnable(GL_STENCIL_TEST);
         }},
        {"a stencil the frame's clear did not see", [&] { fillStencil(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Differ(frame(c.beforeScene), reference), 0);
    }
    // The token is taken: with stencil written behind its back, the first
    // light trusts it and the frame shows that.
    EXPECT_GT(Differ(frame([&] {
                  ClearFrameBuffers();
                  fillStencil(1);
              }),
                     reference),
              1000);
}

TEST_F(SceneDrawTest, SpotLightPassesAreScissoredToItsVolume) {
    AddFloor();
    CLight* spot = AddLight({0, 0, 8});
    spot->isSpot = true;
    spot->direction = {0, 0, -1};
    spot->range = 8; // the cone's far face lies on the floor, 4.6 wide
    spot->spotCutoff = 30;
    const Matrix4 c = Frame({0, -20, 15}, {0, 0, 0});

    // The rectangle around the volume's projected corners, in the window.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Vec3& p : spot->volume.corners) {
        const float* m = c.m;
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const float x = std::clamp(((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w + 1) * 400, 0.0f, 800.0f);
        const float y = std::clamp(((m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w + 1) * 300, 0.0f, 600.0f);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_NEAR(box[0], minX, 1);
    EXPECT_NEAR(box[1], minY, 1);
    EXPECT_NEAR(box[0] + box[2], maxX, 2);
    EXPECT_NEAR(box[1] + box[3], maxY, 2);
    EXPECT_LT(maxX - minX, 700); // a real clip, not the whole window
    EXPECT_GT(Red(c, {0, 0, 0}), kAmbientFloor + 60);
    EXPECT_GT(Red(c, {3.5f, 0, 0}), kAmbientFloor + 10); // near the cone's rim, inside
    EXPECT_NEAR(Red(c, {5.5f, 0, 0}), kAmbientFloor, 1);
    EXPECT_NEAR(Red(c, {0, 6, 0}), kAmbientFloor, 1);

    // With the eye inside the cone, corners lie behind it: no scissor, and
    // the floor is lit everywhere the cone reaches on screen.
    const Matrix4 inside = Frame({0, 0, 5}, {0, 3, 0});
    for (Vec3 p : {Vec3{0, 3, 0}, Vec3{-1, 3.2f, 0}, Vec3{0.8f, 2.7f, 0}}) {
        const auto px = scenefx::ToPixel(inside, p);
        ASSERT_TRUE(px[0] >= 0 && px[0] < 800 && px[1] >= 0 && px[1] < 600) << p.x << "," << p.y;
        EXPECT_GT(Red(inside, p), kAmbientFloor + 30) << p.x << "," << p.y;
    }
}

TEST_F(SceneDrawTest, LightWithoutShadowsIsNotDarkenedByAnotherLightsShadow) {
    AddFloor();
    AddBox({0, 0, 1});
    CLight* casting = AddLight({-4, 0, 5});
    CLight* plain = AddLight({5, -4, 6});
    plain->castsShadows = false;
    const Vec3 eye{0, -14, 12}, shadowed{2.5f, 0, 0};
    const Matrix4 c = Frame(eye, {0, 0, 0});
    const int both = Red(c, shadowed);

    renderer.lightManager.Remove(casting);
    const Matrix4 alone = Frame(eye, {0, 0, 0});
    EXPECT_GT(Red(alone, shadowed), kAmbientFloor + 40);
    EXPECT_NEAR(both, Red(alone, shadowed), 1);
}

TEST_F(SceneDrawTest, BlendedQuadsAreDrawnFarthestFirst) {
    renderer.lightManager.SetAmbient({0, 0, 0}, 0.0f);
    CBlendedRenderable* nearQuad = AddQuad({0, -2, 0});
    CBlendedRenderable* farQuad = AddQuad({0, 3, 0});
    nearQuad->emission.Set(1, 0, 0, 1);
    farQuad->emission.Set(0, 1, 0, 1);
    for (CBlendedRenderable* q : {nearQuad, farQuad}) {
        q->diffuse.Set(0, 0, 0, 0.5f);
        q->lit = false;
    }
    const Matrix4 c = Frame({0, -10, 0}, {0, 0, 0});
    const auto px = scenefx::PixelAt(c, {0, 0, 0});
    EXPECT_NEAR(px[0], 128, 2); // red over green over black
    EXPECT_NEAR(px[1], 64, 2);
    EXPECT_GT(nearQuad->eyeDistance, 7.9f);
    EXPECT_LT(nearQuad->eyeDistance, 8.1f);
}

TEST_F(SceneDrawTest, BlendedQuadsLeaveThePixelsOfClearTexelsAndBlendAllOthers) {
    // Bands of alpha 255, 128, 1, 0, 1, 128, 255 across the quad (the same
    // either way round), each band one texel under the nearest filter, over
    // a wall of the ambient's grey.
    constexpr int kBands = 7;
    const std::uint8_t alphas[kBands] = {255, 128, 1, 0, 1, 128, 255};
    CTexture* bands = CreateAnonymousTexture(kBands, 1);
    std::vector<std::uint8_t> texels;
    for (std::uint8_t a : alphas) texels.insert(texels.end(), {255, 255, 255, a});
    BindTexture(bands);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBands, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    AddBox({0, 4, 0}, 3.0f)->castsShadow = false;
    CBlendedRenderable* quad = AddQuad({0, 0, 0});
    quad->texture = bands;
    quad->halfWidth = quad->halfHeight = 0.7f;

    const struct {
        const char* what;
        bool lit;
        bool additive;
        float ambient;   // the wall's grey
        float emission;  // the quad's grey
        int faintStep;   // what the band of alpha 1 does to the wall's red
    } cases[] = {
        {"black over white", false, false, 1.0f, 0.0f, -1},
        {"white added to grey", false, true, 0.5f, 1.0f, +1},
        {"lit, black over white", true, false, 1.0f, 0.0f, -1},
        {"lit, white added to grey", true, true, 0.5f, 1.0f, +1},
    };
    for (const auto& c : cases) {
        renderer.lightManager.SetAmbient({c.ambient, c.ambient, c.ambient}, 0.0f);
        quad->lit = c.lit;
        quad->additive = c.additive;
        quad->emission.Set(c.emission, c.emission, c.emission, 1.0f);
        quad->diffuse.Set(0, 0, 0, 1);
        const Matrix4 view = Frame({0, -10, 0}, {0, 0, 0});
        const int wall = Red(view, {1.0f, 0, 0});
        EXPECT_NEAR(wall, c.ambient * 255.0f, 1.0f) << c.what;
        for (int k = 0; k < kBands; ++k) {
            const float across = (static_cast<float>(k) + 0.5f) / kBands; // the band's middle
            const auto px = scenefx::PixelAt(view, {quad->halfWidth * (1.0f - 2.0f * across), 0, 0});
            if (alphas[k] == 0) {
                EXPECT_EQ(px, scenefx::PixelAt(view, {1.0f, 0, 0})) << c.what << ", band " << k;
            } else if (alphas[k] == 1) {
                EXPECT_EQ(px[0], wall + c.faintStep) << c.what << ", band " << k;
            } else {
                EXPECT_GT(std::abs(px[0] - wall), 60) << c.what << ", band " << k;
            }
        }
    }
    ReleaseTexture(bands->name);
}

TEST_F(SceneDrawTest, LitQuadHiddenFromTheLightGetsNoLightPass) {
    renderer.lightManager.SetAmbient({0, 0, 0}, 0.0f);
    CBlendedRenderable* quad = AddQuad({0, 0, 0});
    quad->diffuse.Set(1, 1, 1, 1);
    quad->bulge = 0.0f; // every normal faces the viewer
    AddLight({0, -6, 6});
    MeshRenderable* blocker = AddBox({0, -3, 3}, 0.5f);
    const Vec3 eye{0, -10, 0};

    const Matrix4 hidden = Frame(eye, {0, 0, 0});
    EXPECT_EQ(blocker->draws, 0); // above the view; it blocks all the same
    EXPECT_LE(scenefx::PixelAt(hidden, {0, 0, 0})[0], 1);

    blocker->castsShadow = false;
    const Matrix4 seen = Frame(eye, {0, 0, 0});
    EXPECT_GT(scenefx::PixelAt(seen, {0, 0, 0})[0], 60);
}

TEST_F(SceneDrawTest, FrameLeavesTheInfiniteProjectionAndTheClosingState) {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(stencilBits, 8); // shadows count overlapping volumes

    CreateNamedBlankTexture("Data/textures/stroke_01.tga", 8, 8);
    renderer.outlinesEnabled = renderer.highlightsEnabled = true;
    AddFloor();
    AddBox({0, 0, 1});
    AddLight({-4, 0, 5});
    CLight* spot = AddLight({2, 0, 6});
    spot->isSpot = true;
    spot->direction = {0, 0, -1};
    spot->range = 10;
    AddQuad({1, -2, 2})->texture = GetTexture("Data/textures/stroke_01.tga");
    AddQuad({-1, -2, 2});
    scenefx::StateOverlay overlay;
    renderer.AddOverlay(&overlay);
    renderer.lightManager.maxLights = 5;
    renderer.lightManager.SetAmbientOn(false);

    scenefx::ResetGameState();
    scenefx::ApplyCamera(renderer, {0, -14, 12}, {0, 0, 0});
    Matrix4 before;
    glGetFloatv(GL_PROJECTION_MATRIX, before.m);
    renderer.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    Matrix4 projection, modelview;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    for (int i = 0; i < 16; ++i) {
        if (i == 10) { EXPECT_EQ(projection.m[i], -0.999998f); }
        else if (i == 14) { EXPECT_EQ(projection.m[i], -1.999998f); }
        else EXPECT_EQ(projection.m[i], before.m[i]) << i;
        EXPECT_NEAR(modelview.m[i], renderer.viewMatrix.m[i], 1e-6f) << i;
    }
    GLint matrixMode = 0, depthFunc = 0, src = 0, dst = 0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    struct Switch {
        GLenum cap;
        GLboolean on;
    } switches[] = {{GL_DEPTH_TEST, GL_FALSE},    {GL_STENCIL_TEST, GL_FALSE},  {GL_SCISSOR_TEST, GL_FALSE},
                    {GL_LIGHTING, GL_FALSE},      {GL_COLOR_MATERIAL, GL_FALSE}, {GL_BLEND, GL_TRUE},
                    {GL_CULL_FACE, GL_TRUE},      {GL_VERTEX_ARRAY, GL_FALSE},  {GL_NORMAL_ARRAY, GL_FALSE},
                    {GL_TEXTURE_COORD_ARRAY, GL_FALSE}, {GL_ALPHA_TEST, GL_FALSE}};
    for (const Switch& s : switches) EXPECT_EQ(glIsEnabled(s.cap), s.on) << std::hex << s.cap;
    EXPECT_EQ(renderer.lightManager.maxLights, 5);
    EXPECT_FALSE(renderer.lightManager.AmbientOn());
    EXPECT_EQ(overlay.draws, 1);
    EXPECT_EQ(overlay.depthTest, GL_FALSE);
    EXPECT_EQ(overlay.blend, GL_TRUE);
    ReleaseTexture("Data/textures/stroke_01.tga");
}
