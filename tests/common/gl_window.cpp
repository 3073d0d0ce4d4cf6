/*
 * Opens the test window through the platform layer, puts GL into a known state, and reads drawn
 * pixels back. The window itself is the platform layer's, so nothing is stored here. Callers count
 * y from the top while GL counts from the bottom, so both reading and projecting flip it.
 */
#include "tests/common/gl_window.h"

#include "platform/gl.h"
#include "platform/window.h"

#include <algorithm>

namespace testgl {

namespace {
bool Create() {
    WindowRequest request;
    request.title = "test";
    request.fullScreen = false;
    if (!PlatformCreateWindow(request, nullptr)) return false;
    glViewport(0, 0, 800, 600);
    return true;
}
} // namespace

bool EnsureWindow() { return PlatformHasWindow() || Create(); }

bool RecreateWindow() {
    PlatformDestroyWindow();
    return Create();
}

void DestroyWindow() { PlatformDestroyWindow(); }

void ResetForPixels() {
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is 600 and top is 0, which turns y downwards: a vertex at (0, 0) lands in the top
    // left corner.
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL may hold several error flags and returns one per call, so a single call could leave an
    // old error for the next test to find.
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::array<std::uint8_t, 4> ReadPixel(int x, int y) {
    std::array<std::uint8_t, 4> px{};
    const std::vector<std::uint8_t> rect = ReadRect(x, y, x + 1, y + 1);
    std::copy(rect.begin(), rect.end(), px.begin());
    return px;
}

std::vector<std::uint8_t> ReadRect(int x0, int y0, int x1, int y1) {
    const int w = x1 > x0 ? x1 - x0 : 0, h = y1 > y0 ? y1 - y0 : 0;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (rgba.empty()) return rgba;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int height = viewport[3] > 0 ? viewport[3] : 600;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL wants the rectangle's lowest row: for the top row, y0 = 0 and y1 = 1, that is 600 - 1 =
    // 599.
    glReadPixels(x0, height - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::array<double, 2> ToWindow(double x, double y, double z) {
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz);
    return {wx, viewport[3] - wy};
}

} // namespace testgl
