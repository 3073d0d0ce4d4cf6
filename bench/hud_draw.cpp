// Cost of the HUD stat panel and the text around it in a playing frame, at
// 800x600 with the bundled font and the game's blending: (a) the panel with
// a full gauge and its money line, (b) the same with the four lines of the
// Ctrl+I timing overlay and a line the size of the world clock's. Each is
// measured against the same frame without them (BM_EmptyHudFrame); the
// difference is what they cost a frame, and the goal is under 1 ms so the
// HUD never decides a playing frame's rate at 60 frames per second. Needs
// a GL window: run it under scripts/headless.sh, with LP_NUM_THREADS=2 for
// a modest machine.
#include "bench/text_window.h"
#include "modes/hud_stats.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "shell/font.h"
#include "shell/gui/gui_root.h"
#include "shell/screen.h"

#include <benchmark/benchmark.h>

namespace {

enum class Content { kNone, kHud, kHudAndText };

void Frame(benchmark::State& state, Content content) {
    if (!benchtext::Ready("HUD benchmark")) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    // As the playing mode holds it: at the bottom left, in its widget root,
    // which is a child of the GUI root.
    CWidgetContainer modeRoot;
    CHudStats hud;
    hud.paintFraction = 1.0f;
    hud.money = 123456;
    hud.Update(0.0f);
    if (content != Content::kNone) {
        modeRoot.AddChild(&hud);
        g_GuiRoot.AddChild(&modeRoot);
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetOrtho2D(1.0f, 1.0f);
        glLoadIdentity();
        g_GuiRoot.Draw();
        if (content == Content::kHudAndText) {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            DrawTextAt(30, 560, 1, "Render Time: %f", 3.25);
            DrawTextAt(30, 580, 1, "Frames Per Second: %f", 59.94);
            DrawString(30.0f, 520.0f, 1, "Maps:      0.412000  Col:    1.250000  Update: 0.031000");
            DrawString(30.0f, 540.0f, 1, "Particles: 0.208000  Lights: 0.117000  World:  0.990000");
            DrawString(347.0f, 575.0f, 1, "12:45 p.m.");
        }
        PlatformSwapBuffers();
        glFinish();
    }
    if (content != Content::kNone) {
        g_GuiRoot.RemoveChild(&modeRoot);
        modeRoot.RemoveChild(&hud);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyHudFrame(benchmark::State& state) { Frame(state, Content::kNone); }
void BM_HudFrame(benchmark::State& state) { Frame(state, Content::kHud); }
void BM_HudAndTextFrame(benchmark::State& state) { Frame(state, Content::kHudAndText); }

} // namespace

BENCHMARK(BM_EmptyHudFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HudAndTextFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
