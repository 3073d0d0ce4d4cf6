// A frame of the script runtime (one UpdateScriptRuntime) with a script that
// would run away, each stopped at the frame's budget of work
// (script/script_work.h): three lines that double a string, a sequence of
// cheap statements stepping without a wait, a timer that fires a long text
// every frame, and pushes of a list near the size limit. Beside them, a frame
// of a script waiting as the game's own do. Reports each
// frame's work as the budget counts it; the time of a spent frame is what a
// runaway script adds to a frame of the game.
#include "bench_globals.h"

#include "script/script_runtime.h"
#include "script/script_work.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The scripts' folder, ending in "/" (left in /tmp: a few small files).
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/kest_bench_scripts_XXXXXX";
        return std::string(mkdtemp(name) ? name : "/tmp") + "/";
    }();
    return folder;
}

// Starts the named script of the given text in a fresh runtime and lets it
// run `warm` frames first.
void Start(const std::string& name, const std::string& text, int warm) {
    ResetScriptRuntime();
    std::ofstream(Folder() + name + ".gus") << text;
    benchglobals::SetFolder("path_script", Folder());
    QueueGlobalScriptLoad(name);
    for (int i = 0; i < warm; ++i) UpdateScriptRuntime(0.02f);
}

void StepFrames(benchmark::State& state) {
    std::size_t work = 0;
    for (auto _ : state) {
        UpdateScriptRuntime(0.02f);
        work += ScriptFrameWorkDone();
    }
    state.counters["work/frame"] = static_cast<double>(work) / static_cast<double>(state.iterations());
    ResetScriptRuntime();
}

void BM_DoublingText(benchmark::State& state) {
    Start("grow",
          "#sequence \"grow\";\n# avar(\"s\", \"0123456789abcdef\");\n"
          "# avar(\"s\", add(avar(\"s\"), avar(\"s\"))); seq_jump(\"grow\", 1);\n",
          3);
    StepFrames(state);
}
BENCHMARK(BM_DoublingText)->Unit(benchmark::kMillisecond);

void BM_StatementsWithoutAWait(benchmark::State& state) {
    std::string op = "#";
    for (int i = 0; i < 200; ++i) op += " avar(\"n\", add(avar(\"n\"), 1));";
    Start("busy", "#sequence \"s\";\n# avar(\"n\", 0);\n" + op + "\n", 3);
    StepFrames(state);
}
BENCHMARK(BM_StatementsWithoutAWait)->Unit(benchmark::kMillisecond);

void BM_EmptyOperationsWithoutAWait(benchmark::State& state) {
    Start("empty", "#sequence \"s\";\n# nop();\n", 3);
    StepFrames(state);
}
BENCHMARK(BM_EmptyOperationsWithoutAWait)->Unit(benchmark::kMillisecond);

// One operation of a long text that reads as little (a line comment, one
// statement): its copies and the characters read, a byte of it at a time.
void BM_ALongOperation(benchmark::State& state) {
    const std::string op = "# // " + std::string(std::size_t(1) << 20, 'x') + "\n nop(); wait(0.001);\n";
    Start("long", "#sequence \"s\";\n" + op, 0);
    StepFrames(state);
}
BENCHMARK(BM_ALongOperation)->Unit(benchmark::kMillisecond);

void BM_TimerFiringALongText(benchmark::State& state) {
    std::string code;
    for (int i = 0; i < 20000; ++i) code += "nop(1, 2, 3);";
    // The timer sets itself again first: a run cut short at the budget ends
    // before anything after.
    Start("timer", "#sequence \"s\";\n# timer_make(\"again\", 0, \"timer_set(\\\"again\\\", 0.001); " +
                       code + "\"); wait(1000);\n",
          3);
    StepFrames(state);
}
BENCHMARK(BM_TimerFiringALongText)->Unit(benchmark::kMillisecond);

void BM_PushingAListNearTheLimit(benchmark::State& state) {
    // A list of some 30 MB made once, then pushed onto a copy of itself.
    Start("push",
          "#sequence \"s\";\n# lvar(\"x\", \"0123456789abcdef0123456789abcdef\");\n"
          "# var l = {lvar(\"x\")}; var i = 0; " +
              [] {
                  std::string grow;
                  for (int i = 0; i < 18; ++i) grow += "push_back(&l, l); ";
                  std::string pushes;
                  for (int i = 0; i < 40; ++i) pushes += "push_back(&l, l); ";
                  return grow + pushes;
              }() + "\n",
          1);
    StepFrames(state);
}
BENCHMARK(BM_PushingAListNearTheLimit)->Unit(benchmark::kMillisecond);

// The shape of the bundled game's own global scripts (main.gus waiting for
// the hero's gift, with a timer counting the road): the frame of a game
// without a runaway script.
void BM_AWaitingScript(benchmark::State& state) {
    Start("gift",
          "#sequence \"gift\";\n# timer_make(\"road\", 3600, \"nop();\"); seq_jump(\"wait\");\n"
          "#sequence \"wait\";\n# wait(0.01);\n# seq_jump(if(avar(\"gift\"), \"gift\", \"wait\"));\n",
          3);
    StepFrames(state);
}
BENCHMARK(BM_AWaitingScript)->Unit(benchmark::kMicrosecond);

// Loading a global script (MakeGlobalScript: the file read, its entries
// parsed, each sequence's header run), by the shape of its text: the
// bundled game's main script, one of headers only, one of short
// operations, one of a single long operation. Reports the time a byte and
// a header, the two things a load is charged by.
void BM_LoadingAScript(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    std::string text;
    switch (kind) {
    case 0: {
        std::ifstream main(SourcePath("Data/scripts/main.gus"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(main), std::istreambuf_iterator<char>());
        break;
    }
    case 1:
        for (int i = 0; i < 4000; ++i) text += "#sequence \"s" + std::to_string(i) + "\";\n# nop();\n";
        break;
    case 2:
        text = "#sequence \"s\";\n";
        for (int i = 0; i < 20000; ++i) text += "# avar(\"n\", add(avar(\"n\"), 1)); wait(0.01);\n";
        break;
    case 3:
        text = "#sequence \"s\";\n# " + std::string(1 << 20, 'x') + ";\n";
        break;
    }
    ResetScriptRuntime();
    std::ofstream(Folder() + "load.gus", std::ios::binary) << text;
    benchglobals::SetFolder("path_script", Folder());
    std::size_t headers = 0;
    for (std::size_t at = text.find("#sequence"); at != std::string::npos; at = text.find("#sequence", at + 1)) ++headers;
    for (auto _ : state) benchmark::DoNotOptimize(MakeGlobalScript("load"));
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["headers"] = static_cast<double>(headers);
    state.counters["ns/byte"] = benchmark::Counter(static_cast<double>(text.size()) * 1e-9 * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadingAScript)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
