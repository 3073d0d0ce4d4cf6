// The overlay that gives the player and the paint brush in its hand their
// look: a pulsing glow of magic dust around the brush (never over the brush
// itself: its silhouette is masked out in the stencil buffer first; its
// seven blended layers go in one draw through a fragment program where the
// context has one, since they cover much of the screen), a
// translucent black pass over the body and the brush, and the outline
// strokes of both, each with its own stroke texture.
//
// The world embeds one, puts it in its scene renderer's overlay list, steps
// its pulse timer in its update and, before every frame, tells it what to
// draw around: the player's drawable, the player's brush model and the glow
// colour. Without a brush it draws nothing and touches no GL state.
//
// It lives in effects/ (a drawing folder below the world) so that the world
// can embed it; the drawing is in stroke_renderer_draw.cpp. It owns
// nothing: the drawable and the brush model belong to the player, who may go
// at any time, so the world sets both again every frame. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "scene/renderable.h"

class CModelInstance;

// The textures, by fixed path.
inline constexpr const char* kStrokeGlowTexture = "Data/textures/particles/magic_dust_01.tga";
inline constexpr const char* kStrokeBodyTexture = "Data/textures/stroke_02.tga";
inline constexpr const char* kStrokeBrushTexture = "Data/textures/stroke_03.tga";

class CStrokeRenderer : public CSceneOverlay {
public:
    // No body, no brush, glow colour (1, 1, 1, 0.06), timer 0.
    CStrokeRenderer();
    ~CStrokeRenderer() override = default;

    // The pulse timer rises by 2 a second from -1 to 1, then starts again
    // at -1: the glow pulses once a second.
    void Update(float dt);
    // The glow, the black pass and the outlines; nothing without a brush.
    void Draw() override;

    CRenderable* character = nullptr;     // the player's body, or none
    CModelInstance* brushModel = nullptr; // the player's paint brush, or none
    ColorRGBA strokeColour;               // the glow's colour; its alpha pulses
    float pulseTimer = 0.0f;

    // Whether the last Draw that drew the glow (one whose glow reached the
    // window) drew it in one draw (a fragment program) rather than layer by
    // layer.
    bool GlowInOneDraw() const { return m_glowInOneDraw; }

private:
    bool m_glowInOneDraw = false;
};
