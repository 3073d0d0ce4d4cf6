// Cost of the level editor's undo history on one core, with the bundled
// obstacle descriptions: a snapshot of levels of 80, 256 and 1000 cells
// square holding 100 obstacles, and a snapshot followed by Undo (which
// records the present world once more and reads the first snapshot back),
// reporting the bytes one snapshot holds. The press of a stroke takes one
// snapshot, so a 256-cell level's should fit in a frame (16 ms).
#include "editor/level_editor.h"
#include "net/game/world_universe.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// The bundled globals and every obstacle description and land type.
struct BundledData {
    BundledData() {
        SetMessageBoxLogMode(true);
        if (chdir(SourceDir()) != 0) return;
        CreateGlobalLock();
        GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        LoadRequiredDescriptions(GetResourceCatalogue());
    }
};

// A flat level of side x side cells with 100 obstacles spread over it.
void Populate(CKestWorld& world, int side) {
    world.NewLevel("bench", side, side);
    for (int i = 0; i < 100; ++i) {
        const float x = 2.0f + static_cast<float>((i * 37) % 97) / 97.0f * static_cast<float>(side - 4);
        const float y = 2.0f + static_cast<float>((i * 61) % 89) / 89.0f * static_cast<float>(side - 4);
        world.MakeObstacle(x, y, i % 2);
    }
}

void Report(benchmark::State& state, CLevelEditor& editor) {
    state.counters["bytes_per_snapshot"] =
        editor.undoHistory.empty() ? 0.0 : static_cast<double>(editor.undoHistory.front().size());
    state.counters["obstacles"] = static_cast<double>(editor.GetWorld().Obstacles().size());
}

void BM_UndoSnapshot(benchmark::State& state) {
    static BundledData data;
    CWorldUniverse universe(nullptr);
    CLevelEditor editor(&universe);
    Populate(universe.GetWorld(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.TakeUndoSnapshot());
        state.PauseTiming();
        Report(state, editor);
        editor.ClearUndoHistory();
        state.ResumeTiming();
    }
}

void BM_UndoSnapshotThenUndo(benchmark::State& state) {
    static BundledData data;
    CWorldUniverse universe(nullptr);
    CLevelEditor editor(&universe);
    Populate(universe.GetWorld(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        editor.TakeUndoSnapshot();
        benchmark::DoNotOptimize(editor.Undo());
        state.PauseTiming();
        Report(state, editor);
        editor.ClearUndoHistory();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_UndoSnapshot)->Arg(80)->Arg(256)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshotThenUndo)->Arg(80)->Arg(256)->Arg(1000)->Unit(benchmark::kMillisecond);
