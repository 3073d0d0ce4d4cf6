// The region panel's rubber band and cursor marker (drawn by the panel base).
#include "editor/region_tool_panel.h"
#include "core/color_rgba.h"

void CRegionToolPanel::Draw() {
    DrawRubberBand(band);
    DrawCursorMarker(0.25f, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
}
