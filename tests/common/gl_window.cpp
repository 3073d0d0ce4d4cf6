#include "tests/common/gl_window.h"

#include "platform/gl.h"
#include "platform/window.h"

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
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::array<std::uint8_t, 4> ReadPixel(int x, int y) {
    std::array<std::uint8_t, 4> px{};
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int height = viewport[3] > 0 ? viewport[3] : 600;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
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
