// What a level needs besides its own file: the resource catalogue (every
// resource file on disk, listed once), the list of required resources a
// level file carries, and the descriptions (obstacle descriptions and land
// types) that the list names and that must be loaded before the level's body
// is read. The loaded descriptions are program-wide; freeing them is the
// job of whoever loaded them for a level, once no level uses them any more.
//
// The obstacle description registry lives above the world (objects/): it
// plugs in here as a CObstacleDescLoader, installed by a static registrar in
// its own folder. Without one a level's obstacle names load nothing and a
// level with obstacles cannot gather its resources.
//
// The catalogue is built on the first GetResourceCatalogue that finds it
// without kinds and kept to the end of the program (files added meanwhile
// are not seen); names compare byte for byte. Window thread only.
#pragma once

#include "render/resource_list.h"

#include <string>

// How the world requests, loads and frees obstacle descriptions.
class CObstacleDescLoader {
public:
    virtual ~CObstacleDescLoader() = default;
    // Queues a name; false when it is queued or loaded already.
    virtual bool Request(const std::string& name) = 0;
    // Loads every queued name.
    virtual void LoadRequested() = 0;
    // Frees every loaded description.
    virtual void Clear() = 0;
    // Adds what the loaded description of that name needs (its model, the
    // obstacle descriptions it names as debris); false when none of that
    // name is loaded.
    virtual bool AddRequiredResources(const std::string& name, ResourceList& list) = 0;
};

// The installed loader, or null. Not owned: it must outlive its installation.
CObstacleDescLoader* GetObstacleDescLoader();
void SetObstacleDescLoader(CObstacleDescLoader* loader);

// Empties the list and gives it the six kinds "sound", "texture", "model",
// "particle", "obstacle" and "landtype", in this order, without names.
void ResetResourceList(ResourceList& list);

// Every resource file on disk, by kind, in the six kinds' order: under the
// folders path_sound ("wav mp3"), path_texture ("bmp tga"), path_model
// ("dam"), path_particle, path_obstacle and path_land_type ("qel"), each
// with its sub-folders, a file under its bare name. Sounds and textures keep
// their extension; the others are named up to their last '.'. Empty until
// the first GetResourceCatalogue; clearing it makes the next call list the
// folders again.
extern ResourceList g_ResourceCatalogue;
// The catalogue, listed on the first call that finds it without kinds. A
// folder that cannot be listed has shown the listing's box and leaves its
// kind empty.
ResourceList& GetResourceCatalogue();

// Requests every name of kind "obstacle" from the obstacle descriptions and
// loads them, then queues every name of kind "landtype" with
// LoadLandTypeIfNeeded and loads the queue once with LoadLandType. True: a
// description or land type whose file fails is loaded all the same after its
// message.
bool LoadRequiredDescriptions(const ResourceList& list);
// Frees every loaded obstacle description, then every land type.
void FreeLevelDescriptions();
