/*
 * Turns a camera record into a view and a projection matrix. Apply loads them into GL through GLU,
 * while ViewMatrix and ProjectionMatrix work out the same matrices by hand, so a change to one
 * path must be made in the other. PushMatrices and PopMatrices work on GL's stacks and share one
 * flag, which allows a single saved level.
 */
#include "shell/camera.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "shell/screen.h"

#include <cmath>

namespace {

bool g_matricesPushed = false;

} // namespace

CCamera3D* CreateCamera3D() {
    if (!ScreenLockReady()) return nullptr;
    return new CCamera3D;
}

Matrix4 CCamera3D::ViewMatrix() const {
    const Vec3 at = targetAbsolute ? target : eye + target;
    Vec3 forward = at - eye;
    forward.Normalize();
    // up need not be a unit vector or square to forward, hence the normalizing; it must not be
    // parallel to forward, as the cross product would then be zero.
    Vec3 side = forward.Cross(up);
    side.Normalize();
    const Vec3 upward = side.Cross(forward);
    Matrix4 v;
    const Vec3 rows[3] = {side, upward, -forward};
    for (int r = 0; r < 3; ++r) {
        v.m[r] = rows[r].x;
        v.m[4 + r] = rows[r].y;
        v.m[8 + r] = rows[r].z;
        // Elements are stored column by column, so 12 to 14 hold the translation, which brings the
        // eye to the origin.
        v.m[12 + r] = -rows[r].Dot(eye);
    }
    v.m[15] = 1.0f;
    return v;
}

Matrix4 CCamera3D::ProjectionMatrix() const {
    double a = aspect;
    if (a <= 0.0) {
        CLockGuard guard(ScreenLock());
        a = static_cast<double>(GetScreenWidth()) / static_cast<double>(GetScreenHeight());
    }
    // fov is the full angle in degrees, so dividing by 360 gives half of it in radians: 90 degrees
    // gives tan(45°) = 1 and f = 1.
    const double f = 1.0 / std::tan(fov * kPi / 360.0);
    const double depth = nearClip - farClip;
    Matrix4 p;
    p.m[0] = static_cast<float>(f / -a);
    p.m[5] = static_cast<float>(f);
    // With the default planes 1 and 1000, depth is -999, this is about -1.002 and m[14] about
    // -2.002.
    p.m[10] = static_cast<float>((farClip + nearClip) / depth);
    p.m[11] = -1.0f;
    p.m[14] = static_cast<float>(2.0 * farClip * nearClip / depth);
    return p;
}

void CCamera3D::Apply() {
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies the current matrix, so it needs an identity to start from.
    glLoadIdentity();
    {
        CLockGuard guard(ScreenLock());
        const double a = aspect > 0.0 ? aspect
                                      : static_cast<double>(GetScreenWidth()) / static_cast<double>(GetScreenHeight());
        gluPerspective(fov, -a, nearClip, farClip);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vec3 at = targetAbsolute ? target : eye + target;
    gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, up.x, up.y, up.z);
}

Matrix4 CCamera3D::CurrentTransform() {
    Matrix4 projection, modelView;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    return MultiplyMatrix4(projection, modelView);
}

void CCamera3D::PushMatrices() {
    CLockGuard guard(ScreenLock());
    if (g_matricesPushed) {
        ShowMessageBox("CCamera3D::PushMatrices() called a second time.", "CCamera3D ERROR", MB_OK);
        return;
    }
    GLint mode = GL_MODELVIEW;
    // The caller's matrix mode is put back at the end, since selecting each stack changes it.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    g_matricesPushed = true;
    glMatrixMode(static_cast<GLenum>(mode));
}

void CCamera3D::PopMatrices() {
    CLockGuard guard(ScreenLock());
    if (!g_matricesPushed) return;
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    g_matricesPushed = false;
    glMatrixMode(static_cast<GLenum>(mode));
}
