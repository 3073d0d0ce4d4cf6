// The culling passes send a model only the triangles GL can show: the
// bundled figure, walking, in a crowd on a floor under a shadowing light,
// comes out the same, pixel for pixel, as with every triangle sent, from
// high above, from low beside it, from so close that figures reach past the
// window and behind the eye, from so far that most of its triangles hold
// no pixel's middle, in a viewport off the window's corner, and with
// culling off, under a light low on the crowd's far side, outlines and
// all; from above fewer than two thirds of its triangles go out, and from
// far off fewer than two fifths, and fewer than nine tenths of its
// outline's strokes; the light pass sends fewer than the depth pass, and
// under the low light fewer than half as many.
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/pushable.h"
#include "scene/scene_renderer.h"
#include "tests/common/source_dir.h"
#include "tests/scene/scene_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The figure placed and turned in the world, as a character places its
// model, and outlined as a character's model is.
class PlacedFigure : public CModelInstance, public CPushable {
public:
    PlacedFigure(Vec3 at, float turn) : m_at(at), m_turn(turn) {}
    void Push(float, float, float, float, float, float) override {}
    CModelInstance* GetModelInstance() override { return this; }
    CRenderable* GetRenderable() override { return this; }
    CDamageReceiver* GetDamageReceiver() override { return nullptr; }
    CModelInstance* ShownModel() override { return this; }
    const float* ComputeWorldMatrix(float* m) override {
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m[0] = m[5] = std::cos(m_turn);
        m[1] = std::sin(m_turn);
        m[4] = -m[1];
        m[12] = m_at.x;
        m[13] = m_at.y;
        m[14] = m_at.z;
        return m;
    }

private:
    Vec3 m_at;
    float m_turn;
};

class ShownTrianglesTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_EQ(chdir(SourceDir()), 0); // the figure's textures
        std::ifstream in("Data/models/figure.dam", std::ios::binary);
        desc.name = "figure";
        ASSERT_TRUE(desc.Read(in));
        scenefx::ResetGameState();
        renderer.lightManager.SetAmbient({0.3f, 0.3f, 0.3f}, 0.0f);
        floor = std::make_unique<scenefx::MeshRenderable>(scenefx::FloorMesh(12.0f), Vec3{});
        floor->castsShadow = false;
        renderer.AddRenderable(floor.get());
        for (int i = 0; i < 12; ++i) {
            const Vec3 at{static_cast<float>(i % 4) * 2.0f - 3.0f, static_cast<float>(i / 4) * 2.5f - 2.5f, 0.0f};
            figures.push_back(std::make_unique<PlacedFigure>(at, 0.5f * static_cast<float>(i)));
            CModelInstance& figure = *figures.back();
            ASSERT_TRUE(desc.Attach(&figure));
            figure.SetAnimationByName("walk", 1.0f, 0.0f);
            figure.Update(0.3f);
            renderer.AddRenderable(&figure);
        }
        sun.position = {2.0f, -3.0f, 9.0f};
        renderer.lightManager.Add(&sun);
    }
    void TearDown() override {
        SceneRenderer::AllowShownFaces(true);
        for (auto& figure : figures) desc.Detach(figure.get());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The window after a frame from eye towards target, culling as the
    // game does or not at all.
    readback::Image Frame(Vec3 eye, Vec3 target, bool shownOnly, bool culling = true, bool offCorner = false) {
        SceneRenderer::AllowShownFaces(shownOnly);
        scenefx::ResetGameState();
        if (!culling) glDisable(GL_CULL_FACE);
        if (offCorner) glViewport(137, 61, 501, 399);
        scenefx::ApplyCamera(renderer, eye, target);
        renderer.Draw();
        glViewport(0, 0, 800, 600);
        return readback::Screen(0, 0, 800, 600);
    }
    static int Differ(const readback::Image& a, const readback::Image& b) {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += a.At(x, y) != b.At(x, y);
        return n;
    }

    CModelDesc desc;
    SceneRenderer renderer;
    std::unique_ptr<scenefx::MeshRenderable> floor;
    std::vector<std::unique_ptr<PlacedFigure>> figures;
    CLight sun;
};

} // namespace

TEST_F(ShownTrianglesTest, CullingPassesSendOnlyWhatGLShowsForTheSamePicture) {
    struct Case {
        const char* what;
        Vec3 eye, target;
        bool culling;
        bool offCorner;
        int lit; // at least this many pixels of the figures
        Vec3 sun{2.0f, -3.0f, 9.0f};
    } cases[] = {
        {"from high above", {1, -14, 12}, {0, 0, 0.8f}, true, false, 300},
        {"from low beside the crowd", {-9, -1, 1}, {0, 0, 1}, true, false, 300},
        {"from among the figures", {-2, -3.2f, 1.2f}, {0, 0, 1}, true, false, 300},
        {"from far off", {6, -90, 70}, {0, 0, 0.8f}, true, false, 30},
        {"in a viewport off the window's corner", {3, -40, 30}, {0, 0, 0.8f}, true, true, 60},
        {"with culling off", {1, -14, 12}, {0, 0, 0.8f}, false, false, 300},
        {"under a light low on the far side", {1, -14, 12}, {0, 0, 0.8f}, true, false, 300, {-3, 12, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sun.position = c.sun;
        const readback::Image all = Frame(c.eye, c.target, false, c.culling, c.offCorner);
        const readback::Image shown = Frame(c.eye, c.target, true, c.culling, c.offCorner);
        EXPECT_EQ(Differ(shown, all), 0);
        int lit = 0; // the figures are there to compare
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) lit += shown.At(x, y)[0] > shown.At(x, y)[1] + 40;
        EXPECT_GT(lit, c.lit);
    }

    // From far off many triangles and strokes hold no pixel's middle.
    Frame({6, -90, 70}, {0, 0, 0.8f}, true);
    for (const auto& figure : figures) {
        EXPECT_LT(figure->ShownTrianglesOfFrame().All().count,
                  static_cast<std::uint32_t>(desc.TriangleCount()) * 2 / 5);
        const OutlineCache& outline = figure->KeptOutline();
        EXPECT_GT(outline.shown.size(), 0u);
        EXPECT_LT(outline.shown.size(), outline.corners.size() * 9 / 10);
    }

    // From above, each figure's choice leaves out its back, the light
    // pass's the side the light does not reach, and its highlight draws'
    // what reads only black texels of the highlight map.
    sun.position = {2.0f, -3.0f, 9.0f};
    Frame({1, -14, 12}, {0, 0, 0.8f}, true);
    std::uint32_t litCount = 0, shineCount = 0;
    for (const auto& figure : figures) {
        const ShownTriangles::Run& shine = figure->ShineTrianglesOfFrame().All();
        EXPECT_LE(shine.count, figure->LitTrianglesOfFrame().All().count);
        litCount += figure->LitTrianglesOfFrame().All().count;
        shineCount += shine.count;
        const ShownTriangles::Run& all = figure->ShownTrianglesOfFrame().All();
        EXPECT_GT(all.count, 0u);
        EXPECT_LT(all.count, static_cast<std::uint32_t>(desc.TriangleCount()) * 2 / 3);
        const ShownTriangles::Run& lit = figure->LitTrianglesOfFrame().All();
        EXPECT_GT(lit.count, 0u);
        EXPECT_LT(lit.count, all.count);
    }
    EXPECT_GT(shineCount, 0u);
    EXPECT_LT(shineCount, litCount * 9 / 10);
    // A light behind the figures from the eye leaves most of what it sees black.
    sun.position = {-3.0f, 12.0f, 1.5f};
    Frame({1, -14, 12}, {0, 0, 0.8f}, true);
    for (const auto& figure : figures)
        EXPECT_LT(figure->LitTrianglesOfFrame().All().count, figure->ShownTrianglesOfFrame().All().count / 2);
}
