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
    const CLandType* type = LiveLandType();
    const CTexture* texture = nullptr;
    if (type && !type->textures.empty()) texture = type->textures[ItemRandom()() % type->textures.size()];
    if (!type || type->colors.empty()) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTextureOnUnitSquare(texture);
        return;
    }
    // In the land's own colours, as the ground shows it: its first colour
    // filling the square, a splat of its next over it (the splats are grey
    // shapes the ground tints).
    const ColorRGBA& ground = type->colors.front();
    const ColorRGBA& splat = type->colors[type->colors.size() > 1 ? 1 : 0];
    glColor4f(ground.r, ground.g, ground.b, 1.0f);
    DrawTextureOnUnitSquare(nullptr);
    glColor4f(splat.r * 1.5f, splat.g * 1.5f, splat.b * 1.5f, 1.0f);
    DrawTextureOnUnitSquare(texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void CLandToolPanel::Draw() {
    if (paintMode)
        DrawCursorMarker(kPaintMarkerRadius, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
    else
        DrawCursorMarker(kFillMarkerRadius, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
}
