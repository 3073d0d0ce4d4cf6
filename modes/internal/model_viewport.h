// The 3D set-up shared by the character screen's model panels (the
// character view and the item preview): for as long as the object lives,
// GL draws into the widget's own screen rectangle, lit by one light of its
// own over a grey ambient term, with a depth buffer cleared for it within
// the rectangle, and seen from a fixed camera in front of and
// above the origin, where the panel draws its model. The constructor saves
// the matrices and the viewport and sets everything up; the destructor
// switches lighting off and restores what it saved. The light manager, the
// light and the camera controller are its own and die with it.
//
// The camera looks from (0, 2.333, 3) towards (0, -1, 0) with a field of
// view of 45 degrees, the world's up axis (+z) and a far distance of 100, so
// a character-sized model standing at the origin is seen whole. Window
// thread only; needs the GL context current.
#pragma once

#include "camera/camera_controller.h"
#include "core/matrix.h"
#include "scene/light.h"
#include "scene/light_manager.h"

class CWidget;

// A widget's rectangle in window pixels (y downwards): its own x and y and
// its far corner, taken through its parent's screen position.
struct PanelScreenRect {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};
PanelScreenRect WidgetScreenRect(const CWidget& widget);

// The GL viewport (x, y from the window's bottom left, width, height) of a
// screen rectangle in a window of that height.
struct PanelViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PanelViewport ViewportOf(const PanelScreenRect& rect, int screenHeight);

class CModelViewport {
public:
    static constexpr float kFieldOfView = 45.0f;
    static constexpr float kFarDistance = 100.0f;

    explicit CModelViewport(const CWidget& widget);
    ~CModelViewport();
    CModelViewport(const CModelViewport&) = delete;
    CModelViewport& operator=(const CModelViewport&) = delete;

    // The view matrix the camera loaded.
    const Matrix4& ViewMatrix() const { return m_camera.viewMatrix; }

private:
    int m_savedViewport[4] = {0, 0, 0, 0};
    int m_savedScissor[4] = {0, 0, 0, 0};
    bool m_depthTest = false;
    bool m_scissorTest = false;
    CLightManager m_lights;
    CLight m_light;
    CCameraController m_camera;
};
