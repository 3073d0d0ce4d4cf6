// The water panel's brush display: the panel's only GL code.
#include "editor/level_editor.h"
#include "editor/water_tool_panel.h"
#include "platform/gl.h"
#include "shell/mouse.h"

#include <algorithm>

namespace {

// The bands stand from the ground to 20 + 2.
constexpr float kBandTop = 22.0f;

} // namespace

// Translucent passes laid over the scene, so their order and blend modes matter: one darkening
// band first, then additive bands, then the discs. The outer shapes appear only for the Smooth and
// Land tools.
void CWaterToolPanel::Draw() {
    const float wx = editor->CursorWorldX(static_cast<float>(g_Mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(g_Mouse.y));
    // The display's radii are the shape values' own, not the tools' whole
    // cells.
    const float outer = 39.0f * static_cast<float>(outerSize) + 2.0f;
    // With outerSize 2 and innerFraction 0.5 the radii are 80 and 40. At a fraction of 1 the
    // differing constants still keep the two bands one unit apart.
    const float inner = 39.0f * static_cast<float>(outerSize * innerFraction) + 1.0f;
    const bool shaping = tool == WaterTool::Smooth || tool == WaterTool::Land;
    const float high = static_cast<float>(std::max(heightA, heightB)) * kHeightScale;
    const float low = static_cast<float>(std::min(heightA, heightB)) * kHeightScale;

    // These three groups cover the blend function, the depth mask and the enables changed below,
    // so glPopAttrib gives the caller its state back.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (shaping) DrawCylinderBand(wx, wy, 0.0f, kBandTop, outer, ColorRGBA().Set(0.0f, 0.0f, 0.0f, 0.2f));

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    DrawCylinderBand(wx, wy, 0.0f, kBandTop, inner, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
    if (shaping) DrawCylinderBand(wx, wy, 0.0f, kBandTop, outer, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));

    // Without the depth test the discs show even where terrain stands in front.
    glDisable(GL_DEPTH_TEST);
    DrawFlatDisc(wx, wy, high, inner, ColorRGBA().Set(0.5f, 1.0f, 0.2f, 0.2f));
    if (shaping) DrawFlatDisc(wx, wy, low, outer, ColorRGBA().Set(0.2f, 1.0f, 0.5f, 0.2f));
    glPopAttrib();
}
