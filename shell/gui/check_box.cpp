/*
 * Shows a two-state box and keeps it in step with a bool that the caller may supply. OnMouse
 * toggles the state and writes it to the flag, Update reads the flag back, and Draw paints the
 * face, the border and, when checked, the cross. Without a flag the state stands on its own.
 */
#include "shell/gui/check_box.h"

#include "platform/gl.h"
#include "render/gl_color.h"

namespace {

ColorRGBA Lit(const ColorRGBA& c, bool hover) {
    ColorRGBA out = c;
    if (hover) out.Set(c.r + 0.1f, c.g + 0.1f, c.b + 0.1f, c.a);
    return out;
}

// c - d and c + d with d = (0.1, 0.1, 0.1, 0), clamped to [0, 1].
ColorRGBA Darker(const ColorRGBA& c) {
    ColorRGBA out;
    return out.Set(c.r - 0.1f, c.g - 0.1f, c.b - 0.1f, c.a).Clamp(0.0f, 1.0f);
}

ColorRGBA Lighter(const ColorRGBA& c) {
    ColorRGBA out;
    return out.Set(c.r + 0.1f, c.g + 0.1f, c.b + 0.1f, c.a).Clamp(0.0f, 1.0f);
}

// Only emits four corners, so the caller chooses the primitive with glBegin: quads for the face, a
// line loop for the border.
void Bevel(const ColorRGBA& c, float w, float h) {
    ApplyColor(c);
    glVertex2f(0.0f, h);
    ApplyColor(Darker(c));
    glVertex2f(w, h);
    ApplyColor(c);
    glVertex2f(w, 0.0f);
    ApplyColor(Lighter(c));
    glVertex2f(0.0f, 0.0f);
}

} // namespace

CCheckBox::CCheckBox() {
    AcceptMouse(this);
    width = 22.0f;
    height = 22.0f;
}

bool CCheckBox::HitTest(const MouseState& mouse, float ox, float oy) {
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    return lx >= 0.0f && lx <= width && ly >= 0.0f && ly <= height;
}

void CCheckBox::OnMouse(const MouseState& mouse, float, float) {
    hover = true;
    // Acts on the frame where the left button goes from down to up. Where the press began is not
    // checked.
    if (mouse.left || !mouse.prevLeft) return;
    state = state == kChecked ? kUnchecked : kChecked;
    // Needed before the next Update, which copies the flag over state and would otherwise undo the
    // toggle.
    if (flag) *flag = state == kChecked;
}

void CCheckBox::Update(float) {
    if (flag) state = *flag ? kChecked : kUnchecked;
    hover = false;
}

void CCheckBox::Draw() {
    const ColorRGBA face = Lit(faceColor, hover);
    const ColorRGBA border = Lit(borderColor, hover);
    const ColorRGBA check = Lit(checkColor, hover);

    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    Bevel(face, width, height);
    glEnd();
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    Bevel(border, width, height);
    glEnd();
    if (state != kChecked) return;
    glBegin(GL_LINES);
    ApplyColor(check);
    glVertex2f(width, 0.0f);
    glVertex2f(0.0f, height);
    ApplyColor(Darker(check));
    glVertex2f(0.0f, 0.0f);
    ApplyColor(Lighter(check));
    glVertex2f(width, height);
    glEnd();
}
