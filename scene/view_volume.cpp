/*
 * Turns a combined matrix into six inward planes, then finds points where three of them meet.
 * BuildViewVolume must store the planes before it asks PlanesMeet for the corners, and
 * ViewVolumeApex reads the same stored planes later. A point p is on a plane when n·p + d is 0 and
 * inside when it is positive.
 */
#include "scene/view_volume.h"

#include <array>
#include <cmath>

namespace {

enum Plane { kBottom, kTop, kLeft, kRight, kNear, kFar };

// The common point of planes a, b and c of the set.
Vec3 PlanesMeet(const PlaneSet& planes, int a, int b, int c) {
    const Vec3& na = planes.normals[static_cast<std::size_t>(a)];
    const Vec3& nb = planes.normals[static_cast<std::size_t>(b)];
    const Vec3& nc = planes.normals[static_cast<std::size_t>(c)];
    const float da = planes.distances[static_cast<std::size_t>(a)];
    const float db = planes.distances[static_cast<std::size_t>(b)];
    const float dc = planes.distances[static_cast<std::size_t>(c)];
    const Vec3 bc = nb.Cross(nc);
    Vec3 p = bc * da + nc.Cross(na) * db + na.Cross(nb) * dc;
    // The triple product is the divisor, so the three planes must share exactly one point.
    return p * (-1.0f / na.Dot(bc));
}

} // namespace

void BuildViewVolume(CConvexVolume& volume, const Matrix4& c) {
    auto row = [&c](int i) {
        // Elements are stored column by column, so a row's neighbours are four apart.
        return std::array<float, 4>{c.m[i], c.m[4 + i], c.m[8 + i], c.m[12 + i]};
    };
    const std::array<float, 4> r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Which row joins row 3, and with which sign, plane by plane.
    const struct {
        const std::array<float, 4>* row;
        float sign;
    } combos[6] = {{&r1, 1.0f}, {&r1, -1.0f}, {&r0, 1.0f}, {&r0, -1.0f}, {&r2, 1.0f}, {&r2, -1.0f}};

    volume.normals.resize(6);
    volume.distances.resize(6);
    for (int i = 0; i < 6; ++i) {
        const std::array<float, 4>& other = *combos[i].row;
        const float s = combos[i].sign;
        // Clip space keeps -w <= x <= w: w + x >= 0 gives the left plane, w - x >= 0 the right.
        Vec3 n{r3[0] + s * other[0], r3[1] + s * other[1], r3[2] + s * other[2]};
        float d = r3[3] + s * other[3];
        const float length = std::sqrt(n.Dot(n));
        n.DivideInPlace(length);
        // Scaled along with the normal, or the plane would move.
        d /= length;
        volume.normals[static_cast<std::size_t>(i)] = n;
        volume.distances[static_cast<std::size_t>(i)] = d;
    }

    volume.corners.resize(8);
    // For example, k = 5 (bits 0 and 2) picks top, left and far.
    for (int k = 0; k < 8; ++k)
        volume.corners[static_cast<std::size_t>(k)] =
            PlanesMeet(volume, (k & 1) ? kTop : kBottom, (k & 2) ? kRight : kLeft, (k & 4) ? kFar : kNear);
    CConvexVolume::MakeBoxFaces(volume.faces);
}

Vec3 ViewVolumeApex(const CConvexVolume& volume) { return PlanesMeet(volume, kTop, kLeft, kRight); }
