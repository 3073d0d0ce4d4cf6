// The circle constant, a whole turn and the degree-radian factors, once for
// the whole engine. Angles are worked in float almost everywhere, so kPiF is
// pi rounded to float (what a float literal of pi gives); kPi is the double
// for the few double calculations. Include it from .cpp files only.
//
// The Rough, Short, Coarse and other named constants at the end are the
// factors as some rules were tuned with them, in their own digits, and
// keep: each is the float (or double) nearest those digits, a few units in
// the last place from the exact one or more, and what they turn, save and
// draw stays the same. kPiRoughF is the
// six-digit 3.141592: a turn wraps into -kPiRoughF .. kPiRoughF, a
// scribble's density divides by it, and a few drawn circles step by
// kTwoPiRoughF. The others name their users below. New code takes the exact
// ones.
#pragma once

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kPiRoughF = 3.141592f;
// A quarter and a whole turn in radians.
constexpr float kHalfPiF = kPiF / 2.0f;
constexpr float kTwoPiF = 2.0f * kPiF;
constexpr double kTwoPi = 2.0 * ::kPi;
constexpr float kTwoPiRoughF = 2.0f * kPiRoughF; // 6.283184
// One degree in radians, and one radian in degrees (57.2957764).
constexpr float kDegreesToRadiansF = kPiF / 180.0f;
constexpr float kRadiansToDegreesF = 180.0f / kPiF;

// An angle in degrees in radians, and back, multiplied before they divide:
// d * kPiF / 180, as the rules that use them were written (a few results
// differ in the last place from d * kDegreesToRadiansF).
constexpr float DegreesToRadiansF(float degrees) { return degrees * kPiF / 180.0f; }
constexpr float RadiansToDegreesF(float radians) { return radians * 180.0f / kPiF; }

// The rough spellings. 0.017453289: light cones, the camera's angles, decals
// scripts place; the double one, and 2π as 6.2831855, the turns scripts give
// characters. 0.0174533: the turns scripts give obstacles. 57.29578: the
// pinball's bearing, a paint item's twist, the grasper's heading, an
// indicator's; 57.2958: an obstacle's drawn turn, a target's bearing, a
// light sprite's cone; 57.29579: a paint item's drawn turn. 6.28318: a
// hand's splat; 6.283: the turn the editor gives an obstacle it places, a
// particle's random turn; 1.57079: the spread of an obstacle's debris.
constexpr float kDegreesToRadiansRoughF = 0.017453289f;
constexpr double kDegreesToRadiansRough = 0.017453289;
constexpr double kTwoPiRough = 6.2831855;
constexpr float kDegreesToRadiansShortF = 0.0174533f;
constexpr float kRadiansToDegreesRoughF = 57.29578f;
constexpr float kRadiansToDegreesShortF = 57.2958f;
constexpr float kRadiansToDegreesPaintF = 57.29579f;
constexpr float kTwoPiShortF = 6.28318f;
constexpr float kTwoPiCoarseF = 6.283f;
constexpr float kHalfPiDebrisF = 1.57079f;
