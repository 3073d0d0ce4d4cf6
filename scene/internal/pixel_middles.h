// Whether GL can draw a pixel of a triangle or a quad: it draws a pixel
// where the pixel's middle lies inside, so one whose box in the window
// holds no pixel's middle of the viewport draws none. Corners are worked
// out here from a matrix to clip space as the driver works them out, to
// within kCornerDoubt of a pixel (it snaps them to 1/256 of a pixel after
// its own product of the matrices), and a box that may hold a middle
// within that doubt counts as holding one. Used by the choice of a model's
// triangles to send (scene/shown_triangles.h) and of its outline's strokes
// (scene/silhouette.h); nothing kept.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"
#include "render/render_state.h"

#include <algorithm>
#include <cmath>

namespace pixel_middles {

// How far (pixels) the driver's corners may lie from those worked out here.
constexpr float kCornerDoubt = 1.0f / 16.0f;
// A corner's clip-space w below this (relative to its x and y) lies too
// near the eye plane, or behind it, for its place in the window to be
// worked out as the driver does.
constexpr float kNearestW = 1.0e-4f;
// Beyond this many pixels from the window's middle a corner's place is
// too coarse a float to tell which pixels' middles lie near it.
constexpr float kFarthestCorner = 1.0e5f;

// p's place in the window under faces's matrix, in pixels from the
// viewport's middle; false where it lies too near or behind the eye plane.
inline bool WindowPlace(const ShownFaces& faces, const Vec3& p, float& x, float& y) {
    const float* m = faces.toClip.m;
    const float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (!(w > kNearestW * (1.0f + std::fabs(cx) + std::fabs(cy)))) {
        x = y = 0.0f;
        return false;
    }
    x = cx / w * faces.halfWidth;
    y = cy / w * faces.halfHeight;
    return true;
}

// Whether a pixel's middle of the viewport's span [first, first + count)
// may lie between low and high (pixels from the window's edge).
inline bool SpanHoldsMiddle(float low, float high, int first, int count) {
    const float lowest = std::max(std::ceil(low - kCornerDoubt - 0.5f), static_cast<float>(first));
    const float highest = std::min(std::floor(high + kCornerDoubt - 0.5f), static_cast<float>(first + count - 1));
    return lowest <= highest;
}

// Whether the box (pixels from the viewport's middle, as WindowPlace
// gives them) may hold a pixel's middle of faces's viewport; true for a
// box too far out to tell.
inline bool BoxHoldsMiddle(const ShownFaces& faces, float lowX, float highX, float lowY, float highY) {
    if (!(std::max({std::fabs(lowX), std::fabs(highX), std::fabs(lowY), std::fabs(highY)}) < kFarthestCorner))
        return true;
    const float middleX = static_cast<float>(faces.left) + faces.halfWidth;
    const float middleY = static_cast<float>(faces.bottom) + faces.halfHeight;
    return SpanHoldsMiddle(lowX + middleX, highX + middleX, faces.left, faces.width) &&
           SpanHoldsMiddle(lowY + middleY, highY + middleY, faces.bottom, faces.height);
}

} // namespace pixel_middles
