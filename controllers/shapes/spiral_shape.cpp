#include "controllers/shapes/internal/drawn_shapes.h"

#include "script/script_instance.h"

#include <cstddef>

namespace {

constexpr int kRays = 16;           // ⌊2π / 0.4⌋ + 1: every ray within one turn
constexpr float kRayStep = 0.4f;    // radians between rays
constexpr float kSteep = 1000000.0f; // the slope taken for a horizontal direction

// The ratio x / y of a direction, or x × 1000000 when y is 0.
float Slope(const Vec2& v) { return v.y != 0.0f ? v.x / v.y : v.x * kSteep; }

} // namespace

bool CSpiralShape::ScanRays(const std::vector<Vec2>& r) {
    Vec2 dir{1.0f, 0.0f};
    float sumTurns = 0.0f, sumRad = 0.0f;
    for (int ray = 0; ray < kRays; ++ray) {
        int crossings = 0;
        float last = 0.0f;
        const float k1 = Slope(dir);
        for (std::size_t j = 0; j + 1 < r.size(); ++j) {
            const Vec2 e = r[j + 1] - r[j];
            const float den1 = e.x - k1 * e.y;
            if (den1 == 0.0f) continue;
            const float t = (k1 * r[j].y - r[j].x) / den1;
            if (t < 0.0f || t > 1.0f) continue;
            const float k2 = Slope(e);
            const float den2 = dir.x - k2 * dir.y;
            if (den2 == 0.0f) continue;
            const float s = (r[j].x - k2 * r[j].y) / den2;
            if (s < 0.0f) continue;
            // The path starts at the rays' common origin: its first segment
            // meets every ray there, which is no turn.
            if (j == 0 && s == 0.0f) continue;
            ++crossings;
            if (last > s) return false; // a later part nearer the centre
            last = s;
        }
        sumTurns += static_cast<float>(crossings) / kRays;
        sumRad += last / kRays;
        dir.Rotate(kRayStep);
    }
    if (sumTurns < 1.95f) return false;
    xIn = r.front().x;
    yIn = r.front().y;
    xOut = r.back().x;
    yOut = r.back().y;
    rad = sumRad;
    turns = sumTurns;
    return true;
}

float CSpiralShape::Score(CKestWorld&) {
    const std::size_t n = points.size();
    if (n < 50) return -1.0f;
    // Smoothed and thinned: the means of consecutive, non-overlapping triples.
    std::vector<Vec2> smooth;
    smooth.reserve(n / 3);
    for (std::size_t k = 0; 3 * k + 2 < n; ++k) {
        const Vec2& a = points[3 * k];
        const Vec2& b = points[3 * k + 1];
        const Vec2& c = points[3 * k + 2];
        smooth.push_back({(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f});
    }
    const std::size_t m = smooth.size();

    // Outward from the start; failing that, outward from the end, the path
    // reversed: either way r runs from the centre outward.
    std::vector<Vec2> r(m);
    Vec2 origin = smooth.front();
    for (std::size_t k = 0; k < m; ++k) r[k] = smooth[k] - origin;
    if (ScanRays(r)) {
        inward = 0;
    } else {
        origin = smooth.back();
        for (std::size_t k = 0; k < m; ++k) r[k] = smooth[m - 1 - k] - origin;
        inward = 1;
        if (!ScanRays(r)) return -1.0f;
    }
    xIn += origin.x;
    yIn += origin.y;
    xOut += origin.x;
    yOut += origin.y;

    // The winding sense along r: whether the heading of each point seen from
    // the centre mostly grows (counter-clockwise) or shrinks.
    float previous = (r[1] - r[0]).Heading();
    int count = 0;
    for (std::size_t k = 2; k < m; ++k) {
        const float h = (r[k] - r[0]).Heading();
        count += h > previous ? 1 : -1;
        previous = h;
    }
    leftHanded = count < 0 ? 1 : 0;
    return 2.0f;
}

void CSpiralShape::BindKeys(CScriptInstance& script) {
    PropertyBinder& keys = script.Properties();
    keys.BindFloat("x_in", &xIn);
    keys.BindFloat("y_in", &yIn);
    keys.BindFloat("x_out", &xOut);
    keys.BindFloat("y_out", &yOut);
    keys.BindFloat("rad", &rad);
    keys.BindFloat("turns", &turns);
    keys.BindInt("inward", &inward);
    keys.BindInt("left_handed", &leftHanded);
}
