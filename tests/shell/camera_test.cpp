/*
 * Checks a 3D camera against a live OpenGL context, mostly by setting its fields, calling Apply,
 * and then reading the matrices back or projecting points to window coordinates. The fixture fixes
 * screen and viewport at 800 by 600, which is where the expected aspect and the centre (400, 300)
 * come from. The remaining tests cover saving and restoring the GL matrix stacks, and camera
 * creation, which depends on the screen lock.
 */
#include "shell/camera.h"
#include "shell/screen.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

class CameraTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        InitScreenLock();
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        // The push test expects exactly one recorded message, so entries left by earlier tests
        // must go.
        ClearMessageBoxJournal();
    }
    void TearDown() override { DeleteScreenLock(); }

    static std::array<GLdouble, 16> Matrix(GLenum which) {
        std::array<GLdouble, 16> m{};
        // GL returns the matrix column by column: index 0 is the x scale, 5 the y scale and 14 the
        // z translation.
        glGetDoublev(which, m.data());
        return m;
    }
    static GLint Integer(GLenum which) {
        GLint v = 0;
        glGetIntegerv(which, &v);
        return v;
    }
    static std::array<double, 2> ToWindow(double x, double y, double z) { return testgl::ToWindow(x, y, z); }
};

} // namespace

TEST_F(CameraTest, ProjectionUsesTheNegatedAspect) {
    // An aspect of 0 or -1 falls back to the window's, 800 / 600 = 1.333, while 1.5 is used as
    // given.
    struct Case {
        double aspect, expected;
    } cases[] = {{1.5, 1.5}, {0.0, 800.0 / 600.0}, {-1.0, 800.0 / 600.0}};
    for (const Case& c : cases) {
        CCamera3D camera;
        camera.up = {0, 1, 0};
        camera.target = {0, 0, -1};
        camera.aspect = c.aspect;
        camera.Apply();
        auto p = Matrix(GL_PROJECTION_MATRIX);
        // Dividing by 360 converts to radians and halves the angle at once: 25 degrees gives 1 /
        // tan(12.5 degrees) = 4.511. With aspect 1.5 the x scale is then -4.511 / 1.5 = -3.007.
        const double f = 1.0 / std::tan(25.0 * M_PI / 360.0);
        EXPECT_NEAR(p[5], f, 1e-5);
        EXPECT_NEAR(p[0], -f / c.expected, 1e-5) << "aspect " << c.aspect;
        // near 1, far 1000
        EXPECT_NEAR(p[10], -1001.0 / 999.0, 1e-5);
        EXPECT_NEAR(p[14], -2000.0 / 999.0, 1e-5);
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

TEST_F(CameraTest, LooksAlongTheTargetOffsetOrAtTheTargetPoint) {
    CCamera3D camera;
    camera.eye = {0, 10, 0};
    camera.target = {0, -1, 1};
    camera.up = {0, 1, 0};
    camera.Apply();
    // With targetAbsolute unset, the target is added to the eye: (0, 10, 0) + (0, -1, 1) = (0, 9,
    // 1), which must land mid-window.
    auto centre = ToWindow(0, 9, 1);
    EXPECT_NEAR(centre[0], 400, 1e-2);
    EXPECT_NEAR(centre[1], 300, 1e-2);

    camera.targetAbsolute = 1;
    camera.target = {0, 0, 5};
    camera.Apply();
    // With the flag set, the target itself is the point looked at and the eye is not added.
    centre = ToWindow(0, 0, 5);
    EXPECT_NEAR(centre[0], 400, 1e-2);
    EXPECT_NEAR(centre[1], 300, 1e-2);
}

TEST_F(CameraTest, ViewMatrixIsTheOneApplyLoads) {
    struct Case {
        Vec3 eye, target, up;
        unsigned char absolute;
    } cases[] = {{{0, -7.5f, 3}, {0.3f, 0, 0.85f}, {0, 0, 1}, 1},
                 {{3, 4, 5}, {-1, -1, -2}, {0, 0, 1}, 0},
                 {{-2, 1, 0}, {5, 1, 0}, {0, 1, 0}, 1}};
    for (const Case& c : cases) {
        CCamera3D camera;
        camera.eye = c.eye;
        camera.target = c.target;
        camera.up = c.up;
        camera.targetAbsolute = c.absolute;
        camera.Apply();
        const auto loaded = Matrix(GL_MODELVIEW_MATRIX);
        const Matrix4 v = camera.ViewMatrix();
        // Comparing index by index also ties the layout of Matrix4 to GL's column order, so a
        // transposed result would fail.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(v.m[i], loaded[static_cast<std::size_t>(i)], 1e-5) << i;
    }
    // The projection too, for the window's aspect and a given one.
    for (double aspect : {-1.0, 2.0}) {
        CCamera3D camera;
        camera.aspect = aspect;
        camera.fov = 40.0;
        camera.farClip = 500.0;
        camera.Apply();
        const auto loaded = Matrix(GL_PROJECTION_MATRIX);
        const Matrix4 p = camera.ProjectionMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(p.m[i], loaded[static_cast<std::size_t>(i)], 1e-5) << i;
    }
}

TEST_F(CameraTest, TheViewIsMirroredLeftToRight) {
    // Looking down -z with y up, +x is to the viewer's right in a plain GL
    // view; the game's projection puts it on the left.
    CCamera3D camera;
    camera.target = {0, 0, -1};
    camera.up = {0, 1, 0};
    camera.Apply();
    auto right = ToWindow(1, 0, -10);
    auto above = ToWindow(0, 1, -10);
    EXPECT_LT(right[0], 400);
    // Only x is flipped. Window y counts down from the top here, so a point above the axis gives
    // less than 300.
    EXPECT_LT(above[1], 300);
}

TEST_F(CameraTest, PushAndPopSaveBothMatricesOnce) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    const auto model = Matrix(GL_MODELVIEW_MATRIX);
    const auto proj = Matrix(GL_PROJECTION_MATRIX);

    glMatrixMode(GL_TEXTURE); // the mode in effect is restored, whatever it is
    CCamera3D::PushMatrices();
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_TEXTURE);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 2);

    // A second push shows its message and leaves the stacks as they are.
    CCamera3D::PushMatrices();
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "CCamera3D::PushMatrices() called a second time.");
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CCamera3D ERROR");
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);

    SetOrtho2D(1.0f, 1.0f);
    glLoadIdentity();
    CCamera3D::PopMatrices();
    // The pop ends in GL_MODELVIEW; it does not bring back the GL_TEXTURE mode set before the
    // push.
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), model);
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), proj);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 1);

    // A pop without a push does nothing.
    CCamera3D::PopMatrices();
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
    // glPopMatrix at depth 1 would raise GL_STACK_UNDERFLOW, so the absence of an error shows that
    // the unpaired pop left GL alone.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // And the flag is clear again: the next push is a first push.
    CCamera3D::PushMatrices();
    CCamera3D::PopMatrices();
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

TEST(CreateCamera3D, NeedsTheScreenLockAndGivesTheDefaults) {
    DeleteScreenLock(); // whatever an earlier test of the process left
    EXPECT_EQ(CreateCamera3D(), nullptr);
    InitScreenLock();
    std::unique_ptr<CCamera3D> camera(CreateCamera3D());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fov, 25.0);
    EXPECT_EQ(camera->aspect, -1.0);
    EXPECT_EQ(camera->nearClip, 1.0);
    EXPECT_EQ(camera->farClip, 1000.0);
    EXPECT_EQ(camera->targetAbsolute, 0);
    EXPECT_EQ(camera->eye, Vec3{});
    DeleteScreenLock();
    // The lock is checked on each call, so creation fails again once it is deleted, even after an
    // earlier success.
    EXPECT_EQ(CreateCamera3D(), nullptr);
}
