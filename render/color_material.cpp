/*
 * Sends material colours to GL through the colour material; the values read back are discarded, as
 * only the read itself matters. Both functions leave the colour material on the last term sent.
 */
#include "render/color_material.h"

#include "platform/gl.h"

void SetColorMaterialTerm(unsigned face, unsigned term, const ColorRGBA& colour) {
    glColorMaterial(face, term);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
}

void SetColorMaterialTerms(unsigned face, const ColorMaterialTerm* terms, int count) {
    if (count <= 0) return;
    const ColorMaterialTerm& last = terms[count - 1];
    glColorMaterial(face, last.term);
    // Stops before the last term; with a count of 1 nothing runs here.
    for (int i = 0; i + 1 < count; ++i) {
        const ColorRGBA& c = terms[i].colour;
        const GLfloat v[4] = {c.r, c.g, c.b, c.a};
        glMaterialfv(face, terms[i].term, v);
    }
    glColor4f(last.colour.r, last.colour.g, last.colour.b, last.colour.a);
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
}
