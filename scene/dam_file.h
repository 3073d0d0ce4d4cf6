// The .dam model file: its records, the one reader that checks them and the
// one writer. The model description (scene/model_desc.h) loads through
// ReadDamFile; the model generator in tools/ and the tests write with
// WriteDamFile, so no one else spells the layout.
//
// The file is little-endian with no magic number, version or padding; strings
// are 8-bit text up to and including a NUL byte, counts are unsigned 32-bit:
//   castsShadow u8, mutualShadows u8,
//   index count N, N × u32 vertex indices (three per triangle, T = N / 3),
//   neighbour count M, M × i32 edge codes (3t + k: the edge from corner k to
//       corner k + 1 of triangle t; negative is open, else code / 3 is the
//       triangle across),
//   texture coordinate count C, C × f32 (u, v per vertex),
//   material count, each: texture path string ("" for none), then ambient,
//       diffuse, specular and emissive as four f32 each (r, g, b, a),
//   skin count, each: count K, K × i32 material indices (one per triangle),
//   frame count, each: vertex count V, V × six f32 (position, normal), then
//       the i32 skin the frame shows,
//   reserved vector: three f32 (kept, unused),
//   animation count, each: name string, f32 length in seconds, key count K,
//       K × (u32 frame number, f32 seconds to the next key).
// Nothing after the last animation is read.
//
// The reader trusts nothing: every count is bounded by the bytes left, a
// short read is a failure, and the whole file must pass CheckDamFile before
// it is handed over, so drawing and animation may index without checks.
#pragma once

#include "core/color_rgba.h"
#include "core/vector.h"
#include "scene/vertex_list.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

static_assert(sizeof(float) == 4, "the file's floats are 32-bit");

// A material as the file stores it; the description turns the path into a
// texture of the texture library.
struct DamMaterial {
    std::string texturePath; // "" for no texture
    ColorRGBA ambient{1.0f, 1.0f, 1.0f};
    ColorRGBA diffuse{1.0f, 1.0f, 1.0f};
    ColorRGBA specular{1.0f, 1.0f, 1.0f}; // the colour of the highlight pass
    ColorRGBA emissive;                   // (0, 0, 0, 1)
};

// One keyframe: a whole vertex list and the skin it shows.
struct CModelFrame {
    CVertexList vertexList;
    std::int32_t skin = 0;
};

// A named loop through key frames. A position of 0..1 along it maps to
// 0..length seconds; key i lasts keyDurations[i] seconds and the last key
// runs back to key 0.
struct CModelAnimation {
    std::string name;
    float length = 0.0f;
    std::vector<std::uint32_t> keyFrames;
    std::vector<float> keyDurations;
};

struct DamFile {
    std::uint8_t castsShadow = 0;
    std::uint8_t mutualShadows = 0;
    std::vector<std::uint32_t> indices;
    std::vector<std::int32_t> edgeNeighbours;
    std::vector<float> texCoords;
    std::vector<DamMaterial> materials;
    std::vector<std::vector<std::int32_t>> skins;
    std::vector<CModelFrame> frames;
    Vec3 reservedVector;
    std::vector<CModelAnimation> animations;
};

// Reads a whole file and checks it with CheckDamFile. On success out holds
// the file; on failure out is untouched and fault says what is wrong.
bool ReadDamFile(std::istream& in, DamFile& out, std::string& fault);
// "" when the records hold together: every index below every frame's vertex
// count, frames of one size, two texture coordinates a vertex, at least 3T
// edge codes each below 3T, every skin at least max(T, 1) valid material
// indices, every frame's skin valid, every animation with at least one key,
// key frames below the frame count, lengths and durations finite and above
// 0. Otherwise the first fault found, as a sentence for the error box.
std::string CheckDamFile(const DamFile& file);
// Writes the file; false when the stream fails or a list is too long for a
// 32-bit count.
bool WriteDamFile(std::ostream& out, const DamFile& file);
