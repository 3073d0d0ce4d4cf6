/*
 * Keeps the window's size and position in file-level variables, each read and written under one
 * lock, and builds the 2D projection from them. Width and height come from separate calls, so a
 * resize can fall between the two; the aspect reads both under one hold.
 */
#include "shell/screen.h"

#include "platform/gl.h"

namespace {

CLock g_screenLock;
bool g_screenLockReady = false;
int g_width = 0;
int g_height = 0;
int g_windowX = 0;
int g_windowY = 0;

} // namespace

void InitScreenLock() { g_screenLockReady = true; }
void DeleteScreenLock() { g_screenLockReady = false; }
bool ScreenLockReady() { return g_screenLockReady; }
CLock& ScreenLock() { return g_screenLock; }

void SetScreenSize(int width, int height) {
    CLockGuard guard(g_screenLock);
    g_width = width;
    // At least 1, so that the aspect never divides by a stored height of zero.
    g_height = height > 0 ? height : 1;
}

void SetWindowPosition(int x, int y) {
    CLockGuard guard(g_screenLock);
    g_windowX = x;
    g_windowY = y;
}

int GetScreenWidth() {
    CLockGuard guard(g_screenLock);
    return g_width;
}

int GetScreenHeight() {
    CLockGuard guard(g_screenLock);
    return g_height;
}

int GetWindowX() {
    CLockGuard guard(g_screenLock);
    return g_windowX;
}

int GetWindowY() {
    CLockGuard guard(g_screenLock);
    return g_windowY;
}

float GetScreenAspect() {
    CLockGuard guard(g_screenLock);
    return static_cast<float>(static_cast<long double>(g_width) / static_cast<long double>(g_height));
}

void SetOrtho2D(float sx, float sy) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    {
        CLockGuard guard(g_screenLock);
        // Bottom is the height and top is 0, which turns y downwards. At 800 by 600 with both
        // scales 0.5 the view spans 400 by 300.
        glOrtho(0.0, static_cast<double>(g_width * sx), static_cast<double>(g_height * sy), 0.0, -1.0, 1.0);
    }
    glMatrixMode(GL_MODELVIEW);
}
