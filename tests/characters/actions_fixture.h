// Characters acting in a world: a 40 by 40 level on the server side of a
// view registry (off it, every character is steered towards its replication
// target, the origin), the action world set, the random source seeded, and
// helpers to make characters with attributes and to step the collision
// world alone, so the objects a step makes can be looked at before the
// world's entity pass ends them.
#pragma once

#include "character_fixtures.h"

#include "physics/collision_world.h"
#include "platform/random.h"
#include "tests/common/action_world.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <string>
#include <vector>

namespace charfx {

class LocalRegistry : public CViewRegistry {
public:
    void Send(const NetMessage&, int) override {}
};

class ActionsTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        registry.RegisterContext(&world);
        world.NewLevel(40, 40);
        actionWorld.Set(&world);
        KestSeedRandom(7);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        g_ThisCharacter = nullptr;
        CharacterTest::TearDown();
    }

    // A character of the world standing on the ground at (x, y) with its
    // faction bits.
    CCharacter* Make(const std::string& name, float x, float y, std::int32_t factions = 0) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (!c) return nullptr;
        c->SetName(name);
        c->SetPosition(x, y);
        c->SetZ(world.GroundHeight(x, y));
        c->shape->height = 2.0f;
        c->FactionPart().bits = factions;
        Set(*c, "health", 100.0);
        return c;
    }
    static void Set(CCharacter& c, const std::string& attribute, double base) {
        CStat& stat = c.Attributes().Insert(attribute);
        stat.base = base;
        stat.dirty = true;
    }
    // One collision step (every character's update runs in it).
    void Step(float dt) { world.CollisionWorld().Update(dt); }

    LocalRegistry registry; // declared first: the world leaves it as it goes
    CKestWorld world;
    TestActionWorld actionWorld;
};

} // namespace charfx
