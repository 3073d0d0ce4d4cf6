// Cost of the items lying in a world on one core: 200 physical items, each
// with a model of 1,000 vertices (250 of the scene tests' tetrahedra, its
// first animation playing as "idle"), resting on a flat level. The time is
// one collision step of the world (1/60 s), in which every item takes its
// traction, body step, ground contact, deformer, animation, box and height.
//
// Two cases: items out of view (a model instance animates only while it was
// drawn within its last two updates) and items in view (each step counts as
// drawn, so the idle animation blends all 1,000 vertices). Neither deforms:
// the deformer copies nothing while nothing squashes or pulls.
#include "objects/physical_items/physical_item.h"

#include "physics/collision_world.h"
#include "platform/msgbox.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "tests/scene/model_fixtures.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kItems = 200;
constexpr int kTetras = 250; // 4 vertices each
constexpr float kStep = 1.0f / 60.0f;

// kTetras tetrahedra side by side, each with its own neighbours.
DamFile ThousandVertexModel() {
    const DamFile one = modelfx::Tetra();
    DamFile f = one;
    f.indices.clear();
    f.edgeNeighbours.clear();
    f.texCoords.clear();
    f.skins.assign(one.skins.size(), {});
    for (CModelFrame& frame : f.frames) frame.vertexList = CVertexList();
    for (int k = 0; k < kTetras; ++k) {
        const auto base = static_cast<std::uint32_t>(4 * k);
        const Vec3 offset{0.01f * static_cast<float>(k % 16), 0.01f * static_cast<float>(k / 16), 0.0f};
        for (std::uint32_t i : one.indices) f.indices.push_back(base + i);
        for (std::int32_t n : one.edgeNeighbours) f.edgeNeighbours.push_back(12 * k + n);
        f.texCoords.insert(f.texCoords.end(), one.texCoords.begin(), one.texCoords.end());
        for (std::size_t s = 0; s < one.skins.size(); ++s)
            f.skins[s].insert(f.skins[s].end(), one.skins[s].begin(), one.skins[s].end());
        for (std::size_t i = 0; i < f.frames.size(); ++i) {
            const CVertexList& from = one.frames[i].vertexList;
            CVertexList& to = f.frames[i].vertexList;
            for (std::size_t v = 0; v < from.positions.size(); ++v) {
                to.positions.push_back((from.positions[v] + offset) * 0.25f);
                to.normals.push_back(from.normals[v]);
            }
        }
    }
    f.animations[0].name = "idle";
    return f;
}

// A world of 200 items resting in rows on a flat level, their model loaded
// from a temporary folder.
struct ItemWorld {
    ItemWorld() {
        SetMessageBoxLogMode(true);
        // The step's timing globals, as the bundled globals file makes them.
        for (const char* name : {"col_time", "update_time"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        char pattern[] = "/tmp/kest_bench_items_XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        std::ofstream(folder + "/bench_item.dam", std::ios::binary) << modelfx::Bytes(ThousandVertexModel());
        GlobalVars().Remove("path_model");
        AddGlobalVar("path_model", GVT_STRING, false);
        *GetGlobalVarString("path_model") = folder + "/";
        CItemDesc desc;
        desc.model = "bench_item";
        desc.rad = 0.3f;
        world.NewLevel(64, 64);
        for (int i = 0; i < kItems; ++i) {
            auto* item = dynamic_cast<CPhysicalItem*>(world.CreateObject(kPhysicalItemClassId));
            item->ApplyDesc(desc);
            item->SetPosition(4.0f + 2.0f * static_cast<float>(i % 20), 4.0f + 2.0f * static_cast<float>(i / 20));
            item->SetZ(world.GroundHeight(item->GetX(), item->GetY()));
            items.push_back(item);
        }
        // Settle on the ground first.
        for (int i = 0; i < 120; ++i) world.CollisionWorld().Update(kStep);
    }
    ~ItemWorld() {
        for (CPhysicalItem* item : items) item->Kill();
        world.CollisionWorld().Update(0.0f);
        ModelLibrary::Clear();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    CKestWorld world;
    std::vector<CPhysicalItem*> items;
};

void Step(benchmark::State& state, bool inView) {
    ItemWorld scene;
    const std::size_t vertices = scene.items.front()->model.vertices.positions.size();
    for (auto _ : state) {
        if (inView)
            for (CPhysicalItem* item : scene.items) item->model.animateFrames = 2;
        scene.world.CollisionWorld().Update(kStep);
    }
    state.counters["items"] = static_cast<double>(scene.items.size());
    state.counters["vertices_each"] = static_cast<double>(vertices);
}

void BM_ItemsOutOfView(benchmark::State& state) { Step(state, false); }
void BM_ItemsInView(benchmark::State& state) { Step(state, true); }

} // namespace

BENCHMARK(BM_ItemsOutOfView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemsInView)->Unit(benchmark::kMicrosecond);
