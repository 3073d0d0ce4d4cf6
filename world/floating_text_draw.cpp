// The floating texts' overlay draw: the only floating-text code calling GL.
#include "world/floating_text.h"

#include "platform/gl.h"
#include "shell/camera.h"
#include "shell/font.h"
#include "shell/screen.h"

void CFloatingTextList::Draw() {
    if (m_hidden) return;
    const std::vector<FloatingText*> shown = Visible(
        CCamera3D::CurrentTransform(), static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
    if (shown.empty()) return;

    CCamera3D::PushMatrices();
    SetOrtho2D(1.0f, 1.0f); // one unit a pixel, origin at the top left
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    static const float kOutline[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};
    for (const FloatingText* t : shown) {
        const float alpha = t->colour.a * t->Fade();
        glPushMatrix();
        glTranslatef(t->drawX, t->drawY, 0.0f);
        glScalef(t->size / 24.0f, t->size / 32.0f, 1.0f); // a set-0 cell, 24 × 32, becomes size × size
        glColor4f(0.0f, 0.0f, 0.0f, alpha * 0.5f);
        // Blended over the frame: a space's quad changes no pixel.
        for (const auto& offset : kOutline) DrawBlendedString(offset[0], offset[1], 0, t->text.c_str());
        glColor4f(t->colour.r, t->colour.g, t->colour.b, alpha);
        DrawBlendedString(0.0f, 0.0f, 0, t->text.c_str());
        glPopMatrix();
    }
    glPopAttrib();
    CCamera3D::PopMatrices();
}
