// The camera's view in GL: ApplyView's matrices (the x axis mirrored),
// ScreenToWorldRay picking the ground through them and WindowPoint the way
// back, the followed character kept in the middle of the window at the
// bounds' rims, the shaken eye, and the sound listener it places through
// OpenAL's null device.
#include "camera/camera_controller.h"

#include "audio/internal/sound_device.h"
#include "audio/sound_manager.h"
#include "core/math_constants.h"
#include "physics/world_object.h"
#include "platform/gl.h"
#include "platform/random.h"
#include "shell/screen.h"
#include "tests/camera/camera_fixtures.h"
#include "tests/common/gl_window.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A figure the camera follows: a body on the ground plane, 1.8 tall, named
// "player".
class CFollowedFigure : public CCameraSubject {
public:
    CFollowedFigure() {
        body.MakeCircle(0.0f, 0.0f, 0.35f);
        body.shape->height = kTall;
    }
    static constexpr float kTall = 1.8f;
    const std::string& CharacterName() const override { return name; }
    CWorldObject& WorldObject() override { return body; }

    std::string name = "player";
    CWorldObject body;
};

class CameraViewTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        InitScreenLock();
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
    }
    void TearDown() override { DeleteScreenLock(); }
};

} // namespace

TEST_F(CameraViewTest, ApplyViewScreenToWorldRayAndWindowPointAgreeWithXMirrored) {
    CCameraController camera;
    // Looking down towards -y, as the follow view does.
    AimCamera(camera, {10.0f, 20.0f, 15.0f}, {10.0f, 14.0f, 0.0f}, 45.0f);
    camera.ApplyView();

    Matrix4 projection, view;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(camera.projectionMatrix.m[i], projection.m[i]) << i;
        EXPECT_EQ(camera.viewMatrix.m[i], view.m[i]) << i;
        EXPECT_EQ(camera.viewProjectionMatrix.m[i], MultiplyMatrix4(projection, view).m[i]) << i;
    }
    const float f = 1.0f / std::tan(22.5f * kDegreesToRadiansRoughF);
    EXPECT_NEAR(projection.m[0], -f * 600.0f / 800.0f, 1e-4f) << "the negated aspect";
    EXPECT_NEAR(projection.m[10], -10001.0f / 9999.0f, 1e-5f) << "near 1, far 10000";

    // Each pixel's ground point lands back on the pixel.
    for (const int x : {0, 133, 400, 799})
        for (const int y : {180, 300, 599}) {
            const Vec2 ground = camera.ScreenToWorldRay(x, y);
            const auto back = testgl::ToWindow(ground.x, ground.y, 0.0);
            EXPECT_NEAR(back[0], x, 0.02) << x << "," << y;
            EXPECT_NEAR(back[1], y, 0.02) << x << "," << y;
            // WindowPoint is the same way back, by the stored matrices.
            Vec2 window;
            ASSERT_TRUE(camera.WindowPoint({ground.x, ground.y, 0.0f}, window)) << x << "," << y;
            EXPECT_NEAR(window.x, x, 0.02) << x << "," << y;
            EXPECT_NEAR(window.y, y, 0.02) << x << "," << y;
        }
    Vec2 behind;
    EXPECT_FALSE(camera.WindowPoint({10.0f, 26.0f, 30.0f}, behind)) << "behind the eye";
    const Vec2 centre = camera.ScreenToWorldRay(400, 300);
    EXPECT_NEAR(centre.x, 10.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 14.0f, 1e-3f);
    // Mirrored: +x lies on the right of the window, and -y (far) above.
    EXPECT_GT(camera.ScreenToWorldRay(700, 300).x, 11.0f);
    EXPECT_LT(camera.ScreenToWorldRay(100, 300).x, 9.0f);
    EXPECT_LT(camera.ScreenToWorldRay(400, 200).y, 14.0f);
}

// The bounds of a level 48 by 48 (the playing mode's), and a figure walked
// to its rims and corners: wherever it stands, under the game's view or the
// closing's lower, steeper one, the follow view shows it, feet and head, in
// the middle three fifths of the window, what lies past the level's rim
// beside it (measured before: at the north rim its feet 65 pixels under the
// window's top, its head above it).
TEST_F(CameraViewTest, TheFollowedFigureStaysInTheMiddleOfTheWindowAtTheBoundsRims) {
    CFollowedFigure figure;
    CCameraController camera;
    camera.positionMode = CCameraController::kPositionFollow;
    camera.lookMode = CCameraController::kLookFollow;
    camera.followName = "player";
    camera.boundsMin = {0.0f, 0.0f};
    camera.boundsMax = {46.0f, 46.0f};
    ASSERT_TRUE(camera.SetFollowedCharacter(&figure));
    camera.fieldOfView.AddKey(45.0f, 0.0f);
    const struct {
        float tilt, height;
    } views[] = {{23.0f, 10.0f}, {12.0f, 8.0f}};
    const Vec2 places[] = {{24.0f, 24.0f}, {24.0f, 1.85f}, {24.0f, 0.0f}, {24.0f, 46.0f}, {0.5f, 24.0f},
                           {47.5f, 24.0f}, {0.5f, 0.5f},   {47.5f, 47.5f}, {3.0f, 44.0f}};
    for (const auto& v : views) {
        camera.tilt.Clear();
        camera.tilt.AddKey(v.tilt, 0.0f);
        camera.viewHeight.Clear();
        camera.viewHeight.AddKey(v.height, 0.0f);
        for (const Vec2& at : places) {
            for (const float ground : {0.0f, 20.0f}) {
                figure.body.SetPosition(at.x, at.y);
                figure.body.SetZ(ground);
                camera.SnapToCharacter();
                camera.ApplyView();
                for (const float up : {0.0f, CFollowedFigure::kTall}) {
                    const auto shown = testgl::ToWindow(at.x, at.y, ground + up);
                    const std::string where =
                        std::to_string(v.tilt) + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " +" +
                        std::to_string(up);
                    EXPECT_GT(shown[0], 800.0 / 5.0) << where;
                    EXPECT_LT(shown[0], 800.0 * 4.0 / 5.0) << where;
                    EXPECT_GT(shown[1], 600.0 / 5.0) << where;
                    EXPECT_LT(shown[1], 600.0 * 4.0 / 5.0) << where;
                }
            }
        }
    }
    // Well inside the level the bounds do not move the view: the figure
    // stands a little above the window's middle, where the tilt puts it (the
    // follow point midway between the near and far edges of the ground).
    figure.body.SetPosition(24.0f, 24.0f);
    figure.body.SetZ(0.0f);
    camera.tilt.Clear();
    camera.tilt.AddKey(23.0f, 0.0f);
    camera.viewHeight.Clear();
    camera.viewHeight.AddKey(10.0f, 0.0f);
    camera.SnapToCharacter();
    camera.ApplyView();
    const auto middle = testgl::ToWindow(24.0, 24.0, 0.0);
    EXPECT_NEAR(middle[0], 400.0, 0.5);
    const double d = kDegreesToRadiansRough;
    const double seen = std::atan(0.5 * (std::tan(0.5 * d) + std::tan(45.5 * d))) - 23.0 * d;
    EXPECT_NEAR(middle[1], 300.0 - 300.0 * std::tan(seen) / std::tan(22.5 * d), 0.5);
}

TEST_F(CameraViewTest, ARayAlongTheGroundAnswersItsNearPoint) {
    // An orthographic view looking along -y from (0, 5, 3): every ray keeps
    // its height.
    CCameraController camera;
    camera.projectionMatrix.m[0] = 1.0f;
    camera.projectionMatrix.m[5] = 1.0f;
    camera.projectionMatrix.m[10] = -0.2f;
    camera.projectionMatrix.m[14] = -1.2f; // near 1, far 11
    camera.projectionMatrix.m[15] = 1.0f;
    // Rows: -x (right), z (up) and y (behind) of the eye's frame.
    const float rows[3][3] = {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    const Vec3 eye{0.0f, 5.0f, 3.0f};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) camera.viewMatrix.m[4 * c + r] = rows[r][c];
        camera.viewMatrix.m[12 + r] = -(rows[r][0] * eye.x + rows[r][1] * eye.y + rows[r][2] * eye.z);
    }
    camera.viewMatrix.m[15] = 1.0f;
    const Vec2 p = camera.ScreenToWorldRay(400, 300);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 5.0f - 1.0f, 1e-4f) << "on the near plane, 1 ahead of the eye";
}

TEST_F(CameraViewTest, TheListenerHearsFromTheShakenEye) {
    SetSoundOutput(SoundOutput::System); // the null driver under test
    DirectSoundManager sound;
    ASSERT_TRUE(sound.Initialize());
    CCameraController camera;
    camera.audioManager = &sound;
    AimCamera(camera, {4.0f, 6.0f, 8.0f}, {4.0f, 2.0f, 0.0f});
    camera.shake.AddKey(0.4f, 0.0f);

    KestSeedRandom(11);
    const int r1 = KestRand() % 1001;
    const int r2 = KestRand() % 1001;
    KestSeedRandom(11);
    camera.ApplyView();
    sound.Update(1.0f); // commits the deferred listener

    // OpenAL's space is right-handed: z is negated.
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_NEAR(x, 4.0f + (0.5f - r1 * 0.001f) * 0.4f, 1e-5f);
    EXPECT_NEAR(y, 6.0f + (0.5f - r2 * 0.001f) * 0.4f, 1e-5f);
    EXPECT_EQ(z, -8.0f) << "z is not shaken";
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_NEAR(orientation[1], camera.lookVector.y, 1e-6f);
    EXPECT_NEAR(orientation[2], -camera.lookVector.z, 1e-6f);
    EXPECT_NEAR(orientation[5], -camera.upVector.z, 1e-6f);

    // Without a window only the listener moves.
    DeleteScreenLock();
    camera.shake.Clear();
    camera.eye.Clear();
    camera.eye.AddKey({1.0f, 2.0f, 3.0f}, 0.0f);
    camera.projectionMatrix = Matrix4();
    camera.ApplyView();
    sound.Update(1.0f);
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(camera.projectionMatrix.m[0], 0.0f);
    EXPECT_TRUE(sound.Shutdown());
}
