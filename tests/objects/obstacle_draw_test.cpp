// The obstacle drawn and pushed: its world matrix against hand-built ones,
// the editor's highlight pass, the push response; and, under a GL window, an
// obstacle made by obs_make drawn where the command put it, with its outline
// while the world's outline display is on.
#include "objects/obstacles/obstacle.h"

#include "physics/rigid_body.h"
#include "platform/gl.h"
#include "render/render_state.h"
#include "scene/scene_renderer.h"
#include "shell/screen.h"
#include "tests/camera/camera_fixtures.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/objects/obstacle_fixtures_world.h"
#include "tests/script/command_fixtures.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

class ObstacleDraw : public obstaclefx::ObstacleWorld {
protected:
    void SetUp() override {
        ObstacleWorld::SetUp();
        ASSERT_NE(Load("rock", "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"full\"; *mass = 2;"), nullptr);
        ASSERT_NE(Load("post", "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"full\"; *is_mobile = 0;"), nullptr);
        ASSERT_NE(Load("ghost", "*shape = \"circle\"; *vis_res_model = \"full\"; *is_physical = 0;"), nullptr);
    }
};

// T(x, y, z) · Rz(degrees), as glTranslatef and glRotatef build them.
Matrix4 Expected(float x, float y, float z, float degrees) {
    const float a = degrees * 3.14159265358979f / 180.0f;
    Matrix4 m;
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    m[10] = m[15] = 1.0f;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Records the states it is drawn with.
class RecordingModel : public CModelInstance {
public:
    void Draw(CRenderState* state) override { states.push_back(*state); }
    std::vector<CRenderState> states;
};

} // namespace

TEST_F(ObstacleDraw, TheWorldMatrixRaisesOnlyAFixedObstacleBelowTheGround) {
    CObstacle* post = Make("post", 3.0f, 4.0f);
    CObstacle* rock = Make("rock", 6.0f, 7.0f);
    post->shape->z = -98.0f;
    rock->shape->z = -3.0f;
    post->Rotate(0.5f);
    float scratch[16];
    const struct {
        CObstacle* o;
        Matrix4 expected;
    } cases[] = {{post, Expected(3.0f, 4.0f, 2.0f, -57.2958f * 0.5f)}, {rock, Expected(6.0f, 7.0f, -3.0f, 0.0f)}};
    for (const auto& c : cases) {
        const float* m = c.o->ComputeWorldMatrix(scratch);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], c.expected[i], 1e-5f) << c.o->DescName() << " " << i;
    }
    post->shape->z = 5.0f; // above the ground a fixed one is drawn at its base
    EXPECT_NEAR(post->ComputeWorldMatrix(scratch)[14], 5.0f, 1e-6f);
}

TEST(ObstacleHighlight, ASelectedObstacleIsDrawnOnceMoreOutsideAdditivePasses) {
    CRenderState plain;
    plain.ambientScale = 0.7f;
    CRenderState additive;
    additive.additive = true;
    const struct {
        bool selected;
        const CRenderState& state;
        std::size_t passes;
    } cases[] = {{false, plain, 1}, {true, plain, 2}, {true, additive, 1}};
    for (const auto& c : cases) {
        RecordingModel model;
        CObstacle::DrawModel(model, c.state, c.selected);
        ASSERT_EQ(model.states.size(), c.passes);
        EXPECT_EQ(model.states[0].ambientScale, c.state.ambientScale);
        if (c.passes < 2) continue;
        const CRenderState& h = model.states[1];
        EXPECT_TRUE(h.additive);
        EXPECT_FALSE(h.textured);
        EXPECT_EQ(h.ambientScale, 0.0f);
        EXPECT_TRUE(h.overrideEmission);
        EXPECT_FLOAT_EQ(h.emissionColor.r, 0.3f);
        EXPECT_FLOAT_EQ(h.emissionColor.g, 0.2f);
        EXPECT_FLOAT_EQ(h.emissionColor.b, 0.2f);
        EXPECT_FLOAT_EQ(h.emissionColor.a, 1.0f);
    }
}

TEST_F(ObstacleDraw, APushMovesAMovableBodyAndOnlyAHeldPushTurnsIt) {
    CObstacle* rock = Make("rock", 10.0f, 10.0f);
    // Unclamped: a tenth of the way over the step; no turn.
    rock->Push(10.0f, 9.0f, 10.0f, 11.0f, 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ(rock->Body()->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(rock->Body()->velocity.y, 2.0f * 0.1f / 0.5f);
    EXPECT_FLOAT_EQ(rock->torque, 0.0f);
    // Held to force / mass × dt = 0.1, pushed off-centre: it turns.
    rock->Body()->velocity = {0.0f, 0.0f};
    rock->Push(11.0f, 9.0f, 11.0f, 19.0f, 1.0f, 0.2f);
    EXPECT_NEAR(rock->Body()->velocity.y, 0.1f, 1e-6f);
    // τ = (fromY - cy) F.x - (fromX - cx) F.y = -1 × 1; / (0.4 m 0.25 s²)
    EXPECT_NEAR(rock->torque, -1.0f / (0.4f * 2.0f * 0.25f * 1.0f), 1e-5f);

    // A fixed obstacle, one without a body, and a step of no time ignore it.
    CObstacle* post = Make("post", 20.0f, 10.0f);
    CObstacle* ghost = Make("ghost", 30.0f, 10.0f);
    ASSERT_EQ(ghost->Body(), nullptr);
    post->Push(20.0f, 9.0f, 20.0f, 30.0f, 1000.0f, 0.5f);
    ghost->Push(30.0f, 9.0f, 30.0f, 30.0f, 1000.0f, 0.5f);
    rock->Body()->velocity = {0.0f, 0.0f};
    rock->Push(10.0f, 9.0f, 10.0f, 30.0f, 1000.0f, 0.0f);
    EXPECT_FLOAT_EQ(post->Body()->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(rock->Body()->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(ghost->torque, 0.0f);
}

namespace {

class ObstacleScene : public obstaclefx::ObstacleWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::EnsureWindow()) << "no GL window";
        ObstacleWorld::SetUp();
    }
};

} // namespace

TEST_F(ObstacleScene, AnObstacleMadeByAScriptIsDrawnThereWithItsOutlineWhenAsked) {
    ASSERT_NE(Load("rock", "*shape = \"circle\"; *rad = 1; *vis_res_model = \"full\";"), nullptr);
    if (!ScreenLockReady()) InitScreenLock();
    SetScreenSize(800, 600);
    CKestWorld& world = *this->world;
    world.ShowTerrain(false);
    world.ShowSpawnPoints(false);
    world.ShowLightIcons(false);
    AimCamera(world.Camera(), {0.0f, 0.0f, 10.0f}, {-1.0f, 0.0f, 0.0f});
    world.Scene().lightManager.SetAmbientOn(true);
    {
        const TestActionWorld acting(&world);
        EXPECT_EQ(cmdtest::RunForOut("*out = obs_make(\"rock\", \"marker\", -1, 0, 0, 0);"), 1);
    }

    // Looking down at the made obstacle: its model covers the middle of
    // the frame, and its outline (white) shows only while asked for.
    auto frame = [&](bool outlines) {
        world.ShowObstacleOutlines(outlines);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        world.Draw();
        int model = 0, white = 0;
        for (int y = 100; y < 500; y += 2)
            for (int x = 200; x < 600; x += 2) {
                const auto p = testgl::ReadPixel(x, y);
                model += p[2] != 255 && p[0] < 200;
                white += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return std::pair{model, white};
    };
    const auto plain = frame(false);
    const auto outlined = frame(true);
    EXPECT_GT(plain.first, 100) << "the model is drawn at the made obstacle";
    EXPECT_GT(outlined.second, plain.second + 20) << "the outline is drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
