// The shared vector types. Vec3 is exactly three floats so that arrays of it
// go to OpenGL vertex and normal arrays as they are; all arithmetic is single
// precision and nothing here allocates or keeps state. Normalize is inline:
// silhouettes and outline strokes call it for every triangle and stroke
// corner of every model, every frame.
#pragma once

#include <cmath>
#include <vector>

struct ColorRGBA;

// The length of (x, y, z) as a float. The squares are summed in double so
// that a tiny vector such as (0, 0, 1e-30) keeps its direction instead of
// underflowing to a zero length.
inline float VectorLength(float x, float y, float z) {
    const double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void Clear() { x = y = z = 0.0f; }
    void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }

    Vec3 Scaled(float s) const { return {x * s, y * s, z * s}; }
    // Divisions multiply by the reciprocal, formed once as a float.
    Vec3 Divided(float s) const { return Scaled(1.0f / s); }
    void DivideInPlace(float s) { ScaleInPlace(1.0f / s); }
    void ScaleInPlace(float s) { x *= s; y *= s; z *= s; }
    void AddInPlace(const Vec3& v) { x += v.x; y += v.y; z += v.z; }
    void SubInPlace(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
    Vec3 PlusXYZ(float ax, float ay, float az) const { return {x + ax, y + ay, z + az}; }
    Vec3 MinusXYZ(float ax, float ay, float az) const { return {x - ax, y - ay, z - az}; }

    float Dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vec3 Cross(const Vec3& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    // Unit length in place; exactly zero length gives (1, 0, 0).
    void Normalize() {
        const float len = VectorLength(x, y, z);
        if (len == 0.0f) {
            Set(1.0f, 0.0f, 0.0f);
            return;
        }
        const float inv = 1.0f / len;
        if (std::isfinite(inv)) ScaleInPlace(inv);
        else DivideByTinyLength(len);
    }
    // True when every component differs by less than 0.00001.
    bool NearlyEquals(const Vec3& v) const;
    // Right-handed rotation by angle radians about the axis (ax, ay, az),
    // which is normalised first (a zero axis counts as (1, 0, 0)).
    void RotateAboutAxis(float ax, float ay, float az, float angle);

    Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return Scaled(s); }
    Vec3& operator+=(const Vec3& v) { AddInPlace(v); return *this; }
    Vec3& operator-=(const Vec3& v) { SubInPlace(v); return *this; }
    Vec3& operator*=(float s) { ScaleInPlace(s); return *this; }
    bool operator==(const Vec3&) const = default;

private:
    // Normalize's rare case: a denormal length, whose float reciprocal
    // overflows, so each component is divided instead.
    void DivideByTinyLength(float len);
};

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays go to GL as packed floats");

// Multiplies every point by s in place (model scale of items, previews, clones).
void ScaleVec3List(std::vector<Vec3>& points, float s);

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    Vec2 Scaled(float s) const { return {x * s, y * s}; }
    void Add(const Vec2& v) { x += v.x; y += v.y; }
    void DivideBy(float s) {
        const float r = 1.0f / s;
        x *= r;
        y *= r;
    }
    float Dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // x' = x cos + y sin, y' = y cos - x sin.
    void Rotate(float angle);
    // The angle θ in (0, 2π] with (x, y) / length = (sin θ, -cos θ); the zero
    // vector gives 3π/2. The vector is not changed.
    float Heading() const;

    Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    bool operator==(const Vec2&) const = default;
};

static_assert(sizeof(Vec2) == 2 * sizeof(float), "Vec2 arrays go to GL as packed floats");

// v normalised; exactly (0, 0) becomes (0, 1).
Vec2 NormalizedOrUp(Vec2 v);

// A four-float record; the widgets add colours with its Sum.
struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static Vec4 Sum(const Vec4& a, const Vec4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    // The same component-wise sum on colours, alpha included.
    static ColorRGBA Sum(const ColorRGBA& a, const ColorRGBA& b);
};
