// The land panel's cursor marker and its pickers' items: the panel's only
// GL code.
#include "editor/internal/land_type_item.h"
#include "core/color_rgba.h"
#include "editor/land_tool_panel.h"
#include "platform/gl.h"
#include "render/texture_manager.h"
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
    const CTexture* texture = nullptr;
    if (type && !type->textures.empty()) texture = type->textures[ItemRandom()() % type->textures.size()];
    DrawTextureOnUnitSquare(texture);
}

void CLandToolPanel::Draw() {
    if (paintMode)
        DrawCursorMarker(kPaintMarkerRadius, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
    else
        DrawCursorMarker(kFillMarkerRadius, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
}
