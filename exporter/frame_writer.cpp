#include "exporter/frame_writer.h"

#include "exporter/msmodellib/msLib.h"

#include <cstring>

namespace {

// A hidden element is not part of the exported frame.
constexpr byte kSkipFlag = eHidden;

// The modeller's diffuse texture name buffer.
constexpr int kTextureNameSize = 1027;

// The modeller is y-up, the game z-up: (x, y, z) becomes (x, -z, y). The
// game also reads texture coordinates from the opposite corner: (-u, -v).
void AppendGameAxes(std::vector<float>& out, const float v[3]) {
    out.push_back(v[0]);
    out.push_back(-v[2]);
    out.push_back(v[1]);
}

// Writes the mesh's kept vertices and answers, for each vertex number of the
// mesh, its number in the file or -1 when it was left out.
std::vector<int64_t> GatherVertices(msMesh* mesh, FrameData& frame) {
    const int count = msMesh_GetVertexCount(mesh);
    std::vector<int64_t> fileNumber(count > 0 ? static_cast<size_t>(count) : 0, -1);
    for (int i = 0; i < count; ++i) {
        msVertex* vertex = msMesh_GetVertexAt(mesh, i);
        if (!vertex || (msVertex_GetFlags(vertex) & kSkipFlag)) continue;
        fileNumber[static_cast<size_t>(i)] = static_cast<int64_t>(frame.positions.size() / 3);

        msVec3 position = {0, 0, 0};
        msVec2 st = {0, 0};
        msVec3 normal = {0, 0, 0};
        msVertex_GetVertex(vertex, position);
        msVertex_GetTexCoords(vertex, st);
        msMesh_GetVertexNormalAt(mesh, i, normal);
        AppendGameAxes(frame.positions, position);
        frame.texCoords.push_back(-st[0]);
        frame.texCoords.push_back(-st[1]);
        AppendGameAxes(frame.normals, normal);
    }
    return fileNumber;
}

// Keeps the mesh's visible triangles whose three vertices were all written;
// remembers the mesh's material index (-1 for none) for each.
void GatherTriangles(msMesh* mesh, const std::vector<int64_t>& fileNumber, int material,
                     FrameData& frame, std::vector<int>& materialOfTriangle) {
    for (int i = 0; i < msMesh_GetTriangleCount(mesh); ++i) {
        msTriangle* triangle = msMesh_GetTriangleAt(mesh, i);
        if (!triangle || (msTriangle_GetFlags(triangle) & kSkipFlag)) continue;
        word v[3] = {0, 0, 0};
        msTriangle_GetVertexIndices(triangle, v);
        int64_t n[3];
        bool written = true;
        for (int k = 0; k < 3; ++k) {
            n[k] = v[k] < fileNumber.size() ? fileNumber[v[k]] : -1;
            written = written && n[k] >= 0;
        }
        if (!written) continue;
        // The game winds its triangles the other way round.
        frame.indices.push_back(static_cast<uint32_t>(n[0]));
        frame.indices.push_back(static_cast<uint32_t>(n[2]));
        frame.indices.push_back(static_cast<uint32_t>(n[1]));
        materialOfTriangle.push_back(material);
    }
}

// Numbers the used materials 0, 1, 2 ... in the model's order; triangles
// without a valid material get the number after them, the default record.
void NumberMaterials(msModel* model, const std::vector<int>& meshMaterialOfTriangle, FrameData& frame) {
    const int count = msModel_GetMaterialCount(model);
    std::vector<char> used(count > 0 ? static_cast<size_t>(count) : 0, 0);
    for (int m : meshMaterialOfTriangle)
        if (m >= 0 && m < count) used[static_cast<size_t>(m)] = 1;

    std::vector<uint32_t> number(used.size(), 0);
    for (size_t m = 0; m < used.size(); ++m) {
        if (!used[m]) continue;
        number[m] = static_cast<uint32_t>(frame.materials.size());
        frame.materials.push_back(static_cast<int>(m));
    }
    const uint32_t defaultNumber = static_cast<uint32_t>(frame.materials.size());

    for (int m : meshMaterialOfTriangle) {
        if (m >= 0 && m < count) {
            frame.triangleMaterials.push_back(number[static_cast<size_t>(m)]);
        } else {
            frame.triangleMaterials.push_back(defaultNumber);
            ++frame.trianglesWithoutMaterial;
        }
    }
}

// Little-endian writers into the file's bytes.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutF32(std::string& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

void PutColour(std::string& out, const float c[4]) {
    for (int i = 0; i < 4; ++i) PutF32(out, c[i]);
}

void PutMaterial(std::string& out, msMaterial* material) {
    char name[kTextureNameSize] = {};
    msMaterial_GetDiffuseTexture(material, name, kTextureNameSize);
    name[kTextureNameSize - 1] = '\0';
    const std::string path = FrameTexturePath(name);
    out.append(path.c_str(), path.size() + 1);

    msVec4 ambient = {0, 0, 0, 0}, diffuse = {0, 0, 0, 0}, specular = {0, 0, 0, 0}, emissive = {0, 0, 0, 0};
    msMaterial_GetAmbient(material, ambient);
    msMaterial_GetDiffuse(material, diffuse);
    msMaterial_GetSpecular(material, specular);
    msMaterial_GetEmissive(material, emissive);
    PutColour(out, ambient);
    PutColour(out, diffuse);
    PutColour(out, specular);
    PutColour(out, emissive);
}

// The record of triangles whose mesh names no material: no texture and the
// usual lighting defaults, so they still draw.
void PutDefaultMaterial(std::string& out) {
    static const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    static const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    static const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    out.push_back('\0');
    PutColour(out, ambient);
    PutColour(out, diffuse);
    PutColour(out, black);
    PutColour(out, black);
}

} // namespace

void GatherFrame(msModel* model, FrameData& frame) {
    frame = FrameData{};
    std::vector<int> meshMaterialOfTriangle;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        if (!mesh) continue;
        const std::vector<int64_t> fileNumber = GatherVertices(mesh, frame);
        GatherTriangles(mesh, fileNumber, msMesh_GetMaterialIndex(mesh), frame, meshMaterialOfTriangle);
    }
    NumberMaterials(model, meshMaterialOfTriangle, frame);
}

std::string EncodeFrame(msModel* model, const FrameData& frame) {
    std::string out;
    const uint32_t vertexCount = static_cast<uint32_t>(frame.positions.size() / 3);
    PutU32(out, vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) {
        for (int k = 0; k < 3; ++k) PutF32(out, frame.positions[3 * v + k]);
        for (int k = 0; k < 3; ++k) PutF32(out, frame.normals[3 * v + k]);
    }

    PutU32(out, static_cast<uint32_t>(frame.indices.size()));
    for (uint32_t i : frame.indices) PutU32(out, i);
    PutU32(out, 0);

    PutU32(out, static_cast<uint32_t>(frame.texCoords.size()));
    for (float f : frame.texCoords) PutF32(out, f);

    const bool withDefault = frame.trianglesWithoutMaterial > 0;
    PutU32(out, static_cast<uint32_t>(frame.materials.size() + (withDefault ? 1 : 0)));
    for (int m : frame.materials) PutMaterial(out, msModel_GetMaterialAt(model, m));
    if (withDefault) PutDefaultMaterial(out);

    PutU32(out, static_cast<uint32_t>(frame.triangleMaterials.size()));
    for (uint32_t m : frame.triangleMaterials) PutU32(out, m);
    return out;
}

std::string FrameTexturePath(const char* textureName) {
    const char* from = textureName ? std::strstr(textureName, "textures") : nullptr;
    if (!from) return std::string();
    std::string path = std::string("Data\\") + from;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}
