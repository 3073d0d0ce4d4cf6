// The program-wide obstacle description registry, and its installation as
// the world's loader of a level's obstacle descriptions.
#include "objects/obstacles/obstacle_desc.h"

#include "script/ded_parser.h"
#include "world/level_descriptions.h"

namespace {

// Made on first use, so a registrar running before main finds them.
std::vector<std::string>& Queue() {
    static std::vector<std::string> queue;
    return queue;
}

std::vector<std::unique_ptr<CObstacleDesc>>& Loaded() {
    static std::vector<std::unique_ptr<CObstacleDesc>> loaded;
    return loaded;
}

} // namespace

namespace ObstacleDescRegistry {

bool Request(const std::string& name) {
    std::string lowered = CDedParser::LowerEntryName(name);
    for (const std::string& queued : Queue())
        if (queued == lowered) return false;
    if (Find(lowered)) return false;
    Queue().push_back(std::move(lowered));
    return true;
}

void LoadRequested() {
    // A load may queue further names (obstacle debris); they are taken by
    // this same loop.
    while (!Queue().empty()) {
        const std::string name = Queue().back();
        Queue().pop_back();
        auto desc = std::make_unique<CObstacleDesc>();
        desc->Load(name); // a failed description joins all the same, after its message
        desc->index = static_cast<std::int32_t>(Loaded().size());
        Loaded().push_back(std::move(desc));
    }
}

void Clear() {
    auto& loaded = Loaded();
    while (!loaded.empty()) loaded.pop_back();
}

CObstacleDesc* Find(const std::string& name) {
    for (const auto& desc : Loaded())
        if (desc->name == name) return desc.get();
    return nullptr;
}

CObstacleDesc* At(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return Loaded()[static_cast<std::size_t>(index)].get();
}

int Count() { return static_cast<int>(Loaded().size()); }

const std::vector<std::string>& RequestedNames() { return Queue(); }

} // namespace ObstacleDescRegistry

namespace {

class CRegistryLoader : public CObstacleDescLoader {
public:
    bool Request(const std::string& name) override { return ObstacleDescRegistry::Request(name); }
    void LoadRequested() override { ObstacleDescRegistry::LoadRequested(); }
    void Clear() override { ObstacleDescRegistry::Clear(); }
    bool AddRequiredResources(const std::string& name, ResourceList& list) override {
        const CObstacleDesc* desc = ObstacleDescRegistry::Find(name);
        if (desc) desc->AddRequiredResources(list);
        return desc != nullptr;
    }
};

const struct ObstacleDescLoaderInstaller {
    ObstacleDescLoaderInstaller() {
        static CRegistryLoader loader;
        SetObstacleDescLoader(&loader);
    }
} s_obstacleDescLoader;

} // namespace
