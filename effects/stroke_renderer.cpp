#include "effects/stroke_renderer.h"

void CStrokeRenderer::Update(float) {}

void CStrokeRenderer::Draw() {}
