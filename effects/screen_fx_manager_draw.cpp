// The screen effects' overlay: every effect over the finished frame.
#include "effects/screen_fx_manager.h"

#include "platform/gl.h"
#include "shell/camera.h"
#include "shell/screen.h"

void CScreenFXManager::Draw() {
    CCamera3D::PushMatrices();
    SetOrtho2D(1.0f, 1.0f); // one unit a pixel, origin at the top left
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    for (const std::unique_ptr<CScreenFX>& fx : m_effects) {
        glPushMatrix();
        fx->Draw(fx->strength); // a filter draws nothing at 0 or below
        glPopMatrix();
    }
    CCamera3D::PopMatrices();
}
