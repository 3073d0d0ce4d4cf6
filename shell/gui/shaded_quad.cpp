/*
 * Draws an immediate-mode quad whose colour runs from 0.1 lighter at (x1, y1) to 0.1 darker at
 * (x2, y2), with alpha unchanged.
 */
#include "shell/internal/shaded_quad.h"

#include "platform/gl.h"
#include "render/gl_color.h"

void DrawShadedQuad(const ColorRGBA& c, float x1, float y1, float x2, float y2) {
    glBegin(GL_QUADS);
    ApplyColor(c);
    glVertex2f(x1, y2);
    glColor4f(c.r - 0.1f, c.g - 0.1f, c.b - 0.1f, c.a);
    glVertex2f(x2, y2);
    ApplyColor(c);
    glVertex2f(x2, y1);
    glColor4f(c.r + 0.1f, c.g + 0.1f, c.b + 0.1f, c.a);
    glVertex2f(x1, y1);
    glEnd();
}
