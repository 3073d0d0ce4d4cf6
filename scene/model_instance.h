// CModelInstance: the renderable that shows one model description in the
// scene. Every character, item, obstacle and other modelled object owns one
// (or an object derived from it) and attaches it to a description from the
// model library; the description never owns it.
//
// The instance keeps its own copy of the vertices, because the animation
// blends the description's key frames into it and owners may deform it
// further. Animations play weighted and looping, any number at once, each
// with its speed, position and a weight that fades towards a target; the
// result is a weighted sum of key frames plus a list of weighted skins (the
// draw layers). Animation is evaluated only for instances drawn within the
// last two updates. The instance owns its display lists (compiled from its
// vertices once they stand still, rebuilt by the display-list registry after
// the window is made again), its cached shadow volumes, its last outline
// and the triangles its frame's culling passes send.
// Window thread only, but for an outline queued with the scene's outline
// worker, which that worker's thread makes while the frame is drawn.
#pragma once

#include "scene/renderable.h"
#include "scene/shown_triangles.h"
#include "scene/silhouette.h"
#include "scene/vertex_list.h"
#include "shell/display_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CModelDesc;
class CModelInstance;

// One animation's playing state.
struct CAnimationState {
    float speed = 1.0f;
    float position = 0.0f; // 0..1 along the animation
    float weight = 0.0f;
    float targetWeight = 0.0f;
    float fadeRate = 0.0f; // weight change per second
    std::int32_t value = 0; // the owner's own state value; nothing here reads it
};

// A skin drawn at a weight.
struct CModelLayer {
    std::int32_t skin = 0;
    float weight = 0.0f;
    bool operator==(const CModelLayer&) const = default;
};

// The instance's display lists, compiled through its description from its
// current vertices.
class CModelListHolder : public DisplayListHolder {
public:
    explicit CModelListHolder(CModelInstance& instance) : m_instance(instance) {}
    void Rebuild(unsigned& first, int& count) override;

private:
    CModelInstance& m_instance;
};

class CModelInstance : public CRenderable {
public:
    CModelInstance();
    // Deletes the shadow volumes and detaches from the description; the list
    // holder then deletes its lists and the renderable leaves its renderer.
    ~CModelInstance() override;

    // Draws through the description, or without one the text "MODEL
    // DRAWING ERROR: Model not linked to Desc." at the model's origin.
    void Draw(CRenderState* state) override;
    void DrawOutline(float eyeX, float eyeY, float eyeZ) override;
    // The window the next outline queued or drawn goes to (the matrix from
    // the instance's coordinates to clip space and the viewport): that
    // outline sends only the strokes GL can draw a pixel of there. Taken by
    // the next PrepareOutline or DrawOutline; without it every stroke goes.
    void ViewOutlineIn(const ShownFaces& view);
    // Queues the outline DrawOutline(eye) will draw this frame with the
    // frame's outline worker (scene/internal/outline_worker.h), its box
    // taken now; nothing without a description or an outline weight.
    void PrepareOutline(const Vec3& eye);
    // The queued outline made (the worker's thread).
    void MakeQueuedOutline();
    // Queues the shadow volume DrawShadowVolume(light, noCapsNeeded) would
    // build this frame with the frame's worker; nothing without a
    // description or when a kept or queued record serves.
    void PrepareShadowVolume(const Vec3& light, bool noCapsNeeded);
    // The queued volume of that number built (the worker's thread).
    void MakeQueuedShadowVolume(std::int32_t volume);
    // Once the worker is done (window thread): the jobs forgotten, and the
    // queued volumes no draw took dropped.
    void ForgetQueuedJobs();
    // Draws a kept record, else a queued one (waiting for its job; it is
    // kept from then on), else builds one.
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) override;
    // The identity: a plain instance sits at the origin; classes derived in
    // other subsystems give their object's placement here.
    const float* ComputeWorldMatrix(float* scratch) override;
    // The box of the vertices (untouched without a description); drops the
    // shadow volumes and display lists, which depended on the old vertices.
    void ComputeLocalBounds(Vec3* min, Vec3* max) override;
    // True when some triangle, corners taken first, second, third, is hit by
    // the segment (so its counter-clockwise side faces start).
    bool HitSegment(const Vec3* start, const Vec3* end) override;

    // The smallest non-negative fraction of offset at which the line from
    // start meets a triangle taken first, third, second (its back faces
    // start); −1 without a description or when none is met.
    float SegmentDistance(const Vec3& start, const Vec3& offset);

    // The triangles GL can show under faces, chosen once a frame from the
    // present vertices; none where faces does not say (send them all). In
    // a light pass that adds the light of faces.light alone (lit), of
    // those the ones that light does not leave black.
    const ShownTriangles* ShownFor(const ShownFaces& faces, bool lit);
    const ShownTriangles& ShownTrianglesOfFrame() const { return m_shown; }
    const ShownTriangles& LitTrianglesOfFrame() const { return m_shownLit; }
    // Of the light pass's choice (ShownFor with lit), those its highlight
    // draws send; that choice itself where the highlight map is not known.
    const ShownTriangles* ShineFor(const ShownFaces& faces);
    const ShownTriangles& ShineTrianglesOfFrame() const { return m_shownShine; }
    const OutlineCache& KeptOutline() const { return m_outline; }

    // Multiplies every vertex of the copy by newScale / scale, marks the
    // geometry changed and keeps newScale as the scale.
    void SetScale(float newScale);

    // Once a frame from the owner: one animation step while the instance was
    // drawn within the last two updates, then the shadow-volume sweep.
    void Update(float dt);

    // The first animation of that name (byte for byte); −1 when none or no description.
    std::int32_t FindAnimation(const std::string& name) const;
    // Starts (weight above 0), re-weights or stops (weight 0) an animation,
    // at once or fading over fadeTime seconds. Position and speed are kept,
    // so a restarted animation continues where it was. False for a bad index.
    bool SetAnimationWeight(std::int32_t index, float weight, float fadeTime);
    bool SetAnimationByName(const std::string& name, float weight, float fadeTime);
    bool SetAnimationSpeed(std::int32_t index, float speed);
    // Stores the owner's state value with an active animation; false (and
    // nothing written) for an index that names no active animation.
    bool SetAnimationState(std::int32_t index, std::int32_t value);
    // The position in seconds, or 0..1 when normalised; −1 without a
    // description or for a bad index.
    float GetAnimationTime(std::int32_t index, bool normalised) const;
    // Sets the position (seconds, or 0..1 when normalised), held to 0..1.
    bool SetAnimationTime(std::int32_t index, float time, bool normalised);

    CModelListHolder listHolder;
    std::vector<std::unique_ptr<ShadowVolumeRecord>> shadowCache;
    std::int32_t animateFrames = 2; // further updates that animate; every draw sets it to 2
    bool drawn = true;
    bool keepBlendFunc = false; // the draw never touches the blend function
    float scale = 1.0f;         // on positions, at the next attach or animation step
    float outlineWeight = 1.0f; // 0 or less: no outline
    bool sphereMap = false;     // every pass takes sphere-map texture coordinates
    CModelDesc* desc = nullptr;
    CVertexList vertices; // model space, scale applied
    std::vector<std::int32_t> activeAnimations;
    std::vector<CAnimationState> animationStates;
    std::vector<CModelLayer> layers;

private:
    bool ValidState(std::int32_t index) const;

    // Brings the outline's strokes up to date for this eye and world box.
    void MakeOutline(const Vec3& eye, const Vec3& boxMin, const Vec3& boxMax);
    // The strokes of the outline GL can draw a pixel of in view kept, and
    // the outline drawn: those, or every stroke for a view not known.
    void KeepShownStrokes(const ShownFaces& view);
    void DrawKeptOutline(const ShownFaces& view);

    OutlineCache m_outline; // the last outline drawn and what it was made from
    ShownTriangles m_shown;    // the triangles the frame's culling passes send
    ShownTriangles m_shownLit; // and those of its last light pass
    ShownTriangles m_shownShine; // and of that pass's highlight draws
    // What the queued outline is made for, and its job (-1: none queued).
    Vec3 m_queuedEye;
    Vec3 m_queuedBoxMin;
    Vec3 m_queuedBoxMax;
    ShownFaces m_queuedView;
    ShownFaces m_outlineView; // for the next outline queued or drawn
    std::int32_t m_outlineJob = -1;
    // Shadow volumes queued with the worker and their jobs; a draw takes the
    // record out.
    struct QueuedVolume {
        std::unique_ptr<ShadowVolumeRecord> record;
        std::int32_t job;
    };
    std::vector<QueuedVolume> m_queuedVolumes;
};
