// The .frm frame file: what is gathered from the model and how it is laid
// out. Little-endian, no header:
//   vertex count V, V x (position xyz, normal xyz),
//   index count I, I vertex numbers (three per triangle), a zero word,
//   texture coordinate count 2V, V x (u, v),
//   material count M, M x (texture path, ambient, diffuse, specular, emissive),
//   triangle count N, N material numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct msModel;

struct FrameData {
    std::vector<float> positions;       // three per written vertex, game axes
    std::vector<float> normals;         // three per written vertex, game axes
    std::vector<float> texCoords;       // two per written vertex
    std::vector<uint32_t> indices;      // three per written triangle, winding reversed
    std::vector<uint32_t> triangleMaterials; // material number in the file, per triangle
    std::vector<int> materials;         // the model's indices of the written materials, ascending
    // Triangles whose mesh names no material of the model; they use one
    // default material record written after the others.
    uint32_t trianglesWithoutMaterial = 0;
};

// Walks the model's meshes and keeps every triangle and vertex not hidden.
void GatherFrame(msModel* model, FrameData& frame);

// The whole file, ready to be written.
std::string EncodeFrame(msModel* model, const FrameData& frame);

// The game's path of a modeller texture name: from the first "textures" on,
// prefixed with "Data/", backslashes made slashes; empty without "textures".
std::string FrameTexturePath(const char* textureName);
