/*
 * Sizes a label from its character count and draws it, shadow first, scaling the 16-pixel glyphs
 * to the text height.
 */
#include "shell/gui/text_label.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "shell/font.h"

// Set 1 glyphs: 16 high, 9 apart at their native size.
void CTextLabel::SetText(const char* text) {
    m_text = text ? text : "";
    // At textHeight 32, five characters give 32 / 16 * 9 * 5 = 90 pixels.
    width = textHeight / 16.0f * 9.0f * static_cast<float>(m_text.size());
    height = textHeight;
}

void CTextLabel::Draw() {
    const bool scaled = textHeight != 16.0f;
    if (scaled) {
        glPushMatrix();
        glScalef(textHeight / 16.0f, textHeight / 16.0f, 1.0f);
    }
    if (shadow) {
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        DrawString(1.0f, 1.0f, 1, m_text.c_str());
    }
    ApplyColor(color);
    DrawString(0.0f, 0.0f, 1, m_text.c_str());
    if (scaled) glPopMatrix();
}
