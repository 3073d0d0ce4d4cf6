// What a level needs besides its own file: the list of required resources a
// level file carries, and the descriptions (obstacle descriptions and land
// types) that the list names and that must be loaded before the level's body
// is read. The loaded descriptions are program-wide; freeing them is the
// world's job when no level uses them any more.
//
// The obstacle description registry lives above the world (objects/): it
// plugs in here as a CObstacleDescLoader, installed by a static registrar in
// its own folder. Without one a level's obstacle names load nothing.
//
// Stand-in until the world and its level files exist: only the parts that
// land types, obstacle descriptions and resource lists need are here.
#pragma once

#include <string>

class ResourceList;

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
};

// The installed loader, or null. Not owned: it must outlive its installation.
CObstacleDescLoader* GetObstacleDescLoader();
void SetObstacleDescLoader(CObstacleDescLoader* loader);

// Empties the list and gives it the six kinds "sound", "texture", "model",
// "particle", "obstacle" and "landtype", in this order, without names.
void ResetResourceList(ResourceList& list);
// Requests every name of kind "obstacle" from the obstacle descriptions and
// loads them, then queues every name of kind "landtype" with
// LoadLandTypeIfNeeded and loads the queue once with LoadLandType. True: a
// description or land type whose file fails is loaded all the same after its
// message.
bool LoadRequiredDescriptions(const ResourceList& list);
// Frees every loaded obstacle description, then every land type.
void FreeLevelDescriptions();
