// Projectiles among pushables: 100 projectiles flying across a field of 200
// pushables, each wearing a 510-triangle ball, in a 64 by 64 level. Every
// projectile tests the segment it flew against every pushable's model once
// per collision step; the model's world box turns most pairs away before
// their triangles. The projectiles fly rows between the balls, a few of
// them grazing the balls' boxes, so their triangles are tested too; each
// flies back to its start once across and lays its trail (one particle a
// step at this speed; the particles are cleared between steps, outside the
// timing).
//
// BM_ProjectileStep is one CCollisionWorld::Update holding the 100
// projectiles' flight steps, on one core. It should stay under 1 ms.
#include "effects/particle_system.h"
#include "objects/effects/projectile.h"
#include "physics/collision_world.h"
#include "scene/pushable.h"
#include "script/global_var.h"
#include "tests/scene/mesh_fixtures.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int kPushables = 200;
constexpr int kProjectiles = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpeed = 12.0f;

// A ball of radius 0.8 with 17 slices and 16 stacks: 510 triangles.
meshfx::Mesh Ball() {
    constexpr int slices = 17, stacks = 16;
    constexpr float r = 0.8f, pi = 3.14159265f;
    meshfx::Mesh m;
    m.positions.push_back({0.0f, 0.0f, r});
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const float a = pi * static_cast<float>(i) / stacks, b = 2.0f * pi * static_cast<float>(j) / slices;
            m.positions.push_back({r * std::sin(a) * std::cos(b), r * std::sin(a) * std::sin(b), r * std::cos(a)});
        }
    m.positions.push_back({0.0f, 0.0f, -r});
    const auto ring = [](int i, int j) { return static_cast<std::uint32_t>(1 + (i - 1) * slices + (j % slices)); };
    const auto bottom = static_cast<std::uint32_t>(m.positions.size() - 1);
    for (int j = 0; j < slices; ++j) {
        meshfx::AddTriangle(m, 0, ring(1, j), ring(1, j + 1), {});
        meshfx::AddTriangle(m, bottom, ring(stacks - 1, j + 1), ring(stacks - 1, j), {});
        for (int i = 1; i + 1 < stacks; ++i) {
            meshfx::AddTriangle(m, ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), {});
            meshfx::AddTriangle(m, ring(i, j), ring(i + 1, j + 1), ring(i, j + 1), {});
        }
    }
    meshfx::Finish(m, {});
    return m;
}

using BallPushable = meshfx::FakePushable;

void BM_ProjectileStep(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kest_bench_projectiles";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bench_trail.qel") << "*min_life = 1; *max_life = 1;\n";
    if (GlobalVars().GetType("path_particle") == 0) AddGlobalVar("path_particle", GVT_STRING, false);
    *GetGlobalVarString("path_particle") = folder.string() + "/";

    CModelDesc ball;
    if (!meshfx::ReadModel(ball, meshfx::ModelOf(Ball()))) {
        state.SkipWithError("the ball model did not read");
        return;
    }
    CKestWorld world;
    world.NewLevel(64, 64);
    const float ground = world.GroundHeight(32.0f, 32.0f);
    // 20 columns by 10 rows, 3 apart; the balls' centres 1 above the ground.
    std::vector<std::unique_ptr<BallPushable>> balls;
    for (int i = 0; i < kPushables; ++i) {
        balls.push_back(std::make_unique<BallPushable>());
        ball.Attach(&balls.back()->instance);
        balls.back()->instance.offset = {2.0f + 3.0f * static_cast<float>(i % 20), 4.0f + 3.0f * static_cast<float>(i / 20),
                                     ground + 1.0f};
        world.Pushables().Add(balls.back().get());
    }
    // Rows between the balls' rows (y 5.5, 8.5, ...) above them; every tenth
    // grazes a row, 0.7 beside and above the centres: inside the balls' boxes
    // (0.8 either way), outside the balls, so their triangles are tested.
    std::vector<CProjectile*> projectiles;
    std::vector<Vec3> starts;
    for (int i = 0; i < kProjectiles; ++i) {
        auto* p = dynamic_cast<CProjectile*>(world.CreateObject(kProjectileClassId));
        ProjectileLaunch launch;
        const bool grazing = i % 10 == 0;
        launch.position = {1.0f + 0.6f * static_cast<float>(i),
                           4.0f + 3.0f * static_cast<float>(i % 9) + (grazing ? 0.7f : 1.5f),
                           ground + (grazing ? 1.7f : 2.5f)};
        launch.position.x = std::fmod(launch.position.x, 58.0f);
        launch.velocity = {kSpeed, 0.0f, 0.0f};
        launch.life = 1e9f;
        launch.trailParticle = "bench_trail";
        p->Launch(launch);
        projectiles.push_back(p);
        starts.push_back(launch.position);
    }
    world.CollisionWorld().Update(kStep); // links the circles in
    for (auto _ : state) {
        world.CollisionWorld().Update(kStep);
        state.PauseTiming();
        world.ParticleSystem().DeleteAllParticles();
        for (std::size_t i = 0; i < projectiles.size(); ++i)
            if (projectiles[i]->position.x > 60.0f) projectiles[i]->position = starts[i];
        state.ResumeTiming();
    }
    int alive = 0;
    if (TObjectList* list = world.GetTypeList(kProjectileClassId)) alive = list->Count();
    state.counters["projectiles"] = alive;
    state.counters["pushables"] = kPushables;
    for (auto& b : balls) world.Pushables().Remove(b.get());
}
BENCHMARK(BM_ProjectileStep)->Unit(benchmark::kMicrosecond);

} // namespace
