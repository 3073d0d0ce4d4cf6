// One collision step of a terrain-sized level: moving circles and small
// polygons among fixed walls, with the quadtree built as a level load builds
// it. Reports the time per step, the pairs the quadtree hands to the overlap
// test and to the impact search, and the pairs a search over every pair
// would test in one such pass.
//
// The scenes: 100 to 20,000 shapes on a 512 x 512 level (the density grows
// with the count), and 20,000 on 1024 x 1024, the density of 5,000 on 512,
// where the step should grow like n log n from the 5,000-shape scene. The
// scattered walls keep their density on the larger level.
#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_world.h"
#include "physics/internal/quadtree.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/global_var.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;

float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f; }

std::vector<Vec2> Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

void AddWall(CCollisionWorld& world, float x0, float y0, float x1, float y1) {
    auto* p = new CCollisionPolygon;
    p->SetPoints({(x0 + x1) / 2, (y0 + y1) / 2}, Box(x0, y0, x1, y1));
    p->movable = false;
    p->body = new CRigidBody(1000.0f, 0.3f, p);
    p->body->pushable = false;
    world.Add(p);
}

// A level side x side world units; returns the number of fixed walls.
int BuildLevel(CCollisionWorld& world, int moving, float side) {
    KestSeedRandom(2024);
    world.RebuildQuadtree(-0.1f * side, -0.1f * side, 1.1f * side, 1.1f * side,
                          1.2f * side * side / 600.0f);
    int walls = 0;
    // The border and a scatter of wall pieces inside.
    AddWall(world, -4, -4, side + 4, 0);
    AddWall(world, -4, side, side + 4, side + 4);
    AddWall(world, -4, 0, 0, side);
    AddWall(world, side, 0, side + 4, side);
    walls += 4;
    const int scattered = static_cast<int>(60.0f * (side / 512.0f) * (side / 512.0f));
    for (int i = 0; i < scattered; ++i, ++walls) {
        const float x = Uniform(10, side - 40), y = Uniform(10, side - 40);
        if (i % 2) AddWall(world, x, y, x + Uniform(8, 30), y + 1);
        else AddWall(world, x, y, x + 1, y + Uniform(8, 30));
    }
    for (int i = 0; i < moving; ++i) {
        CCollisionShape* s;
        if (i % 5 == 4) {
            auto* p = new CCollisionPolygon;
            const float x = Uniform(5, side - 5), y = Uniform(5, side - 5), r = Uniform(0.5f, 1.5f);
            p->SetPoints({x, y}, {{x - r, y - r}, {x + r, y - r}, {x, y + r}});
            s = p;
        } else {
            auto* c = new CCollisionCircle;
            c->x = Uniform(5, side - 5);
            c->y = Uniform(5, side - 5);
            c->radius = Uniform(0.4f, 1.5f);
            s = c;
        }
        s->body = new CRigidBody(Uniform(0.5f, 3), 0.5f, s);
        s->body->velocity = {Uniform(-6, 6), Uniform(-6, 6)};
        world.Add(s);
    }
    return walls;
}

void BM_CollisionStep(benchmark::State& state) {
    AddGlobalVar("col_time", GVT_FLOAT, false);
    AddGlobalVar("update_time", GVT_FLOAT, false);
    const int moving = static_cast<int>(state.range(0));
    CCollisionWorld world;
    const int walls = BuildLevel(world, moving, static_cast<float>(state.range(1)));
    // Let the scene settle into its running state first.
    for (int i = 0; i < 30; ++i) world.Update(kStep);
    world.quadtree->overlapPairsTested = 0;
    world.quadtree->impactPairsTested = 0;
    std::int64_t events = 0;

    for (auto _ : state) {
        world.Update(kStep);
        events += world.EventsResolved();
    }

    const double n = static_cast<double>(state.iterations());
    const double m = moving, f = walls;
    state.counters["overlap_pairs"] = static_cast<double>(world.quadtree->overlapPairsTested) / n;
    state.counters["impact_pairs"] = static_cast<double>(world.quadtree->impactPairsTested) / n;
    // Every pair but two walls, once per pass.
    state.counters["brute_force_pairs"] = m * (m - 1) / 2 + m * f;
    state.counters["events"] = static_cast<double>(events) / n;
}

// The crowds spread as a scene runs, so each scene is timed over the same
// count of steps, whatever the machine's speed, and two builds are timed on
// the same steps.
BENCHMARK(BM_CollisionStep)->ArgNames({"shapes", "side"})->Args({100, 512})->Iterations(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionStep)->ArgNames({"shapes", "side"})->Args({1000, 512})->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionStep)->ArgNames({"shapes", "side"})->Args({5000, 512})->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionStep)->ArgNames({"shapes", "side"})->Args({20000, 512})->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionStep)->ArgNames({"shapes", "side"})->Args({20000, 1024})->Iterations(60)->Unit(benchmark::kMicrosecond);

} // namespace
