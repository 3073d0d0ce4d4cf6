// The members of a scene renderer's three lists (scene/scene_renderer.h):
// CRenderable, the abstract 3D object that the scene draw culls, lights,
// shadows and outlines; CBlendedRenderable, the camera-facing blended quad
// particles build on; and CSceneOverlay, anything drawn after the 3D scene.
//
// The creators of members own them (game objects their model instances, the
// particle system its particles, the world's effect managers their
// overlays, the terrain its pieces); a renderer only links them. Each member
// knows its renderer and its place in the list, joins through the renderer's
// Add call and leaves in its own destructor, so a destroyed member never
// leaves a dangling entry.
//
// A renderable caches its world matrix, that matrix's inverse, its local box
// and its world box behind dirty flags. Subclasses set the flags whenever
// they move, scale or change or relink their geometry; the renderer and its
// passes only clear them, so an object that does not move costs nothing.
#pragma once

#include "core/color_rgba.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "render/geometry.h"

#include <cstdint>

class CModelInstance;
class CTexture;
class SceneRenderer;
struct CRenderState;

// The frame's view as the shadow pass asks the members about it: the view
// volume's planes but the far one (GL draws on past it), the eye, and the
// lowest corner of the near plane, where a pixel's line of sight starts.
struct SightView {
    PlaneSet planes;
    Vec3 eye;
    float nearLowest = 0.0f;
};

// Where a member is held: its renderer (none while unregistered) and its
// position in the renderer's list of its kind (-1 while unregistered).
struct SceneListLink {
    SceneRenderer* owner = nullptr;
    std::int32_t listIndex = -1;
};

class CRenderable {
public:
    CRenderable() = default;
    virtual ~CRenderable(); // leaves the renderer's list
    CRenderable(const CRenderable&) = delete;
    CRenderable& operator=(const CRenderable&) = delete;

    // Draws the object in its local frame; the caller has already multiplied
    // the modelview matrix by the world matrix.
    virtual void Draw(CRenderState* state) = 0;
    // The outline strokes, given the eye in the object's local frame.
    virtual void DrawOutline(float eyeX, float eyeY, float eyeZ) = 0;
    // The stencil shadow volume for a point light at (lx, ly, lz) in the local
    // frame; noCapsNeeded when the volume cannot contain the eye.
    virtual void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) = 0;
    // The current world matrix, usually written into scratch; the sixteen
    // floats pointed to are cached.
    virtual const float* ComputeWorldMatrix(float* scratch) = 0;
    // Writes the local bounding box.
    virtual void ComputeLocalBounds(Vec3* min, Vec3* max) = 0;
    // Exact test of a segment given in the local frame; true when hit.
    virtual bool HitSegment(const Vec3* start, const Vec3* end) = 0;
    // A world height under every point of the member that can show in the
    // view: the bottom of its world box unless it knows better. The shadow
    // pass cuts its volumes off below the lowest of the visible members.
    virtual float LowestVisibleHeight(const SightView& view);
    // For the member that is the ground the others stand on (a height field
    // drawn wherever it meets the view): the lowest and highest points of
    // its surface as drawn over the ground-plane rectangle (x0, y0)-(x1,
    // y1), world units. False for any other member, and where the ground
    // does not cover the whole rectangle. A line of sight from above the
    // ground meets the ground before anything under it, so the shadow pass
    // cuts a caster's volume off just under the ground beneath it.
    virtual bool GroundHeightsWithin(float x0, float y0, float x1, float y1, float& lowest, float& highest);
    // Whether Draw can lay on the ambient term and the lights together
    // (LightsTogether in the render state): the scene then draws this
    // member's light passes in one draw per stencil class. Asked before the
    // ambient pass each frame; window thread.
    virtual bool DrawsLightsTogether() { return false; }
    // The model instance the member shows where it is the renderable of a
    // thing's body drawing its model (a character, an obstacle, an item):
    // its draws, outline and shadow volume are the model's. Null for any
    // other member.
    virtual CModelInstance* ShownModel() { return nullptr; }

    // Recomputes worldMin and worldMax from the local box (brought up to date
    // first) and the world matrix. Does not clear worldBoxDirty: callers that
    // find it set call this and then clear it.
    void UpdateWorldBox();
    // The geometry changed (vertices moved): both boxes are out of date and
    // the object warms up again (drawn from arrays for two renderer updates).
    void MarkGeometryChanged();
    // MarkGeometryChanged, then the world box brought up to date at once.
    void RefreshGeometry();
    // The world box, brought up to date first.
    Vec3 WorldBoxMin();
    Vec3 WorldBoxMax();
    // Brings the local box up to date when localBoundsDirty is set.
    void UpdateLocalBounds();
    // The cached world matrix and its inverse, refetched when dirty.
    const Matrix4& WorldMatrix();
    const Matrix4& InverseWorldMatrix();

    SceneRenderer* Owner() const { return m_link.owner; }
    std::int32_t ListIndex() const { return m_link.listIndex; }

    bool castsShadow = true;   // draws a shadow volume and blocks PickAlongSegment
    bool mutualShadows = true; // false: the group casts no shadow on itself
    bool opaque = true;        // else sorted back to front and drawn once after the lights
    std::int32_t warmupFrames = 2; // counted down by the renderer's Update until -1
    Vec3 localMin;
    Vec3 localMax;
    bool localBoundsDirty = true;
    Vec3 worldMin;
    Vec3 worldMax;
    bool worldBoxDirty = true;
    Matrix4 worldMatrix;
    Matrix4 inverseWorldMatrix;
    bool worldMatrixDirty = true;
    bool inverseWorldDirty = true;

private:
    friend class SceneRenderer;
    SceneListLink m_link;
};

// A textured quad that always faces the camera, turned about the view
// direction by its own angle, with its own ambient, emission and diffuse
// colours; particles build on it. The scene draw culls it by its box, fills
// its fan from the frame's view matrix (ComputeBillboard), sorts the quads
// farthest first and draws each blended, once with ambient light and its
// emission and once more per light that reaches a lit quad.
//
// The quad is drawn as a triangle fan of six vertices (centre, four corners,
// the first corner again) from its own arrays, which go to GL as client
// arrays, so a frame allocates nothing. Whoever moves or resizes the quad
// sets boxDirty. The quad does not own its texture.
class CBlendedRenderable {
public:
    CBlendedRenderable() = default;
    virtual ~CBlendedRenderable(); // leaves the renderer's list
    CBlendedRenderable(const CBlendedRenderable&) = delete;
    CBlendedRenderable& operator=(const CBlendedRenderable&) = delete;

    // The culling box: a cube of 0.71 times the larger half size around the
    // position. Does not clear boxDirty; the caller does.
    void UpdateBox();
    // Fills texCoords and vertices, and normals for a lit quad, facing the
    // camera of state.viewMatrix. The normals of a quad that is not lit are
    // left as they were.
    void ComputeBillboard(const CRenderState& state);
    // Draws the fan with the GL state the scene draw prepared (the three
    // client arrays enabled, blending on, the texture bound): the blend
    // function, then the ambient, emission and diffuse colours the state asks
    // for, so the current colour afterwards is the diffuse one.
    void DrawQuad(const CRenderState& state);

    SceneRenderer* Owner() const { return m_link.owner; }
    std::int32_t ListIndex() const { return m_link.listIndex; }

    Vec3 position;            // world position of the centre
    float angle = 0.0f;       // turn about the view direction, radians
    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    CTexture* texture = nullptr; // null draws the quad untextured
    Vec2 uvMin{0.0f, 0.0f};   // the texture rectangle
    Vec2 uvMax{1.0f, 1.0f};
    float bulge = 1.0f;       // 0: every normal faces the viewer; 1: corners lean outward in the plane
    bool lit = true;          // one additive pass from each light that reaches it
    bool additive = false;    // blends with (source alpha, one) in every pass
    ColorRGBA ambient;        // (0, 0, 0, 1)
    ColorRGBA emission;
    ColorRGBA diffuse;        // its alpha is the quad's opacity
    Vec2 texCoords[6];        // the fan: centre, four corners, first corner again
    Vec3 vertices[6];
    Vec3 normals[6];
    Vec3 boxMin;
    Vec3 boxMax;
    bool boxDirty = true;
    float eyeDistance = 0.0f; // written by the scene draw each frame

private:
    friend class SceneRenderer;
    SceneListLink m_link;
};

// Anything drawn after the 3D scene with one call, in list order: screen
// effects, the stroke renderer, light sprites, indicators, floating texts.
class CSceneOverlay {
public:
    CSceneOverlay() = default;
    virtual ~CSceneOverlay(); // leaves the renderer's list
    CSceneOverlay(const CSceneOverlay&) = delete;
    CSceneOverlay& operator=(const CSceneOverlay&) = delete;

    virtual void Draw() = 0;

    SceneRenderer* Owner() const { return m_link.owner; }
    std::int32_t ListIndex() const { return m_link.listIndex; }

private:
    friend class SceneRenderer;
    SceneListLink m_link;
};
