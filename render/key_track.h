// A time-keyed track of Vec3 values with cubic Hermite interpolation between
// keys and its own clock. The game camera moves its eye and look-at points
// along such tracks; the owner sets and advances the clock.
#pragma once

#include "core/vector.h"

#include <istream>
#include <ostream>
#include <vector>

class CVec3Track {
public:
    CVec3Track() = default;
    virtual ~CVec3Track() = default;

    // Key count, then per key its value, tangent and time, then the clock.
    // False when the stream failed.
    virtual bool Save(std::ostream& out);
    // Reads what Save wrote. False, with the track unchanged, on a short or
    // failed stream or a key count larger than the bytes left can hold.
    virtual bool Load(std::istream& in);
    virtual bool SaveElement(std::ostream& out, const Vec3& element);
    virtual bool LoadElement(std::istream& in, Vec3& element);

    // Appends a key; false (nothing changed) when it is earlier than the last key.
    bool AddKey(const Vec3& value, float time);
    // The value at the clock; held at both ends, (0, 0, 0) with no keys.
    Vec3 Evaluate() const;
    void Clear();

    std::vector<Vec3> values;
    std::vector<Vec3> tangents;
    std::vector<float> times; // never decreasing
    float clock = 0.0f;
};
