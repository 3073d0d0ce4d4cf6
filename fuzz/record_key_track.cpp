// Key-track records (the camera's Vec3 tracks and float curves in saved
// games and levels): the first byte picks the kind. A track that loads
// evaluates to finite values at its clock and along its keys, and saves
// back (the rule of fuzz_support.h).
#include "fuzz/support/fuzz_support.h"

#include "render/key_track.h"

#include <cmath>
#include <sstream>

namespace {

// Keys of moderate size (seconds and world units are far smaller) blend to
// finite values; the reader refuses keys that are not finite at all.
constexpr float kModerate = 1e30f;
bool Moderate(float v) { return std::fabs(v) <= kModerate; }
bool Moderate(const Vec3& v) { return Moderate(v.x) && Moderate(v.y) && Moderate(v.z); }
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

template <typename Track>
void Check(std::istream& in) {
    Track track;
    if (!track.Load(in)) return;
    bool moderate = Moderate(track.clock);
    for (std::size_t i = 0; i < track.values.size(); ++i)
        moderate = moderate && Moderate(track.values[i]) && Moderate(track.tangents[i]) && Moderate(track.times[i]);
    const float clock = track.clock;
    for (float t : track.times) {
        for (float at : {t, clock}) {
            track.clock = at;
            const auto value = track.Evaluate();
            const auto slope = track.Slope();
            if (moderate) FUZZ_CHECK(Finite(value) && Finite(slope));
        }
    }
    track.clock = clock;
    FuzzCheckRecord(track);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size == 0) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (data[0] & 1) Check<CVec3Track>(in);
    else Check<CFloatKeyCurve>(in);
    return 0;
}
