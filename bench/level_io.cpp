// Cost of the level file on one core, in a temporary data folder:
// - writing and reading a level of 256 × 256 cells with two land types, 200
//   characters and 100 entities of a small test type (the read includes the
//   catalogue check and the undo copy of the old level it takes first);
// - gathering the resources of a 512 × 512 terrain of two land types (one
//   look-up per distinct land type, not one per cell);
// - building the catalogue of 5,000 files spread over its six folders.
#include "platform/binstream.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "tests/render/image_fixtures.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "world/world_entity.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A small entity: its record is three floats.
class BenchEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000043, 0x0B0B, 0x0001, {}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<BenchEntity>(id); }
    BenchEntity() { classId = GetClass()->Id(); }
    bool Save(std::ostream& out) const override {
        return bin::WriteF32(out, x) && bin::WriteF32(out, y) && bin::WriteF32(out, z);
    }
    bool Load(std::istream& in) override { return bin::ReadF32(in, x) && bin::ReadF32(in, y) && bin::ReadF32(in, z); }
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    float x = 1.0f, y = 2.0f, z = 3.0f;
};
const TClassRegistrar<BenchEntity> s_benchEntity(BenchEntity::kId);

constexpr const char* kFolders[][2] = {{"path_level", "levels"},     {"path_sound", "sounds"},
                                       {"path_texture", "textures"}, {"path_model", "models"},
                                       {"path_particle", "particles"}, {"path_obstacle", "obstacles"},
                                       {"path_land_type", "land_types"}};

// The data folder with its variables, two land types loaded and the
// character tunables set.
struct BenchData {
    BenchData() {
        SetMessageBoxLogMode(true);
        char pattern[] = "/tmp/kest_bench_levels_XXXXXX";
        root = mkdtemp(pattern) ? pattern : "/tmp/kest_bench_levels";
        for (const auto& [variable, folder] : kFolders) {
            std::filesystem::create_directories(root + "/" + folder);
            GlobalVars().Remove(variable);
            AddGlobalVar(variable, GVT_STRING, false);
            *GetGlobalVarString(variable) = root + "/" + folder + "/";
        }
        // The water textures every new level's terrain loads.
        for (const char* name : {"sky_01.tga", "water_sparkle.tga", "water_ripple.tga"})
            std::ofstream(root + "/textures/" + name, std::ios::binary) << fixture::Tga(2, 2, 24, fixture::Pattern);
        for (const char* name : {"col_time", "update_time", "ch_int_detect_range"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        for (const char* name : {"grass", "dirt"}) {
            std::ofstream(root + "/land_types/" + name + ".qel") << "// nothing set\n";
            auto landType = std::make_unique<CLandType>();
            landType->name = name;
            landType->index = static_cast<int>(g_LandTypeList.size());
            g_LandTypeList.push_back(std::move(landType));
        }
    }
    ~BenchData() { std::filesystem::remove_all(root); }

    // A flat level of side × side cells, every other column dirt.
    static void Level(CKestWorld& world, int side) {
        world.NewLevel("bench", side, side);
        for (int col = 1; col < side; col += 2)
            for (int row = 0; row < side; ++row) world.EditTerrain().SetLandTypeAt(col, row, 1);
    }
    // The written and read level: 256 × 256 cells, 200 characters, 100 entities.
    static void Populated(CKestWorld& world) {
        Level(world, 256);
        for (int i = 0; i < 200; ++i) world.MakeCharacter(0);
        for (int i = 0; i < 100; ++i) world.CreateObject(BenchEntity::kId);
    }

    std::string root;
};

BenchData& Data() {
    static BenchData data;
    return data;
}

void BM_WriteLevel(benchmark::State& state) {
    Data();
    CKestWorld world;
    BenchData::Populated(world);
    for (auto _ : state) benchmark::DoNotOptimize(world.WriteLevel(""));
}
BENCHMARK(BM_WriteLevel)->Unit(benchmark::kMillisecond);

void BM_ReadLevel(benchmark::State& state) {
    Data();
    {
        CKestWorld source;
        BenchData::Populated(source);
        source.WriteLevel("");
    }
    CKestWorld world;
    GetResourceCatalogue();
    for (auto _ : state) {
        if (!world.ReadLevel("bench", "")) state.SkipWithError("the level did not read");
    }
}
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMillisecond);

void BM_GatherRequiredResources(benchmark::State& state) {
    Data();
    CKestWorld world;
    BenchData::Level(world, 512);
    ResourceList list;
    for (auto _ : state) {
        ResetResourceList(list);
        benchmark::DoNotOptimize(world.GatherRequiredResources(list));
    }
}
BENCHMARK(BM_GatherRequiredResources)->Unit(benchmark::kMillisecond);

void BM_BuildCatalogue(benchmark::State& state) {
    const std::string root = Data().root;
    static bool written = false;
    if (!written) {
        written = true;
        const char* files[][2] = {{"sounds", ".wav"},    {"textures", ".tga"},  {"models", ".dam"},
                                  {"particles", ".qel"}, {"obstacles", ".qel"}, {"land_types", ".qel"}};
        for (int i = 0; i < 5000; ++i) {
            const auto& [folder, extension] = files[i % 6];
            const std::string sub = root + "/" + folder + "/set" + std::to_string(i % 7) + "/";
            std::filesystem::create_directories(sub);
            std::ofstream(sub + "file" + std::to_string(i) + extension) << "x";
        }
    }
    for (auto _ : state) {
        g_ResourceCatalogue.Clear();
        benchmark::DoNotOptimize(GetResourceCatalogue());
    }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

} // namespace
