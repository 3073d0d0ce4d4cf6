// The window rectangle a spot light's passes are clipped to: its volume's
// corners projected by the frame's projection times view matrix. A corner
// at or behind the eye plane would project mirrored and could cut off lit
// pixels, so then there is no rectangle and the light is drawn unclipped.
// Also the rectangle a caster's shadow volume can count in.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"

#include <vector>

struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0; // window pixels, y from the bottom
};

// A window rectangle by its corners: the pixels x0 <= x < x1, y0 <= y < y1.
struct WindowBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

WindowBox Intersection(const WindowBox& a, const WindowBox& b);
// Boxes that overlap replaced by the box around both until none overlap;
// with more than `most` left (or four times as many to begin with), the
// one box around them all.
void MergeOverlapping(std::vector<WindowBox>& boxes, std::size_t most);

// The smallest clip-space w a corner may have for the rectangle to hold.
constexpr float kScissorMinW = 0.001f;

// The rectangle around the projected corners, held to the window of
// 2 halfW by 2 halfH pixels and truncated toward zero; false when a corner's
// w is at or below kScissorMinW (or there are no corners).
bool SpotScissorRect(const std::vector<Vec3>& corners, const Matrix4& c, float halfW, float halfH,
                     ScissorRect& out);

// The caster's world box corners (the first eight) and their shadows from a
// point light on the plane z = floor (the last eight): the volume between
// the two lies within them. False when a corner is not below the light.
bool ShadowFootprint(const Vec3& boxMin, const Vec3& boxMax, const Vec3& light, float floor, Vec3 points[16]);

// The window rectangle around every pixel a depth-pass shadow volume cut
// off at the height `floor` can count in: the caster's world box and the
// box's shadow from a point light on the plane z = floor (which holds the
// volume between the two) projected, widened to whole pixels and one more
// on each side, held to the window. False when there is none: a corner of
// the box is not below the light, or a point is at or behind the eye plane.
bool ShadowScissorRect(const Vec3& boxMin, const Vec3& boxMax, const Vec3& light, float floor, const Matrix4& c,
                       float halfW, float halfH, ScissorRect& out);
