// The tool panels' shared cursor marker.
#include "editor/tool_panel.h"

#include "editor/level_editor.h"
#include "platform/gl.h"
#include "shell/mouse.h"

void CEditorToolPanel::DrawCursorMarker(float radius, const ColorRGBA& colour) const {
    const float wx = editor->CursorWorldX(static_cast<float>(g_Mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(g_Mouse.y));
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    DrawGroundMarker(wx, wy, radius, colour);
    glPopAttrib();
}
