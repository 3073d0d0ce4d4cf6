// The program's heap as Mesa's software renderer uses it. The renderer
// copies its per-draw state (about 33 KB) into fresh 64 KB blocks for every
// draw that follows a state change and frees them all once the frame is
// filled: tens of megabytes go through the heap each frame.
//
// - PlatformKeepFreedHeap (the window's start-up): freed heap up to
//   kKeptFreeHeap stays with the program. With glibc's default trim
//   threshold (128 KB) the freed top of the heap went back to the system
//   every frame and was faulted in again on the next, which cost more than
//   the drawing.
// - CHeapReserve (the start of play): heap paged in ahead of need. A frame
//   that needs more of the renderer's blocks than any frame before (the
//   first strokes of paint, whose steam is some 300 quads drawn one by one)
//   otherwise grows the heap in its middle and pays a page fault for every
//   new page: 1,000 to 1,800 in one frame, 20 to 50 ms of the game's thread
//   on a virtual machine, several times over the first seconds of painting.
//   The reserve is taken a little each frame, so that no frame pays for
//   much of it, and handed back to the heap, which keeps it, once whole.
//
// Both work on glibc's allocator; elsewhere, and under the address
// sanitizer's allocator, they do nothing. Window thread (the allocator is
// shared, the calls are not).
#pragma once

#include <cstddef>
#include <vector>

// Freed heap the program keeps rather than hands back.
inline constexpr std::size_t kKeptFreeHeap = std::size_t{128} << 20;

void PlatformKeepFreedHeap();

class CHeapReserve {
public:
    // The reserve's size, held a megabyte under kKeptFreeHeap (a larger
    // free top would be handed back at once).
    explicit CHeapReserve(std::size_t bytes);
    // Frees what is taken, whole or not.
    ~CHeapReserve();
    CHeapReserve(const CHeapReserve&) = delete;
    CHeapReserve& operator=(const CHeapReserve&) = delete;

    // Takes up to `bytes` more of the reserve in the renderer's blocks (from
    // what is free first, then growing the heap) and writes every page of
    // them; once the whole reserve is taken, frees it. Using that much heap
    // later then costs no fault. Returns whether the reserve is done (at
    // once where there is nothing to do).
    bool Take(std::size_t bytes);
    bool Done() const { return m_done; }
    // The bytes taken so far.
    std::size_t Taken() const;

private:
    std::vector<void*> m_blocks;
    std::size_t m_count = 0; // blocks in the whole reserve
    bool m_done = false;
};
