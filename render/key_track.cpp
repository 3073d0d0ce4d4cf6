#include "render/key_track.h"

#include "platform/binstream.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Segments shorter than this have no usable slope; they count as flat, so
// keys at one time never make a tangent infinite or not a number.
constexpr float kShortestSegment = 0.000001f;

// The slope from a to b over dt, reckoned in double: keys near the two ends
// of the float range, or far apart and close in time, would give an
// infinite tangent, which no record holds; it is held at the largest float
// of its sign instead.
float SlopeElement(float a, float b, float dt) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    const double slope = (static_cast<double>(b) - a) / dt;
    return static_cast<float>(slope > kLargest ? kLargest : slope < -kLargest ? -kLargest : slope);
}
Vec3 SlopeElement(const Vec3& a, const Vec3& b, float dt) {
    return {SlopeElement(a.x, b.x, dt), SlopeElement(a.y, b.y, dt), SlopeElement(a.z, b.z, dt)};
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The clock as a record stores it: finite. A clock that is no number or
// infinite evaluates as one at the far end of the keys, so the largest float
// of that side keeps what the track shows.
float StoredClock(float clock) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (std::isnan(clock) || clock < -kLargest) return -kLargest;
    return clock > kLargest ? kLargest : clock;
}

} // namespace

template <typename T>
bool TKeyTrack<T>::Save(std::ostream& out) {
    bool ok = values.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
              bin::WriteI32(out, static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; ok && i < values.size(); ++i)
        ok = SaveElement(out, values[i]) && SaveElement(out, tangents[i]) && bin::WriteF32(out, times[i]);
    return ok && bin::WriteF32(out, StoredClock(clock));
}

template <typename T>
bool TKeyTrack<T>::Load(std::istream& in) {
    constexpr std::size_t kKeyBytes = 2 * sizeof(T) + 4;
    std::int32_t count = 0;
    if (!bin::ReadI32(in, count) || count < 0 ||
        static_cast<std::size_t>(count) > bin::BytesLeft(in) / kKeyBytes)
        return false;
    // Grown key by key: a stream that cannot tell its length still ends the
    // load at its end rather than at an allocation of the count.
    std::vector<T> v, t;
    std::vector<float> k;
    for (std::int32_t i = 0; i < count; ++i) {
        T value{}, tangent{};
        float time = 0.0f;
        if (!LoadElement(in, value) || !LoadElement(in, tangent) || !bin::ReadF32(in, time)) return false;
        // No writer stores what the blend cannot compute with.
        if (!Finite(value) || !Finite(tangent) || !Finite(time)) return false;
        if (!(time >= (k.empty() ? time : k.back()))) return false; // decreasing
        v.push_back(value);
        t.push_back(tangent);
        k.push_back(time);
    }
    float c = 0.0f;
    if (!bin::ReadF32(in, c) || !Finite(c)) return false;
    values.swap(v);
    tangents.swap(t);
    times.swap(k);
    clock = c;
    return true;
}

template <typename T>
T TKeyTrack<T>::SegmentSlope(std::size_t from, std::size_t to) const {
    const float dt = times[to] - times[from];
    if (!(dt >= kShortestSegment)) return T{};
    return SlopeElement(values[from], values[to], dt);
}

template <typename T>
bool TKeyTrack<T>::AddKey(const T& value, float time) {
    if (!Finite(value) || !Finite(time)) return false;
    if (!times.empty() && times.back() > time) return false;
    values.push_back(value);
    times.push_back(time);
    const std::size_t n = values.size();
    if (n == 1) {
        tangents.push_back(T{});
        return true;
    }
    const T last = SegmentSlope(n - 2, n - 1);
    tangents.push_back(last * 0.5f);
    const std::size_t k = n - 2;
    const T before = k >= 1 ? SegmentSlope(k - 1, k) : T{};
    tangents[k] = before * 0.5f + last * 0.5f;
    return true;
}

template <typename T>
bool TKeyTrack<T>::FindSegment(std::size_t& i, float& u) const {
    const std::size_t last = values.size() - 1;
    i = last;
    while (i > 0 && times[i] > clock) --i;
    if (i >= last) return false;
    u = (clock - times[i]) / (times[i + 1] - times[i]);
    return true;
}

template <typename T>
T TKeyTrack<T>::Evaluate() const {
    if (values.empty()) return T{};
    const std::size_t last = values.size() - 1;
    // A clock that is no number counts as before the first key.
    if (last == 0 || !(clock >= times[0])) return values[0];
    std::size_t i = 0;
    float u = 0.0f;
    if (clock >= times[last] || !FindSegment(i, u)) return values[last];
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h01 = 3.0f * u2 - 2.0f * u3;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h11 = u3 - u2;
    return values[i] * h00 + values[i + 1] * h01 + tangents[i] * h10 + tangents[i + 1] * h11;
}

template <typename T>
T TKeyTrack<T>::Slope() const {
    if (values.size() < 2) return T{};
    const std::size_t last = values.size() - 1;
    if (!(clock >= times[0])) return tangents[0];
    std::size_t i = 0;
    float u = 0.0f;
    if (clock >= times[last] || !FindSegment(i, u)) return tangents[last];
    const float u2 = u * u;
    const float d00 = 6.0f * u2 - 6.0f * u;
    const float d01 = 6.0f * u - 6.0f * u2;
    const float d10 = 3.0f * u2 - 4.0f * u + 1.0f;
    const float d11 = 3.0f * u2 - 2.0f * u;
    return values[i] * d00 + values[i + 1] * d01 + tangents[i] * d10 + tangents[i + 1] * d11;
}

template <typename T>
void TKeyTrack<T>::Clear() {
    values.clear();
    tangents.clear();
    times.clear();
    clock = 0.0f;
}

template <typename T>
float TKeyTrack<T>::LastKeyTime() const {
    return times.empty() ? 0.0f : times.back();
}

template class TKeyTrack<float>;
template class TKeyTrack<Vec3>;

bool CVec3Track::SaveElement(std::ostream& out, const Vec3& e) {
    return bin::WriteF32(out, e.x) && bin::WriteF32(out, e.y) && bin::WriteF32(out, e.z);
}

bool CVec3Track::LoadElement(std::istream& in, Vec3& e) {
    Vec3 v;
    if (!bin::ReadF32(in, v.x) || !bin::ReadF32(in, v.y) || !bin::ReadF32(in, v.z)) return false;
    e = v;
    return true;
}

bool CFloatKeyCurve::SaveElement(std::ostream& out, const float& e) {
    return bin::WriteF32(out, e);
}

bool CFloatKeyCurve::LoadElement(std::istream& in, float& e) {
    return bin::ReadF32(in, e);
}
