/*
 * Lets the user pick a colour by dragging in a square and on a bar, and draws both with markers at
 * the current value. The fields r, g and b of color hold hue, saturation and lightness here, so
 * they go through FromHSL before being drawn. Refresh sets the size and the two rectangles that
 * OnMouse and the drawing methods share, and must run after each change of expanded. HitTest
 * closes the picker, OnMouse opens it and carries the drags.
 */
#include "shell/gui/color_picker.h"

#include "platform/gl.h"
#include "render/gl_color.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

ColorRGBA Hsl(float h, float s, float l, float a) {
    ColorRGBA hsla, rgb;
    hsla.Set(h, s, l, a);
    return rgb.FromHSL(hsla);
}

// A black outline hugging the rectangle and a grey one a pixel further out.
void Outline(const PickerRect& r) {
    glLineWidth(1.0f);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(r.x, r.y + r.height + 1.0f);
    glVertex2f(r.x + r.width + 1.0f, r.y + r.height + 1.0f);
    glVertex2f(r.x + r.width + 1.0f, r.y);
    glVertex2f(r.x, r.y);
    glEnd();
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(r.x - 1.0f, r.y + r.height + 2.0f);
    glVertex2f(r.x + r.width + 2.0f, r.y + r.height + 2.0f);
    glVertex2f(r.x + r.width + 2.0f, r.y - 1.0f);
    glVertex2f(r.x - 1.0f, r.y - 1.0f);
    glEnd();
}

} // namespace

CColorPicker::CColorPicker(CWidgetContainer* ownerContainer) : owner(ownerContainer) {
    hasTitleBar = false;
    draggable = false;
    width = collapsedWidth;
    height = collapsedHeight;
    Refresh();
}

void CColorPicker::Refresh() {
    if (expanded) {
        width = expandedWidth;
        height = expandedHeight;
        backgroundColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
        hueBar = {width - barWidth - margin, margin, barWidth, height - 2.0f * margin};
        // Uses hueBar.x, so the bar is laid out first. With the default sizes the bar starts at
        // 282 - 20 - 8 = 254 and the square is 254 - 8 - 12 = 234 wide, equal to its height of 250
        // - 16.
        square = {margin, margin, hueBar.x - margin - 1.5f * margin, height - 2.0f * margin};
    } else {
        width = collapsedWidth;
        height = collapsedHeight;
        backgroundColor.FromHSL(color);
    }
}

bool CColorPicker::HitTest(const MouseState& mouse, float ox, float oy) {
    const bool over = DispatchMouse(mouse, ox, oy);
    const bool released = mouse.LeftReleased() || mouse.MiddleReleased() || mouse.RightReleased();
    // Closing is decided here because a release outside is not a hit on the picker.
    if (released && expanded && !pinned && !draggingColor && !over) {
        expanded = false;
        Refresh();
        return false;
    }
    // A drag counts as a hit wherever the pointer is, so it goes on beyond the window's edge, with
    // the values clamped to the control.
    return draggingColor || over;
}

void CColorPicker::OnMouse(const MouseState& mouse, float ox, float oy) {
    if (!expanded) {
        if (!mouse.LeftReleased()) return;
        expanded = true;
        Refresh();
        // The opened picker is larger than the swatch and could otherwise lie beneath its
        // neighbours.
        if (owner) owner->BringToFront(this);
        return;
    }
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    if (draggingColor) {
        if (!mouse.left) {
            draggingColor = false;
        } else if (draggingHue) {
            color.r = 1.0f - Clamp01((ly - hueBar.y) / hueBar.height);
        } else {
            const float s = Clamp01((lx - square.x) / square.width);
            const float o = Clamp01((ly - square.y) / square.height);
            color.g = s;
            // Turns the height in the square into lightness. At the top, saturation 0 gives 1
            // (white) and saturation 1 gives 0.5 (the pure hue); the bottom is 0 (black). The
            // middle of the square gives 0.5 * 0.75 = 0.375.
            color.b = (1.0f - o) * (1.0f - s / 2.0f);
        }
        return;
    }
    // A drag starts only from a fresh press inside a control. This call just records which one;
    // the colour moves from the next call on, while the button stays held.
    if (!mouse.LeftPressed()) return;
    if (hueBar.Holds(lx, ly)) {
        draggingColor = true;
        draggingHue = true;
    } else if (square.Holds(lx, ly)) {
        draggingColor = true;
        draggingHue = false;
    }
}

void CColorPicker::Draw() {
    CGuiWindow::Draw();
    if (!expanded) return;
    glDisable(GL_TEXTURE_2D);
    DrawSquare();
    DrawHueBar();
}

void CColorPicker::DrawSquare() const {
    const float hue = color.r;
    constexpr int kSteps = 30;
    for (int i = 0; i < kSteps; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= kSteps; ++j) {
            const float fy = static_cast<float>(j) / kSteps;
            // Each strip spans one saturation step, its two edges zigzagging down 31 rows. Colours
            // are computed at every grid point and GL blends only within the small cells.
            for (int edge : {i + 1, i}) {
                const float s = static_cast<float>(edge) / kSteps;
                ApplyColor(Hsl(hue, s, (1.0f - s / 2.0f) * (1.0f - fy), 1.0f));
                glVertex2f(square.x + static_cast<float>(edge) * square.width / kSteps, square.y + fy * square.height);
            }
        }
        glEnd();
    }
    Outline(square);

    // The marker: saturation along x, brightness (lightness undone) along y.
    const float s = color.g;
    const float mx = square.x + square.width * s;
    // Undoes the formula in OnMouse: 0.375 at saturation 0.5 gives 0.375 / 0.75 = 0.5, half way
    // down. The divisor stays between 0.5 and 1 for a saturation from 0 to 1.
    const float my = square.y + (1.0f - color.b / (1.0f - s / 2.0f)) * square.height;
    // Three points of shrinking size give a black ring, a white ring and the colour itself. The
    // size cannot change between glBegin and glEnd, hence the separate batches.
    glPointSize(12.0f);
    glBegin(GL_POINTS);
    glColor3f(0.0f, 0.0f, 0.0f);
    glVertex2f(mx, my);
    glEnd();
    glPointSize(10.0f);
    glBegin(GL_POINTS);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex2f(mx, my);
    glEnd();
    glPointSize(8.0f);
    glBegin(GL_POINTS);
    ApplyColor(Hsl(color.r, color.g, color.b, color.a));
    glVertex2f(mx, my);
    glEnd();
    glPointSize(1.0f);
}

void CColorPicker::DrawHueBar() const {
    // Hue 1 at the top down to 0 at the bottom: red, magenta, blue, cyan,
    // green, yellow, red.
    static const float kStops[7][3] = {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k < 7; ++k) {
        // Seven stops bound six equal bands, so stop k stands for hue 1 - k / 6: blue, at k = 2,
        // is 2/3. Between neighbouring stops one channel changes, which GL's linear blend
        // reproduces.
        const float y = hueBar.y + hueBar.height * static_cast<float>(k) / 6.0f;
        glColor3fv(kStops[k]);
        glVertex2f(hueBar.x + hueBar.width, y);
        glVertex2f(hueBar.x, y);
    }
    glEnd();
    Outline(hueBar);

    const float my = hueBar.y + (1.0f - color.r) * hueBar.height;
    glBegin(GL_LINES);
    // A black line with a white one on each side shows up against every hue of the bar.
    glColor3f(0.0f, 0.0f, 0.0f);
    glVertex2f(hueBar.x - 3.0f, my);
    glVertex2f(hueBar.x + hueBar.width + 5.0f, my);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex2f(hueBar.x - 3.0f, my - 1.0f);
    glVertex2f(hueBar.x + hueBar.width + 5.0f, my - 1.0f);
    glVertex2f(hueBar.x - 3.0f, my + 1.0f);
    glVertex2f(hueBar.x + hueBar.width + 5.0f, my + 1.0f);
    glEnd();
}
