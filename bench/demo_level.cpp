// Cost of starting the game on the demo level, on the bundled data and the
// level the build writes, in a GL window (run under a display):
// - the level's load: every obstacle description and land type of the
//   resource catalogue, then ReadLevel of "demo" into a fresh world, the
//   model and texture libraries emptied before each run;
// - a new game from the program's start-up to its first frame of play:
//   MainDoOnce (globals, factions, skills, the application), the intro's
//   push of the start-level and playing modes, and the first drawn and
//   updated frame. The game's saves go to a temporary folder.
#include "platform/msgbox.h"
#include "platform/window.h"
#include "render/texture_manager.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "shell/main/application.h"
#include "shell/main/hooks.h"
#include "world/faction_file.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool OpenWindow() {
    if (PlatformHasWindow()) return true;
    WindowRequest window;
    window.title = "bench";
    window.fullScreen = false;
    return PlatformCreateWindow(window, nullptr);
}

void BM_DemoLevelLoad(benchmark::State& state) {
    SetMessageBoxLogMode(true);
    if (chdir(KEST_SOURCE_DIR) != 0 || !OpenWindow()) {
        state.SkipWithError("no data folder or window");
        return;
    }
    CreateGlobalLock();
    GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
    LoadFactionFile("Data/factions/default.fac");
    for (auto _ : state) {
        FreeLevelDescriptions();
        ModelLibrary::Clear();
        CKestWorld world;
        world.LoadRequiredDescriptions(GetResourceCatalogue());
        if (!world.ReadLevel("demo", "")) state.SkipWithError("the demo level was not read");
    }
    FreeLevelDescriptions();
    ModelLibrary::Clear();
    if (!MessageBoxJournal().empty()) state.SkipWithError(MessageBoxJournal()[0].text.c_str());
    DeleteGlobalLock();
    GlobalVars().Clear();
}
BENCHMARK(BM_DemoLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The saves root moved to folder (ending in "/"), as the program builds it:
// curr_directory then path_save.
bool SaveInto(const std::string& folder) {
    std::string* current = GetGlobalVarString("curr_directory");
    std::string* saves = GetGlobalVarString("path_save");
    if (!current || !saves) return false;
    *current = "";
    *saves = folder;
    return true;
}

void BM_NewGameToFirstFrame(benchmark::State& state) {
    SetMessageBoxLogMode(true);
    char pattern[] = "/tmp/kest_bench_saves_XXXXXX";
    if (chdir(KEST_SOURCE_DIR) != 0 || !OpenWindow() || !mkdtemp(pattern)) {
        state.SkipWithError("no data folder, window or save folder");
        return;
    }
    const std::string saves = std::string(pattern) + "/";
    for (auto _ : state) {
        CreateGlobalLock();
        ResourceCatalogue.Clear();
        const bool ok = MainDoOnce() && SaveInto(saves) && MainWindowStartUp() && MainUpdate(0.05f) &&
                        MainDrawFrame(0.05f);
        state.PauseTiming();
        if (!ok || TheApplication().Count() < 3) state.SkipWithError("no game started");
        MainEndModes();
        MainShutDown();
        FreeLevelDescriptions();
        DeleteGlobalLock();
        GlobalVars().Clear();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
    if (!MessageBoxJournal().empty()) state.SkipWithError(MessageBoxJournal()[0].text.c_str());
}
BENCHMARK(BM_NewGameToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
