// The indicators' overlay draw: the only indicator code calling GL.
#include "world/indicators.h"

#include "platform/gl.h"
#include "render/texture_manager.h"
#include "shell/camera.h"
#include "shell/screen.h"

#include <algorithm>

namespace {

// The alpha comes apart from the colour, whose own a is ignored, so one shade serves both solid
// and alpha-0 vertices.
void Vertex(const ColorRGBA& c, float alpha, float x, float y) {
    glColor4f(c.r, c.g, c.b, alpha);
    glVertex2f(x, y);
}

} // namespace

void CIndicatorList::Draw() {
    // Placing comes first, while the camera's 3D transform still holds; SetOrtho2D below replaces
    // it.
    const std::vector<CIndicatorMarker*> markers = PlaceAll(
        CCamera3D::CurrentTransform(), static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));

    CCamera3D::PushMatrices();
    SetOrtho2D(1.0f, 1.0f); // one unit a pixel, origin at the top left
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    for (const CIndicatorMarker* marker : markers) marker->DrawArrow();
    glEnable(GL_TEXTURE_2D);
    for (const CIndicatorMarker* marker : markers) marker->DrawIcon();
    glEnable(GL_CULL_FACE);
    CCamera3D::PopMatrices();
}

void CIndicatorMarker::DrawArrow() const {
    const float a = Alpha();
    // The negated test also turns away a NaN alpha.
    if (!(a > 0.0f)) return;
    glPushMatrix();
    glTranslatef(screenPoint.x, screenPoint.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(0.9f, 1.0f, 1.0f);
    // GL applies the last transform first: the bob shifts the arrow along its own axis, then it is
    // narrowed, turned and moved to the point. At angle 0 a bobOffset of 5 lifts it 5 pixels, as y
    // grows downwards.
    glTranslatef(0.0f, -bobOffset, 0.0f);

    const float s = size, w = 0.125f * s;
    const ColorRGBA shade = ColorRGBA().Set(0.15f, 0.15f, 0.15f, 0.0f);
    ColorRGBA dark = colour.Subtract(shade);
    ColorRGBA light;
    colour.Sum(light, shade);
    dark.Clamp(0.0f, 1.0f);
    light.Clamp(0.0f, 1.0f);
    // V2 is the tip; the body V2, V4, V6 spans above it with a soft rim of
    // alpha-0 vertices w wide.
    const struct {
        const ColorRGBA* c;
        float alpha, x, y;
    } v[9] = {
        {&dark, 0.0f, w, w},                     // V0
        {&dark, 0.0f, -w, w},                    // V1
        {&dark, a, 0.0f, 0.0f},                  // V2
        {&light, 0.0f, -s - 1.7f * w, -s},       // V3
        {&light, a, -s, -s},                     // V4
        {&light, 0.0f, -s - w, -s - w},          // V5
        {&colour, a, s, -s},                     // V6
        {&colour, 0.0f, s + w, -s - w},          // V7
        {&colour, 0.0f, s + 1.7f * w, -s},       // V8
    };
    auto put = [&v](int i) { Vertex(*v[i].c, v[i].alpha, v[i].x, v[i].y); };
    // This strip edges the left side, the top and both upper corners; the second strip closes the
    // right side and the last triangle fills the body. At size 30 the rim is 3.75 wide and the
    // body 60 by 30, or 54 by 30 once narrowed.
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 9; ++i) put(i);
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (int i : {0, 2, 8, 6}) put(i);
    glEnd();
    glBegin(GL_TRIANGLES);
    for (int i : {2, 6, 4}) put(i);
    glEnd();
    glPopMatrix();
}

void CIndicatorMarker::DrawIcon() const {
    const float a = Alpha();
    if (!icon || !(a > 0.0f)) return;
    const float h = 0.9f * size;
    glPushMatrix();
    glTranslatef(screenPoint.x, screenPoint.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    // At size 30 the icon's centre sits 16.5 pixels plus the bob from the tip, along the turned
    // axis. Turning back afterwards spins the icon about that centre only.
    glTranslatef(0.0f, -bobOffset - 0.55f * size, 0.0f);
    glRotatef(-angle, 0.0f, 0.0f, 1.0f); // upright
    glColor4f(1.0f, 1.0f, 1.0f, a);
    BindTexture(icon);
    // h is half a side: 54 pixels across at size 30. Positive y is the lower edge.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-h, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(h, h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(h, -h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-h, -h);
    glEnd();
    glPopMatrix();
}
