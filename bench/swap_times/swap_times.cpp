// A preload library that times the real program's frames as a player sees
// them: every SDL_GL_SwapWindow call is stamped on the monotonic clock and
// with the processor time of all the program's threads (its own, the
// renderer's), and passed on; at exit the times between consecutive swaps
// are written, one a line in milliseconds, to the file named by
// KEST_SWAP_TIMES, each followed by the processor time between them: the
// steadier figure on a busy machine.
// scripts/frame_times.sh loads it into build/release/tarrowmere with
// LD_PRELOAD; the game itself knows nothing of it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <vector>

namespace {

using SwapFn = void (*)(SDL_Window*);

struct Stamp {
    double wall = 0.0, cpu = 0.0;
};

// Never destroyed: the writer below reads it at exit.
std::vector<Stamp>& Stamps() {
    static std::vector<Stamp>* stamps = new std::vector<Stamp>;
    return *stamps;
}

double NowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

struct Writer {
    ~Writer() {
        const char* path = std::getenv("KEST_SWAP_TIMES");
        const std::vector<Stamp>& stamps = Stamps();
        if (!path || stamps.size() < 2) return;
        std::FILE* out = std::fopen(path, "w");
        if (!out) return;
        for (std::size_t i = 1; i < stamps.size(); ++i)
            std::fprintf(out, "%.3f %.3f\n", stamps[i].wall - stamps[i - 1].wall, stamps[i].cpu - stamps[i - 1].cpu);
        std::fclose(out);
    }
} s_writer;

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    Stamps().push_back({NowMs(CLOCK_MONOTONIC), NowMs(CLOCK_PROCESS_CPUTIME_ID)});
}
