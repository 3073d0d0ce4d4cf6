#include "core/frame_timer.h"
#include "shell/screen.h"

#include "platform/gl.h"
#include "platform/timer.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using testgl::ToWindow;

} // namespace

TEST(ScreenState, KeepsSizePositionAndAspect) {
    SetScreenSize(1024, 0);
    EXPECT_EQ(GetScreenHeight(), 1) << "a zero height is stored as 1";
    SetScreenSize(800, 600);
    SetWindowPosition(65535, 12);
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_EQ(GetScreenHeight(), 600);
    EXPECT_EQ(GetWindowX(), 65535);
    EXPECT_EQ(GetWindowY(), 12);
    EXPECT_FLOAT_EQ(GetScreenAspect(), 800.0f / 600.0f);
}

TEST(ScreenState, LockReadyOnlyBetweenInitAndDelete) {
    DeleteScreenLock(); // whatever an earlier test of the process left
    EXPECT_FALSE(ScreenLockReady());
    InitScreenLock();
    EXPECT_TRUE(ScreenLockReady());
    // The lock is re-entrant for its holder.
    CLockGuard outer(ScreenLock());
    SetScreenSize(640, 480);
    EXPECT_EQ(GetScreenWidth(), 640);
    DeleteScreenLock();
    EXPECT_FALSE(ScreenLockReady());
}

class Ortho2DTest : public GLTest {};

TEST_F(Ortho2DTest, MapsTheWindowWithTheOriginAtTheTopLeft) {
    SetScreenSize(800, 600);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetOrtho2D(1.0f, 1.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    auto topLeft = ToWindow(0, 0);
    auto bottomRight = ToWindow(800, 600);
    EXPECT_NEAR(topLeft[0], 0, 1e-3);
    EXPECT_NEAR(topLeft[1], 0, 1e-3);
    EXPECT_NEAR(bottomRight[0], 800, 1e-3);
    EXPECT_NEAR(bottomRight[1], 600, 1e-3);

    // Scaled by (2, 0.5): the window shows twice the width and half the height.
    SetOrtho2D(2.0f, 0.5f);
    auto p = ToWindow(800, 150);
    EXPECT_NEAR(p[0], 400, 1e-3);
    EXPECT_NEAR(p[1], 300, 1e-3);

    // A filled quad lands on the pixels it names.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SetOrtho2D(1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glRectf(10, 20, 30, 40);
    EXPECT_EQ(testgl::ReadPixel(10, 20)[0], 255);
    EXPECT_EQ(testgl::ReadPixel(29, 39)[0], 255);
    EXPECT_EQ(testgl::ReadPixel(30, 40)[0], 0);
    EXPECT_EQ(testgl::ReadPixel(9, 20)[0], 0);
}

TEST(FrameTimer, CountsMillisecondsFromItsReset) {
    // Each reading lies between the platform clock's readings taken around
    // the reset and around the reading itself, however busy the machine.
    const double beforeReset = PlatformMilliseconds();
    CFrameTimer timer;
    const double afterReset = PlatformMilliseconds();
    EXPECT_TRUE(timer.usesCounter);
    EXPECT_GT(timer.frequency, 0);
    double last = 0.0;
    // Spin (no sleep) through a few milliseconds of the platform clock.
    for (double before = afterReset; before - afterReset < 3.0;) {
        before = PlatformMilliseconds();
        const double t = timer.GetMilliseconds();
        const double after = PlatformMilliseconds();
        ASSERT_GE(t, last);
        ASSERT_GE(t, before - afterReset - 0.01);
        ASSERT_LE(t, after - beforeReset + 0.01);
        last = t;
    }
    EXPECT_GE(last, 2.9);
    EXPECT_GT(g_FrameTimer.GetMilliseconds(), timer.GetMilliseconds()) << "the global timer started before this one";
}
