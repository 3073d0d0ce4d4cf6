// The window rectangle a spot light's passes are clipped to: its volume's
// corners projected by the frame's projection times view matrix. A corner
// at or behind the eye plane would project mirrored and could cut off lit
// pixels, so then there is no rectangle and the light is drawn unclipped.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"

#include <vector>

struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0; // window pixels, y from the bottom
};

// The smallest clip-space w a corner may have for the rectangle to hold.
constexpr float kScissorMinW = 0.001f;

// The rectangle around the projected corners, held to the window of
// 2 halfW by 2 halfH pixels and truncated toward zero; false when a corner's
// w is at or below kScissorMinW (or there are no corners).
bool SpotScissorRect(const std::vector<Vec3>& corners, const Matrix4& c, float halfW, float halfH,
                     ScissorRect& out);
