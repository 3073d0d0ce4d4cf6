/*
 * Measures the time since the last Reset, which picks the clock and records its start and tick
 * length; GetMilliseconds then reads that same clock.
 */
#include "core/frame_timer.h"

#include "platform/timer.h"

#include <chrono>

CFrameTimer g_FrameTimer;

namespace {

using Counter = std::chrono::steady_clock;

// The high-resolution counter: its frequency, or 0 when there is none.
std::int64_t CounterFrequency() {
    // The denominator is the number of ticks per second only when the period's numerator is 1;
    // otherwise 0 sends Reset to the millisecond clock.
    if constexpr (Counter::period::num != 1) return 0;
    return static_cast<std::int64_t>(Counter::period::den);
}

std::int64_t CounterNow() { return static_cast<std::int64_t>(Counter::now().time_since_epoch().count()); }

// The coarse millisecond clock, wrapping at 32 bits as the counter it stands for.
std::uint32_t MillisecondClock() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(PlatformMilliseconds())); }

} // namespace

void CFrameTimer::Reset() {
    const std::int64_t f = CounterFrequency();
    if (f > 0) {
        frequency = f;
        counterStart = CounterNow();
        usesCounter = true;
        resolution = static_cast<float>(1.0 / static_cast<double>(f));
    } else {
        usesCounter = false;
        multimediaStart = MillisecondClock();
        resolution = 0.001f;
        frequency = 1000;
    }
}

kest_long_double CFrameTimer::GetMilliseconds() const {
    if (usesCounter) {
        const std::int64_t ticks = CounterNow() - counterStart;
        return static_cast<kest_long_double>(ticks) * resolution * 1000.0;
    }
    // Unsigned subtraction survives one wrap of the clock: a start of 0xFFFFFFF0 and a reading of
    // 0x10 give 32 ticks.
    const std::uint32_t ticks = MillisecondClock() - multimediaStart;
    return static_cast<kest_long_double>(ticks) * resolution * 1000.0;
}
