// The scene's runs of models drawn with their state set once for the run:
// in the lit passes the models' vertex arrays, with a model of two layers
// (and its black pre-pass) among them and a member drawing from a vertex
// array of its own between them, which come out as each model switching
// its arrays itself; in the outline pass the models' strokes, and between them a member
// drawing its outline from vertex arrays of its own (as the ground draws
// its rim), which comes out in its own colour whatever arrays the strokes
// had on; in the shadow passes the models' volumes, kept in display lists
// from their second frame, with another member's volume between them,
// which count as each volume drawn with its own state does.
#include "platform/gl.h"
#include "scene/pushable.h"
#include "scene/scene_renderer.h"
#include "scene/silhouette.h"
#include "tests/scene/mesh_fixtures.h"
#include "tests/scene/scene_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A cube model that is its own pushable and shows itself, as a character's
// renderable shows the character's model.
class PushableCube : public meshfx::PlacedInstance, public CPushable {
public:
    void Push(float, float, float, float, float, float) override {}
    CModelInstance* GetModelInstance() override { return this; }
    CRenderable* GetRenderable() override { return this; }
    CDamageReceiver* GetDamageReceiver() override { return nullptr; }
    CModelInstance* ShownModel() override { return this; }
};

// Draws a black square from a vertex array alone, untextured and
// unblended, the client arrays and state put back after: as its outline,
// or as itself where asked.
class InkSquare : public CRenderable {
public:
    void Draw(CRenderState*) override {
        if (drawn) DrawOutline(0, 0, 0);
    }
    bool drawn = false;
    void DrawOutline(float, float, float) override {
        static const GLfloat square[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, square);
        glDrawArrays(GL_QUADS, 0, 4);
        glPopClientAttrib();
        glPopAttrib();
    }
    void DrawShadowVolume(float, float, float, bool) override {}
    const float* ComputeWorldMatrix(float* m) override {
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m[14] = 2.5f;
        return m;
    }
    void ComputeLocalBounds(Vec3* min, Vec3* max) override {
        min->Set(-1, -1, 0);
        max->Set(1, 1, 0);
    }
    bool HitSegment(const Vec3*, const Vec3*) override { return false; }
};

class ModelRunsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(meshfx::ReadModel(desc, meshfx::ModelOf(meshfx::Cube(0.6f))));
        renderer.lightsEnabled = false;
        renderer.highlightsEnabled = false;
        renderer.lightManager.SetAmbient({0.5f, 0.5f, 0.5f}, 0.0f);
        for (int i = 0; i < 4; ++i) {
            cubes.push_back(std::make_unique<PushableCube>());
            ASSERT_TRUE(desc.Attach(cubes.back().get()));
            cubes.back()->offset = {static_cast<float>(i) * 2.0f - 3.0f, 0.0f, 0.0f};
            cubes.back()->worldMatrixDirty = cubes.back()->worldBoxDirty = true;
            renderer.AddRenderable(cubes.back().get());
            if (i == 1) renderer.AddRenderable(&ink);
        }
    }
    void TearDown() override {
        AllowTwoSidedStencil(true);
        SceneRenderer::AllowModelRuns(true);
        for (auto& cube : cubes) desc.Detach(cube.get());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    readback::Image Frame(bool outlines) {
        renderer.outlinesEnabled = outlines;
        scenefx::ResetGameState();
        c = scenefx::ApplyCamera(renderer, {0.5f, -9, 6}, {0, 0, 0.5f});
        renderer.Draw();
        return readback::Screen(0, 0, 800, 600);
    }

    CModelDesc desc;
    std::vector<std::unique_ptr<PushableCube>> cubes;
    InkSquare ink;
    SceneRenderer renderer;
    Matrix4 c;
};

} // namespace

TEST_F(ModelRunsTest, ModelsOfARunDrawAsEachSwitchingItsOwnArrays) {
    ink.drawn = true;
    cubes[1]->layers = {{0, 0.6f}, {0, 0.4f}}; // two layers over a black pre-pass
    CLight sun;
    sun.position = {4.0f, 3.0f, 5.0f};
    renderer.lightManager.Add(&sun);
    renderer.lightsEnabled = true;
    SceneRenderer::AllowModelRuns(false);
    const readback::Image own = Frame(true);
    SceneRenderer::AllowModelRuns(true);
    const readback::Image run = Frame(true);
    int differ = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) differ += own.At(x, y) != run.At(x, y);
    EXPECT_EQ(differ, 0);
    const auto px = scenefx::ToPixel(c, {0, 0, 2.5f});
    EXPECT_EQ(run.At(px[0], 599 - px[1])[1], 0); // the square, black
    renderer.lightManager.Remove(&sun);
}

TEST_F(ModelRunsTest, StrokesAndAMemberDrawingFromItsOwnArraysEachComeOutAsDrawn) {
    const readback::Image plain = Frame(false);
    const readback::Image outlined = Frame(true);
    int stroked = 0; // the cubes' strokes are there
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) stroked += plain.At(x, y) != outlined.At(x, y);
    EXPECT_GT(stroked, 500);
    // The square's middle and corners, inside its edges, are black.
    for (const Vec3 p : {Vec3{0, 0, 2.5f}, Vec3{-0.8f, -0.8f, 2.5f}, Vec3{0.8f, 0.8f, 2.5f}}) {
        const auto px = scenefx::ToPixel(c, p);
        const readback::RGBA colour = outlined.At(px[0], 599 - px[1]);
        EXPECT_EQ(colour[0], 0);
        EXPECT_EQ(colour[1], 0);
        EXPECT_EQ(colour[2], 0);
    }
}

TEST_F(ModelRunsTest, VolumesOfARunCountAsEachDrawnWithItsOwnState) {
    scenefx::MeshRenderable floor(scenefx::FloorMesh(10.0f, -0.6f), {});
    floor.castsShadow = false;
    renderer.AddRenderable(&floor);
    // A caster of another kind between the models.
    renderer.RemoveRenderable(&ink);
    renderer.RemoveRenderable(cubes[2].get());
    scenefx::MeshRenderable box(scenefx::BoxMesh({-0.4f, -0.4f, -0.6f}, {0.4f, 0.4f, 0.2f}), {0, 2, 0});
    box.mutualShadows = true; // counted in the cubes' shadow pass
    renderer.AddRenderable(&box);
    renderer.AddRenderable(cubes[2].get()); // a model after it
    renderer.lightsEnabled = true;
    CLight sun;
    sun.position = {4.0f, 3.0f, 5.0f}; // the shadows fall towards the eye
    renderer.lightManager.Add(&sun);
    // Each frame with both sides counted in one draw (the run's state set
    // once) against two culled draws a volume (each with its own): the
    // first builds the cubes' volumes and draws them from their arrays, the
    // later ones draw them kept, from display lists.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        AllowTwoSidedStencil(true);
        const readback::Image run = Frame(false);
        AllowTwoSidedStencil(false);
        const readback::Image own = Frame(false);
        int differ = 0, shadowed = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                differ += own.At(x, y) != run.At(x, y);
                shadowed += run.At(x, y)[0] == 127; // the floor under ambient alone
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(shadowed, 300); // the shadows are there to compare
    }
    renderer.lightManager.Remove(&sun);
}
