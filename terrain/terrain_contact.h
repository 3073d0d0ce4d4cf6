// The terrain part of everything that stands on the ground: world entities,
// obstacles and characters each hold one and, through it, are members of
// their terrain's member list (the terrain is the list's owner, so a member
// finds the ground it stands on through `owner`).
//
// Once a frame, after its physics update, the owning object calls
// HandleContact, which ties its collision shape and rigid body to the ground
// and the water: water pushed aside, splash particles and a splash sound when
// it crosses the water surface, gravity, landings with a bounce, damage, dust
// and an impact sound, a resting object kept on the ground, and a move sound
// every `stride` units travelled. The sound lists are filled by the owner's
// scripts (terrain/surface_sounds.h).
//
// Particles belong to the current world, which sits above the terrain: the
// world installs a particle source (SetContactParticleSource) that answers
// its action world's particles, or none while there is no world.
//
// The terrain never deletes a member; a destroyed member leaves its list by
// itself, and a destroyed terrain detaches every member still in it. Window
// thread only.
#pragma once

#include "core/handle_list.h"
#include "core/vector.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CCollisionProps;
class CDamageReceiver;
class CTerrain;
class CWorldObject;

// A sound class name (a land type's sound_class, or "default") to the sounds
// an object makes on it.
using SurfaceSoundMap = std::map<std::string, std::vector<std::string>>;

// The values the contact gives a particle it makes.
struct ContactParticle {
    Vec3 position;
    Vec3 velocity;
    bool setAcceleration = false; // false leaves the description's own
    Vec3 acceleration;
    float spin = 0.0f;
};

// The current world's particles, as the contact uses them.
class CContactParticles {
public:
    virtual ~CContactParticles() = default;
    // Makes a particle of the named description. When one is made, values()
    // is asked once for its values, which it takes (marked moved), and the
    // answer is true; a description that cannot be loaded asks nothing.
    virtual bool Make(const std::string& name, const std::function<ContactParticle()>& values) = 0;
};

// The particles of the current world, or null while there is none.
using ContactParticleSource = CContactParticles* (*)();
void SetContactParticleSource(ContactParticleSource source);
CContactParticles* CurrentContactParticles();

class CTerrainContact : public THandleListMember {
public:
    CTerrainContact() = default;
    ~CTerrainContact() override = default;

    // One frame of the object's contact with the ground and the water under
    // its shape's centre (see terrain_contact.cpp). The receiver and the
    // collision properties may be null (no landing damage). Nothing when the
    // contact is in no terrain's list or there is no object.
    //
    // Whatever moved the object, it ends the frame on the terrain: a centre
    // pushed off the level's ground (or not a number) is put back on its
    // nearest point first (CTerrain::NearestGroundPoint, the velocity out of
    // the level dropped, as is any velocity that is not a number), and an
    // object left deeper than kDeepestBelowGround
    // under the ground (or at a height that is not a number) is lifted onto
    // it, its fall stopped. The ground's normal is the mesh's
    // (CTerrain::MeshNormalAt), so an object at a rim walks back in. A
    // terrain without cells keeps nothing.
    void HandleContact(float dt, CWorldObject* object, CDamageReceiver* receiver,
                       CCollisionProps* props);
    // How far below the ground an object may end a frame: a body rising out
    // of a landing within this band is left to the bounce.
    static constexpr float kDeepestBelowGround = 0.25f;

    SurfaceSoundMap moveSounds;
    SurfaceSoundMap impactSounds;
    float stride = 1.0f;         // ground distance between two move sounds
    float strideDistance = 0.0f; // travelled since the last move sound
    bool inWater = false;        // the splash sound has played for this entry
    std::int32_t lastSplash = -1; // index in g_SplashSounds of the last splash played

private:
    // The ground and water contact proper, on the object's place as it is.
    void TouchGround(float dt, CTerrain& terrain, CWorldObject* object, CDamageReceiver* receiver,
                     CCollisionProps* props);
};
