// The wait of a sequence runner: how long its sequence still holds after a
// `wait`, and whether it holds at all. Global scripts, item descriptions and
// the script controller each keep one, and it goes into their saved state.
#pragma once

#include <cstdint>
#include <iosfwd>

enum : std::int32_t {
    SEQ_WAIT_NONE = 0, // no wait: the next operation runs
    SEQ_WAIT_HOLD = 1, // hold while remaining is above 0
    SEQ_WAIT_PASS = 2, // set, but never holding (after a jump, push or pop)
};

class CSequenceWaitState {
public:
    virtual ~CSequenceWaitState() = default;

    // remaining (32-bit float) then mode (32-bit signed), little-endian.
    virtual bool Save(std::ostream& out) const;
    // Reads what Save wrote. A short stream, a mode the game never writes or
    // a time that is not a finite number fails and leaves the state as it was.
    virtual bool Load(std::istream& in);
    virtual void Reset();

    float remaining = 0.0f; // seconds
    std::int32_t mode = SEQ_WAIT_NONE;
};
