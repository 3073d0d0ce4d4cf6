// The land panel's cursor marker and its pickers' items: the panel's only
// GL code.
#include "editor/internal/land_type_item.h"
#include "editor/land_tool_panel.h"
#include "editor/level_editor.h"
#include "platform/gl.h"
#include "render/texture_manager.h"
#include "shell/mouse.h"
#include "terrain/land_type.h"

#include <random>

namespace {

// The items' texture choice: the editor's own sequence, so that drawing the
// pickers never moves the game's.
std::minstd_rand& ItemRandom() {
    static std::minstd_rand random;
    return random;
}

} // namespace

void CLandTypeItem::Draw() {
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const CLandType* type = LiveLandType();
    if (type && !type->textures.empty()) {
        const auto pick = ItemRandom()() % type->textures.size();
        BindTexture(type->textures[pick]);
    } else {
        BindTexture(nullptr);
    }
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();
}

void CLandToolPanel::Draw() {
    const float wx = editor->CursorWorldX(static_cast<float>(g_Mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(g_Mouse.y));
    // The marker's colours are see-through: blending on for it alone.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    if (paintMode)
        DrawGroundMarker(wx, wy, kPaintMarkerRadius, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
    else
        DrawGroundMarker(wx, wy, kFillMarkerRadius, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
    glPopAttrib();
}
