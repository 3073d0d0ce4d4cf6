// A thing's body as the world links it: the parts of a character, an
// obstacle or an entity that join the world's own parts. Each is that part's
// own small object in its layer (the terrain's contact, the collision shape,
// the scene's renderable, the light sprite emitter, the pushable mesh, the
// replicated object); a part the thing lacks is null.
//
// The world links a body, hides it and shows it in one place
// (world/world_bodies.cpp), in one order for every kind of thing; a part
// leaves the world's part in its own destructor. The body owns nothing: the
// thing owns its parts and hands the world its body (BodyParts) when the
// world links, hides or shows it.
#pragma once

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
