// The model panels' viewport, light and camera: the GL side of
// modes/internal/model_viewport.h.
#include "modes/internal/model_viewport.h"

#include "platform/gl.h"
#include "shell/camera.h"
#include "shell/screen.h"

#include <cmath>

CModelViewport::CModelViewport(const CWidget& widget) {
    CCamera3D::PushMatrices();
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    const PanelViewport v = ViewportOf(WidgetScreenRect(widget), GetScreenHeight());
    glViewport(v.x, v.y, v.width, v.height);
    // The model hides its own far side: a depth buffer of its own within the
    // rectangle, whatever the scene behind the panel left in it.
    m_depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    m_scissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, m_savedScissor);
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);

    m_lights.SetLighting(true);
    m_lights.SetAmbientOn(true);
    m_lights.SetAmbient(ColorRGBA{0.4f, 0.4f, 0.4f}, 0.0f);

    m_light.isSpot = false;
    m_light.position = Vec3{-2.0f, 4.0f, 6.0f};
    m_light.diffuse = ColorRGBA{0.6f, 0.6f, 0.6f};
    m_light.specular = ColorRGBA{1.0f, 1.0f, 1.0f};

    m_camera.positionMode = CCameraController::kPositionFree;
    m_camera.eye.Clear();
    const Vec3 eye{0.0f, 2.333f, 3.0f};
    m_camera.eye.AddKey(eye, 0.0f);
    m_camera.lookMode = CCameraController::kLookRelative;
    m_camera.relativeLook.Clear();
    Vec3 look = Vec3{0.0f, 0.0f, 0.0f} - eye - Vec3{0.0f, 1.0f, 0.0f};
    const float length = std::sqrt(look.Dot(look));
    look = length > 0.0f ? look.Divided(length) : Vec3{1.0f, 0.0f, 0.0f};
    m_camera.relativeLook.AddKey(look, 0.0f);
    m_camera.fieldOfView.AddKey(kFieldOfView, 0.0f);
    m_camera.farDistance = kFarDistance;
    m_camera.Update(0.0f);
    m_camera.ApplyView();
    // The camera takes the window's shape; the panel has its own, and the
    // model would be squeezed across without this.
    if (v.width > 0 && v.height > 0 && GetScreenHeight() > 0) {
        const float window = static_cast<float>(GetScreenWidth()) / static_cast<float>(GetScreenHeight());
        const float panel = static_cast<float>(v.width) / static_cast<float>(v.height);
        glMatrixMode(GL_PROJECTION);
        glScalef(window / panel, 1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
    }
    // Placed under the camera's view, so the light stands at its point in
    // the panel's space wherever the panel is on the screen.
    m_light.Apply(GL_LIGHT0);
}

CModelViewport::~CModelViewport() {
    m_lights.SetLighting(false);
    if (!m_depthTest) glDisable(GL_DEPTH_TEST);
    glScissor(m_savedScissor[0], m_savedScissor[1], m_savedScissor[2], m_savedScissor[3]);
    if (!m_scissorTest) glDisable(GL_SCISSOR_TEST);
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    CCamera3D::PopMatrices();
}
