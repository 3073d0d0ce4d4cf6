/*
 * Draws push buttons with text or an image and turns the pointer state handed to them into press
 * and click calls. In each frame the mouse dispatch has to come before Draw and Update: OnMouse
 * sets hover and pressed, Draw shows them, and Update clears hover so that the next dispatch must
 * set it again. The text and image buttons first draw the bevelled face through CButton::Draw and
 * then lay their content over it, in coordinates local to the widget with y growing downwards.
 */
#include "shell/gui/button.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "render/texture_manager.h"
#include "shell/font.h"

#include <cstring>

namespace {

const ColorRGBA kFace(0.75f, 0.75f, 0.75f);
const ColorRGBA kLight(0.9f, 0.9f, 0.9f);
const ColorRGBA kDark(0.6f, 0.6f, 0.6f);

// The clamp matters for a colour already near white: kLight at 0.9 reaches 1.0 under the pointer
// and can go no further.
ColorRGBA Highlighted(const ColorRGBA& c, bool hover) {
    ColorRGBA out = c;
    if (hover) out.Set(c.r + 0.1f, c.g + 0.1f, c.b + 0.1f, c.a);
    return out.Clamp(0.0f, 1.0f);
}

} // namespace

CButton::CButton() { AcceptMouse(this); }

bool CButton::HitTest(const MouseState& mouse, float ox, float oy) {
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    return lx > 0.0f && lx < width && ly > 0.0f && ly < height;
}

void CButton::OnMouse(const MouseState& mouse, float, float) {
    hover = true;
    if (pressed) {
        // Still held: OnPress was settled when pressed was set, so there is nothing to do until
        // the release.
        if (mouse.left) return;
        if (mouse.prevLeft) {
            pressed = false;
            OnClick();
        }
        return;
    }
    if (!mouse.left) return;
    pressed = true;
    // If the left button was already down in the previous frame, the pointer was dragged in: the
    // button looks pressed and can click, but OnPress is skipped.
    if (!mouse.prevLeft) OnPress();
}

void CButton::Update(float) {
    // hover still set means OnMouse ran since the last update. When it did not, the pointer is
    // elsewhere and the press is dropped without OnClick.
    if (hover) hover = false;
    else pressed = false;
}

void CButton::Draw() {
    const ColorRGBA face = Highlighted(kFace, hover);
    const ColorRGBA light = Highlighted(kLight, hover);
    const ColorRGBA dark = Highlighted(kDark, hover);
    const ColorRGBA& first = pressed ? dark : light;  // left and top edges
    const ColorRGBA& second = pressed ? light : dark; // right and bottom edges
    const float w = width, h = height, B = kBevel;
    // Shades the face from lighter at the top left to darker at the bottom right; the negative
    // sign when pressed reverses this, as swapping the edge colours does.
    const float d = pressed ? -0.1f : 0.1f;

    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    ApplyColor(first);
    glVertex2f(0.0f, h);
    glVertex2f(B, h - B);
    glVertex2f(B, B);
    glVertex2f(0.0f, 0.0f);

    glVertex2f(B, B);
    glVertex2f(w - B, B);
    glVertex2f(w, 0.0f);
    glVertex2f(0.0f, 0.0f);

    glColor3f(second.r, second.g, second.b);
    glVertex2f(w - B, h - B);
    glVertex2f(w, h);
    glVertex2f(w, 0.0f);
    glVertex2f(w - B, B);

    glVertex2f(0.0f, h);
    glVertex2f(w, h);
    glVertex2f(w - B, h - B);
    glVertex2f(B, h - B);

    ApplyColor(face);
    glVertex2f(B, h - B);
    glColor4f(face.r - d, face.g - d, face.b - d, face.a);
    glVertex2f(w - B, h - B);
    ApplyColor(face);
    glVertex2f(w - B, B);
    glColor4f(face.r + d, face.g + d, face.b + d, face.a);
    glVertex2f(B, B);
    glEnd();
}

CTextButton::CTextButton() { label[0] = '\0'; }

int CTextButton::LabelLength() const { return static_cast<int>(std::strlen(label)); }

void CTextButton::SetLabel(const char* text) {
    if (!text) text = "";
    std::size_t n = std::strlen(text);
    if (n > kMaxLabel) n = kMaxLabel;
    std::memcpy(label, text, n);
    label[n] = '\0';
    FitToLabel();
}

void CTextButton::FitToLabel() {
    const int n = LabelLength();
    const float scale = textHeight / kGlyphHeight;
    // With the default position and height this gives 2 * 5 + 32 = 42; an empty label is 10 wide.
    height = 2.0f * textY + textHeight;
    // The last glyph counts at its full width; an empty label has no glyph.
    width = 2.0f * textX + (n > 0 ? scale * (static_cast<float>(n - 1) * kGlyphAdvance + kGlyphWidth) : 0.0f);
}

void CTextButton::CentreLabel() {
    const int n = LabelLength();
    textY = (height - textHeight) / 2.0f;
    // A label wider than the button gets a negative textX and starts left of the face.
    textX = (width - static_cast<float>(n) * kGlyphAdvance * textHeight / kGlyphHeight) / 2.0f;
}

void CTextButton::Draw() {
    CButton::Draw();
    const float scale = textHeight / kGlyphHeight;
    glPushMatrix();
    glTranslatef(textX, textY, 0.0f);
    glScalef(scale, scale, 1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawString(0.0f, 0.0f, 0, label);
    glPopMatrix();
}

void CImageWidget::Draw() {
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(leftU, bottomV);
    glVertex2f(0.0f, height);
    glTexCoord2f(rightU, bottomV);
    glVertex2f(width, height);
    glTexCoord2f(rightU, topV);
    glVertex2f(width, 0.0f);
    glTexCoord2f(leftU, topV);
    glVertex2f(0.0f, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

CIconButton::CIconButton() {
    image.x = 4.0f;
    image.y = 4.0f;
}

void CIconButton::SetImage(const char* name) {
    CTextureManager& library = TheTextureManager();
    library.PushDetailLevel(1);
    // The level is pushed just for this load, and popped only while another lies beneath it. A
    // null name clears the image.
    image.texture = name ? GetTexture(name) : nullptr;
    if (library.DetailDepth() > 1) library.PopDetailLevel();
}

void CIconButton::Draw() {
    CButton::Draw();
    glPushMatrix();
    glTranslatef(image.x, image.y, 0.0f);
    image.Draw();
    glPopMatrix();
}
