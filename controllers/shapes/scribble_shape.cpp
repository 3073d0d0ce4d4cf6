#include "controllers/shapes/internal/drawn_shapes.h"

#include "controllers/shapes/internal/basic_shapes.h"
#include "core/math_constants.h"
#include "script/script_instance.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr int kGrid = 8; // cells a side

// The grid column (or row) of an offset in cells: truncated toward zero and
// moved to the middle, so column 4 covers offsets from -1 to +1 cell. -1
// for offsets off the grid (before the conversion, which could overflow).
int GridIndex(float cells) {
    const float t = std::trunc(cells);
    if (!(t > -5.0f && t < 4.0f)) return -1;
    return static_cast<int>(t) + kGrid / 2;
}

} // namespace

float CScribbleShape::Score(CKestWorld&) {
    const std::size_t n = points.size();
    if (n < 30) return -1.0f;
    double cx, cy;
    MeanOf(points, cx, cy);
    x = static_cast<float>(cx);
    y = static_cast<float>(cy);
    double distances = 0.0;
    for (const Vec2& p : points) distances += std::hypot(p.x - x, p.y - y);
    const float mean = static_cast<float>(distances / static_cast<double>(n));
    if (mean < 0.5f) return -1.0f;
    rad = 2.0f * mean;
    const float r2 = rad * rad;

    std::size_t outside = 0;
    bool marked[kGrid * kGrid] = {};
    const float cell = 2.0f * rad / static_cast<float>(kGrid);
    for (const Vec2& p : points) {
        const float dx = p.x - x, dy = p.y - y;
        if (dx * dx + dy * dy > r2) ++outside;
        const int ix = GridIndex(dx / cell), iy = GridIndex(dy / cell);
        if (ix >= 0 && iy >= 0) marked[ix + kGrid * iy] = true;
    }
    if (static_cast<float>(outside) / static_cast<float>(n) > 0.2f) return -1.0f;
    int cells = 0;
    for (const bool m : marked) cells += m ? 1 : 0;
    if (static_cast<float>(cells) / static_cast<float>(kGrid * kGrid) < 0.225f) return -1.0f;
    density = static_cast<float>(n - outside) / (r2 * kPiRoughF);
    return 0.5f;
}

void CScribbleShape::BindKeys(CScriptInstance& script) {
    PropertyBinder& keys = script.Properties();
    keys.BindFloat("x", &x);
    keys.BindFloat("y", &y);
    keys.BindFloat("rad", &rad);
    keys.BindFloat("density", &density);
}
