// The GL side of the front-end backdrop: the gradient, sprites and veil, the
// banner's panels and text, and the front-end screens' draw pass.
#include "modes/front_end_backdrop.h"

#include "platform/gl.h"
#include "render/texture_manager.h"
#include "shell/camera.h"
#include "shell/draw_queue.h"
#include "shell/font.h"
#include "shell/screen.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kBannerTextWidth = 560.0f;
constexpr float kPanelBorder = 4.0f;

void ColorVertex(float r, float g, float b, float a, float vx, float vy) {
    glColor4f(r, g, b, a);
    glVertex2f(vx, vy);
}

} // namespace

void CFrontEndBackdrop::Draw() {
    const float w = static_cast<float>(GetScreenWidth());
    const float h = static_cast<float>(GetScreenHeight());
    const float g = m_gradientOffset;

    glDisable(GL_TEXTURE_2D);
    SetOrtho2D(1.0f, 1.0f);
    glBegin(GL_QUADS);
    ColorVertex(0.125f, 0.125f, 0.25f, 1.0f, 0.0f, h);
    ColorVertex(g, g, 1.0f + g, 1.0f, w, h);
    ColorVertex(0.5f, 0.5f, 1.0f, 1.0f, w, 0.0f);
    ColorVertex(1.0f - g, 1.0f - g, 1.0f - g, 1.0f, 0.0f, 0.0f);
    glEnd();

    glEnable(GL_TEXTURE_2D);
    for (CBackdropSprite& sprite : m_sprites) sprite.Draw();

    glDisable(GL_TEXTURE_2D);
    glFlush();
    glColor4f(0.125f, 0.125f, 0.25f, 0.6f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, h);
    glVertex2f(w, h);
    glVertex2f(w, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();
}

void CBackdropSprite::Draw() {
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(size, size, 0.0f);
    glTranslatef(0.3f, 0.0f, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(0.9f, 0.9f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTextureOnUnitSquare(picture);
    glPopMatrix();
}

void CBackdropBanner::Draw() {
    const float w = static_cast<float>(GetScreenWidth());
    const float a = alpha;
    const float p = phase;

    SetOrtho2D(1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    DrawShadedPanel(0.0f, 0.0f, w, 100.0f + 5.0f * std::sin(p), ColorRGBA().Set(0.25f, 0.25f, 0.125f, 0.6f * a));
    DrawShadedPanel(580.0f + 10.0f * std::cos(1.543f * p), 0.0f, w, 170.0f + 5.0f * std::sin(1.237f * p),
                    ColorRGBA().Set(0.125f, 0.25f, 0.125f, 0.6f * a));
    if (text.empty()) return;

    // At most 560 pixels wide: a long line is squeezed along x only.
    const float n = static_cast<float>(std::strlen(text.c_str()));
    const float scaleX = n * 2.5f * kGlyphAdvance > kBannerTextWidth ? kBannerTextWidth / (n * kGlyphAdvance) : 2.5f;
    glPushMatrix();
    glTranslatef(20.0f, 20.0f, 0.0f);
    glScalef(scaleX, 2.0f, 1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f * a * a);
    DrawString(1.0f, 1.0f, 0, text.c_str());
    glColor4f(0.9f, 0.9f, 1.0f, a);
    DrawString(0.0f, 0.0f, 0, text.c_str());
    glPopMatrix();
}

void DrawShadedPanel(float x0, float y0, float x1, float y1, const ColorRGBA& c) {
    // The body's corners, and the border's outer corners 4 pixels further
    // out on both axes, in the order bottom left, bottom right, top right,
    // top left.
    const float d = kPanelBorder;
    const float shade[4] = {0.0f, -0.1f, 0.0f, 0.1f};
    const float at[8][2] = {{x0, y1},         {x1, y1},         {x1, y0},         {x0, y0},
                            {x0 - d, y1 + d}, {x1 + d, y1 + d}, {x1 + d, y0 - d}, {x0 - d, y0 - d}};
    // The body, then one quad along each edge joining two body corners (0 to
    // 3) with their outer corners (4 to 7), wound as the body is so that
    // culling keeps them: bottom, right, top, left.
    static const int kQuads[5][4] = {{0, 1, 2, 3}, {4, 5, 1, 0}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 0, 3, 7}};

    glBegin(GL_QUADS);
    for (const auto& quad : kQuads) {
        for (int k : quad) {
            const int i = k % 4;
            ColorVertex(c.r + shade[i], c.g + shade[i], c.b + shade[i], k < 4 ? c.a : 0.0f, at[k][0], at[k][1]);
        }
    }
    glEnd();
}

bool DrawFrontEndScreen() {
    CFrontEndBackdrop* backdrop = GetFrontEndBackdrop();
    if (!backdrop) return true;
    CCamera3D::PushMatrices();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawQueue queue;
    backdrop->CollectDrawables(queue);
    queue.Sort();
    queue.Draw();
    CCamera3D::PopMatrices();
    return true;
}
