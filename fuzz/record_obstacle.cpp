// An obstacle's record inside level and save files, read as the world reads
// it against the loaded descriptions (fuzz/support/obstacle_descriptions.h):
// a record that loads saves back (the rule of fuzz_support.h), and still
// does, as the same obstacle, after a collision step and a hit. Its records
// are read again only once it is gone (FuzzCheckSavedRecord).
#include "fuzz/support/fuzz_support.h"

#include "fuzz/support/obstacle_descriptions.h"
#include "objects/obstacles/obstacle.h"

#include <cmath>
#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzObstacleDescriptions();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto obstacle = std::make_unique<CObstacle>();
    std::istringstream in(bytes);
    if (!obstacle->Load(in)) return 0;
    FUZZ_CHECK(obstacle->GetDesc() != nullptr && obstacle->typeName.size() <= kObstacleNameMaxBytes);
    FUZZ_CHECK(std::isfinite(obstacle->life) && std::isfinite(obstacle->GetX()));
    const std::string loaded = FuzzSave(*obstacle);
    obstacle->Update(0.02f);
    obstacle->Damage(10.0f, 0, {1.0f, 0.0f, 0.0f});
    const std::string stepped = FuzzSave(*obstacle);
    const auto* desc = obstacle->GetDesc();
    const std::string typeName = obstacle->typeName;
    const auto lifetimeActive = obstacle->lifetimeActive;
    const auto hideLife = obstacle->hideLife;
    const auto savedIgnoreMask = obstacle->savedIgnoreMask;
    obstacle.reset();

    FuzzCheckSavedRecord<CObstacle>(loaded);
    FuzzCheckSavedRecord<CObstacle>(stepped);
    CObstacle back;
    std::istringstream again(stepped);
    FUZZ_CHECK(back.Load(again));
    FUZZ_CHECK(back.GetDesc() == desc && back.typeName == typeName);
    FUZZ_CHECK(back.lifetimeActive == lifetimeActive && back.hideLife == hideLife);
    FUZZ_CHECK(back.savedIgnoreMask == savedIgnoreMask);
    return 0;
}
