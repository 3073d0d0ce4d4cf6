/*
 * Moves model files between a stream and a DamFile, and checks that the records fit each other.
 * ReadDamFile fills a local DamFile field by field through the counted-array and record helpers,
 * passes it to CheckDamFile and hands it over only if no fault comes back. WriteDamFile sends the
 * same fields in the same order but does not run the check itself. The layout exists only as the
 * order of these calls, so a change to the reader needs the same change in the writer, and in the
 * minimum record sizes below.
 */
#include "scene/dam_file.h"

#include "platform/binstream.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace {

// The fewest bytes each counted record can take, for bounding its count.
constexpr std::size_t kMaterialBytes = 1 + 16 * 4; // empty path, four colours
constexpr std::size_t kSkinBytes = 4;              // an empty skin
constexpr std::size_t kFrameBytes = 4 + 4;         // no vertices, the skin
constexpr std::size_t kAnimationBytes = 1 + 4 + 4; // empty name, length, no keys
// A key is its frame number and its duration.
constexpr std::size_t kKeyBytes = 4 + 4;
// The largest array reserved before its elements are read.
constexpr std::uint32_t kReserveLimit = 65536;

// Spells a number for the fault sentences.
std::string Count(std::size_t n) { return std::to_string(n); }

bool ReadColor4(std::istream& in, ColorRGBA& c) {
    return bin::ReadF32(in, c.r) && bin::ReadF32(in, c.g) && bin::ReadF32(in, c.b) && bin::ReadF32(in, c.a);
}

bool WriteColor4(std::ostream& out, const ColorRGBA& c) {
    return bin::WriteF32(out, c.r) && bin::WriteF32(out, c.g) && bin::WriteF32(out, c.b) && bin::WriteF32(out, c.a);
}

// A counted array of one 4-byte value kind, grown as it is read.
template <typename T, typename ReadOne>
bool ReadArray(std::istream& in, std::vector<T>& out, ReadOne readOne) {
    std::uint32_t count = 0;
    if (!bin::ReadCount(in, count, 4)) return false;
    std::vector<T> values;
    // The reservation is capped because the count comes from the file: a count of 1,000,000
    // reserves 65,536 elements, and the rest is allocated only as elements are really read.
    values.reserve(std::min(count, kReserveLimit));
    for (std::uint32_t i = 0; i < count; ++i) {
        T v{};
        if (!readOne(in, v)) return false;
        values.push_back(v);
    }
    // Replaced only after every element was read, so a failed read leaves the caller's vector as
    // it was.
    out = std::move(values);
    return true;
}

// Counterpart of both ReadArray and ReadRecords: a record list has the same form, a count and then
// its elements, with writeOne spelling one record.
template <typename T, typename WriteOne>
bool WriteArray(std::ostream& out, const std::vector<T>& values, WriteOne writeOne) {
    if (!bin::WriteCount(out, values.size())) return false;
    for (const T& v : values)
        if (!writeOne(out, v)) return false;
    return true;
}

bool ReadMaterial(std::istream& in, DamMaterial& m) {
    return bin::ReadString(in, m.texturePath) && ReadColor4(in, m.ambient) && ReadColor4(in, m.diffuse) &&
           ReadColor4(in, m.specular) && ReadColor4(in, m.emissive);
}

// Appends to the animation's lists, so it expects a fresh one, as ReadRecords supplies. One count
// drives both lists, which keeps them the same length; CheckDamFile relies on that when it indexes
// durations by key.
bool ReadAnimation(std::istream& in, CModelAnimation& a) {
    std::uint32_t keys = 0;
    if (!bin::ReadString(in, a.name) || !bin::ReadF32(in, a.length) || !bin::ReadCount(in, keys, kKeyBytes))
        return false;
    a.keyFrames.reserve(std::min(keys, kReserveLimit));
    a.keyDurations.reserve(a.keyFrames.capacity());
    for (std::uint32_t k = 0; k < keys; ++k) {
        std::uint32_t frame = 0;
        float duration = 0.0f;
        if (!bin::ReadU32(in, frame) || !bin::ReadF32(in, duration)) return false;
        a.keyFrames.push_back(frame);
        a.keyDurations.push_back(duration);
    }
    return true;
}

// Reads count records with readOne into out, each record at least minBytes long.
template <typename T, typename ReadOne>
bool ReadRecords(std::istream& in, std::vector<T>& out, std::size_t minBytes, ReadOne readOne) {
    std::uint32_t count = 0;
    if (!bin::ReadCount(in, count, minBytes)) return false;
    // Records are built in place to spare copying them, so unlike ReadArray a failure leaves the
    // records read so far in out. ReadDamFile can afford this because it reads into a local file.
    out.clear();
    out.reserve(std::min(count, kReserveLimit));
    for (std::uint32_t i = 0; i < count; ++i) {
        out.emplace_back();
        if (!readOne(in, out.back())) return false;
    }
    return true;
}

// The finite test is for infinity, which would pass the comparison; NaN fails either way.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

} // namespace

bool ReadDamFile(std::istream& in, DamFile& out, std::string& fault) {
    DamFile f;
    // Sets the fault and returns false, so each step below can leave in one statement. A refused
    // count is reported the same way as a short read.
    const auto cut = [&fault](const char* what) {
        fault = std::string(what) + " runs past the end of the file.";
        return false;
    };
    if (!bin::ReadU8(in, f.castsShadow) || !bin::ReadU8(in, f.mutualShadows)) return cut("The header");
    if (!ReadArray(in, f.indices, bin::ReadU32)) return cut("The index list");
    if (!ReadArray(in, f.edgeNeighbours, bin::ReadI32)) return cut("The edge neighbour list");
    if (!ReadArray(in, f.texCoords, bin::ReadF32)) return cut("The texture coordinate list");
    if (!ReadRecords(in, f.materials, kMaterialBytes, ReadMaterial)) return cut("The material list");
    // A skin is itself a counted array, so its smallest record is just its 4-byte count.
    const auto readSkin = [](std::istream& s, std::vector<std::int32_t>& skin) {
        return ReadArray(s, skin, bin::ReadI32);
    };
    if (!ReadRecords(in, f.skins, kSkinBytes, readSkin)) return cut("The skin list");
    const auto readFrame = [](std::istream& s, CModelFrame& frame) {
        return frame.vertexList.Read(s) && bin::ReadI32(s, frame.skin);
    };
    if (!ReadRecords(in, f.frames, kFrameBytes, readFrame)) return cut("The frame list");
    if (!bin::ReadF32(in, f.reservedVector.x) || !bin::ReadF32(in, f.reservedVector.y) ||
        !bin::ReadF32(in, f.reservedVector.z))
        return cut("The reserved vector");
    if (!ReadRecords(in, f.animations, kAnimationBytes, ReadAnimation)) return cut("The animation list");

    // The check runs on the local copy, so out is still untouched if it fails. On success this
    // also leaves fault empty.
    fault = CheckDamFile(f);
    if (!fault.empty()) return false;
    out = std::move(f);
    return true;
}

// The checks run from the shared sizes to the records that refer to them, and the first fault ends
// the run. Division drops an incomplete triangle: 7 indices count as 2 triangles, though the
// seventh index must still be a valid vertex.
std::string CheckDamFile(const DamFile& f) {
    const std::size_t triangles = f.indices.size() / 3;
    // Frame 0 sets the vertex count that the other frames must match, so one index list and one
    // texture coordinate list serve them all.
    const std::size_t vertices = f.frames.empty() ? 0 : f.frames[0].vertexList.positions.size();

    for (std::size_t i = 0; i < f.frames.size(); ++i) {
        const CVertexList& list = f.frames[i].vertexList;
        if (list.positions.size() != vertices)
            return "Frame " + Count(i) + " has " + Count(list.positions.size()) + " vertices where frame 0 has " +
                   Count(vertices) + ".";
        if (list.normals.size() != vertices)
            return "Frame " + Count(i) + " has " + Count(list.normals.size()) + " normals for " + Count(vertices) +
                   " vertices.";
    }
    // Without frames the vertex count is 0 and any index would be refused, so the test is skipped
    // for such a file.
    if (!f.frames.empty())
        for (std::size_t i = 0; i < f.indices.size(); ++i)
            if (f.indices[i] >= vertices)
                return "Vertex index " + Count(i) + " is " + Count(f.indices[i]) + ", not below the vertex count " +
                       Count(vertices) + ".";
    // Only whole pairs count: 7 values serve 3 vertices. Surplus values are accepted.
    if (f.texCoords.size() / 2 < vertices)
        return "There are " + Count(f.texCoords.size()) + " texture coordinates for " + Count(vertices) +
               " vertices; each vertex needs two.";
    if (f.edgeNeighbours.size() < 3 * triangles)
        return "There are " + Count(f.edgeNeighbours.size()) + " edge neighbour codes for " + Count(triangles) +
               " triangles; each triangle needs three.";
    // Surplus codes are accepted too, but their values are checked like the others.
    for (std::size_t i = 0; i < f.edgeNeighbours.size(); ++i) {
        const std::int32_t code = f.edgeNeighbours[i];
        // Negative codes are open edges and must be passed over before the cast, which would make
        // them huge. With 4 triangles, code 11 gives 11 / 3 = 3 and passes, while 12 gives 4 and
        // is refused.
        if (code >= 0 && static_cast<std::size_t>(code) / 3 >= triangles)
            return "Edge neighbour code " + Count(i) + " is " + std::to_string(code) + ", not below " +
                   Count(3 * triangles) + ".";
    }
    // Even a model without triangles needs one entry in each skin, so a skin's first material can
    // be looked up regardless.
    const std::size_t skinEntries = std::max<std::size_t>(triangles, 1);
    for (std::size_t s = 0; s < f.skins.size(); ++s) {
        const std::vector<std::int32_t>& skin = f.skins[s];
        if (skin.size() < skinEntries)
            return "Skin " + Count(s) + " has " + Count(skin.size()) + " material indices for " + Count(triangles) +
                   " triangles.";
        // Goes over the whole skin, entries beyond the last triangle included.
        for (std::size_t t = 0; t < skin.size(); ++t)
            if (skin[t] < 0 || static_cast<std::size_t>(skin[t]) >= f.materials.size())
                return "Skin " + Count(s) + " names material " + std::to_string(skin[t]) + " at triangle " +
                       Count(t) + ", but there are " + Count(f.materials.size()) + " materials.";
    }
    for (std::size_t i = 0; i < f.frames.size(); ++i) {
        const std::int32_t skin = f.frames[i].skin;
        if (skin < 0 || static_cast<std::size_t>(skin) >= f.skins.size())
            return "Frame " + Count(i) + " shows skin " + std::to_string(skin) + ", but there are " +
                   Count(f.skins.size()) + " skins.";
    }
    // Each animation needs a key and each key an existing frame, so a file without frames passes
    // only if it has no animations either.
    for (const CModelAnimation& a : f.animations) {
        const std::string name = "Animation \"" + a.name + "\"";
        if (!Positive(a.length)) return name + " has a length that is not above 0.";
        if (a.keyFrames.empty()) return name + " has no keys.";
        for (std::size_t k = 0; k < a.keyFrames.size(); ++k) {
            if (a.keyFrames[k] >= f.frames.size())
                return name + " key " + Count(k) + " names frame " + Count(a.keyFrames[k]) + ", but there are " +
                       Count(f.frames.size()) + " frames.";
            // Durations are checked one by one; their sum is not compared with the animation's
            // length.
            if (!Positive(a.keyDurations[k]))
                return name + " key " + Count(k) + " has a duration that is not above 0.";
        }
    }
    return std::string();
}

// Fields go out as they are reached, so a false return can leave the start of a file in the
// stream; the caller must not keep that output.
bool WriteDamFile(std::ostream& out, const DamFile& f) {
    if (!bin::WriteU8(out, f.castsShadow) || !bin::WriteU8(out, f.mutualShadows)) return false;
    if (!WriteArray(out, f.indices, bin::WriteU32) || !WriteArray(out, f.edgeNeighbours, bin::WriteI32) ||
        !WriteArray(out, f.texCoords, bin::WriteF32))
        return false;
    const auto writeMaterial = [](std::ostream& o, const DamMaterial& m) {
        return bin::WriteString(o, m.texturePath) && WriteColor4(o, m.ambient) && WriteColor4(o, m.diffuse) &&
               WriteColor4(o, m.specular) && WriteColor4(o, m.emissive);
    };
    if (!WriteArray(out, f.materials, writeMaterial)) return false;
    const auto writeSkin = [](std::ostream& o, const std::vector<std::int32_t>& skin) {
        return WriteArray(o, skin, bin::WriteI32);
    };
    if (!WriteArray(out, f.skins, writeSkin)) return false;
    const auto writeFrame = [](std::ostream& o, const CModelFrame& frame) {
        return frame.vertexList.Write(o) && bin::WriteI32(o, frame.skin);
    };
    if (!WriteArray(out, f.frames, writeFrame)) return false;
    if (!bin::WriteF32(out, f.reservedVector.x) || !bin::WriteF32(out, f.reservedVector.y) ||
        !bin::WriteF32(out, f.reservedVector.z))
        return false;
    const auto writeAnimation = [](std::ostream& o, const CModelAnimation& a) {
        // One count is written for both lists, so unequal lengths cannot be stored; refusing here
        // also keeps the loop below from indexing past the durations.
        if (a.keyDurations.size() != a.keyFrames.size()) return false;
        if (!bin::WriteString(o, a.name) || !bin::WriteF32(o, a.length) || !bin::WriteCount(o, a.keyFrames.size()))
            return false;
        for (std::size_t k = 0; k < a.keyFrames.size(); ++k)
            if (!bin::WriteU32(o, a.keyFrames[k]) || !bin::WriteF32(o, a.keyDurations[k])) return false;
        return true;
    };
    return WriteArray(out, f.animations, writeAnimation);
}
