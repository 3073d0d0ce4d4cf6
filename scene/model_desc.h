// A loaded .dam model (CModelDesc), shared by every model instance that shows
// it: triangles with their edge neighbours, texture coordinates, materials,
// skins (a material per triangle), keyframes and named animations, and the
// runs of equal material each skin is drawn in.
//
// Descriptions are made only by the model library (scene/model_library.h),
// which owns them until exit. A description does not own its instances: the
// owner of an instance (a character, an item, an obstacle) attaches it, and
// the instance detaches itself when destroyed; a description that goes
// first detaches every instance still attached. Materials point into the
// texture library, which owns the textures. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "core/vector.h"
#include "scene/dam_file.h"
#include "scene/vertex_list.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CModelInstance;
class CTexture;
class DisplayListHolder;
class ShadowVolumeRecord;
class ShownTriangles;
struct CRenderState;

// What the materials applied in a row of a model's runs left in GL, where
// nothing but those runs' draws came between: a material applied after
// sends only what differs.
struct MaterialsApplied {
    bool known = false;
    bool textured = false;
    const CTexture* texture = nullptr;
    int terms = 0;
    unsigned term[3] = {};
    ColorRGBA colour[3];
};

class CModelMaterial {
public:
    // Texture and colour-material state of one material for a draw pass:
    // the base pass binds the material's texture (or the state's override)
    // and sends its colours, the highlight pass binds the state's highlight
    // texture and sends the specular colour as the diffuse term. A negative
    // scale in the state leaves that colour-material term as it was. With
    // what the materials applied before it in the row left (updated), only
    // what differs is sent.
    void Apply(bool highlightPass, const CRenderState& state, MaterialsApplied* applied = nullptr) const;
    // True when the material takes part in the highlight pass: its specular
    // red, green and blue add up to at least 0.002, or the state overrides
    // the specular colour.
    bool Shines(const CRenderState& state) const;

    CTexture* texture = nullptr; // in the texture library; none draws untextured
    ColorRGBA ambient{1.0f, 1.0f, 1.0f};
    ColorRGBA diffuse{1.0f, 1.0f, 1.0f};
    ColorRGBA specular{1.0f, 1.0f, 1.0f};
    ColorRGBA emissive;
};

// A run of model members drawn one after another in a pass: from
// BeginModelArrays to EndModelArrays the vertex, normal and texture
// coordinate arrays stay on, and each model's draw from its arrays sets
// their pointers alone, where it switched them on and off again itself;
// EndModelArrays leaves them off, as each draw did. Only models draw in
// between. Window thread; no nesting.
void BeginModelArrays();
void EndModelArrays();

class CModelDesc {
public:
    CModelDesc() = default;
    ~CModelDesc(); // detaches every instance still attached
    CModelDesc(const CModelDesc&) = delete;
    CModelDesc& operator=(const CModelDesc&) = delete;

    // Sets name and reads path_model + name + ".dam" (the name goes through
    // the path resolver). A file that does not open shows "Could Not Open
    // File:" with its path in the "MODEL LOADING ERROR" box; a missing
    // path_model fails after the variable table's box. Called by the library.
    bool Load(const std::string& modelName);
    // Detaches every instance, then reads and checks a whole file. A damaged
    // file shows the "MODEL LOADING ERROR" box naming the fault and leaves the
    // description empty (no frames, so nothing can attach); the name stays.
    bool Read(std::istream& in);

    // Links an instance: it shows frame 0 times its scale with its animation
    // state reset, and its display lists join the registry. False, changing
    // nothing, when it is already attached here or there is no frame 0; an
    // instance attached elsewhere is detached there first.
    bool Attach(CModelInstance* instance);
    // Unlinks an instance, deleting its display lists; it keeps its vertices
    // and animation state. False when it is not attached here.
    bool Detach(CModelInstance* instance);
    // Detaches every instance, first to last.
    void DetachAll();

    // One animation step of an instance (only through CModelInstance::Update):
    // advances and fades its playing animations, then blends their key
    // frames into its vertices and layers.
    void Animate(CModelInstance* instance, float dt);

    // The lit draw of an instance (only from its CRenderable::Draw): every
    // layer, material run by run, from vertex arrays while the vertices
    // change and from the instance's display lists once they stand still,
    // with the sphere-mapped highlight pass during a light's pass.
    void Draw(CModelInstance* instance, const CRenderState& state);
    // From the arrays: the shown triangles of each run where given, else
    // all of them; in the highlight pass those of shining where given.
    void DrawRunsFromArrays(const CVertexList& vertices, std::int32_t skin, const CRenderState& state,
                            const ShownTriangles* shown = nullptr, const ShownTriangles* shining = nullptr);
    void DrawRunsFromLists(DisplayListHolder& holder, std::int32_t skin, const CRenderState& state);
    // Generates runCount lists, one per run (skin 0's runs first), each the
    // run's triangles from these vertices; the rebuild of an instance's holder.
    void CompileDisplayLists(const CVertexList& vertices, unsigned& first, int& count);

    // The silhouette of an instance's present vertices seen from viewpoint
    // (model space), from the triangles and their edge neighbours: facing
    // values, edges and (above a threshold of 0) edge weights as
    // FindMeshSilhouette gives them (scene/silhouette.h).
    void FindSilhouette(const CModelInstance* instance, const Vec3& viewpoint, std::vector<float>& facing,
                        std::vector<std::uint32_t>& edges, std::vector<float>& weights,
                        float threshold) const;
    // Fills the sides and caps of record for its light position and caps
    // mode from the instance's present vertices.
    void BuildShadowVolume(const CModelInstance* instance, ShadowVolumeRecord& record) const;

    std::int32_t TriangleCount() const { return static_cast<std::int32_t>(indices.size() / 3); }
    // The number of runs of the skins before skin: where its lists start.
    std::int32_t FirstRunOf(std::int32_t skin) const;

    std::string name; // as requested, lower case
    std::int32_t libraryIndex = -1;
    std::vector<CModelInstance*> instances; // attached, in order of attaching
    std::vector<std::uint32_t> indices;     // three per triangle
    std::vector<std::int32_t> edgeNeighbours;
    std::vector<float> texCoords; // u, v per vertex
    std::vector<CModelMaterial> materials;
    std::vector<std::vector<std::int32_t>> skins; // a material per triangle
    // Per skin, the material and first triangle of each run of triangles
    // with one material; a run ends where the next starts.
    std::vector<std::vector<std::int32_t>> runMaterials;
    std::vector<std::vector<std::int32_t>> runStarts;
    // Per skin, the lowest and highest vertex index of each run's
    // triangles, and of all the triangles: the bounds a draw from vertex
    // arrays hands GL (which otherwise looks through the indices each draw).
    std::vector<std::vector<std::uint32_t>> runLowest;
    std::vector<std::vector<std::uint32_t>> runHighest;
    std::uint32_t lowestIndex = 0;
    std::uint32_t highestIndex = 0;
    std::int32_t runCount = 0; // over all skins: the display lists an instance needs
    std::vector<CModelFrame> frames;
    Vec3 reservedVector;
    std::vector<CModelAnimation> animations;
    bool castsShadow = false;   // copied into every attached instance
    bool mutualShadows = false;

private:
    // Takes over a checked file: arrays, materials with their textures, runs.
    void Adopt(DamFile&& file);
    // Empties everything the file gave (the name and library index stay).
    void Clear();
    void BuildRuns();
    // The triangle after the last of run r of skin s.
    std::int32_t RunEnd(std::int32_t skin, std::size_t run) const;
    // glDrawElements of one run's triangles from the arrays in place (the
    // display lists' contents).
    void DrawRun(std::int32_t skin, std::size_t run) const;
    // The same triangles by glDrawRangeElements with the run's index bounds.
    void DrawRunInRange(std::int32_t skin, std::size_t run) const;
    // The base pass of every run of a skin, then, with a highlight texture
    // and a specular scale above 0, the highlight pass of the shiny runs;
    // drawRun(r) sends run r's triangles, drawShineRun(r) those of its
    // highlight pass.
    template <typename DrawOneRun, typename DrawShineRun>
    void DrawSkinPasses(std::int32_t skin, const CRenderState& state, DrawOneRun drawRun,
                        DrawShineRun drawShineRun) const;
};
