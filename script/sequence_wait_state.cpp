/*
 * Writes a runner's wait to a stream and reads it back, time first, then mode.
 */
#include "script/sequence_wait_state.h"

#include "platform/binstream.h"

#include <cmath>

bool CSequenceWaitState::Save(std::ostream& out) const {
    const bool ok = bin::WriteF32(out, remaining);
    return bin::WriteI32(out, mode) && ok;
}

bool CSequenceWaitState::Load(std::istream& in) {
    float r;
    std::int32_t m;
    if (!bin::ReadF32(in, r) || !bin::ReadI32(in, m)) return false;
    // Checked while still in locals, so both fields change together or not at all; a negative time
    // is accepted.
    if (m < SEQ_WAIT_NONE || m > SEQ_WAIT_PASS || !std::isfinite(r)) return false;
    remaining = r;
    mode = m;
    return true;
}

void CSequenceWaitState::Reset() {
    remaining = 0.0f;
    mode = SEQ_WAIT_NONE;
}
