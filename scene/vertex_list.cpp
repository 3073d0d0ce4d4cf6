/*
 * Builds, blends and streams paired position and normal arrays, with the positions setting the
 * length. Both constructors and Read leave the two arrays equally long, but the arrays are public
 * and may drift apart later. The blend and Write therefore go by the positions and put a zero
 * normal wherever one is missing, so a written record is complete for Read.
 */
#include "scene/vertex_list.h"

#include "platform/binstream.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

// Six floats of four bytes, position before normal; the count is checked against the stream by
// this size.
constexpr std::size_t kVertexRecordBytes = 6 * 4;

bool ReadVec3(std::istream& in, Vec3& v) {
    return bin::ReadF32(in, v.x) && bin::ReadF32(in, v.y) && bin::ReadF32(in, v.z);
}

bool WriteVec3(std::ostream& out, const Vec3& v) {
    return bin::WriteF32(out, v.x) && bin::WriteF32(out, v.y) && bin::WriteF32(out, v.z);
}

} // namespace

CVertexList::CVertexList(const std::vector<Vec3>& positionList, const std::vector<Vec3>& normalList)
    : positions(positionList), normals(normalList) {
    normals.resize(positions.size());
}

CVertexList::CVertexList(const CVertexList& a, const CVertexList& b, float t) {
    if (a.positions.size() != b.positions.size())
        throw std::runtime_error("CVertexList ctor error: CVertexLists Dissimilar Sizes!");
    // Keeps the blend from extrapolating: t = 1.5 becomes 1, s is then 0 and b alone counts.
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1.0f - t;
    const std::size_t n = a.positions.size();
    positions.resize(n);
    normals.resize(n);
    // A list whose normals were cut short blends zero normals in their place.
    const auto normalAt = [](const CVertexList& list, std::size_t i) {
        return i < list.normals.size() ? list.normals[i] : Vec3{};
    };
    for (std::size_t i = 0; i < n; ++i) {
        positions[i] = a.positions[i] * s + b.positions[i] * t;
        normals[i] = normalAt(a, i) * s + normalAt(b, i) * t;
    }
}

bool CVertexList::Read(std::istream& in) {
    std::uint32_t count = 0;
    if (!bin::ReadCount(in, count, kVertexRecordBytes)) return false;
    std::vector<Vec3> p, n;
    // Grown as read, so a stream that cannot tell its length never makes a
    // huge count allocate at once.
    p.reserve(std::min<std::uint32_t>(count, 65536));
    n.reserve(p.capacity());
    for (std::uint32_t i = 0; i < count; ++i) {
        Vec3 position, normal;
        if (!ReadVec3(in, position) || !ReadVec3(in, normal)) return false;
        p.push_back(position);
        n.push_back(normal);
    }
    // Reached only after the last record was read, so a stream that ends early leaves the old
    // arrays in place.
    positions = std::move(p);
    normals = std::move(n);
    return true;
}

bool CVertexList::Write(std::ostream& out) const {
    if (!bin::WriteCount(out, positions.size())) return false;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vec3 normal = i < normals.size() ? normals[i] : Vec3{};
        if (!WriteVec3(out, positions[i]) || !WriteVec3(out, normal)) return false;
    }
    return true;
}
