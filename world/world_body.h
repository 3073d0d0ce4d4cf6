// A thing's body as the world links it: the parts of a character, an
// obstacle or an entity that join the world's own parts. Each is that part's
// own small object in its layer (the terrain's contact, the collision shape,
// the scene's renderable, the light sprite emitter, the pushable mesh, the
// replicated object); a part the thing lacks is null.
//
// The parts ask their owner what they cannot answer themselves through one
// interface, CBodyOwner (core/body_owner.h), which the world's own part, the
// replication view, extends (CWorldBodyOwner).
//
// The world links a body, hides it and shows it in one place
// (world/world_bodies.cpp), in one order for every kind of thing; a part
// leaves the world's part in its own destructor. The body owns nothing: the
// thing owns its parts and hands the world its body (BodyParts) when the
// world links, hides or shows it.
#pragma once

#include "core/body_owner.h"
#include "world/replication/view_registry.h"

#include <memory>

class CCollisionShape;
class CLightSpriteEmitter;
class CPushable;
class CRenderable;
class CTerrainContact;
class CViewable;

struct WorldBody {
    CTerrainContact* contact = nullptr;     // the terrain holds it on the ground
    CCollisionShape* shape = nullptr;       // the collision world steps and collides it
    CRenderable* renderable = nullptr;      // the scene renderer draws it
    CLightSpriteEmitter* emitter = nullptr; // the light sprites carry its light
    CPushable* pushable = nullptr;          // the pushing effects move and deform it
    CViewable* viewable = nullptr;          // registered for replication on the server side
};

// The owner of a body with a replicated part: what the world's own part, the
// replication view, asks besides what every part asks (core/body_owner.h).
class CWorldBodyOwner : public CBodyOwner {
public:
    // A new view of the owner for a replication handler (the view already
    // knows the owner), or null.
    virtual std::unique_ptr<CViewBase> MakeView() = 0;
};

// A body's replication view: the object the replication registry registers
// (on the server side) and asks for a view; the owner makes the view. It
// leaves its registry when it goes, as every CViewable does.
class CBodyView final : public CViewable {
public:
    explicit CBodyView(CWorldBodyOwner& owner) : m_owner(owner) {}
    CBodyView(const CBodyView&) = delete;
    CBodyView& operator=(const CBodyView&) = delete;

    std::unique_ptr<CViewBase> MakeView() override { return m_owner.MakeView(); }

private:
    CWorldBodyOwner& m_owner;
};
