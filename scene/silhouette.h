// Silhouettes of a model's triangle mesh seen from a point, and the two
// things built on them: the stencil shadow volume a light throws from a model
// and the soft outline strokes drawn along its silhouette seen from the eye.
// Model descriptions call these with their triangles and edge neighbours and
// an instance's current vertices (scene/model_desc.h); nothing here keeps
// state apart from the records themselves.
//
// Triangle conventions: three indices per triangle, and per triangle corner
// k the neighbour code of the edge from corner k to corner k + 1 (negative:
// an open edge; otherwise the code / 3 is the triangle across the edge). The
// facing value of a triangle is negative when it turns its back to the point
// in the sense of the formula below; with models wound as the game winds
// them (clockwise seen from outside, because the game's camera mirrors the
// view) that is the triangles turned toward the point.
//
// A ShadowVolumeRecord is one cached volume of one model instance for one
// light position and caps mode. The instance owns its records (its
// shadowCache); a record knows its instance but does not own it. From its
// second use a record keeps its volume in a display list, entered in the
// display-list registry so that it is compiled again after the window is
// made anew.
#pragma once

#include "core/vector.h"
#include "render/render_state.h"
#include "shell/display_list.h"

#include <cstdint>
#include <vector>

class CModelInstance;

static_assert(sizeof(Vec4) == 4 * sizeof(float), "Vec4 arrays go to GL as packed floats");

// The outline's soft threshold: edges between triangles that both face the
// eye nearly edge-on are stroked too, fading as they turn.
constexpr float kOutlineThreshold = 0.11f;

// Fills facing (one value per triangle) and appends the silhouette edges
// seen from viewpoint to edges (vertex index pairs, start and end; the array
// is cleared first) and, for a threshold above 0, one weight per edge end to
// weights. Threshold 0 gives the exact silhouette: each edge once, from the
// triangle with a negative facing value, in its corner order. Above 0 every
// edge between triangles facing opposite ways comes once from each side
// with weight 1, and edges between triangles of one facing whose
// product-over-sum value u is below the threshold with weight 1 − u / threshold.
// Open edges of the triangles walked are always listed.
void FindMeshSilhouette(const std::vector<std::uint32_t>& indices,
                        const std::vector<std::int32_t>& edgeNeighbours,
                        const std::vector<Vec3>& positions, const Vec3& viewpoint,
                        std::vector<float>& facing, std::vector<std::uint32_t>& edges,
                        std::vector<float>& weights, float threshold);

// The unit normal and the centre of each triangle of a mesh: what its facing
// values seen from any point are made of. Whoever finds the silhouette of
// vertices that stand still from a moving point keeps them.
struct TrianglePlanes {
    std::vector<Vec3> normals;
    std::vector<Vec3> centres;
};
void ComputeTrianglePlanes(const std::vector<std::uint32_t>& indices, const std::vector<Vec3>& positions,
                           TrianglePlanes& planes);
// FindMeshSilhouette from planes made beforehand of the same vertices: the
// same facing values, edges and weights, bit for bit.
void FindMeshSilhouette(const std::vector<std::uint32_t>& indices,
                        const std::vector<std::int32_t>& edgeNeighbours, const TrianglePlanes& planes,
                        const Vec3& viewpoint, std::vector<float>& facing, std::vector<std::uint32_t>& edges,
                        std::vector<float>& weights, float threshold);

class ShadowVolumeRecord : public DisplayListHolder {
public:
    // Compiles one list holding DrawShadowVolumeGeometry of this record.
    void Rebuild(unsigned& first, int& count) override;

    // Quads, four points per silhouette edge: two on the model (w = 1), two
    // at infinity away from the light (w = 0).
    std::vector<Vec4> sides;
    // Triangles, three points per model triangle: those facing the light on
    // the model, the others pushed to infinity; empty without caps.
    std::vector<Vec4> caps;
    Vec3 lightPosition;        // model space
    bool noCapsNeeded = false; // counted with the depth-pass method
    bool used = false;         // drawn since the instance's last sweep
    CModelInstance* instance = nullptr;
};

// Fills sides and caps of record for its lightPosition and noCapsNeeded from
// the mesh and its silhouette seen from that light (FindMeshSilhouette with
// threshold 0: facing and edges).
void BuildShadowVolumeFromSilhouette(const std::vector<std::uint32_t>& indices,
                                     const std::vector<Vec3>& positions,
                                     const std::vector<float>& facing,
                                     const std::vector<std::uint32_t>& edges,
                                     ShadowVolumeRecord& record);

// Sends a record's volume with both stencil counts: depth-pass (increment
// through front faces, decrement through back faces) without caps,
// depth-fail (increment behind back faces, decrement behind front faces)
// with them. Where the context has separate stencil operations for the two
// sides (OpenGL 2.0), one draw with culling off counts both, wrapping (a
// count below 0 reads 255); otherwise two culled draws count them, the
// decrements stopping at 0. The stencil test and the masks are the
// caller's, and so is culling, which must be on for back faces and is on
// again afterwards; the front face is left counter-clockwise. Also the body
// of the record's display list.
void DrawShadowVolumeGeometry(const ShadowVolumeRecord& record);
// Tests compare the two ways: false keeps to the two culled draws.
void AllowTwoSidedStencil(bool allowed);
// A shadow pass's run of model volumes: from BeginShadowVolumes to
// EndShadowVolumes, where the context counts both sides in one draw, the
// state of that draw is set once for each caps mode in a row, and
// DrawShadowVolumeGeometry hands each volume with its pointers and draws
// alone; EndShadowVolumes leaves the state the last volume's draw would
// have. BreakShadowVolumes leaves it so too, before anything else draws
// (a display list of a volume, another member's volume) in the run.
// Window thread; no nesting.
void BeginShadowVolumes();
void EndShadowVolumes();
void BreakShadowVolumes();

// One corner of an outline stroke as GL takes it, interleaved: texture
// coordinates, colour and place.
struct OutlineCorner {
    float s, t;
    float r, g, b, a;
    float x, y, z;
};
static_assert(sizeof(OutlineCorner) == 9 * sizeof(float), "stroke corners go to GL as packed floats");

// The width of the strokes for a model whose world box is (min, max):
// 0.15 + 0.0045 × the sum of the box's three extents, at most 0.6.
float OutlineWidth(const Vec3& worldMin, const Vec3& worldMax);

// The strokes along the silhouette edges (with their end weights) of a mesh
// with these positions and normals, pulled 0.05 along the view direction
// towards the eye, lengthened by a tenth at each end and widened across the
// view by width × the end's weight. The view direction runs from the world
// box's centre to the eye. Each stroke is a quad of four corners in corners
// (cleared first), in the order drawn, with texture coordinates (0, 1),
// (1, 1), (1, 0), (0, 0), white at the alpha of the edge's start.
void BuildOutlineStrokes(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                         const std::vector<std::uint32_t>& edges, const std::vector<float>& weights,
                         const Vec3& eye, const Vec3& worldMin, const Vec3& worldMax,
                         std::vector<OutlineCorner>& corners);

// The strokes of corners (four corners each) that GL can draw a pixel of
// under faces (its matrix and viewport), into shown (cleared first): those
// whose box in the window holds a pixel's middle of the viewport, or with a
// corner too near or behind the eye plane to tell (scene/internal/
// pixel_middles.h). A stroke holding no pixel's middle draws none.
void KeepStrokesOnPixels(const std::vector<OutlineCorner>& corners, const ShownFaces& faces,
                         std::vector<OutlineCorner>& shown);

// Draws the strokes' corners as one batch of textured quads; the caller
// binds the stroke texture and sets blending. Leaves the client arrays as
// it found them, and the current colour and texture coordinates those of
// the last corner, or of `last` where given (the last corner of the strokes
// these were chosen from); nothing at all for no corners and no last.
void DrawOutlineStrokes(const std::vector<OutlineCorner>& corners, const OutlineCorner* last = nullptr);
// The outline pass's strokes: from BeginOutlineStrokes to EndOutlineStrokes
// the client arrays are set for strokes once (texture coordinates, colours
// and places on, the rest off), and DrawOutlineStrokes hands each model's
// corners with their pointers and one draw; EndOutlineStrokes puts the
// client arrays back and leaves the current colour and coordinates those
// of the last corner drawn. Whatever else draws in between leaves the
// client arrays as it found them. Window thread; no nesting.
void BeginOutlineStrokes();
void EndOutlineStrokes();

// A model instance's outline as last made, and what it was made from: the
// instance's vertices (to see them change, however they were changed), its
// triangles' planes once the vertices stood still for a second outline, the
// strokes' corners for one eye, world box and outline weight, and those of
// them that hold a pixel's middle in one view. The instance owns it; an
// outline drawn again with nothing changed sends the kept corners, and one
// made anew is built into them.
struct OutlineCache {
    const void* desc = nullptr; // the description whose triangles were walked
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    bool planesKept = false;
    TrianglePlanes planes;
    bool strokesKept = false;
    Vec3 eye;
    Vec3 boxMin;
    Vec3 boxMax;
    float weight = 0.0f;
    std::vector<OutlineCorner> corners;
    // The strokes of corners GL can draw a pixel of under shownFor's matrix
    // and viewport (KeepStrokesOnPixels), while shownKept; corners made
    // anew drop them.
    bool shownKept = false;
    ShownFaces shownFor;
    std::vector<OutlineCorner> shown;
};
