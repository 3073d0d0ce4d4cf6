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

namespace {

// The source k + 1 steps on from state s is mul[k] s + add[k].
struct Steps {
    std::uint32_t mul[kKestRandDrawsMax];
    std::uint32_t add[kKestRandDrawsMax];
};

constexpr Steps MakeSteps() {
    Steps steps{};
    std::uint32_t mul = 1, add = 0;
    for (int k = 0; k < kKestRandDrawsMax; ++k) {
        mul = mul * 214013u;
        add = add * 214013u + 2531011u;
        steps.mul[k] = mul;
        steps.add[k] = add;
    }
    return steps;
}

constexpr Steps kSteps = MakeSteps();

} // namespace

void KestRandDraws(int* out, int n) {
    if (n <= 0) return;
    n = n < kKestRandDrawsMax ? n : kKestRandDrawsMax;
    const std::uint32_t s = g_state;
    for (int k = 0; k < n; ++k)
        out[k] = static_cast<int>(((kSteps.mul[k] * s + kSteps.add[k]) >> 16) & 0x7FFF);
    g_state = kSteps.mul[n - 1] * s + kSteps.add[n - 1];
}

void KestRandSkip(std::uint64_t n) {
    // One step is s -> a s + c; 2^k steps compose to the square of the map
    // of 2^(k-1), taken wherever n has a bit.
    std::uint32_t mul = 214013u, add = 2531011u;
    std::uint32_t state = g_state;
    for (; n != 0; n >>= 1) {
        if (n & 1) state = mul * state + add;
        add = mul * add + add;
        mul = mul * mul;
    }
    g_state = state;
}
