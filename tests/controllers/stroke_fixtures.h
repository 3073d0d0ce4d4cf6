// Generated strokes for the shape tests and benchmarks: point lists laid out
// along circles, lines and the like, and a scope that runs a test with the
// shape registry holding only the factories it names.
#pragma once

#include "controllers/shapes/shape_registry.h"
#include "core/vector.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace strokes {

constexpr float kTwoPi = 6.2831853f;

// n points evenly spaced round a circle (or an ellipse of half widths rx,
// ry), starting at angle start and turning through sweep radians.
inline std::vector<Vec2> Ellipse(int n, float rx, float ry, Vec2 centre = {}, float sweep = kTwoPi,
                                 float start = 0.0f) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        const float a = start + sweep * static_cast<float>(i) / static_cast<float>(n);
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

inline std::vector<Vec2> Circle(int n, float r, Vec2 centre = {}) { return Ellipse(n, r, r, centre); }

// n points `step` apart from `from` along the direction (dx, dy) (a unit
// vector), each pushed sideways by bend × (its distance from the middle)².
inline std::vector<Vec2> Line(int n, Vec2 from = {}, float step = 0.5f, Vec2 dir = {1.0f, 0.0f},
                              float bend = 0.0f) {
    std::vector<Vec2> points;
    const float middle = 0.5f * static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * step;
        const float off = bend * (static_cast<float>(i) - middle) * (static_cast<float>(i) - middle) * step * step;
        points.push_back({from.x + dir.x * t - dir.y * off, from.y + dir.y * t + dir.x * off});
    }
    return points;
}

// A repeatable jitter in -amount..amount for point i.
inline float Jitter(int i, float amount) {
    const float u = std::sin(static_cast<float>(i) * 12.9898f) * 43758.5453f;
    return amount * 2.0f * (u - std::floor(u) - 0.5f);
}

inline std::vector<Vec2> Jittered(std::vector<Vec2> points, float amount) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].x += Jitter(static_cast<int>(2 * i), amount);
        points[i].y += Jitter(static_cast<int>(2 * i + 1), amount);
    }
    return points;
}

// The shape registry holding only the given factories until the scope ends.
struct RegistryScope {
    std::vector<CShapeFactory*> saved = ShapeRegistry();
    explicit RegistryScope(std::vector<CShapeFactory*> factories) { ShapeRegistry() = std::move(factories); }
    ~RegistryScope() { ShapeRegistry() = saved; }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
};

} // namespace strokes
