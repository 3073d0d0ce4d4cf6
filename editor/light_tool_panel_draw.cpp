// The light panel's cursor marker.
#include "editor/light_tool_panel.h"

#include "core/color_rgba.h"

void CLightToolPanel::Draw() { DrawCursorMarker(0.25f, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f)); }
