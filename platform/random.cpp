#include "platform/random.h"

namespace {
// A linear congruential generator whose high bits give 15-bit results.
std::uint32_t g_state = 1;
} // namespace

int KestRand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void KestSeedRandom(std::uint32_t seed) { g_state = seed; }
