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
struct ScissorRect; // scene/internal/spot_scissor.h
struct WindowBox;
class CModelInstance;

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
    // Once per frame from the world's draw, after the camera's projection is
    // loaded and viewMatrix written: culls against the view volume, lays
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
    // SetView, which the world calls every frame.
    Matrix4 viewMatrix;
    Matrix4 inverseViewMatrix;
    void SetView(const Matrix4& view);
    float highlightDistance = 20.0f;

private:
    using RenderableList = std::vector<CRenderable*>;
    struct TogetherLight;

    // The frame's steps, in the order Draw takes them.
    //
    // The view volume and eye of the camera's projection, then that
    // projection without a far plane loaded; returns projection times view.
    Matrix4 SetUpFrame();
    // The working lists: renderables in and out of view (non-opaque ones back
    // to front), blended quads in view with their billboards (back to front),
    // and the lights whose volume meets the view.
    void CullRenderables();
    void CullBlended(CRenderState& rs);
    void CullLights();
    // Each light's highlight map for the frame's eye, painted where it has
    // to be before any pass: a render into a texture makes the software
    // renderer finish what was drawn before it, and little is drawn yet.
    // With a member taking two or more lights together (m_together, chosen
    // first), also the maps packed in one for it.
    void PaintHighlightMaps();
    // The point the highlight maps show the lights' glints for: the eye's
    // highlightDistance along the line to the middle of the view volume.
    Vec3 HighlightPoint() const;
    // The opaque member in view that takes the ambient term and the lights
    // together (CRenderable::DrawsLightsTogether), when the frame's lights
    // are few enough for it; none otherwise.
    CRenderable* PickTogether() const;
    // What the frame's lights hold for that member before any pass: whether
    // each reaches it and the window rectangle it is confined to, and the
    // ambient pass's light.
    void PrepareTogetherLights();
    // The window rectangle a spot light's passes are scissored to; false for
    // any other light and a spot whose volume has none (drawn unscissored).
    bool SpotWindow(CLight& light, ScissorRect& rect) const;
    // Lays the depth every light pass tests against. The member taking the
    // lights together is lit there where no shadow falls, after the others.
    void AmbientPass(CRenderState& rs);
    // The height below which the frame's depth-pass shadow volumes are cut
    // off: under the near plane and under every point of the opaque members
    // that can show, so no line of sight to a lit surface reaches it.
    // -infinity (nothing cut) when a member reaches down without end. Also
    // finds the ground each volume may be cut closer under (m_cutGround).
    float ShadowVolumeFloor();
    // The frame's ground, when every line of sight starts above it, or
    // beside it and comes over its edges above it, and everything drawn
    // lies before the far plane: a line of sight that goes under the ground
    // then meets it first, where it is drawn.
    CRenderable* GroundUnderView();
    // Whether the view volume meets each wall standing on an edge of the
    // ground's box (lo, hi) that lines of sight from the near plane's
    // rectangle (nearMin, nearMax) can come in through only above the
    // ground along that edge.
    bool ViewEntersAbove(CRenderable* ground, const Vec3& nearMin, const Vec3& nearMax, const Vec3& lo,
                         const Vec3& hi);
    // The height a depth-pass volume of r from a light at `from` is cut off
    // at: just under the lowest ground beneath the volume down to the
    // frame's shadow floor, where that lies higher; what is cut off then lies
    // under the ground, or under the floor. The frame's floor otherwise.
    float VolumeFloor(CRenderable* r, const Vec3& from);
    // The clip plane keeping what lies above `floor` (world units).
    void ClipBelow(float floor);
    // One additive pass per light in view, and per shadow group within it.
    void LightPasses(CRenderState& rs);
    void LightPass(CRenderState& rs, CLight& light, CConvexVolume& nearPyramid, std::size_t index);
    // The non-opaque members with the ambient term only, when it was on.
    void NonOpaquePass(CRenderState& rs, bool ambientWasOn);
    // The shadow volume of every model a visible caster shows (a
    // pushable's model instance) queued with the outline worker for each
    // shadowing light in view as its shadow pass will ask for it: the
    // volumes are built while the passes before them are drawn.
    void PrepareShadowVolumes();
    // The outline of every model a member in view shows queued with the
    // outline worker for the eye the outline pass will hand it: the
    // strokes are made while the passes before them are drawn.
    void PrepareOutlines();
    // Each member's outline; the worker's queue is empty afterwards.
    void OutlinePass();
    void BlendedPass(CRenderState& rs);
    // The state the overlays and the next frame start from.
    void CloseFrame(bool ambientWasOn, int savedMaxLights);
    void DrawOverlays();
    // WarmUpAtNextDraw's passes: every member and blended quad as if in
    // view, for the lights of each different row of kinds (shadowed or not,
    // spot or not) up to the most the ground takes together, once with it
    // taking them together and once without, into a viewport of the
    // window's size past its corner. Leaves what Draw reads from the last
    // frame (the shadows' cover), the matrices and the viewport as they were.
    void WarmUp();
    void WarmUpPasses(const std::vector<CLight*>& lights, bool together);

    // Which triangles GL shows in the draws to come (rs.faces): the winding
    // the culling keeps, and the viewport; none known while warming up.
    void ReadCulling(CRenderState& rs) const;
    // Where the member's outline goes in the window (the frame's viewport);
    // none known while warming up.
    ShownFaces OutlineView(CRenderable* r) const;
    // Only the ambient term and emission: every GL light off. submitFirst
    // hands the first member's draws to the driver before the rest are made.
    void DrawList(CRenderState& rs, const RenderableList& list, bool submitFirst = false);
    // The stencil counts of one light's shadow volumes, from the visible
    // casters and, for a light outside the view, the off-screen ones that
    // can throw a shadow into it.
    void ShadowPass(const CLight& light, const CConvexVolume& nearPyramid, const RenderableList& visible,
                    const RenderableList& offScreen);
    // Adds light where the depth is the ambient pass's and the light's
    // counts in the stencil are 0.
    void LitPass(CRenderState& rs, const CLight& light, const RenderableList& list);
    // With a member taking the lights together, the counts of light
    // `index` folded into the stencil bit that stands for its shadow.
    void FoldShadowCounts(unsigned bit, std::size_t index);
    // The window rectangle r's volume from `from` counts in, added to the
    // light's; bounded: the volume is cut off at `floor` (else the light's
    // shadows are unbounded).
    void AddShadowBox(TogetherLight& light, CRenderable* r, const Vec3& from, bool bounded, float floor);
    // The window rectangles, none overlapping, the pixels in the shadows of
    // every light in `set` (bit i: light i) lie in; the whole window for none.
    void ShadowBoxes(unsigned set, std::vector<WindowBox>& out);
    // That member drawn once for each combination of lights whose shadow a
    // pixel can lie in; in the depth pass, for the pixels in none.
    void TogetherPass(CRenderState& rs, bool depthPass);
    // The volume of one caster; cut: without caps it is cut off below the
    // frame's shadow floor (ShadowPass sets the clip plane).
    void DrawShadowVolumeOf(CRenderable* r, const CLight& light, const CConvexVolume& nearPyramid, bool cut);

    std::vector<CRenderable*>& ListOf(CRenderable*) { return m_renderables; }
    std::vector<CBlendedRenderable*>& ListOf(CBlendedRenderable*) { return m_blended; }
    std::vector<CSceneOverlay*>& ListOf(CSceneOverlay*) { return m_overlays; }
    template <typename T> bool Register(T* member);
    template <typename T> bool Unregister(T* member);
    template <typename T> void UnlinkAll();

    std::vector<CRenderable*> m_renderables;
    std::vector<CBlendedRenderable*> m_blended;
    std::vector<CSceneOverlay*> m_overlays;

    // The frame's working lists, kept so that a frame allocates nothing once
    // they have grown: visible opaque and not opaque, off-screen with and
    // without mutual shadows, one light's members with and without them, the
    // visible blended members and the lights drawn.
    CConvexVolume m_viewVolume;
    Vec3 m_eye;
    SightView m_sightView;
    float m_shadowFloor = 0.0f;
    CRenderable* m_cutGround = nullptr; // GroundUnderView's answer for the frame, or none
    float m_clipFloor = 0.0f;           // the height the clip plane was last set at
    int m_clipOn = -1;                  // the clip plane is on (1), off (0), or unknown (-1)
    // The stencil holds 0 at every pixel: the frame's clear left it so
    // (render/frame_clear.h) and no light's volumes have counted since.
    bool m_stencilClear = false;
    bool m_warmUpPending = false;
    // While warming up, a spot reaches every member, each shadowed light's
    // volumes count over the whole window, and the stencil is not cleared.
    bool m_warming = false;
    RenderableList m_opaque, m_nonOpaque, m_offMutual, m_offAlone, m_litMutual, m_litAlone;
    // The member that takes the lights together this frame, or none, and
    // what each light of the frame holds for it: whether it reaches the
    // member at all, the window rectangle it is confined to and the stencil
    // bit its shadow ends in (0: the light casts none). The first of several
    // shadowed lights counts in every bit and is folded into the top one;
    // the next counts in the seven below and is folded into the next, and
    // so on.
    CRenderable* m_together = nullptr;
    ColorRGBA m_sceneAmbient; // the light model's ambient colour of the ambient pass
    // The window rectangles the light's counts lie in, one for each volume
    // counted and merged until none overlap; unbounded: one could not be
    // bounded.
    struct TogetherLight {
        bool reaches = false;
        float window[4] = {};
        unsigned shadowBit = 0;
        bool counted = false;
        bool unbounded = false;
        std::vector<WindowBox> shadows;
    };
    TogetherLight m_togetherLights[LightsTogether::kMostLights];
    int m_shadowedLights = 0; // of the frame's lights, those counting shadows
    unsigned m_countBits = ~0u; // the stencil bits the current light counts in
    TogetherLight* m_countingFor = nullptr; // the light whose volumes are being counted, for that member
    Matrix4 m_viewProjection;
    int m_viewport[4] = {}; // the frame's, read as it starts
    std::vector<CBlendedRenderable*> m_visibleBlended;
    std::vector<CLight*> m_lights;
    std::vector<CTexture*> m_highlightMaps; // one for each of m_lights, or none
    CTexture* m_packedHighlight = nullptr;  // them all in one, for the member taking lights together, or none
    // The models of the members in view, with their members, to outline,
    // in the order the outline pass draws them.
    std::vector<std::pair<CModelInstance*, CRenderable*>> m_outlineModels;
    // The models of the visible casters, with their members.
    std::vector<std::pair<CModelInstance*, CRenderable*>> m_volumeModels;
    std::unique_ptr<CBlendedBatch> m_unlitBlended; // made at the first blended pass
    std::vector<std::unique_ptr<CLight>> m_standIns; // the warm-up's lights, kept for their highlight maps
    std::vector<WindowBox> m_boxes, m_boxesScratch; // ShadowBoxes' answer and scratch
};
