/*
 * Sets GL's current colour, which later vertices take until it is set again.
 */
#include "render/gl_color.h"

#include "platform/gl.h"

void ApplyColor(const ColorRGBA& colour) { glColor4f(colour.r, colour.g, colour.b, colour.a); }
