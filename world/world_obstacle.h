// What the world keeps of an obstacle (rocks, crates, trees: the placed
// objects that a level stores apart from its entities), and how it makes one
// without knowing the obstacle's class.
//
// The obstacle class lives above the world (objects/), so the world holds
// obstacles through this interface: its body, the parts it links into its
// collision world, terrain, scene renderer, light sprites and pushable list
// and the replicated object it registers on the server side, the name of the
// obstacle's description, the type name scripts select obstacles by, and the
// outline the level editor shows.
// objects/ installs the one CObstacleFactory at start-up with a static
// registrar; until one is installed the world can make no obstacle.
//
// Ownership: the world owns the obstacles in its list and deletes them; an
// obstacle leaves the world's list in its destructor (the last obstacle takes
// its place). The factory is not owned: it must outlive its installation.
// Window thread only.
#pragma once

#include "world/world_body.h"

#include <iosfwd>
#include <string>

class CKestWorld;
class CWorldObject;

class CWorldObstacle : public CWorldBodyOwner {
public:
    CWorldObstacle() = default;
    // Leaves the world's obstacle list.
    virtual ~CWorldObstacle();
    CWorldObstacle(const CWorldObstacle&) = delete;
    CWorldObstacle& operator=(const CWorldObstacle&) = delete;

    // The physical part: its shape joins the collision world; its Load reads
    // the obstacle's record from a level.
    virtual CWorldObject& WorldObject() = 0;
    // Its parts that join the world's parts (world/world_body.h); the
    // emitter only when the obstacle has a light.
    virtual WorldBody BodyParts() = 0;
    // The name of its description; empty without one.
    virtual std::string DescName() const = 0;
    // The name scripts select obstacles by (may be empty).
    virtual const std::string& TypeName() const = 0;
    // The collision outline, for the level editor.
    virtual void DrawOutline() = 0;
    // Stands it on the terrain under it, where its own step keeps it: a
    // level's record keeps no height, and a world held by a dialogue from
    // the moment it is read steps nothing. The terrain is the world's,
    // linked before the call; nothing without a shape or a terrain.
    virtual void StandOnGround() {}

    // The world whose obstacle list holds it and its place there.
    CKestWorld* World() const { return m_world; }
    int WorldIndex() const { return m_index; }

private:
    friend class CKestWorld;
    CKestWorld* m_world = nullptr;
    int m_index = -1;
};

// Makes obstacles for the world.
class CObstacleFactory {
public:
    virtual ~CObstacleFactory() = default;
    // A new obstacle with nothing in it, for a level record to fill.
    virtual CWorldObstacle* MakeEmpty() = 0;
    // A new obstacle at (x, y) made from the loaded description at index;
    // null when there is no such description or it makes none.
    virtual CWorldObstacle* MakeFromDescription(int index, float x, float y) = 0;
};

// The installed factory, or null.
CObstacleFactory* GetObstacleFactory();
void SetObstacleFactory(CObstacleFactory* factory);
