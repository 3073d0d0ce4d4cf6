// The toolkit's lightly shaded face, shared by window backgrounds, text
// fields and slider tracks and thumbs.
#pragma once

#include "core/color_rgba.h"

// One quad from (x1, y1) at its top left to (x2, y2) at its bottom right:
// the colour at the bottom-left and top-right corners, 0.1 darker on red,
// green and blue at the bottom right, 0.1 lighter at the top left, alpha
// kept throughout. Texturing is left as the caller set it.
void DrawShadedQuad(const ColorRGBA& c, float x1, float y1, float x2, float y2);
