// Colours on their way to GL: the colour record lives in core/, which draws
// nothing, so sending one as the current GL colour is the drawing side's
// job. Nothing is owned; window thread only.
#pragma once

#include "core/color_rgba.h"

// Sends the colour as the current GL colour (glColor4f).
void ApplyColor(const ColorRGBA& colour);
