// The world of one level. Stand-in until the world itself exists: it holds
// only what the scene draw relies on, a scene renderer and the camera the
// world draws through, and runs the two per-frame steps the scene renderer
// needs of it. The world issue replaces it with the real container (terrain,
// collision world, effect managers, game objects).
//
// The world owns its renderer and camera; whoever builds a scene registers
// its renderables, blended quads, overlays and lights with sceneRenderer and
// keeps owning them. Window thread only.
#pragma once

#include "scene/scene_renderer.h"
#include "shell/camera.h"

class CKestWorld {
public:
    CKestWorld() = default;
    CKestWorld(const CKestWorld&) = delete;
    CKestWorld& operator=(const CKestWorld&) = delete;

    // Sets the renderer's outline, shadow and highlight switches from the
    // integer globals gfx_outlines, gfx_shadows and gfx_highlights (non-zero
    // is on; a missing one is reported once and leaves its switch as it
    // was), then steps the renderer.
    void Update(float dt);
    // Applies the camera, hands the renderer its view matrix, that matrix's
    // inverse and the highlight distance, and draws the scene.
    void Draw();

    SceneRenderer sceneRenderer;
    CCamera3D camera;

private:
    bool m_switchReported[3] = {};
};
