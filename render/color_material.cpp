#include "render/color_material.h"

#include "platform/gl.h"

void SetColorMaterialTerm(unsigned face, unsigned term, const ColorRGBA& colour) {
    glColorMaterial(face, term);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
}
