// The demo level as a player meets it, on the bundled data and the level the
// build writes, through the program's own frame loop (RunLoopPass) with its
// input scripted as KEST_INPUT scripts it and a fixed step of 1/60 s. Run
// under a display (scripts/headless.sh) with LP_NUM_THREADS=2:
// - BM_DemoLevelLoad: the level's load alone: every obstacle description
//   and land type of the resource catalogue, then ReadLevel of "demo" into
//   a fresh world, the model and texture libraries emptied before each run;
// - BM_NewGameToFirstFrame: from the program's start-up (window, MainDoOnce)
//   through the intro, the splash, New Game and Play to the first frame of
//   play;
// - BM_DemoLevelPlay: steady frames of play, each a whole frame of the loop
//   (clear, draw, update, swap): a new game started the same way, the
//   welcome answered, the hero walking a square around the start with W, D,
//   S and A (a side every 60 frames), the level's hunters after it, and
//   from 8 s into the game (the brush has paint again) strokes painted in a
//   ring around it, released every 40 frames, so spells go off. The time
//   is the mean frame; the counters give the median, the 95th percentile,
//   the longest frame, the longest frame while painting over the mean, and
//   the processor time of all the process's threads a frame (cpu_ms: the
//   steadier figure on a busy machine).
// The games are saved into a temporary folder when they end.
#include "app/file_choices.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/program.h"
#include "platform/automation.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"
#include "world/faction_file.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Event = AutomationSettings::InputEvent;

constexpr double kStep = 1.0 / 60.0;
// The frame in whose update the Play click starts the game.
constexpr long long kGameStart = 12;
// The welcome dialogue holds the world from 3 s into the game until answered.
constexpr long long kAnswer = kGameStart + 190;
constexpr long long kFirstTimed = kGameStart + 200;
constexpr long long kTimedFrames = 600;
// The brush has paint again 8 s into the game.
constexpr long long kPaintFrom = kGameStart + 480;
constexpr long long kStrokeEvery = 40;
constexpr long long kStrokeFrames = 36;

Event Key(long long frame, bool down, int vk) { return {frame, down ? Event::KeyDown : Event::KeyUp, vk, 0}; }
Event Move(long long frame, int x, int y) { return {frame, Event::Move, x, y}; }
Event Button(long long frame, bool down) { return {frame, down ? Event::ButtonDown : Event::ButtonUp, 0, 0}; }

void Click(std::vector<Event>& events, long long frame, int x, int y) {
    events.push_back(Move(frame, x, y));
    events.push_back(Button(frame, true));
    events.push_back(Button(frame + 1, false));
}

// The intro and the splash skipped with Space, New Game, then Play: the game
// starts in frame kGameStart.
std::vector<Event> MenuToNewGame() {
    std::vector<Event> events = {Key(1, true, ' '), Key(3, false, ' '), Key(5, true, ' '), Key(7, false, ' ')};
    Click(events, 8, 60, 265);  // New Game
    Click(events, 11, 45, 415); // Play
    return events;
}

// The play of BM_DemoLevelPlay, up to frame `last`.
std::vector<Event> DemoPlay(long long last) {
    std::vector<Event> events = MenuToNewGame();
    // A square around the start, a side every 60 frames: north, east, south, west.
    events.push_back(Move(kGameStart + 8, 400, 200));
    const int sides[] = {'W', 'D', 'S', 'A'};
    for (long long n = kGameStart + 8, k = 0; n < last; n += 60, ++k) {
        events.push_back(Key(n, true, sides[k % 4]));
        events.push_back(Key(n + 60, false, sides[k % 4]));
    }
    Click(events, kAnswer, 200, 470); // "Onward."
    events.push_back(Move(kAnswer + 2, 400, 200));
    for (long long n = kPaintFrom, k = 0; n + kStrokeFrames < last; n += kStrokeEvery, ++k) {
        events.push_back(Button(n, true));
        for (long long i = 0; i < kStrokeFrames; ++i) {
            const double a = static_cast<double>((i * 10 + k * 37) % 360) * 3.14159265 / 180.0;
            events.push_back(Move(n + i, 400 + static_cast<int>(120.0 * std::cos(a)),
                                  330 + static_cast<int>(80.0 * std::sin(a))));
        }
        events.push_back(Button(n + kStrokeFrames, false));
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return events;
}

// The program as WinMain starts it, in the source folder (its bundled data
// and demo level), its saves going to `saves` (curr_directory then
// path_save); false when the window or the start-up failed.
bool StartProgram(const std::vector<Event>& input, const std::string& saves) {
    SetMessageBoxLogMode(true);
    ClearMessageBoxJournal();
    if (chdir(SourceDir()) != 0) return false;
    AutomationSettings settings;
    settings.fixedDt = kStep;
    settings.inputScripted = true;
    settings.input = input;
    SetAutomation(settings);
    if (!ScreenLockReady()) InitScreenLock();
    CreateGlobalLock();
    PlatformSetInputScripted(true);
    ClearQuitRequest();
    g_ResourceCatalogue.Clear();
    if (!CreateMainWindow(kMainWindowTitle, kMainWindowWidth, kMainWindowHeight, kMainWindowBits, false))
        return false;
    InstallFileDialogProvider();
    if (!MainDoOnce()) return false;
    std::string* current = GetGlobalVarString("curr_directory");
    std::string* path = GetGlobalVarString("path_save");
    if (!current || !path) return false;
    *current = "";
    *path = saves;
    return true;
}

// Runs loop passes until one more frame is made; false when the loop ended.
bool NextFrame(FrameLoop& loop) {
    const long long before = loop.framesMade;
    while (loop.framesMade == before) {
        if (QuitRequested() || RunLoopPass(loop) == LoopPass::EndNow) return false;
    }
    return true;
}

void StopProgram() {
    MainEndModes();
    DestroyMainWindow();
    MainShutDown();
    FreeLevelDescriptions();
    DeleteGlobalLock();
    GlobalVars().Clear();
}

// A saves folder of the run's own, removed when it ends.
struct SavesFolder {
    SavesFolder() {
        char pattern[] = "/tmp/kest_bench_saves_XXXXXX";
        if (mkdtemp(pattern)) path = std::string(pattern) + "/";
    }
    ~SavesFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // The saved games gone, so the next new game asks nothing.
    void Empty() const {
        std::error_code ec;
        if (path.empty()) return;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec)) std::filesystem::remove_all(entry, ec);
    }
    std::string path;
};

void BM_DemoLevelLoad(benchmark::State& state) {
    SetMessageBoxLogMode(true);
    ClearMessageBoxJournal();
    WindowRequest window;
    window.title = "bench";
    window.fullScreen = false;
    if (chdir(SourceDir()) != 0 || !(PlatformHasWindow() || PlatformCreateWindow(window, nullptr))) {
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
    PlatformDestroyWindow();
}
BENCHMARK(BM_DemoLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game is there in its first frame when a world is being played.
void BM_NewGameToFirstFrame(benchmark::State& state) {
    SavesFolder saves;
    bool played = true;
    for (auto _ : state) {
        FrameLoop loop;
        bool ok = StartProgram(MenuToNewGame(), saves.path);
        while (ok && loop.framesMade <= kGameStart) ok = NextFrame(loop);
        state.PauseTiming();
        played = played && ok && g_ActionWorld != nullptr;
        StopProgram();
        saves.Empty();
        state.ResumeTiming();
    }
    if (!played) state.SkipWithError("no game started");
    else if (!MessageBoxJournal().empty()) state.SkipWithError(MessageBoxJournal()[0].text.c_str());
}
BENCHMARK(BM_NewGameToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The processor time of every thread of the process (the game's and the
// renderer's), in milliseconds: on a busy machine it moves less than the
// time on the clock.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

double Percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(sorted.size() - 1)));
    return sorted[at];
}

void BM_DemoLevelPlay(benchmark::State& state) {
    SavesFolder saves;
    FrameLoop loop;
    bool ok = StartProgram(DemoPlay(kFirstTimed + kTimedFrames), saves.path);
    while (ok && loop.framesMade < kFirstTimed) ok = NextFrame(loop);
    if (!ok || !g_ActionWorld) {
        state.SkipWithError("no game started");
        StopProgram();
        return;
    }
    std::vector<double> frames, painting;
    frames.reserve(kTimedFrames);
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!NextFrame(loop)) {
            state.SkipWithError("the game ended");
            break;
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        frames.push_back(took.count());
        if (loop.framesMade > kPaintFrom) painting.push_back(took.count());
    }
    if (!frames.empty()) {
        const double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size());
        state.counters["cpu_ms"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(frames.size());
        state.counters["median_ms"] = Percentile(frames, 0.5);
        state.counters["p95_ms"] = Percentile(frames, 0.95);
        state.counters["max_ms"] = Percentile(frames, 1.0);
        if (!painting.empty()) state.counters["paint_max_over_mean"] = Percentile(painting, 1.0) / mean;
    }
    const bool boxes = !MessageBoxJournal().empty();
    const std::string first = boxes ? MessageBoxJournal()[0].text : std::string();
    StopProgram();
    if (boxes) state.SkipWithError(first.c_str());
}
BENCHMARK(BM_DemoLevelPlay)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->UseRealTime();

} // namespace
