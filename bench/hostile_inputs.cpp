// Inputs that once froze the game, kept fast: dialogue text full of "<"
// with no ">" must lay out in time linear in its length (64 KB took 8
// seconds when every "<" scanned to the end of the text), and a tiny looping
// wave file, which rewinds many times per buffer of music, must stream far
// faster than it plays (every rewind walked the file's chunk list again).
#include "audio/internal/music_decoder.h"
#include "shell/gui/text_box_window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void BM_ReflowUnclosedTags(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    CTextBoxWindow box;
    box.width = 400.0f;
    box.height = 300.0f;
    box.text.clear();
    // Tags that never close and are no tag: each "<" is shown as text.
    while (box.text.size() < bytes) box.text += "a <b <siz <colour=red ";
    box.text.resize(bytes);
    for (auto _ : state) {
        box.Reflow();
        benchmark::DoNotOptimize(box.Lines().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReflowUnclosedTags)->Arg(4 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One second of music from a wave of a single 16-bit stereo frame behind
// many small chunks, looping: a rewind per frame.
void BM_LoopingTinyWave(benchmark::State& state) {
    std::string chunks;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) chunks += std::string("junk\x02\0\0\0ab", 10);
    std::string fmt = "fmt ";
    Put32(fmt, 16);
    fmt += std::string("\x01\0\x02\0", 4);
    Put32(fmt, 44100);
    Put32(fmt, 44100 * 4);
    fmt += std::string("\x04\0\x10\0", 4);
    const std::string data = std::string("data\x04\0\0\0", 8) + std::string("\x10\x20\x30\x40", 4);
    std::string wave = "RIFF";
    Put32(wave, static_cast<std::uint32_t>(4 + fmt.size() + chunks.size() + data.size()));
    wave += "WAVE" + fmt + chunks + data;
    const std::string path = (std::filesystem::temp_directory_path() / "kest_bench_loop.wav").string();
    std::ofstream(path, std::ios::binary) << wave;

    std::unique_ptr<MusicDecoder> music = OpenMusicDecoder(path, 44100);
    if (!music || !music->Restart(true)) {
        state.SkipWithError("the wave did not open");
        return;
    }
    std::vector<std::uint8_t> second(44100 * 4);
    for (auto _ : state) benchmark::DoNotOptimize(music->Read(second.data(), second.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_LoopingTinyWave)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
