// Time-keyed tracks of float or Vec3 values: keys at never decreasing times,
// a cubic Hermite blend between them, the end values held outside them, and
// a clock of the track's own. The camera moves its eye and look-at points
// along Vec3 tracks and its tilt, height, field of view and shake along float
// curves; the paint brush fades along a float curve. The owner sets and
// advances the clock; a track owns nothing but its keys.
//
// Both value types share one implementation, TKeyTrack, instantiated for
// float and Vec3 in key_track.cpp; a Vec3 track behaves as three float curves
// side by side.
#pragma once

#include "core/vector.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <vector>

template <typename T>
class TKeyTrack {
public:
    TKeyTrack() = default;
    virtual ~TKeyTrack() = default;

    // The key-track record: int32 key count, per key its value, tangent and
    // float32 time, then the float32 clock. False when the stream failed.
    virtual bool Save(std::ostream& out);
    // Reads what Save wrote. False, with the track unchanged, on a short or
    // failed stream, a count below 0 or larger than the bytes left can hold,
    // key times that decrease, or a value, tangent, time or clock that is
    // not a finite number (Save writes a clock that is not as the largest
    // float on its side, which evaluates the same).
    virtual bool Load(std::istream& in);
    virtual bool SaveElement(std::ostream& out, const T& element) = 0;
    virtual bool LoadElement(std::istream& in, T& element) = 0;

    // Appends a key; false (nothing changed) when it is earlier than the last
    // key or its value or time is not finite; a time equal to the last key's
    // is accepted. Sets the new key's
    // tangent to half the last segment's slope and the key before it to the
    // mean of its two segments' slopes (half its one slope for the first).
    // A segment shorter than a microsecond has slope 0.
    bool AddKey(const T& value, float time);
    // The value at the clock: 0 with no keys, the only key's value with one,
    // the end values before the first and from the last key on, the Hermite
    // blend between.
    T Evaluate() const;
    // The blend's derivative at the clock by the segment parameter: 0 with
    // fewer than two keys, the end tangents outside the keys.
    T Slope() const;
    // No keys, clock 0.
    void Clear();
    // The last key's time, 0 with no keys.
    float LastKeyTime() const;

    std::vector<T> values;
    std::vector<T> tangents;
    std::vector<float> times; // never decreasing
    float clock = 0.0f;

private:
    T SegmentSlope(std::size_t from, std::size_t to) const;
    // i with times[i] <= clock < times[i + 1], and the clock's place u in it;
    // false when the clock lies outside the keys.
    bool FindSegment(std::size_t& i, float& u) const;
};

extern template class TKeyTrack<float>;
extern template class TKeyTrack<Vec3>;

// Three float32 per value and per tangent.
class CVec3Track : public TKeyTrack<Vec3> {
public:
    bool SaveElement(std::ostream& out, const Vec3& element) override;
    bool LoadElement(std::istream& in, Vec3& element) override;
};

// One float32 per value and per tangent.
class CFloatKeyCurve : public TKeyTrack<float> {
public:
    bool SaveElement(std::ostream& out, const float& element) override;
    bool LoadElement(std::istream& in, float& element) override;
};
