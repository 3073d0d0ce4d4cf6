/*
 * Sets the glow's starting colour and steps the timer behind its pulse.
 */
#include "effects/stroke_renderer.h"

CStrokeRenderer::CStrokeRenderer() { strokeColour.Set(1.0f, 1.0f, 1.0f, 0.06f); }

void CStrokeRenderer::Update(float dt) {
    pulseTimer += 2.0f * dt;
    if (pulseTimer > 1.0f) pulseTimer = -1.0f;
}
