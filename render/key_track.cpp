#include "render/key_track.h"

#include "platform/binstream.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kKeyBytes = 12 + 12 + 4;

// Slope per unit of time; two keys at the same time have a flat slope, so
// a repeated key never makes a tangent infinite.
Vec3 Slope(const Vec3& from, const Vec3& to, float dt) {
    if (dt == 0.0f) return {};
    return (to - from).Divided(dt);
}

} // namespace

bool CVec3Track::SaveElement(std::ostream& out, const Vec3& e) {
    return bin::WriteF32(out, e.x) && bin::WriteF32(out, e.y) && bin::WriteF32(out, e.z);
}

bool CVec3Track::LoadElement(std::istream& in, Vec3& e) {
    Vec3 v;
    if (!bin::ReadF32(in, v.x) || !bin::ReadF32(in, v.y) || !bin::ReadF32(in, v.z)) return false;
    e = v;
    return true;
}

bool CVec3Track::Save(std::ostream& out) {
    bool ok = bin::WriteCount(out, values.size());
    for (std::size_t i = 0; ok && i < values.size(); ++i)
        ok = SaveElement(out, values[i]) && SaveElement(out, tangents[i]) &&
             bin::WriteF32(out, times[i]);
    return ok && bin::WriteF32(out, clock);
}

bool CVec3Track::Load(std::istream& in) {
    std::uint32_t count = 0;
    if (!bin::ReadCount(in, count, kKeyBytes)) return false;
    std::vector<Vec3> v(count), t(count);
    std::vector<float> k(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!LoadElement(in, v[i]) || !LoadElement(in, t[i]) || !bin::ReadF32(in, k[i]))
            return false;
        // Key times never decrease (and are numbers); a record that says
        // otherwise is corrupt.
        if (!(k[i] >= (i ? k[i - 1] : k[i]))) return false;
    }
    float c = 0.0f;
    if (!bin::ReadF32(in, c)) return false;
    values.swap(v);
    tangents.swap(t);
    times.swap(k);
    clock = c;
    return true;
}

bool CVec3Track::AddKey(const Vec3& value, float time) {
    if (!times.empty() && times.back() > time) return false;
    values.push_back(value);
    times.push_back(time);
    const std::size_t n = values.size() - 1;
    if (n == 0) {
        tangents.push_back({});
        return true;
    }
    tangents.push_back(Slope(values[n - 1], values[n], times[n] - times[n - 1]).Scaled(0.5f));
    const std::size_t k = n - 1;
    const Vec3 out = Slope(values[k], values[k + 1], times[k + 1] - times[k]);
    const Vec3 in = k > 0 ? Slope(values[k - 1], values[k], times[k] - times[k - 1]) : Vec3{};
    tangents[k] = in.Scaled(0.5f) + out.Scaled(0.5f);
    return true;
}

Vec3 CVec3Track::Evaluate() const {
    if (values.empty()) return {};
    const std::size_t last = values.size() - 1;
    if (last == 0 || !(clock >= times[0])) return values[0];
    if (clock >= times[last]) return values[last];
    std::size_t i = last;
    while (i > 0 && times[i] > clock) --i;
    if (i >= last) return values[last];
    const float s = (clock - times[i]) / (times[i + 1] - times[i]);
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h11 = s3 - s2;
    return values[i].Scaled(h00) + values[i + 1].Scaled(h01) + tangents[i].Scaled(h10) +
           tangents[i + 1].Scaled(h11);
}

void CVec3Track::Clear() {
    values.clear();
    tangents.clear();
    times.clear();
    clock = 0.0f;
}
