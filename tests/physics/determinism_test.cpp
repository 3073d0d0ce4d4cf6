// The collision step is deterministic: the same crowded scene, built twice
// (the second time while the first still stands, so every shape lies at
// another address) and stepped at the same fixed step, passes through the
// same states bit for bit. An order taken from addresses, a value read
// before it was set or a clock read inside the step would show here.
#include "physics_fixtures.h"

#include "physics/collision_world.h"
#include "platform/random.h"

#include <cstring>
#include <memory>
#include <string>

using namespace phys;

namespace {

float RandomBetween(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f; }

// Moving circles and triangles packed among fixed walls in a small pen,
// so that most steps resolve several impacts and overlaps.
std::unique_ptr<CCollisionWorld> BuildScene() {
    KestSeedRandom(77);
    auto world = std::make_unique<CCollisionWorld>();
    world->RebuildQuadtree(-5, -5, 45, 45, 1.2f * 40 * 40 / 600);
    const auto wall = [&](float x0, float y0, float x1, float y1) {
        auto box = Box(x0, y0, x1, y1);
        box->movable = false;
        GiveBody(*box, 1000.0f, 0.3f)->pushable = false;
        world->Add(box.release());
    };
    wall(-2, -2, 42, 0);
    wall(-2, 40, 42, 42);
    wall(-2, 0, 0, 40);
    wall(40, 0, 42, 40);
    for (int i = 0; i < 8; ++i) {
        const float x = RandomBetween(4, 32), y = RandomBetween(4, 32);
        if (i % 2) wall(x, y, x + RandomBetween(3, 8), y + 0.5f);
        else wall(x, y, x + 0.5f, y + RandomBetween(3, 8));
    }
    for (int i = 0; i < 120; ++i) {
        CCollisionShape* s;
        if (i % 4 == 3) {
            auto* p = new CCollisionPolygon;
            const float x = RandomBetween(2, 38), y = RandomBetween(2, 38), r = RandomBetween(0.3f, 0.8f);
            p->SetPoints({x, y}, {{x - r, y - r}, {x + r, y - r}, {x, y + r}});
            s = p;
        } else {
            s = Circle(RandomBetween(2, 38), RandomBetween(2, 38), RandomBetween(0.2f, 0.7f)).release();
        }
        GiveBody(*s, RandomBetween(0.5f, 3.0f), RandomBetween(0.0f, 0.9f))->velocity = {RandomBetween(-8, 8), RandomBetween(-8, 8)};
        world->Add(s);
    }
    return world;
}

// Every moving shape's place and velocity as raw bits, in the world's order.
std::string State(const CCollisionWorld& world) {
    std::string bytes;
    const auto put = [&bytes](float v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (auto* n = world.Shapes().head; n; n = n->next) {
        const CCollisionShape* s = n->payload;
        if (!s->movable) continue;
        if (const auto* c = dynamic_cast<const CCollisionCircle*>(s)) {
            put(c->x);
            put(c->y);
        } else if (const auto* p = dynamic_cast<const CCollisionPolygon*>(s)) {
            put(p->cx);
            put(p->cy);
        }
        put(s->body->velocity.x);
        put(s->body->velocity.y);
    }
    return bytes;
}

} // namespace

TEST(CollisionDeterminism, TheSameSceneSteppedTwiceGoesThroughTheSameStates) {
    MakeTimingVariables();
    const std::unique_ptr<CCollisionWorld> first = BuildScene();
    std::vector<std::string> states;
    int events = 0;
    for (int i = 0; i < 240; ++i) {
        first->Update(1.0f / 60.0f);
        events += first->EventsResolved();
        states.push_back(State(*first));
    }
    ASSERT_GT(events, 100) << "a scene without impacts shows little";
    ASSERT_NE(states.front(), states.back()) << "the scene moves";

    const std::unique_ptr<CCollisionWorld> second = BuildScene();
    for (int i = 0; i < 240; ++i) {
        second->Update(1.0f / 60.0f);
        ASSERT_EQ(State(*second), states[i]) << "the runs part at step " << i;
    }
}
