// Generated strokes for the shape tests and benchmarks: point lists laid out
// along circles, lines, spirals, stars, tangles and the like, and a scope that runs a test with the
// shape registry holding only the factories it names.
#pragma once

#include "controllers/shapes/shape_registry.h"
#include "core/math_constants.h"
#include "core/vector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace strokes {

// n points evenly spaced round a circle (or an ellipse of half widths rx,
// ry), starting at angle start and turning through sweep radians.
inline std::vector<Vec2> Ellipse(int n, float rx, float ry, Vec2 centre = {}, float sweep = kTwoPiF,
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

// The path through the given corners resampled every step along its length,
// the first corner first, as the brush's resampling lays points; closed,
// it ends back at the first corner.
inline std::vector<Vec2> Resampled(const std::vector<Vec2>& path, float step) {
    std::vector<Vec2> points{path.front()};
    float carried = 0.0f;
    Vec2 last = path.front();
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec2 p = path[i];
        float length = std::hypot(p.x - last.x, p.y - last.y);
        while (carried + length >= step) {
            const float t = (step - carried) / length;
            const Vec2 q{last.x + (p.x - last.x) * t, last.y + (p.y - last.y) * t};
            points.push_back(q);
            length -= step - carried;
            last = q;
            carried = 0.0f;
        }
        carried += length;
        last = p;
    }
    return points;
}

inline std::vector<Vec2> Polygon(std::vector<Vec2> corners, float step = 0.5f, bool closed = true) {
    if (closed) corners.push_back(corners.front());
    return Resampled(corners, step);
}

// A five-pointed star of tip radius r drawn in one closed stroke from its top
// tip: order 2 visits every second tip one way round, order 3 the other way.
inline std::vector<Vec2> Pentagram(float r, Vec2 centre = {}, int order = 2, float step = 0.5f) {
    std::vector<Vec2> tips;
    for (int k = 0; k < 5; ++k) {
        const float a = kTwoPiF * static_cast<float>((order * k) % 5) / 5.0f;
        tips.push_back({centre.x + r * std::sin(a), centre.y + r * std::cos(a)});
    }
    return Polygon(tips, step);
}

// An Archimedean spiral of the given turns and distance between turns,
// round the centre from its middle outward (or, inward, the other way),
// counter-clockwise or clockwise.
inline std::vector<Vec2> Spiral(float turns, float pitch, float step, bool clockwise, bool inward, Vec2 centre = {}) {
    std::vector<Vec2> path;
    const int n = 2000;
    for (int i = 0; i <= n; ++i) {
        const float a = turns * kTwoPiF * static_cast<float>(i) / static_cast<float>(n);
        const float r = pitch * a / kTwoPiF;
        path.push_back({centre.x + r * std::cos(clockwise ? -a : a), centre.y + r * std::sin(clockwise ? -a : a)});
    }
    if (inward) std::reverse(path.begin(), path.end());
    return Resampled(path, step);
}

// A dense tangle of n points in a square of half width r: a Lissajous path.
inline std::vector<Vec2> Tangle(int n, float r, Vec2 centre = {}) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        const float t = 0.37f * static_cast<float>(i);
        points.push_back({centre.x + r * std::sin(3.1f * t), centre.y + r * std::sin(4.3f * t + 0.5f)});
    }
    return points;
}

// A hatch fill: rows lines of the given width, gap apart, drawn back and forth.
inline std::vector<Vec2> Hatch(int rows, float width, float gap, float step = 0.5f) {
    std::vector<Vec2> path;
    for (int row = 0; row < rows; ++row) {
        const float y = gap * static_cast<float>(row);
        const bool right = row % 2 == 0;
        path.push_back({right ? 0.0f : width, y});
        path.push_back({right ? width : 0.0f, y});
    }
    return Resampled(path, step);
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
