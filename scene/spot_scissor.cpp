#include "scene/internal/spot_scissor.h"

#include <algorithm>
#include <cmath>

namespace {

// The window point c puts p at; false at or behind the eye plane.
bool ToWindow(const Matrix4& c, const Vec3& p, float halfW, float halfH, float& sx, float& sy) {
    const float* m = c.m;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (!(w > kScissorMinW)) return false;
    sx = (x / w + 1.0f) * halfW;
    sy = (y / w + 1.0f) * halfH;
    return true;
}

// The bounds of the window points added so far.
struct Bounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    void Add(float x, float y) {
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

} // namespace

bool SpotScissorRect(const std::vector<Vec3>& corners, const Matrix4& c, float halfW, float halfH,
                     ScissorRect& out) {
    if (corners.empty()) return false;
    Bounds b;
    for (const Vec3& p : corners) {
        float sx = 0, sy = 0;
        if (!ToWindow(c, p, halfW, halfH, sx, sy)) return false;
        b.Add(sx, sy);
    }
    const float width = halfW * 2.0f, height = halfH * 2.0f;
    const float minX = std::clamp(b.minX, 0.0f, width);
    const float maxX = std::clamp(b.maxX, 0.0f, width);
    const float minY = std::clamp(b.minY, 0.0f, height);
    const float maxY = std::clamp(b.maxY, 0.0f, height);
    out.x = static_cast<int>(minX);
    out.y = static_cast<int>(minY);
    out.width = static_cast<int>(maxX - minX);
    out.height = static_cast<int>(maxY - minY);
    return true;
}

bool ShadowScissorRect(const Vec3& boxMin, const Vec3& boxMax, const Vec3& light, float floor, const Matrix4& c,
                       float halfW, float halfH, ScissorRect& out) {
    Bounds b;
    for (int corner = 0; corner < 16; ++corner) {
        Vec3 p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
               (corner & 4) ? boxMax.z : boxMin.z);
        if (!(p.z < light.z)) return false;
        if (corner & 8) {
            // The corner's shadow: where the line from the light through it
            // meets the floor plane.
            const float t = (floor - p.z) / (p.z - light.z);
            p = p + (p - light) * t;
        }
        float sx = 0, sy = 0;
        if (!ToWindow(c, p, halfW, halfH, sx, sy) || !std::isfinite(sx) || !std::isfinite(sy)) return false;
        b.Add(sx, sy);
    }
    const float width = halfW * 2.0f, height = halfH * 2.0f;
    const float x0 = std::clamp(std::floor(b.minX) - 1.0f, 0.0f, width);
    const float x1 = std::clamp(std::ceil(b.maxX) + 1.0f, 0.0f, width);
    const float y0 = std::clamp(std::floor(b.minY) - 1.0f, 0.0f, height);
    const float y1 = std::clamp(std::ceil(b.maxY) + 1.0f, 0.0f, height);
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
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (Intersection(boxes[i], boxes[j]).Empty()) continue;
                WindowBox& a = boxes[i];
                const WindowBox& b = boxes[j];
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
                --j;
            }
        }
    }
    if (boxes.size() <= most) return;
    WindowBox all = boxes.front();
    for (const WindowBox& b : boxes)
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    boxes.assign(1, all);
}
