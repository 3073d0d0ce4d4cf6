// One collision step of a level of obstacles: 500 movable obstacles with
// 500-vertex models resting on the ground, every model counted as on screen
// (so its animation would run), first undisturbed, then after a blast has
// hit 100 of them (damaged, so their damage animation plays, and flung
// outwards, so they slide). Reports the time per step.
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "scene/dam_file.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kObstacles = 500;
constexpr int kHit = 100;
constexpr int kRings = 20, kPerRing = 25; // 500 vertices
constexpr float kStep = 1.0f / 60.0f;

void SetFolder(const char* name, const std::string& path) {
    GlobalVars().Remove(name);
    AddGlobalVar(name, GVT_STRING, false);
    *GetGlobalVarString(name) = path;
}

// A lumpy ball of kRings × kPerRing vertices; frame 1 is frame 0 squashed,
// the "damage" animation runs between them.
DamFile Ball() {
    DamFile f;
    f.castsShadow = 1;
    for (int frame = 0; frame < 2; ++frame) {
        CModelFrame keyFrame;
        for (int r = 0; r < kRings; ++r)
            for (int k = 0; k < kPerRing; ++k) {
                const float a = 3.14159f * (static_cast<float>(r) + 0.5f) / kRings;
                const float b = 6.28318f * static_cast<float>(k) / kPerRing;
                const float squash = frame == 1 ? 0.7f : 1.0f;
                keyFrame.vertexList.positions.push_back(
                    {0.5f * std::sin(a) * std::cos(b), 0.5f * std::sin(a) * std::sin(b), 0.5f + 0.5f * squash * std::cos(a)});
                keyFrame.vertexList.normals.push_back({std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)});
            }
        f.frames.push_back(keyFrame);
    }
    for (int r = 0; r + 1 < kRings; ++r)
        for (int k = 0; k < kPerRing; ++k) {
            const std::uint32_t a = static_cast<std::uint32_t>(r * kPerRing + k);
            const std::uint32_t b = static_cast<std::uint32_t>(r * kPerRing + (k + 1) % kPerRing);
            for (std::uint32_t i : {a, b, a + kPerRing, b, b + kPerRing, a + kPerRing}) f.indices.push_back(i);
        }
    const std::size_t triangles = f.indices.size() / 3;
    for (std::size_t e = 0; e < 3 * triangles; ++e) f.edgeNeighbours.push_back(static_cast<std::int32_t>(e));
    f.texCoords.assign(2 * kRings * kPerRing, 0.0f);
    f.materials.push_back(DamMaterial{});
    f.skins.push_back(std::vector<std::int32_t>(triangles, 0));
    f.reservedVector = {1.0f, 1.0f, 1.0f};
    f.animations.push_back({"damage", 1.0f, {0, 1}, {1.0f, 1.0f}});
    return f;
}

// The level: a world whose collision world has its quadtree, on the server
// side of a registry of its own, holding the obstacles on a grid.
struct Level {
    class Registry : public CViewRegistry {
    public:
        void Send(const NetMessage&, int) override {}
    };
    Registry registry;
    CKestWorld world;
    std::vector<CObstacle*> obstacles;

    Level() {
        registry.RegisterContext(&world);
        world.CollisionWorld().RebuildQuadtree(-10.0f, -10.0f, 60.0f, 60.0f, 4.0f);
        const int index = ObstacleDescRegistry::Find("ball")->index;
        for (int i = 0; i < kObstacles; ++i) {
            auto* o = dynamic_cast<CObstacle*>(
                world.MakeObstacle(2.0f * static_cast<float>(i % 25), 2.0f * static_cast<float>(i / 25), index));
            obstacles.push_back(o);
        }
        for (int i = 0; i < 10; ++i) Step(); // settled on the ground
    }
    void Step() {
        for (CObstacle* o : obstacles) o->model.animateFrames = 2; // on screen
        world.CollisionWorld().Update(kStep);
    }
};

bool LoadDescriptions() {
    static bool loaded = [] {
        SetMessageBoxLogMode(true);
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        char folder[] = "/tmp/bench_obstacles_XXXXXX";
        if (!mkdtemp(folder)) return false;
        const std::string path = std::string(folder) + "/";
        std::ofstream model(path + "ball.dam", std::ios::binary);
        WriteDamFile(model, Ball());
        model.close();
        std::ofstream(path + "ball.qel") << "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"ball\"; *mass = 40;\n"
                                             "*life = 100; *s_fric = 0.8; *k_fric = 0.3;\n";
        SetFolder("path_model", path);
        SetFolder("path_obstacle", path);
        ObstacleDescRegistry::Request("ball");
        ObstacleDescRegistry::LoadRequested();
        const CObstacleDesc* desc = ObstacleDescRegistry::Find("ball");
        return desc && desc->IsValid();
    }();
    return loaded;
}

void BM_ObstaclesResting(benchmark::State& state) {
    if (!LoadDescriptions()) {
        state.SkipWithError("the obstacle description did not load");
        return;
    }
    Level level;
    for (auto _ : state) level.Step();
}
BENCHMARK(BM_ObstaclesResting)->Unit(benchmark::kMillisecond);

void BM_ObstaclesAfterABlast(benchmark::State& state) {
    if (!LoadDescriptions()) {
        state.SkipWithError("the obstacle description did not load");
        return;
    }
    Level level;
    KestSeedRandom(5);
    int steps = 0;
    for (auto _ : state) {
        // Every second of steps the blast hits again, so the hit obstacles
        // keep sliding and their damage keeps showing.
        if (steps++ % 60 == 0) {
            for (int i = 0; i < kHit; ++i) {
                CObstacle* o = level.obstacles[static_cast<std::size_t>(i)];
                const Vec3 away{o->GetX() - 10.0f, o->GetY() - 4.0f, 0.0f};
                o->life = 100.0f;
                o->Damage(40.0f, kDamageConcussive, away);
                if (CRigidBody* body = o->Body()) body->velocity = {away.x * 0.5f, away.y * 0.5f};
            }
        }
        level.Step();
    }
}
BENCHMARK(BM_ObstaclesAfterABlast)->Unit(benchmark::kMillisecond);

} // namespace
