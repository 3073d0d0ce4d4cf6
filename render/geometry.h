// Geometric tests for culling, picking and terrain chunk selection. All are
// free functions without state; boxes are axis-aligned (min, max).
#pragma once

#include "core/matrix.h"
#include "core/vector.h"

#include <cstddef>

#include <vector>

// Planes as normals with a parallel list of distances: a point p lies inside
// plane i when normals[i]·p + distances[i] >= 0. Convex volumes keep these
// two vectors first and are passed wherever a plane set is expected.
struct PlaneSet {
    std::vector<Vec3> normals;
    std::vector<float> distances;
};

// True when the rectangles overlap with positive area; only x and y are read,
// and rectangles that merely touch along an edge do not overlap.
bool RectsOverlap2D(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax);
bool RectsOverlap2D(const Vec2& aMin, const Vec2& aMax, const Vec2& bMin, const Vec2& bMax);

// False when the box lies wholly outside some plane. Conservative: a box
// outside only across a corner of several planes still passes.
bool BoxIntersectsPlanes(const Vec3& min, const Vec3& max, const PlaneSet& planes);
// True only when the whole box is inside every plane.
bool PlanesContainBox(const PlaneSet& planes, const Vec3& min, const Vec3& max);
// True when p is inside (or on) every plane.
bool PointInsidePlanes(const Vec3& p, const PlaneSet& planes);

// The axis-aligned box around the points; min and max are left as they are
// when there are none.
void BoundsOfPoints(const std::vector<Vec3>& points, Vec3& min, Vec3& max);

// The window rectangle x0, y0, x1, y1 (pixels from the bottom left of a
// window 2 halfW by 2 halfH) around the points the clip matrix c projects;
// false when there are none or one lies at or behind the eye plane (clip w
// at or below minW), where it would project mirrored.
bool WindowBoundsOfPoints(const Vec3* points, std::size_t count, const Matrix4& c, float halfW, float halfH,
                          float minW, float out[4]);

// True when the closed segment and the closed box share a point.
bool SegmentHitsBox(const Vec3& p0, const Vec3& p1, float minX, float minY, float minZ,
                    float maxX, float maxY, float maxZ);

// Where the segment crosses the triangle's front face, as a fraction of the
// segment (not limited to [0, 1]), or -1 when it does not.
float SegmentTriangleParam(const Vec3& p0, const Vec3& p1, const Vec3& a, const Vec3& b,
                           const Vec3& c);
// True when that fraction lies in [0, 1].
bool SegmentHitsTriangle(const Vec3& p0, const Vec3& p1, const Vec3& a, const Vec3& b,
                         const Vec3& c);
