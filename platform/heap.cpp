#include "platform/heap.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <unistd.h>
#define KEST_GLIBC_HEAP 1
#endif

namespace {

// Blocks of the renderer's size, under glibc's threshold for a block of
// its own mapping (128 KB, fixed once a trim threshold is set), so that
// they come from the heap.
constexpr std::size_t kReserveBlock = std::size_t{64} << 10;
// Left under kKeptFreeHeap for what else is freed onto the heap's top.
constexpr std::size_t kReserveMargin = std::size_t{1} << 20;

void FreeAll(std::vector<void*>& blocks) {
    for (void* block : blocks) std::free(block);
    blocks.clear();
}

} // namespace

void PlatformKeepFreedHeap() {
#ifdef KEST_GLIBC_HEAP
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeHeap));
#endif
}

CHeapReserve::CHeapReserve(std::size_t bytes) {
#ifdef KEST_GLIBC_HEAP
    m_count = std::min(bytes, kKeptFreeHeap - kReserveMargin) / kReserveBlock;
    m_blocks.reserve(m_count);
#else
    (void)bytes;
#endif
    m_done = m_count == 0;
}

CHeapReserve::~CHeapReserve() { FreeAll(m_blocks); }

std::size_t CHeapReserve::Taken() const {
    return (m_done ? m_count : m_blocks.size()) * kReserveBlock;
}

bool CHeapReserve::Take(std::size_t bytes) {
    if (m_done) return true;
#ifdef KEST_GLIBC_HEAP
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    for (std::size_t n = 0; n < bytes && m_blocks.size() < m_count; n += kReserveBlock) {
        void* block = std::malloc(kReserveBlock);
        if (!block) { // what was taken is all there is
            m_count = m_blocks.size();
            break;
        }
        // A write to each page pages it in; volatile, so that writes to
        // memory freed unread are not dropped.
        volatile char* bytesOf = static_cast<volatile char*>(block);
        for (std::size_t i = 0; i < kReserveBlock; i += page) bytesOf[i] = 0;
        m_blocks.push_back(block);
    }
#else
    (void)bytes;
#endif
    if (m_blocks.size() < m_count) return false;
    FreeAll(m_blocks);
    m_done = true;
    return true;
}
