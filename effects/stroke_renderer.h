// The overlay that shows the player's painting: the world embeds one, puts it
// in its scene renderer's overlay list and, before every frame, tells it what
// to draw around: the player's drawable, the model of the player's paint
// brush and the colour of the stroke. So far it only holds those and draws
// nothing; the glow around the brush joins it here.
//
// It lives in effects/ (a drawing folder below the world) so that the world
// can embed it. It owns nothing: the drawable and the brush model belong to
// the player, who may go at any time, so the world sets both again every
// frame. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "scene/renderable.h"

class CModelInstance;

class CStrokeRenderer : public CSceneOverlay {
public:
    CStrokeRenderer() = default;
    ~CStrokeRenderer() override = default;

    // Once a frame from the world's update.
    void Update(float dt);
    void Draw() override;

    CRenderable* character = nullptr;   // the player's drawable, or none
    CModelInstance* brushModel = nullptr; // the player's paint brush, or none
    ColorRGBA strokeColour;             // the GL colour of the stroke
};
