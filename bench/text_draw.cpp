// Cost of the bitmap font's text: frames of 40 lines of 60 characters at
// 800x600 with the bundled font and the game's blending, against the same
// frame with no text. The difference of the two is what text costs a frame.
// Needs a GL window: run it under scripts/headless.sh, with LP_NUM_THREADS=2
// for the frame rate of a modest machine. Reports frames per second.
#include "bench/text_window.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "shell/font.h"
#include "shell/screen.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kLines = 40;
constexpr int kColumns = 60;

// Every printable character of the small set, in a different order each line.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int l = 0; l < kLines; ++l) {
        std::string s;
        for (int c = 0; c < kColumns; ++c) s += static_cast<char>(32 + (l * 7 + c) % 95);
        lines.push_back(s);
    }
    return lines;
}

void Frame(benchmark::State& state, bool text) {
    if (!benchtext::Ready("text benchmark")) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    const std::vector<std::string> lines = Lines();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetOrtho2D(1.0f, 1.0f);
        glLoadIdentity();
        if (text) {
            for (int l = 0; l < kLines; ++l) {
                // A colour of its own for every line, as a HUD or a dialogue has.
                glColor4f(1.0f, 1.0f - 0.02f * static_cast<float>(l), 0.5f, 1.0f);
                DrawString(0.0f, 15.0f * static_cast<float>(l), 1, lines[static_cast<size_t>(l)].c_str());
            }
        }
        PlatformSwapBuffers();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state) { Frame(state, false); }
void BM_TextFrame(benchmark::State& state) { Frame(state, true); }

} // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
