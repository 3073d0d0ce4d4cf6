/*
 * Reads and writes a light record one field at a time through the binstream helpers, so the
 * struct's padding in memory does not reach the stream. The two && chains are the format itself:
 * they name the same fields in the same order, and a change to one needs the same change in the
 * other.
 */
#include "scene/light_record.h"

#include "platform/binstream.h"

namespace {

// Stops at the first float that fails, which can leave v partly filled.
bool ReadFloats(std::istream& in, float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!bin::ReadF32(in, v[i])) return false;
    return true;
}

bool WriteFloats(std::ostream& out, const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!bin::WriteF32(out, v[i])) return false;
    return true;
}

} // namespace

bool ReadLightRecord(std::istream& in, LightRecord& record) {
    // Fields land in a local copy first, so a stream that ends after, say, range and position
    // leaves the caller's record untouched.
    LightRecord r;
    const bool ok = bin::ReadF32(in, r.range) && ReadFloats(in, r.position, 3) &&
                    ReadFloats(in, r.direction, 3) && bin::ReadU8(in, r.aimAtTarget) &&
                    bin::ReadU8(in, r.flags) && bin::ReadF32(in, r.spotCutoff) &&
                    bin::ReadF32(in, r.spotExponent) && bin::ReadF32(in, r.constantAttenuation) &&
                    bin::ReadF32(in, r.linearAttenuation) &&
                    bin::ReadF32(in, r.quadraticAttenuation) && ReadFloats(in, r.diffuse, 4) &&
                    ReadFloats(in, r.ambient, 4) && ReadFloats(in, r.specular, 4);
    if (ok) record = r;
    return ok;
}

// Stops at the first failing field; those before it have already gone to the stream.
bool WriteLightRecord(std::ostream& out, const LightRecord& r) {
    return bin::WriteF32(out, r.range) && WriteFloats(out, r.position, 3) &&
           WriteFloats(out, r.direction, 3) && bin::WriteU8(out, r.aimAtTarget) &&
           bin::WriteU8(out, r.flags) && bin::WriteF32(out, r.spotCutoff) &&
           bin::WriteF32(out, r.spotExponent) && bin::WriteF32(out, r.constantAttenuation) &&
           bin::WriteF32(out, r.linearAttenuation) && bin::WriteF32(out, r.quadraticAttenuation) &&
           WriteFloats(out, r.diffuse, 4) && WriteFloats(out, r.ambient, 4) &&
           WriteFloats(out, r.specular, 4);
}
