#include "controllers/shapes/internal/basic_shapes.h"

#include "script/script_instance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void MeanOf(const std::vector<Vec2>& points, double& mx, double& my) {
    mx = my = 0.0;
    for (const Vec2& p : points) {
        mx += p.x;
        my += p.y;
    }
    const double n = static_cast<double>(points.size());
    mx /= n;
    my /= n;
}

float FitLine(const std::vector<Vec2>& points) {
    // n times the variances and the covariance, summed about the mean: the
    // same values as Σx² − n·mx² and its kin, without their cancellation,
    // so coinciding points give exactly 0/0.
    double mx, my;
    MeanOf(points, mx, my);
    double a = 0.0, b = 0.0, c = 0.0;
    for (const Vec2& p : points) {
        const double dx = p.x - mx, dy = p.y - my;
        a += dx * dx;
        b += dy * dy;
        c += dx * dy;
    }
    return static_cast<float>((a + b + std::sqrt((a - b) * (a - b) + 4.0 * c * c)) / (2.0 * (a + b)));
}

// ---------------------------------------------------------------- circle

float CCircleShape::Score(CKestWorld&) {
    if (points.size() < 15) return -1.0f;
    double cx, cy;
    MeanOf(points, cx, cy);
    x = static_cast<float>(cx);
    y = static_cast<float>(cy);
    const double n = static_cast<double>(points.size());
    double m2 = 0.0;
    for (const Vec2& p : points) {
        const double dx = p.x - cx, dy = p.y - cy;
        m2 += dx * dx + dy * dy;
    }
    m2 /= n;
    if (m2 < 0.25) return -1.0f;
    // The spread of the squared distances, summed about their mean: never
    // below 0, so evenly spaced points on a circle give s = 0 and not the
    // root of a value rounded below 0.
    double variance = 0.0;
    for (const Vec2& p : points) {
        const double dx = p.x - cx, dy = p.y - cy;
        const double d = dx * dx + dy * dy - m2;
        variance += d * d;
    }
    const double s = std::sqrt(std::max(variance / n, 0.0));
    if (s > 45.0 || 1.4 * s > m2) return -1.0f;
    rad = static_cast<float>(std::sqrt(m2));
    quality = s > 0.0 ? static_cast<float>(std::min((m2 / (1.4 * s) - 1.0) * 0.5, 1.0)) : 1.0f;
    return 4.0f * quality;
}

void CCircleShape::BindKeys(CScriptInstance& script) {
    PropertyBinder& keys = script.Properties();
    keys.BindFloat("x", &x);
    keys.BindFloat("y", &y);
    keys.BindFloat("rad", &rad);
    keys.BindFloat("quality", &quality);
}

// ---------------------------------------------------------------- fail

float CFailShape::Score(CKestWorld&) {
    const Vec2 first = points.empty() ? Vec2{} : points.front();
    const Vec2 last = points.empty() ? Vec2{} : points.back();
    xStart = first.x;
    yStart = first.y;
    xEnd = last.x;
    yEnd = last.y;
    size = static_cast<kest_long>(points.size());
    return 0.01f;
}

void CFailShape::BindKeys(CScriptInstance& script) {
    PropertyBinder& keys = script.Properties();
    keys.BindFloat("x_start", &xStart);
    keys.BindFloat("y_start", &yStart);
    keys.BindFloat("x_end", &xEnd);
    keys.BindFloat("y_end", &yEnd);
    keys.BindInt("size", &size);
}

// ---------------------------------------------------------------- line

float CLineShape::Score(CKestWorld&) {
    if (points.size() < 10) return 0.0f;
    quality = FitLine(points);
    if (!(quality >= 0.96f)) return -1.0f; // a linearity that is not a number too
    x1 = points.front().x;
    y1 = points.front().y;
    x2 = points.back().x;
    y2 = points.back().y;
    const float q2 = quality * quality;
    return 1.5f * q2 * q2;
}

void CLineShape::BindKeys(CScriptInstance& script) {
    PropertyBinder& keys = script.Properties();
    keys.BindFloat("x1", &x1);
    keys.BindFloat("y1", &y1);
    keys.BindFloat("x2", &x2);
    keys.BindFloat("y2", &y2);
    keys.BindFloat("quality", &quality);
}
