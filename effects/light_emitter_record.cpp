/*
 * Reads and writes the light-emitter record through one shared field list, so both directions keep
 * the same order.
 */
#include "effects/light_emitter_record.h"

#include "platform/binstream.h"

#include <array>

namespace {

// The record's fields in file order.
template <typename Record>
auto Fields(Record& r) {
    // A const record yields const pointers, so one template serves both functions; reordering this
    // list changes the file format.
    return std::array{&r.total, &r.maximum, &r.range, &r.attract, &r.spare, &r.position[0],
                      &r.position[1], &r.position[2], &r.glowLevel, &r.offset};
}

} // namespace

bool ReadLightEmitterRecord(std::istream& in, LightEmitterRecord& record) {
    // Filled locally so that a short stream leaves the caller's record untouched.
    LightEmitterRecord r;
    for (float* field : Fields(r))
        if (!bin::ReadF32(in, *field)) return false;
    record = r;
    return true;
}

bool WriteLightEmitterRecord(std::ostream& out, const LightEmitterRecord& record) {
    for (const float* field : Fields(record))
        if (!bin::WriteF32(out, *field)) return false;
    return true;
}
