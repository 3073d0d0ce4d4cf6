// The world of one level. Stand-in until the world itself exists: it holds
// only what the scene draw and the terrain rely on, its terrain, a scene
// renderer and the camera the world draws through, with the two effect
// managers that draw into it (the particles and the light sprites), and runs
// the per-frame steps they need of it. The world issue replaces it with the
// real container (the other effect managers, game objects).
//
// Besides, the world makes entities by class id (world/world_entity.h),
// keeps them in its entity list and its per-type lists, hands them its
// collision world, renderer, light sprites and pushable list, and steps
// them every frame.
//
// The world owns its terrain, renderer and camera; whoever builds a scene
// registers its renderables, blended quads, overlays and lights with
// sceneRenderer and keeps owning them. It owns its entities and per-type
// lists and deletes them when it goes. Window thread only.
#pragma once

#include "core/handle_list.h"
#include "effects/light_sprites.h"
#include "effects/particle_system.h"
#include "physics/collision_world.h"
#include "physics/pushable.h"
#include "render/convex_volume.h"
#include "scene/scene_renderer.h"
#include "shell/camera.h"
#include "terrain/terrain.h"
#include "world/class_id.h"
#include "world/world_entity.h"

#include <map>
#include <string>
#include <vector>

class CKestWorld {
public:
    // Shows the terrain: its ground and water join the renderer.
    CKestWorld();
    // Clears ActionWorld when it points here; deletes the entities, then the
    // per-type lists.
    ~CKestWorld();
    CKestWorld(const CKestWorld&) = delete;
    CKestWorld& operator=(const CKestWorld&) = delete;

    // A new level of width × height cells: a flat terrain of 1.0 cells at the
    // greatest height (raw 10000, world 20) of the first loaded land type
    // (none when none is loaded), and the ambient term on.
    void NewLevel(int width, int height);
    // Adds the terrain's renderables to the renderer, or takes them out;
    // nothing when the state does not change.
    void ShowTerrain(bool show);

    // Steps the collision world, the particles, the light sprites and the
    // entities (deleting those that died), sets the renderer's outline,
    // shadow and highlight switches from the integer globals gfx_outlines,
    // gfx_shadows and gfx_highlights (non-zero is on; a missing one is
    // reported once and leaves its switch as it was), then steps the renderer.
    void Update(float dt);
    // A particle of the named description, drawn by this world's renderer
    // from the next frame on; an empty handle when the description cannot
    // be loaded.
    CParticleHandle MakeParticle(const std::string& name);
    // Applies the camera, hands the renderer its view matrix, that matrix's
    // inverse and the highlight distance, marks the terrain's chunks and
    // cells in the camera's view volume, and draws the scene.
    void Draw();

    // A new entity of the registered type: made, Init'ed with this world
    // (deleted when that fails), appended to the entity list, then attached
    // to the collision world, the scene renderer, the light sprites and the
    // pushable list. Null for an unregistered id or a refused entity, the
    // world unchanged.
    CWorldEntity* CreateObject(const ClassId& id);
    // Deletes the entity (it leaves its lists itself); null is ignored.
    // Always true.
    bool DeleteEntity(CWorldEntity* entity);
    // The world's list of the type, made on first use; null for an
    // unregistered id (no list is made).
    TObjectList* GetTypeList(const ClassId& id);
    const std::vector<CWorldEntity*>& Entities() const { return m_entities; }
    const std::map<ClassId, TObjectList*>& TypeLists() const { return m_typeLists; }

    bool TerrainShown() const { return m_terrainShown; }

    CTerrain terrain;
    SceneRenderer sceneRenderer;
    CCamera3D camera;
    THandleList<CPushable> pushables; // every object pushing effects can move
    // Declared after the renderer, so they leave it before it goes.
    CLightSpriteManager lightSprites{&sceneRenderer};
    CParticleSystem particleSystem;
    CCollisionWorld collisionWorld;

private:
    friend class CWorldEntity;

    // Appends to the world's entity list (leaving another world's first),
    // and removes with the last taking the gap (world/internal/world_lists.h).
    template <typename T> void Link(T* item);
    template <typename T> void Unlink(T* item);
    std::vector<CWorldEntity*>& ListOf(CWorldEntity*) { return m_entities; }

    std::vector<CWorldEntity*> m_entities;
    std::map<ClassId, TObjectList*> m_typeLists;
    bool m_switchReported[3] = {};
    bool m_terrainShown = false;
    CConvexVolume m_viewVolume; // the camera's, rebuilt at every draw
};

// The world the script commands act on: set by the start-level mode and the
// level editor, none before; a world clears it when it goes.
extern CKestWorld* ActionWorld;
