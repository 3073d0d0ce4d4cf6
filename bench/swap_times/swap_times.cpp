// A preload library that times the real program's frames as a player sees
// them: every SDL_GL_SwapWindow call is stamped on the monotonic clock and
// passed on, and at exit the times between consecutive swaps are written,
// one a line in milliseconds, to the file named by KEST_SWAP_TIMES.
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

// Never destroyed: the writer below reads it at exit.
std::vector<double>& Stamps() {
    static std::vector<double>* stamps = new std::vector<double>;
    return *stamps;
}

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

struct Writer {
    ~Writer() {
        const char* path = std::getenv("KEST_SWAP_TIMES");
        const std::vector<double>& stamps = Stamps();
        if (!path || stamps.size() < 2) return;
        std::FILE* out = std::fopen(path, "w");
        if (!out) return;
        for (std::size_t i = 1; i < stamps.size(); ++i) std::fprintf(out, "%.3f\n", stamps[i] - stamps[i - 1]);
        std::fclose(out);
    }
} s_writer;

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    Stamps().push_back(NowMs());
}
