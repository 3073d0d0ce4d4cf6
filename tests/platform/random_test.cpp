#include "platform/random.h"

#include <gtest/gtest.h>

TEST(KestRand, StaysInRangeAndRepeatsForASeed) {
    KestSeedRandom(42);
    int first[8];
    int lo = KEST_RAND_MAX, hi = 0;
    for (int& v : first) v = KestRand();
    for (int i = 0; i < 100000; ++i) {
        int v = KestRand();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, KEST_RAND_MAX);
    KestSeedRandom(42);
    for (int v : first) EXPECT_EQ(KestRand(), v);
}

// Drawing n at once gives the n numbers drawing one by one gives, and the
// draws after it go on as they would.
TEST(KestRand, DrawsAtOnceMatchDrawsOneByOne) {
    for (int n : {1, 7, kKestRandDrawsMax}) {
        for (std::uint32_t seed : {0u, 42u, 0xFFFFFFFFu}) {
            KestSeedRandom(seed);
            int together[kKestRandDrawsMax];
            KestRandDraws(together, n);
            const int after = KestRand();
            KestSeedRandom(seed);
            for (int k = 0; k < n; ++k) EXPECT_EQ(KestRand(), together[k]) << "n " << n << " seed " << seed;
            EXPECT_EQ(KestRand(), after) << "n " << n << " seed " << seed;
        }
    }
}

// Skipping n numbers leaves the source where n draws leave it, for counts
// with few and many bits, across the 32-bit state's wrap.
TEST(KestRand, SkippingMatchesDrawing) {
    for (std::uint64_t n : {0ull, 1ull, 2ull, 13ull, 1024ull, 99991ull, (1ull << 32) + 5}) {
        KestSeedRandom(7);
        KestRandSkip(n);
        const int skipped = KestRand();
        KestSeedRandom(7);
        // The state has period 2^32: a count past it goes round once more.
        for (std::uint64_t k = 0; k < (n & 0xFFFFFFFFull); ++k) KestRand();
        EXPECT_EQ(KestRand(), skipped) << n;
    }
}
