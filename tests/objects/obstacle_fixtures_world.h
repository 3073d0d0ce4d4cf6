// Obstacles in a world: a world on the server side of a registry that sends
// nothing (its terrain empty: the ground lies at 0), the collision world's timing variables, the random
// source seeded, and descriptions written, loaded and made into obstacles by
// name. Builds on the description folder of obstacle_fixtures.h.
#pragma once

#include "objects/obstacles/obstacle.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "tests/objects/obstacle_fixtures.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <memory>

namespace obstaclefx {

class LocalRegistry : public CViewRegistry {
public:
    void Send(const NetMessage&, int) override {}
    using CViewRegistry::SetServer;
};

class ObstacleWorld : public ObstacleFolder {
protected:
    void SetUp() override {
        ObstacleFolder::SetUp();
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        GlobalVars().Remove("obs_debris_rot_mult");
        world = std::make_unique<CKestWorld>();
        ASSERT_TRUE(registry.RegisterContext(world.get()));
        KestSeedRandom(11);
    }
    void TearDown() override {
        world.reset(); // the obstacles go before their descriptions
        GlobalVars().Remove("obs_debris_rot_mult");
        ObstacleFolder::TearDown();
    }

    // Writes the description and loads it (with what it requests).
    const CObstacleDesc* Load(const std::string& name, const std::string& text) {
        Desc(name, text);
        ObstacleDescRegistry::Request(name);
        ObstacleDescRegistry::LoadRequested();
        return ObstacleDescRegistry::Find(name);
    }
    CObstacle* Make(const std::string& name, float x, float y) {
        const CObstacleDesc* desc = ObstacleDescRegistry::Find(name);
        return desc ? dynamic_cast<CObstacle*>(world->MakeObstacle(x, y, desc->index)) : nullptr;
    }
    // The obstacles of the world made from a description.
    int CountOf(const std::string& name) const {
        int n = 0;
        for (CWorldObstacle* o : world->Obstacles()) n += o->DescName() == name;
        return n;
    }

    LocalRegistry registry;
    std::unique_ptr<CKestWorld> world;
};

} // namespace obstaclefx
