// The GL side of the splash: its two pictures over the 4:3 screen of the
// front-end space.
#include "modes/splash_mode.h"

#include "platform/gl.h"
#include "render/texture_manager.h"

namespace {

void ScreenPicture(const CTexture* picture, float alpha) {
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    BindTexture(picture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.875f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 0.875f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 0.125f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.125f);
    glEnd();
}

} // namespace

void CSplashSequence::Draw() const {
    glEnable(GL_TEXTURE_2D);
    ScreenPicture(m_pictures[0], SplashAlpha(m_elapsed));
    const float text = TextAlpha(m_elapsed);
    if (text >= 0.0f) ScreenPicture(m_pictures[1], text);
}
