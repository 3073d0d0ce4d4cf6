// Setting one colour-material term: glColorMaterial switched to the term,
// then the colour sent with glColor4f. Everything that hands material
// colours to GL term by term (models, billboards, the scene passes) goes
// through here, because Mesa's software renderer holds the colour back and
// may give the term the colour sent before: measured on Mesa 22, ambient,
// emission and diffuse sent in turn left the ambient with the previous
// diffuse colour. Reading the current colour back hands it over at once.
#pragma once

#include "core/color_rgba.h"

// face and term are GL enums (GL_FRONT_AND_BACK, GL_AMBIENT, ...).
void SetColorMaterialTerm(unsigned face, unsigned term, const ColorRGBA& colour);

// Several different terms in one go, leaving GL as SetColorMaterialTerm for
// each in turn would: every term's colour, the colour material on the last
// term and the current colour the last term's. The last goes through the
// colour material, switched to it first, the others are set as material
// colours (they are not the term the colour material follows then), and
// one read-back hands the colour over.
struct ColorMaterialTerm {
    unsigned term;
    ColorRGBA colour;
};
void SetColorMaterialTerms(unsigned face, const ColorMaterialTerm* terms, int count);
