#include "scene/internal/spot_scissor.h"

#include <algorithm>

bool SpotScissorRect(const std::vector<Vec3>& corners, const Matrix4& c, float halfW, float halfH,
                     ScissorRect& out) {
    if (corners.empty()) return false;
    const float* m = c.m;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const Vec3& p : corners) {
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (!(w > kScissorMinW)) return false;
        const float sx = (x / w + 1.0f) * halfW;
        const float sy = (y / w + 1.0f) * halfH;
        if (first) {
            minX = maxX = sx;
            minY = maxY = sy;
            first = false;
            continue;
        }
        if (sx < minX) minX = sx; else if (sx > maxX) maxX = sx;
        if (sy < minY) minY = sy; else if (sy > maxY) maxY = sy;
    }
    const float width = halfW * 2.0f, height = halfH * 2.0f;
    minX = std::clamp(minX, 0.0f, width);
    maxX = std::clamp(maxX, 0.0f, width);
    minY = std::clamp(minY, 0.0f, height);
    maxY = std::clamp(maxY, 0.0f, height);
    out.x = static_cast<int>(minX);
    out.y = static_cast<int>(minY);
    out.width = static_cast<int>(maxX - minX);
    out.height = static_cast<int>(maxY - minY);
    return true;
}
