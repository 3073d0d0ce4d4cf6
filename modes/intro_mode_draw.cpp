// The GL side of the intro: the front-end space and the sequence's quads.
#include "modes/intro_mode.h"

#include "platform/gl.h"
#include "render/texture_manager.h"
#include "shell/screen.h"

namespace {

// One quad: texture coordinates and corners in the order given.
struct Corner {
    float u, v, x, y;
};
void Quad(const Corner (&corners)[4]) {
    glBegin(GL_QUADS);
    for (const Corner& c : corners) {
        glTexCoord2f(c.u, c.v);
        glVertex2f(c.x, c.y);
    }
    glEnd();
}

// A strip of the logo sheet, its texture rows from v0 (drawn at the
// bottom) to v1, centred at (cx, cy) with half sizes (w, h).
void Strip(const CTexture* sheet, float cx, float cy, float w, float h, float v0, float v1) {
    BindTexture(sheet);
    glPushMatrix();
    glTranslatef(cx, cy, 0.0f);
    Quad({{0.0f, v0, -w, h}, {1.0f, v0, w, h}, {1.0f, v1, w, -h}, {0.0f, v1, -w, -h}});
    glPopMatrix();
}

} // namespace

void FrontEndSpaceBegin() {
    const float w = static_cast<float>(GetScreenWidth());
    const float h = static_cast<float>(GetScreenHeight());
    SetOrtho2D(1.0f / w, (1.0f / h) / GetScreenAspect());
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, -0.125f, 0.0f);
}

void FrontEndSpaceEnd() {
    glPopMatrix();
    glPopAttrib();
}

void CIntroSequence::Draw() const {
    const float t = m_elapsed;
    glDisable(GL_TEXTURE_2D);
    glColor4f(kGround[0], kGround[1], kGround[2], t < kFadeIn ? t / kFadeIn : 1.0f);
    Quad({{0, 0, 0.0f, 0.875f}, {0, 0, 1.0f, 0.875f}, {0, 0, 1.0f, 0.125f}, {0, 0, 0.0f, 0.125f}});

    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float w = kStripHalfWidth, h = kStripHalfHeight;
    const float s = m_springs[kCentreStrip].value;
    if (s > 0.0f) Strip(m_pictures[0], 0.5f, 0.5f, w * s * s, h * s * s, 1.0f / 3.0f, 2.0f / 3.0f);
    const float b = m_springs[kLeftStrip].value;
    if (b > -1.0f) Strip(m_pictures[0], -0.25f + (0.5f + 0.25f) * b, 0.5f, w, h, 2.0f / 3.0f, 1.0f);
    const float c = m_springs[kRightStrip].value;
    if (c > -1.0f) Strip(m_pictures[0], 1.25f + (0.5f - 1.25f) * c, 0.5f, w, h, 0.0f, 1.0f / 3.0f);
    const float d = m_springs[kFirstNut].value;
    if (d > 0.0f) Strip(m_pictures[1], 0.21125f, 0.4716667f, kNutHalfSize * d * d, kNutHalfSize * d * d, 0.0f, 1.0f);
    const float e = m_springs[kSecondNut].value;
    if (e > 0.0f) Strip(m_pictures[2], 0.7875f, 0.54f, kNutHalfSize * e * e, kNutHalfSize * e * e, 0.0f, 1.0f);
}
