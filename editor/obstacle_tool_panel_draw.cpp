// The obstacle panel's rubber band and cursor marker, and its items'
// previews (band and marker drawn by the panel base).
#include "editor/internal/obstacle_desc_item.h"
#include "core/color_rgba.h"
#include "editor/obstacle_tool_panel.h"
#include "objects/obstacles/obstacle_desc.h"

void CObstacleDescItem::Draw() {
    if (const CObstacleDesc* live = LiveDesc()) live->DrawPreview();
}

void CObstacleToolPanel::Draw() {
    DrawRubberBand(selection.band);
    if (tool == ObstacleTool::Delete)
        DrawCursorMarker(kMarkerRadius, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
    else
        DrawCursorMarker(kMarkerRadius, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
}
