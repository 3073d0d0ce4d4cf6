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
#include "scene/light_manager.h"
#include "scene/renderable.h"

#include <vector>

class SceneRenderer {
public:
    SceneRenderer() = default;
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
    // Once per frame from the world's draw.
    void Draw();
    // True when no shadow-casting renderable outside ignore is hit by the
    // segment from (x0, y0, z0) to (x1, y1, z1) in world coordinates; the first
    // hit in list order ends the search.
    bool PickAlongSegment(float x0, float y0, float z0, float x1, float y1, float z1,
                          const std::vector<CRenderable*>& ignore);

    const std::vector<CRenderable*>& Renderables() const { return m_renderables; }
    const std::vector<CBlendedRenderable*>& Blended() const { return m_blended; }
    const std::vector<CSceneOverlay*>& Overlays() const { return m_overlays; }

    bool lightsEnabled = true;     // never changed by the renderer itself
    bool shadowsEnabled = true;
    bool highlightsEnabled = true;
    bool outlinesEnabled = true;
    CLightManager lightManager;
    Matrix4 viewMatrix;            // written by the world every frame
    Matrix4 inverseViewMatrix;
    float highlightDistance = 20.0f;

private:
    std::vector<CRenderable*>& ListOf(CRenderable*) { return m_renderables; }
    std::vector<CBlendedRenderable*>& ListOf(CBlendedRenderable*) { return m_blended; }
    std::vector<CSceneOverlay*>& ListOf(CSceneOverlay*) { return m_overlays; }
    template <typename T> bool Register(T* member);
    template <typename T> bool Unregister(T* member);
    template <typename T> void UnlinkAll();

    std::vector<CRenderable*> m_renderables;
    std::vector<CBlendedRenderable*> m_blended;
    std::vector<CSceneOverlay*> m_overlays;
};
