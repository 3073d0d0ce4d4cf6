// The character panel's cursor marker: the panel's only GL code.
#include "editor/character_tool_panel.h"
#include "editor/level_editor.h"
#include "platform/gl.h"
#include "shell/mouse.h"

void CCharacterToolPanel::Draw() {
    const float wx = editor->CursorWorldX(static_cast<float>(g_Mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(g_Mouse.y));
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    DrawGroundMarker(wx, wy, 0.25f, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
    glPopAttrib();
}
