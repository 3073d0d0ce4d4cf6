#include "platform/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kBlock = 64 << 10; // the renderer's block

long ThreadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates `bytes` in the renderer's blocks, writes every page, frees them
// again, and returns the page faults that took.
long FaultsToUse(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock);
    const long before = ThreadFaults();
    for (std::size_t n = 0; n < bytes; n += kBlock) {
        auto* block = static_cast<volatile char*>(std::malloc(kBlock));
        for (std::size_t i = 0; i < kBlock; i += page) block[i] = 1;
        blocks.push_back(const_cast<char*>(block));
    }
    const long faults = ThreadFaults() - before;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    return faults;
}

struct ReserveCase {
    const char* what;
    std::size_t freeBefore; // heap used and freed before the reserve
    std::size_t reserve;
    std::size_t step;       // taken a call
    std::size_t used;       // then used by blocks
    bool faultFree;
};

// Each case starts from a heap with nothing free in it (malloc_trim hands
// every free page back), as play's start may find it.
TEST(HeapReserve, BlocksUpToTheReserveComeWithoutPageFaults) {
    const ReserveCase cases[] = {
        {"no reserve: every new page faults (the measure sees them)", 0, 0, kMiB, 8 * kMiB, false},
        {"a reserve taken in steps serves the blocks", 0, 16 * kMiB, 3 * kMiB, 12 * kMiB, true},
        {"a reserve taken at once", 0, 16 * kMiB, 64 * kMiB, 12 * kMiB, true},
        {"a reserve beyond what the heap keeps is held under it, not handed back", 0, 1024 * kMiB, 64 * kMiB,
         120 * kMiB, true},
        {"a reserve grows the heap past what was free already", 40 * kMiB, 96 * kMiB, 8 * kMiB, 96 * kMiB, true},
    };
    PlatformKeepFreedHeap();
    const long page = sysconf(_SC_PAGESIZE);
    for (const ReserveCase& c : cases) {
        SCOPED_TRACE(c.what);
        malloc_trim(0);
        if (c.freeBefore) FaultsToUse(c.freeBefore);
        CHeapReserve reserve(c.reserve);
        const std::size_t whole = std::min(c.reserve, kKeptFreeHeap - kMiB);
        std::size_t calls = 1;
        for (; !reserve.Take(c.step); ++calls) {
            ASSERT_EQ(reserve.Taken(), calls * c.step) << "a step at a time";
            ASSERT_LT(reserve.Taken(), whole);
        }
        EXPECT_EQ(calls, std::max<std::size_t>(1, (whole + c.step - 1) / c.step));
        EXPECT_TRUE(reserve.Done());
        EXPECT_EQ(reserve.Taken(), whole);
        const long pages = static_cast<long>(c.used) / page;
        const long faults = FaultsToUse(c.used);
        if (c.faultFree) EXPECT_LT(faults, pages / 50) << "of " << pages << " pages";
        else EXPECT_GT(faults, pages / 2) << "of " << pages << " pages";
    }
}

} // namespace
