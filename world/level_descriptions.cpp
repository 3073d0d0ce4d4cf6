#include "world/level_descriptions.h"

#include "render/resource_list.h"
#include "terrain/land_type.h"

namespace {

CObstacleDescLoader*& InstalledLoader() {
    static CObstacleDescLoader* loader = nullptr;
    return loader;
}

} // namespace

CObstacleDescLoader* GetObstacleDescLoader() { return InstalledLoader(); }

void SetObstacleDescLoader(CObstacleDescLoader* loader) { InstalledLoader() = loader; }

void ResetResourceList(ResourceList& list) {
    list.Clear();
    for (const char* kind : {"sound", "texture", "model", "particle", "obstacle", "landtype"}) list.AddKind(kind);
}

bool LoadRequiredDescriptions(const ResourceList& list) {
    if (CObstacleDescLoader* obstacles = GetObstacleDescLoader()) {
        if (const auto* names = list.FindKind("obstacle"))
            for (const std::string& name : *names) obstacles->Request(name);
        obstacles->LoadRequested();
    }
    if (const auto* names = list.FindKind("landtype"))
        for (const std::string& name : *names) LoadLandTypeIfNeeded(name);
    LoadLandType();
    return true;
}

void FreeLevelDescriptions() {
    if (CObstacleDescLoader* obstacles = GetObstacleDescLoader()) obstacles->Clear();
    ClearLandTypes();
}
