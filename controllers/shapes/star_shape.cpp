#include "controllers/shapes/internal/drawn_shapes.h"

#include "controllers/shapes/internal/basic_shapes.h"
#include "script/script_instance.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr int kCornerReach = 7; // points either side that a corner's turn is measured over

// Unit length; a zero vector gives (0, 1).
Vec2 Normalised(Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vec2{v.x / length, v.y / length} : Vec2{0.0f, 1.0f};
}

} // namespace

bool FindCorners(const std::vector<Vec2>& points, float threshold, int maximum, std::vector<int>& out) {
    const int n = static_cast<int>(points.size());
    if (n < 14) return false;
    out.clear();
    std::vector<int> run;
    for (int i = 0; i < n; ++i) {
        // The stroke is taken as closed.
        const Vec2& a = points[static_cast<std::size_t>((i + n - kCornerReach) % n)];
        const Vec2& b = points[static_cast<std::size_t>((i + kCornerReach) % n)];
        const Vec2& p = points[static_cast<std::size_t>(i)];
        if (Normalised(p - a).Dot(Normalised(b - p)) < threshold) {
            run.push_back(i);
        } else if (!run.empty()) {
            out.push_back(run[run.size() / 2]);
            run.clear();
            if (maximum > 0 && static_cast<int>(out.size()) > maximum) return false;
        }
    }
    return true;
}

bool CStarShape::IntersectEdges(Vec2 p, Vec2 d, Vec2 q, Vec2 e, Vec2& sum) {
    const float dy = d.y != 0.0f ? d.y : 1e-10f;
    const float k = d.x / dy;
    // Along the second edge; parallel edges (no number) do not cross.
    const float t = ((p.x - q.x) + (q.y - p.y) * k) / (e.x - k * e.y);
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    // Along the first, measured along its longer axis: through y alone a
    // level first edge would divide by almost nothing and put every
    // crossing at its start.
    const Vec2 at = q + e.Scaled(t);
    const float s = std::fabs(d.x) > std::fabs(d.y) ? (at.x - p.x) / d.x : (at.y - p.y) / dy;
    sum.Add(p + d.Scaled(s));
    return s > 0.0f && s < 1.0f;
}

float CStarShape::Score(CKestWorld&) {
    const std::size_t n = points.size();
    if (n < 31) return -1.0f;
    const Vec2 gap = points.back() - points.front();
    if (gap.Dot(gap) > 4.0f) return -1.0f;
    std::vector<int> found;
    if (!FindCorners(points, 0.0f, 5, found) || found.size() < 5) return -1.0f;

    // Every edge between two corners straight; the closing one wraps.
    std::vector<Vec2> edge;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t a = static_cast<std::size_t>(found[k]);
        std::size_t b = static_cast<std::size_t>(found[(k + 1) % 5]);
        if (b < a) b += n;
        edge.clear();
        for (std::size_t i = a; i < b; ++i) edge.push_back(points[i % n]);
        // A single point's straightness is not a number: not straight.
        if (!(FitLine(edge) >= 0.95f)) return -1.0f;
    }

    Vec2 c[5];
    corners.clear();
    for (std::size_t k = 0; k < 5; ++k) {
        c[k] = points[static_cast<std::size_t>(found[k])];
        corners.push_back(c[k].x);
        corners.push_back(c[k].y);
    }
    // Each edge crosses the two edges that are not its neighbours.
    Vec2 sum;
    const Vec2 e01 = c[1] - c[0], e12 = c[2] - c[1], e23 = c[3] - c[2], e34 = c[4] - c[3], e04 = c[4] - c[0];
    if (!IntersectEdges(c[0], e01, c[3], e34, sum) || !IntersectEdges(c[0], e01, c[2], e23, sum) ||
        !IntersectEdges(c[1], e12, c[3], e34, sum) || !IntersectEdges(c[1], e12, c[0], e04, sum) ||
        !IntersectEdges(c[2], e23, c[0], e04, sum))
        return 0.0f;
    x = sum.x / 5.0f;
    y = sum.y / 5.0f;
    return 1.0f;
}

void CStarShape::BindKeys(CScriptInstance& script) {
    PropertyBinder& keys = script.Properties();
    keys.BindFloat("x", &x);
    keys.BindFloat("y", &y);
    keys.PublishFloatList("corners", &corners);
}
