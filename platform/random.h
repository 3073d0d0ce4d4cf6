// The game's random source: the range 0 to 32767 the game's formulas were
// written for, whatever the C library's own rand() gives. Seedable so tests
// can fix the sequence.
#pragma once

#include <cstdint>

constexpr int KEST_RAND_MAX = 32767;

int KestRand();
void KestSeedRandom(std::uint32_t seed);
// What the next n calls of KestRand would give, in order, into out, the
// source moved past them as those calls would move it: for a loop that
// draws many numbers in a fixed order, worked out together instead of each
// waiting on the one before. n at most kKestRandDrawsMax.
constexpr int kKestRandDrawsMax = 16;
void KestRandDraws(int* out, int n);
// Moves the source past the next n numbers, as n calls of KestRand would,
// in a few steps however large n is: for a caller that stands in for a
// loop of draws whose results it already holds.
void KestRandSkip(std::uint64_t n);
// A random whole number 0..n: KestRand() % (n + 1).
inline int KestRandUpTo(int n) { return KestRand() % (n + 1); }
