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
