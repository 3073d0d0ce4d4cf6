// One hidden-from-nobody 800x600 GL window per test process (under Xvfb in
// CI), for tests that draw and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace testgl {

// Opens the window and makes its context current (once per process).
// False when no window can be made at all.
bool EnsureWindow();
// Destroys and re-creates the window and its context, as the F11 switch does.
bool RecreateWindow();
void DestroyWindow();

// A known state for pixel tests: an 800x600 viewport with pixel coordinates
// (origin at the top left), no blending, depth test, culling, lighting or
// texturing, cleared to black, no GL error pending.
void ResetForPixels();

// The RGBA of a pixel of the back buffer; y counts from the top row.
std::array<std::uint8_t, 4> ReadPixel(int x, int y);
// The RGBA of the back buffer's rectangle [x0, x1) × [y0, y1), y counted
// from the top row, read at once: its rows bottom first, as GL reads them.
std::vector<std::uint8_t> ReadRect(int x0, int y0, int x1, int y1);

// Where the current projection × modelview and viewport put a point, in
// window pixels with y counted from the top.
std::array<double, 2> ToWindow(double x, double y, double z = 0.0);

} // namespace testgl

// Base of test suites that need a GL context.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(testgl::EnsureWindow()) << "no GL window"; }
    void SetUp() override { ASSERT_TRUE(testgl::EnsureWindow()) << "no GL window"; }
};
