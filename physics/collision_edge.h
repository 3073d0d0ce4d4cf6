// A line segment with the derived values every collision test reads: ends
// ordered by x, the y range, direction angle, length and unit normal. Both a
// segment shape and every edge of a polygon are one of these. The free
// functions are the narrow-phase answers between a circle and an edge (or a
// single point) and between two edges.
#pragma once

#include "core/vector.h"

#include <algorithm>
#include <cmath>

// Time of impact meaning "no hit"; real times are fractions of a step in [0, 1).
constexpr float kNoImpact = 100000.0f;
// The time of impact of shapes that touch at the start of the step and move
// into each other: the smallest time after 0. The event search takes only
// times later than the current one, so a contact dated 0 would be no event,
// and the shapes would pass through each other.
constexpr float kTouchTime = 1.17549435e-38f; // the smallest normal float

struct CCollisionEdge {
    // Stores the ends, the one with the smaller x first (for equal x the
    // second point given comes first), and recomputes everything derived.
    void Set(float xa, float ya, float xb, float yb);
    // Moves both ends; direction, length and normal stay as they are.
    void Translate(float ddx, float ddy);

    // A point in the edge's frame: u along the edge from the first end, v
    // across it; and a displacement turned into the same frame.
    void ToFrame(float px, float py, float& u, float& v) const {
        px -= x0;
        py -= y0;
        u = px * cosAngle + py * sinAngle;
        v = py * cosAngle - px * sinAngle;
    }
    void DirectionToFrame(float ddx, float ddy, float& du, float& dv) const {
        du = ddx * cosAngle + ddy * sinAngle;
        dv = ddy * cosAngle - ddx * sinAngle;
    }

    float x0 = 0.0f, y0 = 0.0f; // first end: the smaller x
    float x1 = 0.0f, y1 = 0.0f;
    float minY = 0.0f, maxY = 0.0f;
    float angle = 0.0f;         // radians, -pi/2 .. pi/2
    float length = 0.0f;
    float nx = 0.0f, ny = 0.0f; // (y1 - y0, -(x1 - x0)) / length; (0, 1) when the ends meet
    float cosAngle = 1.0f, sinAngle = 0.0f;
};

// Whether the two edges share a point. Crossing edges meet with their bounds
// included; parallel edges meet when they lie on one line and share part of
// their length (or an end).
bool EdgesIntersect(const CCollisionEdge& a, const CCollisionEdge& b);

// Whether a circle touches the edge (its radius taken 0.0001 larger).
bool CircleTouchesEdge(const CCollisionEdge& e, float cx, float cy, float radius);

// The fraction of the step at which a circle of radius r at (a0, b0) moving by
// (du, dv) first touches the fixed point (px, py); kNoImpact when it moves
// away, misses, is already overlapping or does not move; kTouchTime when it
// touches the point now and moves toward it.
// In line: the event search runs it for every pair of circles it meets.
inline float CirclePointTimeOfImpact(float a0, float b0, float r, float du, float dv, float px, float py) {
    const float a = a0 - px;
    const float b = b0 - py;
    const float along = a * du + b * dv;
    if (along > 0.0f) return kNoImpact; // moving away
    const float A = du * du + dv * dv;
    if (A == 0.0f) return kNoImpact;
    const float B = 2.0f * along;
    const float C = a * a + b * b - r * r;
    const float disc = B * B - 4.0f * A * C;
    if (disc < 0.0f) return kNoImpact;
    const float s = std::sqrt(disc);
    const float t = std::min((s - B) / (2.0f * A), (-B - s) / (2.0f * A));
    if (t == 0.0f && along < 0.0f) return kTouchTime; // touching now, and closing in
    return t >= 0.0f && t < 1.0f ? t : kNoImpact;
}

// The same against an edge, for a circle at (cx, cy) moving by (ddx, ddy)
// relative to the edge (world units); kTouchTime as well when it touches the
// edge now and moves into it.
float CircleEdgeTimeOfImpact(const CCollisionEdge& e, float cx, float cy, float r, float ddx,
                             float ddy);

// How deep the circle reaches into the edge; 0 when it does not.
float CircleEdgePenetration(const CCollisionEdge& e, float cx, float cy, float r);

// The direction from the circle toward the edge, written into normal.
void EdgeCircleNormal(const CCollisionEdge& e, float cx, float cy, Vec2& normal);
