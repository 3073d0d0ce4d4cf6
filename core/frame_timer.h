// The frame timer: milliseconds since program start from the finest clock
// there is. The one global instance is reset when it is built, before the
// program entry runs, and never again, so its readings grow for the whole run
// and the difference of two readings is a frame time.
#pragma once

#include "platform/types.h"

#include <cstdint>

class CFrameTimer {
public:
    CFrameTimer() { Reset(); }

    // Chooses the clock and takes the start reading.
    void Reset();
    // Milliseconds since the reset.
    kest_long_double GetMilliseconds() const;

    std::int64_t frequency = 0;       // counter ticks per second; 1000 on the millisecond clock
    float resolution = 0.0f;          // seconds per tick
    std::uint32_t multimediaStart = 0;
    bool usesCounter = false;
    std::int64_t counterStart = 0;
};

extern CFrameTimer g_FrameTimer;
