// The tool panels' shared cursor marker and rubber band.
#include "editor/tool_panel.h"

#include "editor/level_editor.h"
#include "editor/rubber_band.h"
#include "platform/gl.h"
#include "shell/mouse.h"

void CEditorToolPanel::DrawCursorMarker(float radius, const ColorRGBA& colour) const {
    const float wx = editor->CursorWorldX(static_cast<float>(g_Mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(g_Mouse.y));
    // The pop restores the blend switch to whatever it was, so the marker need not know the
    // caller's state.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    DrawGroundMarker(wx, wy, radius, colour);
    glPopAttrib();
}

void CEditorToolPanel::DrawRubberBand(const RubberBand& band) const {
    if (!band.active) return;
    // The three groups cover what is changed below: the texture and depth switches, the line width
    // and the current colour.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLineWidth(2.0f);
    // One height serves all four corners, so the outline is flat; with the depth test off, rising
    // ground does not hide it.
    const float z = editor->GroundHeightAt(band.anchorX, band.anchorY);
    glBegin(GL_LINE_LOOP);
    glVertex3f(band.minX, band.maxY, z);
    glVertex3f(band.maxX, band.maxY, z);
    glVertex3f(band.maxX, band.minY, z);
    glVertex3f(band.minX, band.minY, z);
    glEnd();
    glPopAttrib();
}
