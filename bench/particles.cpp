// Cost of the particle system on one core: CParticleSystem::Update with
// 2,000 live particles from 20 descriptions (lives of 1 to 2 s, the
// finished ones replaced after each update, so about 1,300 are made a
// second at 60 updates a second), and MakeParticle of a cached name. The
// update runs every frame, so 2,000 particles should cost well under
// 0.2 ms. The descriptions use the bundled particle sheet, which needs a GL
// window: run it under scripts/headless.sh.
#include "bench/bench_globals.h"
#include "effects/particle_system.h"

#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using benchglobals::SetFolder;

constexpr int kDescriptions = 20;
constexpr int kLive = 2000;
constexpr float kFrame = 1.0f / 60.0f;

std::string Name(int i) { return "bench_" + std::to_string(i); }

// Writes the descriptions into a fresh folder and opens the window the
// texture needs, once.
bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        WindowRequest request;
        request.title = "particle benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kest_bench_particles";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kDescriptions; ++i) {
            std::ofstream out(folder / (Name(i) + ".qel"));
            out << "*texture = \"particles_01.tga\"; *tex_right = 0.5; *tex_bottom = 0.5;\n"
                << "*width = 0.3; *height = 0.3; *random_scale_factor = 1.5; *random_rotation = " << (i % 2) << ";\n"
                << "*min_life = 1; *max_life = 2; *fade_in_time = 0.1; *fade_out_time = 0.4;\n"
                << "*lit = " << (i % 2) << "; *curvature = 0.5; *col_diffuse = colorRGB(1, 0.5, 0.25);\n";
        }
        SetFolder("path_particle", folder.string() + "/");
        SetFolder("path_texture", SourcePath("Data/textures/"));
        return true;
    }();
    return ready;
}

// Tops the system up to kLive particles, each moving and spinning.
void Fill(CParticleSystem& system, int& next) {
    while (system.Particles().Count() < kLive) {
        CParticleHandle h = system.MakeParticle(Name(next++ % kDescriptions));
        if (!h) return;
        h->SetPosition({static_cast<float>(next % 50), 3.0f, 1.0f});
        h->velocity = {0.5f, 0.0f, 2.0f};
        h->acceleration = {0.0f, 0.0f, -9.81f};
        h->spin = 1.5f;
    }
}

void BM_ParticleUpdate(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    KestSeedRandom(1);
    CParticleSystem system;
    int next = 0;
    // Two seconds of frames first, so the lives are spread as in play.
    for (int frame = 0; frame < 120; ++frame) {
        Fill(system, next);
        system.Update(kFrame);
    }
    Fill(system, next);
    int made = next;
    for (auto _ : state) {
        system.Update(kFrame);
        state.PauseTiming();
        Fill(system, next);
        state.ResumeTiming();
    }
    state.counters["live"] = kLive;
    state.counters["made/s"] = benchmark::Counter(static_cast<double>(next - made) / state.iterations() * 60.0);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_MakeCachedParticle(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    CParticleSystem system;
    for (int i = 0; i < kDescriptions; ++i) system.MakeParticle(Name(i));
    const std::string name = Name(kDescriptions - 1); // the last in the list
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(system.MakeParticle(name).Linked());
        if (++made == kLive) {
            state.PauseTiming();
            system.DeleteAllParticles();
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MakeCachedParticle)->Unit(benchmark::kNanosecond);

} // namespace
