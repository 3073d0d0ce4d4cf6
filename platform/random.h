// The game's random source: the range 0 to 32767 the game's formulas were
// written for, whatever the C library's own rand() gives. Seedable so tests
// can fix the sequence.
#pragma once

#include <cstdint>

constexpr int KEST_RAND_MAX = 32767;

int KestRand();
void KestSeedRandom(std::uint32_t seed);
// A random whole number 0..n: KestRand() % (n + 1).
inline int KestRandUpTo(int n) { return KestRand() % (n + 1); }
