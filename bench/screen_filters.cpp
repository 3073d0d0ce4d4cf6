// One frame of each of the ten screen filters at strengths 0.5 and 1 over an
// 800x600 frame: the frame itself (a textured quad over the window, drawn
// the same way for every case and alone as the baseline), the screen-effect
// manager's update and draw of one effect, and glFinish. The filters that
// work through textures copy the window every frame; the figures give the
// cost in milliseconds per frame. Needs a GL window: run it under
// scripts/headless.sh with LP_NUM_THREADS=2.
#include "effects/screen_fx_manager.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/gl_extensions.h"
#include "shell/screen.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

struct Filter {
    const char* name;
    const char* parameters;
};
const Filter kFilters[] = {
    {"blur", ""},
    {"boss pic", "*tex = \"crate.tga\"; *scale = 0.6; *fade = 1; *move = 1;"},
    {"break", ""},
    {"contrast", "*contrast = 2; *bias = 0.1;"},
    {"difference", "*intensity = 1;"},
    {"heat", ""},
    {"paint", "*contrast = 2; *preblend = 0.5; *postblend = 0.9; *blurs = 4;"},
    {"wash", "*color = colorRGB(1, 0.8, 0.5); *variance = 0.5;"},
    {"woozy", ""},
    {"letter box", "*size = 0.1;"},
};

// The window, the extensions and the bundled textures folder, once.
bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        WindowRequest request;
        request.title = "screen filter benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        InitScreenLock();
        SetScreenSize(800, 600);
        LoadGLExtensions();
        AddGlobalVar("path_texture", GVT_STRING, false);
        *GetGlobalVarString("path_texture") = SourcePath("Data/textures/");
        return true;
    }();
    return ready;
}

// The frame under the filter: the sky picture over the whole window.
void DrawFrame(CTexture* picture) {
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    BindTexture(picture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 1);
    glTexCoord2f(1, 0), glVertex2f(1, 1);
    glTexCoord2f(1, 1), glVertex2f(1, 0);
    glTexCoord2f(0, 1), glVertex2f(0, 0);
    glEnd();
}

// range(0): the filter's index, or -1 for the frame alone; range(1): the
// strength in tenths.
void BM_ScreenFilterFrame(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    CTexture* picture = GetTexture(SourcePath("Data/textures/sky_01.tga"));
    const int index = static_cast<int>(state.range(0));
    const float s = static_cast<float>(state.range(1)) / 10.0f;
    KestSeedRandom(1);
    CScreenFXManager manager;
    if (index >= 0) {
        const Filter& f = kFilters[index];
        state.SetLabel(f.name);
        if (!manager.MakeEffect("fx", f.name, f.parameters)) {
            state.SkipWithError("unknown filter");
            return;
        }
        manager.SetFade("fx", 0.0f, s);
    } else {
        state.SetLabel("frame alone");
    }
    for (auto _ : state) {
        DrawFrame(picture);
        manager.Update(kFrameStep);
        manager.Draw();
        glFinish();
    }
    manager.Clear();
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error");
}

void Cases(benchmark::internal::Benchmark* b) {
    b->Args({-1, 10});
    for (int i = 0; i < static_cast<int>(std::size(kFilters)); ++i)
        for (int tenths : {5, 10}) b->Args({i, tenths});
}

BENCHMARK(BM_ScreenFilterFrame)->Apply(Cases)->Unit(benchmark::kMillisecond);

} // namespace
