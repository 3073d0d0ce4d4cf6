// The obstacle: a rock, crate or tree placed in a level, standing on the
// terrain, blocking in the collision world and movable by pushing effects.
// Stand-in until the obstacle object exists: only what the world links and
// asks of it: its physical part (whose record is the obstacle's record in a
// level), its terrain contact (held on the ground every update), its
// pushable part, a renderable that draws nothing, no light, the name of its
// description and its outline. Made from a loaded description
// (objects/obstacles/obstacle_desc.h), it takes the description's name and
// body (shape, rigid body, movable flag); the model, light, damage and
// debris join with the obstacle object.
//
// The world owns its obstacles (world/kest_world.h) and makes them through
// the factory this folder installs; an obstacle leaves every list in its
// destructor. Window thread only.
#pragma once

#include "physics/pushable.h"
#include "physics/world_object.h"
#include "scene/renderable.h"
#include "terrain/terrain_contact.h"
#include "world/world_obstacle.h"

#include <string>

class CObstacle : public CWorldObject, public CTerrainContact, public CPushable, public CWorldObstacle {
public:
    CObstacle() = default;
    ~CObstacle() override = default;

    // CWorldObstacle
    CWorldObject& WorldObject() override { return *this; }
    CTerrainContact& TerrainContact() override { return *this; }
    CRenderable& Renderable() override { return m_renderable; }
    CPushable& Pushable() override { return *this; }
    CLightSpriteEmitter* Emitter() override { return nullptr; }
    std::string DescName() const override { return descName; }
    // The collision outline, through the debug-draw sink.
    void DrawOutline() override { CWorldObject::Draw(); }

    // The world object's update, then the ground's hold on it: it falls,
    // lands with dust and rests on the terrain (no landing damage yet).
    void Update(float dt) override;

    // CPushable: not moved by pushes yet; no model, no damage.
    void Push(float, float, float, float, float, float) override {}
    CModelInstance* GetModelInstance() override { return nullptr; }
    CRenderable* GetRenderable() override { return &m_renderable; }
    CDamageReceiver* GetDamageReceiver() override { return nullptr; }

    std::string descName;

private:
    // Draws nothing, hit by nothing, a unit box at the origin.
    class CNoDraw : public CRenderable {
    public:
        void Draw(CRenderState*) override {}
        void DrawOutline(float, float, float) override {}
        void DrawShadowVolume(float, float, float, bool) override {}
        const float* ComputeWorldMatrix(float* scratch) override;
        void ComputeLocalBounds(Vec3* min, Vec3* max) override;
        bool HitSegment(const Vec3*, const Vec3*) override { return false; }
    };
    CNoDraw m_renderable;
};
