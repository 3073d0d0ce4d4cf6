#include "world/level_descriptions.h"

#include "render/resource_list.h"
#include "terrain/land_type.h"

void ResetResourceList(ResourceList& list) {
    list.Clear();
    for (const char* kind : {"sound", "texture", "model", "particle", "obstacle", "landtype"}) list.AddKind(kind);
}

bool LoadRequiredDescriptions(const ResourceList& list) {
    if (const auto* names = list.FindKind("landtype"))
        for (const std::string& name : *names) LoadLandTypeIfNeeded(name);
    LoadLandType();
    return true;
}

void FreeLevelDescriptions() { ClearLandTypes(); }
