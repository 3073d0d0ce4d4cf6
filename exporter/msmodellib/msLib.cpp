// The stand-in model library: a model held in memory. Elements live in deques
// so the handles given out stay valid while the host keeps adding to a model.
#include "exporter/msmodellib/msLib.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <string>

struct msVertex {
    byte flags = 0;
    float position[3] = {0, 0, 0};
    float st[2] = {0, 0};
};

// The indices are vertex numbers within the owning mesh. They are stored unchecked, so a reader
// must compare them with the vertex count, as the exporter's GatherTriangles does.
struct msTriangle {
    byte flags = 0;
    word indices[3] = {0, 0, 0};
};

struct Normal {
    float v[3] = {0, 0, 0};
};

// Normals form a list of their own, matched to vertices by number only. Adding a vertex adds no
// normal, so the two lists can differ in length. A new mesh starts without a material (-1).
struct msMesh {
    int materialIndex = -1;
    std::deque<msVertex> vertices;
    std::deque<Normal> normals;
    std::deque<msTriangle> triangles;
};

// A new material starts with the same colours as the exporter's default record and with no
// texture.
struct msMaterial {
    std::string diffuseTexture;
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float specular[4] = {0, 0, 0, 1};
    float emissive[4] = {0, 0, 0, 1};
};

// Owns every element; the handles point straight into these deques, so emptying or freeing the
// model ends them.
struct msModel {
    std::deque<msMesh> meshes;
    std::deque<msMaterial> materials;
};

namespace {

template <typename T>
T* At(std::deque<T>& list, int index) {
    // Valid indices run from 0 to size - 1: with three elements, -1 and 3 both give null.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

template <typename T>
int Count(const std::deque<T>& list) {
    return static_cast<int>(list.size());
}

template <typename T>
int Append(std::deque<T>& list) {
    // Adding at the end of a deque leaves existing elements where they are; inserting in the
    // middle would break handles already given out.
    list.emplace_back();
    return Count(list) - 1;
}

// Here n counts floats, not bytes. If either pointer is null, the target keeps its old values.
void Copy(float* to, const float* from, int n) {
    if (to && from) std::memcpy(to, from, sizeof(float) * static_cast<size_t>(n));
}

} // namespace

extern "C" {

int msModel_GetMeshCount(msModel* model) { return model ? Count(model->meshes) : 0; }
msMesh* msModel_GetMeshAt(msModel* model, int index) { return model ? At(model->meshes, index) : nullptr; }
int msModel_GetMaterialCount(msModel* model) { return model ? Count(model->materials) : 0; }
msMaterial* msModel_GetMaterialAt(msModel* model, int index) {
    return model ? At(model->materials, index) : nullptr;
}

// Only the contents go: the model object remains and can be filled again, while msModel_Free
// releases the object itself. Mesh, vertex, triangle and material handles taken earlier must not
// be used afterwards.
void msModel_Destroy(msModel* model) {
    if (!model) return;
    model->meshes.clear();
    model->materials.clear();
}

int msMesh_GetTriangleCount(msMesh* mesh) { return mesh ? Count(mesh->triangles) : 0; }
msTriangle* msMesh_GetTriangleAt(msMesh* mesh, int index) { return mesh ? At(mesh->triangles, index) : nullptr; }
int msMesh_GetMaterialIndex(msMesh* mesh) { return mesh ? mesh->materialIndex : -1; }
int msMesh_GetVertexCount(msMesh* mesh) { return mesh ? Count(mesh->vertices) : 0; }
msVertex* msMesh_GetVertexAt(msMesh* mesh, int index) { return mesh ? At(mesh->vertices, index) : nullptr; }

void msMesh_GetVertexNormalAt(msMesh* mesh, int index, msVec3 normal) {
    static const float zero[3] = {0, 0, 0};
    // A missing mesh or a number past the normals falls back to zero, so the caller's array is
    // overwritten either way.
    Normal* n = mesh ? At(mesh->normals, index) : nullptr;
    Copy(normal, n ? n->v : zero, 3);
}

byte msTriangle_GetFlags(msTriangle* triangle) { return triangle ? triangle->flags : 0; }

void msTriangle_GetVertexIndices(msTriangle* triangle, word indices[3]) {
    if (!triangle || !indices) return;
    std::copy(triangle->indices, triangle->indices + 3, indices);
}

byte msVertex_GetFlags(msVertex* vertex) { return vertex ? vertex->flags : 0; }
// A null vertex leaves the caller's array untouched, unlike the normal getter above; the exporter
// therefore zeroes its arrays before calling.
void msVertex_GetVertex(msVertex* vertex, msVec3 position) { if (vertex) Copy(position, vertex->position, 3); }
void msVertex_GetTexCoords(msVertex* vertex, msVec2 st) { if (vertex) Copy(st, vertex->st, 2); }

void msMaterial_GetDiffuseTexture(msMaterial* material, char* texture, int maxLength) {
    if (!texture || maxLength <= 0) return;
    size_t n = 0;
    // Leaves room for the terminator: with maxLength 4, "abcdef" is cut to "abc". A null material
    // keeps n at 0 and yields an empty text.
    if (material) n = std::min(material->diffuseTexture.size(), static_cast<size_t>(maxLength - 1));
    if (n) std::memcpy(texture, material->diffuseTexture.data(), n);
    texture[n] = '\0';
}

void msMaterial_GetAmbient(msMaterial* material, msVec4 colour) { if (material) Copy(colour, material->ambient, 4); }
void msMaterial_GetDiffuse(msMaterial* material, msVec4 colour) { if (material) Copy(colour, material->diffuse, 4); }
void msMaterial_GetSpecular(msMaterial* material, msVec4 colour) { if (material) Copy(colour, material->specular, 4); }
void msMaterial_GetEmissive(msMaterial* material, msVec4 colour) { if (material) Copy(colour, material->emissive, 4); }

msModel* msModel_Create(void) { return new (std::nothrow) msModel; }
void msModel_Free(msModel* model) { delete model; }
// Answers the new element's index, not a handle: the first mesh is 0, and msModel_GetMeshAt turns
// that into a pointer. A null model gives -1.
int msModel_AddMesh(msModel* model) { return model ? Append(model->meshes) : -1; }
int msModel_AddMaterial(msModel* model) { return model ? Append(model->materials) : -1; }

// The index is not checked against the model's materials, so it may be set before the material is
// added. The exporter treats one still out of range as no material.
void msMesh_SetMaterialIndex(msMesh* mesh, int index) { if (mesh) mesh->materialIndex = index; }
int msMesh_AddVertex(msMesh* mesh) { return mesh ? Append(mesh->vertices) : -1; }
int msMesh_AddTriangle(msMesh* mesh) { return mesh ? Append(mesh->triangles) : -1; }

void msMesh_SetVertexNormalAt(msMesh* mesh, int index, const msVec3 normal) {
    if (!mesh || index < 0) return;
    // Setting normal 5 on an empty list makes six entries, with 0 to 4 left at zero.
    if (static_cast<size_t>(index) >= mesh->normals.size()) mesh->normals.resize(static_cast<size_t>(index) + 1);
    Copy(mesh->normals[static_cast<size_t>(index)].v, normal, 3);
}

// Replaces the whole set of bits: hiding a selected triangle without deselecting it takes
// eSelected | eHidden, which is 5.
void msTriangle_SetFlags(msTriangle* triangle, byte flags) { if (triangle) triangle->flags = flags; }

void msTriangle_SetVertexIndices(msTriangle* triangle, const word indices[3]) {
    if (triangle && indices) std::copy(indices, indices + 3, triangle->indices);
}

void msVertex_SetFlags(msVertex* vertex, byte flags) { if (vertex) vertex->flags = flags; }
void msVertex_SetVertex(msVertex* vertex, const msVec3 position) { if (vertex) Copy(vertex->position, position, 3); }
void msVertex_SetTexCoords(msVertex* vertex, const msVec2 st) { if (vertex) Copy(vertex->st, st, 2); }

void msMaterial_SetDiffuseTexture(msMaterial* material, const char* texture) {
    // Null is stored as an empty name, because a std::string must not be assigned from a null
    // pointer. The text is copied, so the caller keeps its own buffer.
    if (material) material->diffuseTexture = texture ? texture : "";
}
void msMaterial_SetAmbient(msMaterial* material, const msVec4 colour) { if (material) Copy(material->ambient, colour, 4); }
void msMaterial_SetDiffuse(msMaterial* material, const msVec4 colour) { if (material) Copy(material->diffuse, colour, 4); }
void msMaterial_SetSpecular(msMaterial* material, const msVec4 colour) { if (material) Copy(material->specular, colour, 4); }
void msMaterial_SetEmissive(msMaterial* material, const msVec4 colour) { if (material) Copy(material->emissive, colour, 4); }

} // extern "C"
