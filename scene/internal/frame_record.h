// The frame record: everything SceneRenderer's front end (scene_front_end.cpp)
// decides about one frame, and all the passes (scene_passes.cpp) are told of
// it. The front end fills it, with no GL call, from the view and projection
// the renderer was handed, the viewport the frame starts with and its lists;
// the passes read it const and draw it: the members in view and out of it,
// the lights in view with the window each is confined to, the members each
// reaches and the shadow volumes each counts (which casters, with caps or
// without, and the height each is cut off at), what the member taking the
// lights together needs of them, the blended quads and the lights reaching
// each, and the models whose outlines and volumes the worker makes ahead.
//
// The renderer owns one record and fills it anew every frame (and for each
// row of lights the warm-up draws); its lists keep their storage, so a frame
// allocates nothing once they have grown. The record owns nothing it points
// to: members, quads, lights and models belong to their owners and stay
// registered through the frame.
#pragma once

#include "core/color_rgba.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "render/convex_volume.h"
#include "render/render_state.h"
#include "scene/internal/spot_scissor.h"
#include "scene/renderable.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CLight;
class CModelInstance;

// A caster's shadow volume as a light's shadow pass counts it.
struct FrameVolume {
    CRenderable* member = nullptr;
    // Counted without caps: the volume cannot hold the eye.
    bool noCaps = false;
    // Cut off below `floor` by the clip plane where the pass cuts volumes
    // and it is counted without caps.
    float floor = 0.0f;
};

// The volumes of one shadow pass of a light: those of the off-screen casters
// that can throw a shadow into the view, then the visible casters'.
struct FrameVolumes {
    std::vector<FrameVolume> offScreen, visible;
    void Clear() {
        offScreen.clear();
        visible.clear();
    }
};

// One light in view and its passes: the volumes of the members with mutual
// shadows are counted before the lit pass of those without, and theirs
// before the lit pass of those with.
struct FrameLight {
    CLight* light = nullptr;
    bool shadowed = false; // shadows are on and the light casts them
    bool scissored = false; // a spot's passes are held to `scissor`
    ScissorRect scissor;
    std::vector<CRenderable*> litMutual, litAlone; // the opaque members it reaches, but the member taking the lights together
    FrameVolumes mutualVolumes, aloneVolumes;
    // The stencil bits its volumes count in.
    unsigned countBits = ~0u;
    // Its counts are folded into shadowBit for the member taking the lights
    // together before the next light counts.
    bool fold = false;
    // The stencil bit the shadow of this light ends in for the member taking
    // the lights together: 0 for none, all bits for the counts as they are.
    unsigned shadowBit = 0;
};

// What a light of the frame holds for the member taking the lights together.
struct FrameTogetherLight {
    bool reaches = false;   // it reaches the member at all
    float window[4] = {};   // the window rectangle it is confined to
};

// A blended quad in view, back to front, and the lights in view reaching it
// (FrameRecord::blendedLights[firstLight, firstLight + lightCount)).
struct FrameBlended {
    CBlendedRenderable* quad = nullptr;
    std::uint32_t firstLight = 0, lightCount = 0;
};

struct FrameRecord {
    using RenderableList = std::vector<CRenderable*>;

    // The view: the camera's view and projection, their product, the
    // projection loaded for the passes (no far plane), the viewport, the view
    // volume and its eye.
    Matrix4 view;
    Matrix4 projection;
    Matrix4 viewProjection;
    Matrix4 infiniteProjection;
    int viewport[4] = {};
    CConvexVolume viewVolume;
    Vec3 eye;
    // The point the highlight maps show the lights' glints for.
    Vec3 highlightPoint;

    // The switches as the frame took them. Warming up, every member draws as
    // if in view, a spot reaches every member, each shadowed light's volumes
    // count both ways over the whole window and the stencil is not cleared.
    bool warming = false;
    bool shadows = true;
    bool highlights = true;
    bool outlines = true;
    // Which triangles GL shows is known to the draws (never while warming up).
    bool facesKnown = true;
    // The member taking the lights together lays its depth in its lit draw.
    bool litDepthPass = true;

    // The members: opaque and not (back to front) in view, off-screen with
    // and without mutual shadows.
    RenderableList opaque, nonOpaque, offMutual, offAlone;
    // The lights in view, the count of those counting shadows, and the
    // height under which the frame's depth-pass volumes are cut off
    // (-infinity: nothing cut).
    std::vector<CLight*> lightList;
    std::vector<FrameLight> lights;
    int shadowedLights = 0;
    float shadowFloor = 0.0f;

    // The member taking the lights together, or none, what each light holds
    // for it, the ambient pass's light it lays on with them, and the window
    // rectangles the pixels in the shadows of each set of lights (bit i:
    // light i) lie in, none overlapping (the whole window for none).
    CRenderable* together = nullptr;
    FrameTogetherLight togetherLights[LightsTogether::kMostLights];
    ColorRGBA sceneAmbient;
    std::vector<WindowBox> shadowBoxes[1u << LightsTogether::kMostLights];

    std::vector<FrameBlended> blended;
    std::vector<CLight*> blendedLights;

    // The models of the members in view, with their members, to outline, in
    // the order the outline pass draws them.
    std::vector<std::pair<CModelInstance*, CRenderable*>> outlineModels;

    // Where the member's outline goes in the window (the frame's viewport);
    // none known while warming up.
    ShownFaces OutlineView(CRenderable* r) const {
        ShownFaces faces;
        faces.known = facesKnown;
        if (!faces.known) return faces;
        faces.toClip = MultiplyMatrix4(viewProjection, r->WorldMatrix());
        faces.SetViewport(viewport);
        return faces;
    }
};
