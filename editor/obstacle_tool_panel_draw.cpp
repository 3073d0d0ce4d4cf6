// The obstacle panel's rubber band and cursor marker, and its items'
// previews: the panel's only GL code.
#include "editor/internal/obstacle_desc_item.h"
#include "core/color_rgba.h"
#include "editor/level_editor.h"
#include "editor/obstacle_tool_panel.h"
#include "objects/obstacles/obstacle_desc.h"
#include "platform/gl.h"

void CObstacleDescItem::Draw() {
    if (const CObstacleDesc* live = LiveDesc()) live->DrawPreview();
}

void CObstacleToolPanel::Draw() {
    const RubberBand& band = selection.band;
    if (band.active) {
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glLineWidth(2.0f);
        // On the ground where it began, as the cursor saw it.
        const float z = editor->GroundHeightAt(band.anchorX, band.anchorY);
        glBegin(GL_LINE_LOOP);
        glVertex3f(band.minX, band.maxY, z);
        glVertex3f(band.maxX, band.maxY, z);
        glVertex3f(band.maxX, band.minY, z);
        glVertex3f(band.minX, band.minY, z);
        glEnd();
        glPopAttrib();
    }
    if (tool == ObstacleTool::Delete)
        DrawCursorMarker(kMarkerRadius, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
    else
        DrawCursorMarker(kMarkerRadius, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
}
