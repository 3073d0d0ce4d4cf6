// What a level needs: gathered from the world's content when the level is
// written, so that a reader can refuse a level whose resources are missing.

#include "world/kest_world.h"

#include "render/texture.h"
#include "shell/file_handler.h"
#include "terrain/land_type.h"
#include "world/internal/world_parts.h"
#include "world/level_descriptions.h"

#include <algorithm>
#include <vector>

bool CKestWorld::GatherRequiredResources(ResourceList& list) {
    for (const CTexture* texture : {m_terrain->WaterTexture(), m_terrain->SparkleTexture(), m_terrain->RippleTexture()})
        if (texture) list.Add("texture", StripDirectory(texture->name));

    // One look-up per distinct index, not one per cell; an index naming no
    // land type (none, or past the loaded ones) adds nothing.
    const std::vector<std::uint16_t>& layer = m_terrain->LandTypeLayer();
    if (layer.empty()) return false;
    std::vector<bool> seen(0x10000, false);
    for (std::uint16_t index : layer) {
        if (seen[index]) continue;
        seen[index] = true;
        if (const CLandType* landType = LandTypeAt(index)) list.Add("landtype", landType->name);
    }

    for (CWorldObstacle* obstacle : m_obstacles) {
        const std::string desc = obstacle->DescName();
        if (desc.empty()) return false;
        list.Add("obstacle", desc);
    }
    for (CWorldEntity* entity : m_entities) list.Merge(entity->GetRequiredResources());
    return ExpandRequiredResources(list);
}

bool CKestWorld::ExpandRequiredResources(ResourceList& list) {
    const std::vector<std::string>* obstacles = list.FindKind("obstacle");
    std::vector<std::string> work = obstacles ? *obstacles : std::vector<std::string>();
    const std::vector<std::string>* landTypes = list.FindKind("landtype");
    const std::vector<std::string> landWork = landTypes ? *landTypes : std::vector<std::string>();

    // Each description is expanded once, however many name it as debris.
    const auto known = [&work](const std::string& name) {
        return std::find(work.begin(), work.end(), name) != work.end();
    };
    CObstacleDescLoader* loader = GetObstacleDescLoader();
    for (std::size_t i = 0; i < work.size(); ++i) {
        ResourceList needs;
        if (!loader || !loader->AddRequiredResources(work[i], needs)) return false;
        list.Merge(needs);
        if (const std::vector<std::string>* debris = needs.FindKind("obstacle"))
            for (const std::string& name : *debris)
                if (!known(name)) work.push_back(name);
    }
    for (const std::string& name : landWork) {
        const CLandType* landType = FindLandType(name);
        if (!landType) return false;
        ResourceList needs;
        landType->GetLandTypeTextureNames(needs);
        list.Merge(needs);
    }
    return true;
}
