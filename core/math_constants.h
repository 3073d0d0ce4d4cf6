// The circle constant, once for the whole engine. Angles are worked in float
// almost everywhere, so kPiF is pi rounded to float (what a float literal of
// pi gives); kPi is the double for the few double calculations. kPiRoughF is
// the six-digit 3.141592 that some rules were tuned with and keep: a turn
// wraps into -kPiRoughF .. kPiRoughF, a scribble's density divides by it, and
// a few drawn circles step by it. Include it from .cpp files only.
#pragma once

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kPiRoughF = 3.141592f;
// A whole turn and one degree in radians, in float.
constexpr float kTwoPiF = 2.0f * kPiF;
constexpr float kDegreesToRadiansF = kPiF / 180.0f;
