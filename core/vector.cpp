/*
 * Carries the longer vector operations, which keep no state between calls; the angles they take
 * and give are in radians.
 */
#include "core/vector.h"

#include "core/color_rgba.h"
#include "core/math_constants.h"

#include <algorithm>
#include <cmath>

void Vec3::DivideByTinyLength(float len) {
    x = static_cast<float>(x / static_cast<double>(len));
    y = static_cast<float>(y / static_cast<double>(len));
    z = static_cast<float>(z / static_cast<double>(len));
}

bool Vec3::NearlyEquals(const Vec3& v) const {
    return std::fabs(x - v.x) < 0.00001f && std::fabs(y - v.y) < 0.00001f &&
           std::fabs(z - v.z) < 0.00001f;
}

void Vec3::RotateAboutAxis(float ax, float ay, float az, float angle) {
    Vec3 n{ax, ay, az};
    n.Normalize();
    const float c = std::cos(angle), s = std::sin(angle);
    // Only the part across the axis turns. n.Cross(*this) is that part a quarter turn on, since
    // the part along the axis adds nothing to it.
    const Vec3 along = n.Scaled(n.Dot(*this));
    const Vec3 across = *this - along;
    *this = along + across.Scaled(c) + n.Cross(*this).Scaled(s);
}

void ScaleVec3List(std::vector<Vec3>& points, float s) {
    for (Vec3& p : points) p.ScaleInPlace(s);
}

void Vec2::Rotate(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Both results need both old coordinates. A positive angle turns clockwise with y up: (1, 0)
    // by π/2 gives (0, -1).
    const float ox = x, oy = y;
    x = ox * c + oy * s;
    y = oy * c - ox * s;
}

Vec2 NormalizedOrUp(Vec2 v) {
    if (v.x == 0.0f && v.y == 0.0f) return {0.0f, 1.0f};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return {v.x / len, v.y / len};
}

float Vec2::Heading() const {
    float len = 1.0f;
    if (x != 0.0f || y != 0.0f) {
        len = VectorLength(x, y, 0.0f);
        if (len == 0.0f) len = 1.0f;
    }
    // Rounding can push a ratio a hair past 1, where asin and acos give NaN.
    const float sx = std::clamp(x / len, -1.0f, 1.0f);
    const float sy = std::clamp(-y / len, -1.0f, 1.0f);
    const float a = std::asin(sx);
    const float b = std::acos(sy);
    // asin alone cannot tell the upper half from the lower, so b picks it. (-1, -1) has a = -π/4
    // and b = π/4, giving 7π/4; (-1, 1) has b = 3π/4, giving 5π/4.
    if (b < kHalfPiF) return a > 0.0f ? b : a + kTwoPiF;
    return a > 0.0f ? b : kTwoPiF - b;
}

ColorRGBA Vec4::Sum(const ColorRGBA& a, const ColorRGBA& b) {
    ColorRGBA c;
    a.Sum(c, b);
    return c;
}
