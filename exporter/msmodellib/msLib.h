// The modeller's model library as the plug-in sees it: a model of meshes
// (vertices, per-vertex normals, triangles, one material index each) and a
// list of materials, reached only through opaque handles.
//
// The modeller itself is not on this machine, so this library stands in for
// its own: the calls the exporter makes answer as the modeller's do, and a
// few building calls let a host (or a test) make a model in memory.
#pragma once

#if defined(MSMODELLIB_BUILD)
#define MSLIB_API __attribute__((visibility("default")))
#else
#define MSLIB_API
#endif

extern "C" {

typedef unsigned char byte;
typedef unsigned short word;
typedef float msVec2[2];
typedef float msVec3[3];
typedef float msVec4[4];

struct msModel;
struct msMesh;
struct msTriangle;
struct msVertex;
struct msMaterial;

// Flag bits of vertices and triangles; a hidden element is not exported.
enum { eSelected = 1, eSelected2 = 2, eHidden = 4 };

// The calls the exporter makes.
MSLIB_API int msModel_GetMeshCount(msModel* model);
MSLIB_API msMesh* msModel_GetMeshAt(msModel* model, int index);
MSLIB_API int msModel_GetMaterialCount(msModel* model);
MSLIB_API msMaterial* msModel_GetMaterialAt(msModel* model, int index);
// Empties the model (meshes and materials); the handle stays the host's.
MSLIB_API void msModel_Destroy(msModel* model);

MSLIB_API int msMesh_GetTriangleCount(msMesh* mesh);
MSLIB_API msTriangle* msMesh_GetTriangleAt(msMesh* mesh, int index);
MSLIB_API int msMesh_GetMaterialIndex(msMesh* mesh);
MSLIB_API int msMesh_GetVertexCount(msMesh* mesh);
MSLIB_API msVertex* msMesh_GetVertexAt(msMesh* mesh, int index);
// A normal the mesh does not have reads as (0, 0, 0).
MSLIB_API void msMesh_GetVertexNormalAt(msMesh* mesh, int index, msVec3 normal);

MSLIB_API byte msTriangle_GetFlags(msTriangle* triangle);
MSLIB_API void msTriangle_GetVertexIndices(msTriangle* triangle, word indices[3]);

MSLIB_API byte msVertex_GetFlags(msVertex* vertex);
MSLIB_API void msVertex_GetVertex(msVertex* vertex, msVec3 position);
MSLIB_API void msVertex_GetTexCoords(msVertex* vertex, msVec2 st);

// Copies at most maxLength - 1 characters and always ends the text.
MSLIB_API void msMaterial_GetDiffuseTexture(msMaterial* material, char* texture, int maxLength);
MSLIB_API void msMaterial_GetAmbient(msMaterial* material, msVec4 colour);
MSLIB_API void msMaterial_GetDiffuse(msMaterial* material, msVec4 colour);
MSLIB_API void msMaterial_GetSpecular(msMaterial* material, msVec4 colour);
MSLIB_API void msMaterial_GetEmissive(msMaterial* material, msVec4 colour);

// The host's side: making, filling and freeing a model.
MSLIB_API msModel* msModel_Create(void);
MSLIB_API void msModel_Free(msModel* model);
MSLIB_API int msModel_AddMesh(msModel* model);
MSLIB_API int msModel_AddMaterial(msModel* model);

MSLIB_API void msMesh_SetMaterialIndex(msMesh* mesh, int index);
MSLIB_API int msMesh_AddVertex(msMesh* mesh);
MSLIB_API int msMesh_AddTriangle(msMesh* mesh);
// Normals are kept by vertex number; setting one past the end grows the list.
MSLIB_API void msMesh_SetVertexNormalAt(msMesh* mesh, int index, const msVec3 normal);

MSLIB_API void msTriangle_SetFlags(msTriangle* triangle, byte flags);
MSLIB_API void msTriangle_SetVertexIndices(msTriangle* triangle, const word indices[3]);

MSLIB_API void msVertex_SetFlags(msVertex* vertex, byte flags);
MSLIB_API void msVertex_SetVertex(msVertex* vertex, const msVec3 position);
MSLIB_API void msVertex_SetTexCoords(msVertex* vertex, const msVec2 st);

MSLIB_API void msMaterial_SetDiffuseTexture(msMaterial* material, const char* texture);
MSLIB_API void msMaterial_SetAmbient(msMaterial* material, const msVec4 colour);
MSLIB_API void msMaterial_SetDiffuse(msMaterial* material, const msVec4 colour);
MSLIB_API void msMaterial_SetSpecular(msMaterial* material, const msVec4 colour);
MSLIB_API void msMaterial_SetEmissive(msMaterial* material, const msVec4 colour);

} // extern "C"
