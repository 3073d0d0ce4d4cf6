/*
 * Turns world points into scissor rectangles clamped to the window, and reduces lists of window
 * boxes to a few. ShadowScissorRect gets its points from ShadowFootprint, which needs the light
 * above the whole box. When either rectangle function returns false, out is left as it was.
 */
#include "scene/internal/spot_scissor.h"

#include "render/geometry.h"

#include <algorithm>
#include <cmath>

bool SpotScissorRect(const std::vector<Vec3>& corners, const Matrix4& c, float halfW, float halfH,
                     ScissorRect& out) {
    float b[4];
    if (!WindowBoundsOfPoints(corners.data(), corners.size(), c, halfW, halfH, kScissorMinW, b)) return false;
    const float width = halfW * 2.0f, height = halfH * 2.0f;
    const float minX = std::clamp(b[0], 0.0f, width);
    const float maxX = std::clamp(b[2], 0.0f, width);
    const float minY = std::clamp(b[1], 0.0f, height);
    const float maxY = std::clamp(b[3], 0.0f, height);
    out.x = static_cast<int>(minX);
    out.y = static_cast<int>(minY);
    out.width = static_cast<int>(maxX - minX);
    out.height = static_cast<int>(maxY - minY);
    return true;
}

// Bits 0 to 2 of the index choose a box corner and bit 3 its shadow, so points[8 + k] is the
// shadow of points[k]. On false, points may be partly filled.
bool ShadowFootprint(const Vec3& boxMin, const Vec3& boxMax, const Vec3& light, float floor, Vec3 points[16]) {
    for (int corner = 0; corner < 16; ++corner) {
        Vec3 p{(corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
               (corner & 4) ? boxMax.z : boxMin.z};
        // A corner level with the light would divide by zero below; the negated test turns away
        // NaN too.
        if (!(p.z < light.z)) return false;
        if (corner & 8) {
            // The corner's shadow: where the line from the light through it
            // meets the floor plane.
            const float t = (floor - p.z) / (p.z - light.z);
            // With light.z 10, p.z 4 and floor 1, t is -3 / -6 = 0.5, and z becomes 4 - 6 * 0.5 =
            // 1.
            p = p + (p - light) * t;
        }
        points[corner] = p;
    }
    return true;
}

bool ShadowScissorRect(const Vec3& boxMin, const Vec3& boxMax, const Vec3& light, float floor, const Matrix4& c,
                       float halfW, float halfH, ScissorRect& out) {
    Vec3 points[16];
    if (!ShadowFootprint(boxMin, boxMax, light, floor, points)) return false;
    float b[4];
    if (!WindowBoundsOfPoints(points, 16, c, halfW, halfH, kScissorMinW, b)) return false;
    // A corner just under the light throws its shadow very far, so the bounds can overflow;
    // std::clamp passes NaN on, and casting that to int is undefined.
    for (const float v : b)
        if (!std::isfinite(v)) return false;
    const float width = halfW * 2.0f, height = halfH * 2.0f;
    // Rounded outwards with a pixel to spare: 10.6 to 20.4 becomes 9 to 22.
    const float x0 = std::clamp(std::floor(b[0]) - 1.0f, 0.0f, width);
    const float x1 = std::clamp(std::ceil(b[2]) + 1.0f, 0.0f, width);
    const float y0 = std::clamp(std::floor(b[1]) - 1.0f, 0.0f, height);
    const float y1 = std::clamp(std::ceil(b[3]) + 1.0f, 0.0f, height);
    out.x = static_cast<int>(x0);
    out.y = static_cast<int>(y0);
    out.width = static_cast<int>(x1 - x0);
    out.height = static_cast<int>(y1 - y0);
    return true;
}

WindowBox Intersection(const WindowBox& a, const WindowBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void MergeOverlapping(std::vector<WindowBox>& boxes, std::size_t most) {
    std::erase_if(boxes, [](const WindowBox& b) { return b.Empty(); });
    // Merging goes over every pair until none overlap: a crowd's many
    // boxes go straight into one.
    for (bool merged = boxes.size() <= most * 4; merged;) {
        merged = false;
        // A grown box can reach one it was already compared with, so passes repeat until one
        // merges nothing.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (Intersection(boxes[i], boxes[j]).Empty()) continue;
                WindowBox& a = boxes[i];
                const WindowBox& b = boxes[j];
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
                // The former last box now stands at j and has yet to be compared with box i.
                --j;
            }
        }
    }
    // With most at 2, nine boxes skip the passes above and become one here.
    if (boxes.size() <= most) return;
    WindowBox all = boxes.front();
    for (const WindowBox& b : boxes)
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    boxes.assign(1, all);
}
