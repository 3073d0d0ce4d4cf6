// The scene renderer of one world (the world holds it as a member): three
// lists of members that other objects register while they are alive
// (renderables, blended quads and overlays, scene/renderable.h), the world's
// light manager, the camera's view matrix of the frame, the four switches the
// options drive, and the line-of-sight query PickAlongSegment that
// characters, controllers and the particle lighting use.
//
// The renderer never owns its members. Registration appends; removal moves
// the list's last member into the gap; a member leaves in its own destructor,
// and the renderer's destructor unlinks every member still registered,
// deleting none. Window thread only; the lists are not locked.
#pragma once

#include "core/matrix.h"
#include "render/convex_volume.h"
#include "render/render_state.h"
#include "scene/light_manager.h"
#include "scene/renderable.h"

#include <memory>
#include <utility>
#include <vector>

class CBlendedBatch;
class CModelInstance;
class CTexture;
struct FrameLight; // scene/internal/frame_record.h
struct FrameRecord;
struct FrameVolume;
struct FrameVolumes;
struct ScissorRect; // scene/internal/spot_scissor.h
struct WindowBox;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer(); // unlinks renderables, blended members, overlays, in that order
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Registers a member, taking it from another renderer's list first. False
    // for a null member or one already registered here.
    bool AddRenderable(CRenderable* member);
    bool AddBlended(CBlendedRenderable* member);
    bool AddOverlay(CSceneOverlay* member);
    // Unregisters a member; false when it is null, belongs to another
    // renderer or has an index outside the list.
    bool RemoveRenderable(CRenderable* member);
    bool RemoveBlended(CBlendedRenderable* member);
    bool RemoveOverlay(CSceneOverlay* member);

    // Once per world update: advances the ambient fade and counts every
    // renderable's warm-up frames down to -1.
    void Update(float dt);
    // Once per frame from the world's draw, after SetView was handed the
    // camera's view and projection: culls against the view volume, lays
    // depth with an ambient pass, adds each light in view where its stencil
    // shadow count stayed 0 (under a spot light's scissor), then draws the
    // non-opaque members back to front, the outlines, the blended quads lit
    // per light, and the overlays. A member that takes the lights together
    // (the ground) is lit with all of them in the ambient pass, and drawn
    // again after the shadows are counted only where they fall. The first shadowed light counts in the
    // stencil the frame's clear left (render/frame_clear.h) when it holds
    // its token; every other one clears the stencil first. The depth pass,
    // each light's pass and the outlines are handed to the driver as they
    // end (render/frame_submit.h), and so are a light's shadow volumes, in
    // groups, before its lit pass. Leaves the infinite projection loaded
    // (the camera's with no far plane), blending on, depth test off.
    void Draw();
    // Has the next Draw go first through the passes each row of the
    // world's lights could bring into view, where no pixel is: a frame
    // draws with GL states (stencil masks and tests, the ground's program
    // for its count of lights) that the software renderer turns into code
    // the first time it meets them, which stalls that frame; a world calls
    // this as its level is read, so the load pays for them.
    void WarmUpAtNextDraw() { m_warmUpPending = true; }
    // True when no shadow-casting renderable outside ignore is hit by the
    // segment from (x0, y0, z0) to (x1, y1, z1) in world coordinates; the first
    // hit in list order ends the search.
    bool PickAlongSegment(float x0, float y0, float z0, float x1, float y1, float z1,
                          const std::vector<CRenderable*>& ignore);
    // Tests compare the frame with the member taking the lights together
    // laying its depth alone in the depth pass and lit after the lights'
    // shadows, in no shadow as in each.
    static void AllowLitDepthPass(bool allowed);
    // Tests compare the frame with every triangle of each model sent to the
    // culling passes, and every stroke of its outline.
    static void AllowShownFaces(bool allowed);
    // Tests compare the frame with each model switching its vertex arrays
    // on and off itself.
    static void AllowModelRuns(bool allowed);

    const std::vector<CRenderable*>& Renderables() const { return m_renderables; }
    const std::vector<CBlendedRenderable*>& Blended() const { return m_blended; }
    const std::vector<CSceneOverlay*>& Overlays() const { return m_overlays; }

    bool lightsEnabled = true;     // never changed by the renderer itself
    bool shadowsEnabled = true;
    bool highlightsEnabled = true;
    bool outlinesEnabled = true;
    CLightManager lightManager;
    // The view the frame is drawn from and its inverse, kept together by
    // SetView, which the world calls every frame with the projection the
    // camera loaded (the frame draws through it without a far plane).
    Matrix4 viewMatrix;
    Matrix4 inverseViewMatrix;
    void SetView(const Matrix4& view, const Matrix4& projection);
    float highlightDistance = 20.0f;

private:
    using RenderableList = std::vector<CRenderable*>;
    struct TogetherShadows;

    // The front end (scene_front_end.cpp): the frame record filled from the
    // view, the lists and the lights, with no GL call. Draw asks it in three
    // steps, each before the passes that read what it adds: the view, the
    // members, the lights and what the member taking them together needs
    // before any pass; the shadow volumes and their cuts after the depth
    // pass, whose draws lay the ground's mesh the cuts are measured on; the
    // lights reaching each blended quad before the blended pass, the models
    // posed as drawn.
    //
    // The view and its volume and eye for the viewport given, with the
    // switches as they stand.
    void RecordView(FrameRecord& f, const int viewport[4], bool warming) const;
    // The members in and out of view (non-opaque ones back to front), the
    // blended quads in view with their billboards (back to front), and the
    // lights whose volume meets the view.
    void CullRenderables(FrameRecord& f) const;
    void CullBlended(FrameRecord& f) const;
    void CullLights(FrameRecord& f);
    // The shadow volumes of the models a visible caster shows, for each
    // shadowing light in view, and the outlines of the models in view,
    // queued with the outline worker as the passes will ask for them; the
    // worker started.
    void QueueWorker(FrameRecord& f);
    // The opaque member in view that takes the ambient term and the lights
    // together (CRenderable::DrawsLightsTogether), when the frame's lights
    // are few enough for it; none otherwise.
    CRenderable* PickTogether(const FrameRecord& f) const;
    // Each light's window and the opaque members it reaches; with a member
    // taking the lights together (f.together, chosen first), the ambient
    // pass's light and whether each light reaches that member.
    void RecordLights(FrameRecord& f) const;
    // The window rectangle a spot light's passes are scissored to; false for
    // any other light and a spot whose volume has none (drawn unscissored).
    bool SpotWindow(const FrameRecord& f, CLight& light, ScissorRect& rect) const;
    // The point the highlight maps show the lights' glints for: the eye's
    // highlightDistance along the line to the middle of the view volume.
    Vec3 HighlightPoint(const FrameRecord& f) const;
    // The height below which the frame's depth-pass shadow volumes are cut
    // off, each light's volumes with their cuts, and, with a member taking
    // the lights together, the stencil bits each light counts and folds in
    // and the window rectangles its shadows lie in.
    void RecordVolumes(FrameRecord& f);
    // The height below which the depth-pass shadow volumes are cut off:
    // under the near plane and under every point of the opaque members
    // that can show, so no line of sight to a lit surface reaches it.
    // -infinity (nothing cut) when a member reaches down without end. Also
    // finds the ground each volume may be cut closer under (m_cutGround).
    float ShadowVolumeFloor(const FrameRecord& f);
    // The frame's ground, when every line of sight starts above it, or
    // beside it and comes over its edges above it, and everything drawn
    // lies before the far plane: a line of sight that goes under the ground
    // then meets it first, where it is drawn.
    CRenderable* GroundUnderView(const FrameRecord& f) const;
    // Whether the view volume meets each wall standing on an edge of the
    // ground's box (lo, hi) that lines of sight from the near plane's
    // rectangle (nearMin, nearMax) can come in through only above the
    // ground along that edge.
    bool ViewEntersAbove(const FrameRecord& f, CRenderable* ground, const Vec3& nearMin, const Vec3& nearMax,
                         const Vec3& lo, const Vec3& hi) const;
    // The height a depth-pass volume of r from a light at `from` is cut off
    // at: just under the lowest ground beneath the volume down to the
    // frame's shadow floor, where that lies higher; what is cut off then lies
    // under the ground, or under the floor. The frame's floor otherwise.
    float VolumeFloor(const FrameRecord& f, CRenderable* r, const Vec3& from) const;
    // One shadow pass's volumes of a light: the off-screen casters' that can
    // throw a shadow into the view (for a light outside it), then the
    // visible casters'; with their window rectangles added to `shadows`.
    void RecordShadowPass(const FrameRecord& f, const CLight& light, const CConvexVolume& nearPyramid,
                          const RenderableList& visible, const RenderableList& offScreen, FrameVolumes& out,
                          TogetherShadows* shadows, bool cut);
    // cut: the frame's volumes are cut off (its shadow floor is finite).
    void RecordVolume(const FrameRecord& f, CRenderable* r, const CLight& light, const CConvexVolume& nearPyramid,
                      std::vector<FrameVolume>& out, TogetherShadows* shadows, bool cut) const;
    // The window rectangle r's volume from `from` counts in, added to the
    // light's; bounded: the volume is cut off at `floor` (else the light's
    // shadows are unbounded).
    void AddShadowBox(const FrameRecord& f, TogetherShadows& light, CRenderable* r, const Vec3& from, bool bounded,
                      float floor) const;
    // The window rectangles, none overlapping, the pixels in the shadows of
    // every light in `set` (bit i: light i) lie in; the whole window for none.
    void ShadowBoxes(const FrameRecord& f, unsigned set, std::vector<WindowBox>& out);
    // The lights in view that reach each blended quad in view.
    void RecordBlendedLights(FrameRecord& f);

    // The passes (scene_passes.cpp), in the order Draw takes them, each
    // drawing what the record holds. The frame's GL state as it starts:
    // the viewport it is drawn into, whether the frame's clear left the
    // stencil at 0 for the first shadowed light.
    void StartFrame(int viewport[4]);
    // The projection without a far plane loaded.
    void LoadProjection(const FrameRecord& f);
    // Each light's highlight map for the frame's eye, painted where it has
    // to be before any pass: a render into a texture makes the software
    // renderer finish what was drawn before it, and little is drawn yet.
    // With a member taking two or more lights together, also the maps
    // packed in one for it.
    void PaintHighlightMaps(const FrameRecord& f);
    // Lays the depth every light pass tests against. The member taking the
    // lights together is lit there where no shadow falls, after the others.
    void AmbientPass(const FrameRecord& f, CRenderState& rs);
    // One additive pass per light in view, and per shadow group within it.
    void LightPasses(const FrameRecord& f, CRenderState& rs);
    void LightPass(const FrameRecord& f, CRenderState& rs, const FrameLight& light);
    // The non-opaque members with the ambient term only, when it was on.
    void NonOpaquePass(const FrameRecord& f, CRenderState& rs, bool ambientWasOn);
    // Each member's outline; the worker's queue is empty afterwards.
    void OutlinePass(const FrameRecord& f);
    void BlendedPass(const FrameRecord& f, CRenderState& rs);
    // The state the overlays and the next frame start from.
    void CloseFrame(bool ambientWasOn, int savedMaxLights);
    void DrawOverlays();
    // WarmUpAtNextDraw's passes: every member and blended quad as if in
    // view, for the lights of each different row of kinds (shadowed or not,
    // spot or not) up to the most the ground takes together, once with it
    // taking them together and once without, into a viewport of the
    // window's size past its corner. Leaves the matrices and the viewport
    // as they were.
    void WarmUp();
    void WarmUpPasses(const std::vector<CLight*>& lights, bool together);

    // Which triangles GL shows in the draws to come (rs.faces): the winding
    // the culling keeps, and the viewport; none known while warming up.
    void ReadCulling(const FrameRecord& f, CRenderState& rs) const;
    // Only the ambient term and emission: every GL light off. submitFirst
    // hands the first member's draws to the driver before the rest are made.
    void DrawList(const FrameRecord& f, CRenderState& rs, const RenderableList& list, bool submitFirst = false);
    // The stencil counts of one shadow pass's volumes of a light.
    void ShadowPass(const FrameRecord& f, const FrameLight& light, const FrameVolumes& volumes);
    void DrawShadowVolume(const FrameRecord& f, const FrameVolume& volume, const CLight& light, bool cut);
    // The clip plane keeping what lies above `floor` (world units).
    void ClipBelow(const FrameRecord& f, float floor);
    // Adds light where the depth is the ambient pass's and the light's
    // counts in the stencil are 0.
    void LitPass(const FrameRecord& f, CRenderState& rs, const FrameLight& light, const RenderableList& list);
    // With a member taking the lights together, the counts of light
    // `index` folded into the stencil bit that stands for its shadow.
    void FoldShadowCounts(const FrameRecord& f, std::size_t index);
    // That member drawn once for each combination of lights whose shadow a
    // pixel can lie in; in the depth pass, for the pixels in none.
    void TogetherPass(const FrameRecord& f, CRenderState& rs, bool depthPass);

    std::vector<CRenderable*>& ListOf(CRenderable*) { return m_renderables; }
    std::vector<CBlendedRenderable*>& ListOf(CBlendedRenderable*) { return m_blended; }
    std::vector<CSceneOverlay*>& ListOf(CSceneOverlay*) { return m_overlays; }
    template <typename T> bool Register(T* member);
    template <typename T> bool Unregister(T* member);
    template <typename T> void UnlinkAll();

    std::vector<CRenderable*> m_renderables;
    std::vector<CBlendedRenderable*> m_blended;
    std::vector<CSceneOverlay*> m_overlays;
    Matrix4 m_projection = IdentityMatrix4(); // the camera's, handed with the view
    bool m_warmUpPending = false;

    // The frame record, kept so that a frame allocates nothing once its
    // lists have grown.
    std::unique_ptr<FrameRecord> m_frame;

    // The front end's working state: the frame's sight lines for the
    // members' lowest heights, the ground the volumes may be cut closer
    // under (or none), and for each light of the member taking the lights
    // together, the window rectangles its volumes count in (each volume's,
    // merged until none overlap; unbounded: one could not be bounded).
    SightView m_sightView;
    CRenderable* m_cutGround = nullptr;
    struct TogetherShadows {
        bool counted = false;
        bool unbounded = false;
        std::vector<WindowBox> shadows;
    };
    std::vector<TogetherShadows> m_togetherShadows;
    std::vector<WindowBox> m_boxesScratch;
    // The models of the visible casters, with their members.
    std::vector<std::pair<CModelInstance*, CRenderable*>> m_volumeModels;
    std::vector<std::unique_ptr<CLight>> m_standIns; // the warm-up's lights, kept for their highlight maps

    // The passes' own state: what they left in GL that the next draw
    // follows. The stencil holds 0 at every pixel (the frame's clear left it
    // so, render/frame_clear.h, and no light's volumes have counted since);
    // the height the clip plane was last set at and whether it is on (1),
    // off (0) or unknown (-1); the highlight maps painted for the frame's
    // lights (one for each, or none) and them all in one for the member
    // taking the lights together, or none.
    bool m_stencilClear = false;
    float m_clipFloor = 0.0f;
    int m_clipOn = -1;
    std::vector<CTexture*> m_highlightMaps;
    CTexture* m_packedHighlight = nullptr;
    std::unique_ptr<CBlendedBatch> m_unlitBlended; // made at the first blended pass
};
