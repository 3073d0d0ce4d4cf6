/*
 * Maps a pointer position to the bound double, and that value back to a thumb position. A press
 * only records where the thumb was grabbed; later mouse calls with the button still down drag it.
 * Update counts hold down, so the drag ends once those calls stop.
 */
#include "shell/gui/slider.h"

#include "platform/gl.h"
#include "shell/internal/shaded_quad.h"

CSlider::CSlider() { AcceptMouse(this); }

float CSlider::ThumbFraction() const {
    const float len = Length();
    return len > 0.0f ? thumbLength / len : 0.0f;
}

double CSlider::Position() const {
    if (!value || !(maximum > minimum)) return 0.0;
    return (*value - minimum) / (maximum - minimum);
}

bool CSlider::CanMove() const {
    const float k = ThumbFraction();
    return maximum > minimum && Length() > 0.0f && k > 0.0f && k < 1.0f;
}

bool CSlider::HitTest(const MouseState& mouse, float ox, float oy) {
    // A drag keeps the mouse off the bar too, but a fresh press elsewhere is not claimed.
    if (hold > 0 && mouse.prevLeft) return true;
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    return lx >= 0.0f && lx < width && ly >= 0.0f && ly < height;
}

void CSlider::OnMouse(const MouseState& mouse, float ox, float oy) {
    if (!value || !mouse.left) return;
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    if (mouse.prevLeft) {
        if (hold > 0) {
            hold = 2;
            DragTo(lx, ly);
        } else {
            hold = 0; // the press began elsewhere
        }
        return;
    }
    hold = 2;
    grabOffset = GrabAt(lx, ly);
}

// With length 100, thumb 20 and position 0.5 the thumb covers 40 to 60; a press at 45 gives r =
// 0.75 and returns 15.
float CSlider::GrabAt(float lx, float ly) const {
    if (!CanMove()) return -1.0f;
    const float k = ThumbFraction();
    const float f = horizontal ? lx / width : ly / height;
    const float t = (1.0f - k) * static_cast<float>(Position());
    const float r = 1.0f - (f - t) / k;
    if (r < 0.0f || r > 1.0f) return -1.0f;
    return r * thumbLength;
}

void CSlider::DragTo(float lx, float ly) {
    if (!value || !CanMove()) return;
    const float len = Length();
    const float k = ThumbFraction();
    float f = horizontal ? lx / width : ly / height;
    // Shifts the pointer to the thumb's centre so the thumb does not jump: 0.45 + (15 - 10) / 100
    // = 0.5, the old position. After a press off the thumb, the centre goes to the pointer
    // instead.
    if (grabOffset >= 0.0f) f += (grabOffset - thumbLength / 2.0f) / len;
    float o;
    if (thumbLength / 2.0f > len * f) o = 0.0f;
    else if (thumbLength / 2.0f > len * (1.0f - f)) o = 1.0f;
    else o = (f - thumbLength / (2.0f * len)) / (1.0f - k);
    *value = minimum + (maximum - minimum) * o;
}

void CSlider::Update(float) {
    // Each drag call sets hold to 2, so the drag ends on the second update after the last one.
    if (hold > 0 && --hold == 0) grabOffset = -1.0f;
}

void CSlider::Draw() {
    glDisable(GL_TEXTURE_2D);
    DrawShadedQuad(trackColor, 0.0f, 0.0f, width, height);
    if (!value) return;

    float k = ThumbFraction();
    if (k > 1.0f) k = 1.0f;
    const float d = k / 2.0f;
    const float e = d + (1.0f - 2.0f * d) * static_cast<float>(Position());
    float x1 = 0.0f, y1 = 0.0f, x2 = width, y2 = height;
    if (horizontal) {
        x1 = (e - d) * width;
        x2 = (e + d) * width;
    } else {
        y1 = (e - d) * height;
        y2 = (e + d) * height;
    }
    const ColorRGBA& c = hold >= 1 ? heldColor : grabOffset >= 0.0f ? grabbedColor : thumbColor;
    DrawShadedQuad(c, x1, y1, x2, y2);
}
