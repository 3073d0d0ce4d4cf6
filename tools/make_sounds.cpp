// Makes the game's bundled sounds under Data/sounds/: brush_move.wav, the
// swish of the moving paint brush, a second of soft, breathy noise that
// loops without a seam (the game plays it looping, raising its pitch as the
// brush rolls and its volume as it speeds up); splash_small.wav and
// splash_big.wav, the splashes of objects plunging into water (a rush of
// spray with rising drops; the big one over a deep thump); level_up.wav, the
// player's rise to a new level (three bell notes climbing a major chord,
// ringing into each other); the footsteps and landings of the characters on
// each land type, which their files name with add_move_sounds and
// add_impact_sounds: step_grass_1 to 3 (a bright rustle of blades over a
// soft heel), step_dirt_1 to 3 (a dull thud with a scrape of grit),
// land_grass and land_dirt (the same, heavier, with a second footfall), and
// for the stones stone_roll_1 and 2 (a grinding crunch) and stone_thud (a
// deep knock with a crack); and under intro/ the front end's wind.wav (a
// gust), pop1.wav and pop2.wav (two pops, the second higher) and splash.wav
// (a slow chord with bells, six seconds). 16-bit mono PCM at 22050 Hz, so
// every one can be placed in 3D. A run gives the same bytes every time. The
// build runs it (the top-level CMakeLists.txt lists what it writes).
#include "platform/atomic_save.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 22050;
constexpr float kPi = 3.14159265358979f;

void Put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The swish: white noise from a fixed generator, smoothed by two one-pole
// low-passes and swelling twice a second; the samples are taken from a
// longer run and cross-faded over their ends so the loop is seamless.
std::vector<float> BrushSwish() {
    const std::size_t n = kRate, fadeLength = kRate / 8;
    std::uint32_t state = 0x2545F491u;
    float a = 0.0f, b = 0.0f;
    std::vector<float> run(n + fadeLength);
    for (std::size_t i = 0; i < run.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        a += 0.35f * (white - a);
        b += 0.35f * (a - b);
        const float swell = 0.7f + 0.3f * std::sin(2.0f * kPi * 2.0f * static_cast<float>(i) / static_cast<float>(kRate));
        run[i] = b * swell;
    }
    std::vector<float> out(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < fadeLength; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(fadeLength);
        out[i] = out[i] * t + run[n + i] * (1.0f - t);
    }
    return out;
}

// White noise in -1..1 from the sample index and a seed.
float Noise(std::uint32_t i, std::uint32_t seed) {
    std::uint32_t h = i * 0x8DA6B343u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// Noise summed over a window of samples: a wider window, a duller rush.
float SoftNoise(float t, std::uint32_t seed, int window) {
    const auto i = static_cast<std::uint32_t>(t * static_cast<float>(kRate));
    float sum = 0.0f;
    for (int k = 0; k < window; ++k) sum += Noise(i + static_cast<std::uint32_t>(k), seed);
    return sum / std::sqrt(static_cast<float>(window));
}

// A water drop: a quick upward chirp.
float Drop(float t, float start, float pitch, float length) {
    const float u = t - start;
    if (u < 0.0f || u > length) return 0.0f;
    const float f = pitch * (1.0f + 2.5f * u / length);
    return std::sin(2.0f * kPi * f * u) * std::exp(-6.0f * u / length);
}

float SplashSmallAt(float t) {
    const float rush = SoftNoise(t, 7u, 3) * std::exp(-9.0f * t) * std::fmin(1.0f, t * 200.0f);
    return 0.55f * rush + 0.3f * Drop(t, 0.02f, 700.0f, 0.08f) + 0.2f * Drop(t, 0.11f, 900.0f, 0.06f);
}

float SplashBigAt(float t) {
    const float thump = std::sin(2.0f * kPi * 70.0f * t) * std::exp(-12.0f * t);
    const float rush = SoftNoise(t, 11u, 5) * std::exp(-4.0f * t) * std::fmin(1.0f, t * 120.0f);
    float drops = 0.0f;
    for (int k = 0; k < 6; ++k)
        drops += Drop(t, 0.08f + 0.07f * static_cast<float>(k), 500.0f + 90.0f * static_cast<float>(k), 0.07f);
    return 0.45f * thump + 0.5f * rush + 0.15f * drops;
}

// A bell note: the tone and its octave, struck at start and dying away.
float Bell(float t, float start, float pitch) {
    const float u = t - start;
    if (u < 0.0f) return 0.0f;
    const float ring = std::exp(-5.0f * u) * std::fmin(1.0f, u * 400.0f);
    return ring * (std::sin(2.0f * kPi * pitch * u) + 0.3f * std::sin(4.0f * kPi * pitch * u));
}

float LevelUpAt(float t) {
    return 0.35f * (Bell(t, 0.0f, 523.25f) + Bell(t, 0.12f, 659.25f) + Bell(t, 0.24f, 783.99f));
}

// The intro's wind: a dull rush of noise that swells and dies away, a
// brighter breath riding on it.
float WindAt(float t) {
    constexpr float kLength = 1.8f;
    const float swell = std::pow(std::sin(kPi * t / kLength), 2.0f);
    const float gust = 0.75f + 0.25f * std::sin(2.0f * kPi * 1.3f * t);
    return swell * (0.3f * SoftNoise(t, 23u, 24) * gust + 0.08f * SoftNoise(t, 29u, 4) * swell);
}

// A pop: a short tone falling in pitch from pitch × 1.6, with a click of
// noise at its start.
float Pop(float t, float pitch) {
    constexpr float kLength = 0.16f;
    if (t > kLength) return 0.0f;
    const float u = t / kLength;
    const float phase = 2.0f * kPi * pitch * (1.6f * t - 0.3f * t * u);
    const float body = std::sin(phase) * std::exp(-5.0f * u) * std::fmin(1.0f, t * 800.0f);
    return 0.8f * body + 0.3f * Noise(static_cast<std::uint32_t>(t * kRate), 31u) * std::exp(-80.0f * t);
}
float Pop1At(float t) { return Pop(t, 420.0f); }
float Pop2At(float t) { return Pop(t, 560.0f); }

// The splash screen's music: a slow chord (A, C, E, B) swelling in over a
// second and a half and fading over the last two, each note a pair of
// slightly detuned tones, with three soft bells climbing over it.
float SplashChordAt(float t) {
    constexpr float kLength = 6.0f;
    const float swell = std::fmin(1.0f, t / 1.5f) * std::fmin(1.0f, (kLength - t) / 2.0f);
    const float notes[] = {220.0f, 261.63f, 329.63f, 493.88f};
    float pad = 0.0f;
    for (const float f : notes) {
        const float vibrato = 1.0f + 0.003f * std::sin(2.0f * kPi * 4.5f * t);
        pad += std::sin(2.0f * kPi * f * vibrato * t) + 0.6f * std::sin(2.0f * kPi * f * 1.004f * t);
    }
    const float bells = Bell(t, 1.2f, 659.25f) + Bell(t, 2.0f, 783.99f) + Bell(t, 2.8f, 987.77f);
    return 0.09f * swell * pad + 0.18f * bells * std::fmin(1.0f, (kLength - t) / 2.0f);
}

// ---- footsteps and landings -------------------------------------------------

// A thud: a low tone that starts a little sharp and sinks to its pitch,
// struck at u = 0 and dying at decay a second.
float Thud(float u, float pitch, float decay) {
    if (u < 0.0f) return 0.0f;
    const float phase = 2.0f * kPi * pitch * (u + 0.8f * (1.0f - std::exp(-40.0f * u)) / 40.0f);
    return std::sin(phase) * std::exp(-decay * u) * std::fmin(1.0f, u * 1500.0f);
}

// A rustle: noise struck at u = 0 and dying at decay a second. Bright noise
// (filtered to a hiss around 4 kHz) for grass, dull noise summed over window
// samples for grit and stone.
float Rustle(float u, std::uint32_t seed, float decay, bool bright, int window) {
    if (u < 0.0f) return 0.0f;
    const auto i = static_cast<std::uint32_t>(u * static_cast<float>(kRate));
    const float noise = bright ? 0.4f * (Noise(i, seed) + Noise(i + 1, seed) - Noise(i + 2, seed) - Noise(i + 3, seed))
                               : SoftNoise(u, seed, window);
    return noise * std::exp(-decay * u) * std::fmin(1.0f, u * 300.0f);
}

// Little clicks scattered from `from` to `to` seconds: blades snapping, grains
// of grit falling, each 3 ms of noise, later ones quieter.
float Crackle(float t, std::uint32_t seed, int count, float from, float to, bool bright) {
    float sum = 0.0f;
    for (int k = 0; k < count; ++k) {
        const float at = from + (to - from) * (0.5f + 0.5f * Noise(static_cast<std::uint32_t>(k), seed ^ 0x51u));
        const float u = t - at;
        if (u < 0.0f || u > 0.003f) continue;
        const float level = 1.0f - 0.6f * static_cast<float>(k) / static_cast<float>(count);
        sum += level * Rustle(u, seed + static_cast<std::uint32_t>(k), 900.0f, bright, 2);
    }
    return sum;
}

// One footfall on grass: a rustle of blades at the heel and a smaller one at
// the toe `toe` seconds later, a few snapping blades, over a soft low heel.
float GrassFall(float t, std::uint32_t seed, float heelPitch, float toe, float weight) {
    return 0.55f * Rustle(t, seed, 32.0f / weight, true, 1) + 0.35f * Rustle(t - toe, seed + 7u, 45.0f, true, 1) +
           0.35f * Crackle(t, seed, 6, 0.01f, 0.09f + 0.1f * (weight - 1.0f), true) +
           0.3f * weight * Thud(t, heelPitch / weight, 40.0f / weight);
}

// One footfall on dirt: a dull thud, a scrape of grit at the toe and grains
// of it settling.
float DirtFall(float t, std::uint32_t seed, float pitch, float toe, float weight) {
    return 0.7f * Thud(t, pitch / weight, 32.0f / weight) + 0.3f * Rustle(t, seed, 50.0f / weight, false, 6) +
           0.25f * Rustle(t - toe, seed + 3u, 60.0f, false, 4) +
           0.25f * Crackle(t, seed, 4 + static_cast<int>(6.0f * (weight - 1.0f)), 0.03f, 0.12f + 0.2f * (weight - 1.0f),
                           false);
}

// The three steps of a land type differ in their noise, heel pitch and
// stride; a landing is a heavy footfall and, a moment later, the other foot.
float StepGrassAt(float t, int n) {
    return GrassFall(t, 100u + static_cast<std::uint32_t>(n), 105.0f + 10.0f * static_cast<float>(n),
                     0.04f + 0.008f * static_cast<float>(n), 1.0f);
}
float StepDirtAt(float t, int n) {
    return DirtFall(t, 200u + static_cast<std::uint32_t>(n), 82.0f + 6.0f * static_cast<float>(n),
                    0.045f + 0.007f * static_cast<float>(n), 1.0f);
}
float LandGrassAt(float t) { return GrassFall(t, 120u, 110.0f, 0.05f, 1.6f) + 0.5f * GrassFall(t - 0.09f, 130u, 120.0f, 0.04f, 1.0f); }
float LandDirtAt(float t) { return DirtFall(t, 220u, 85.0f, 0.05f, 1.6f) + 0.5f * DirtFall(t - 0.1f, 230u, 95.0f, 0.04f, 1.0f); }

// A stone rolling over a stride: a grinding crunch of dull noise in bumps,
// with grit cracking under it; and a stone landing: a deep knock with a crack.
float StoneRollAt(float t, int n) {
    const float bumps = 0.6f + 0.4f * std::fabs(std::sin(2.0f * kPi * (14.0f + 3.0f * static_cast<float>(n)) * t));
    const float swell = std::sin(kPi * std::fmin(1.0f, t / 0.28f));
    return swell * (0.5f * bumps * SoftNoise(t, 300u + static_cast<std::uint32_t>(n), 10) +
                    0.3f * Crackle(t, 310u + static_cast<std::uint32_t>(n), 8, 0.02f, 0.25f, false)) +
           0.3f * Thud(t, 55.0f, 20.0f);
}
float StoneThudAt(float t) {
    return 0.75f * Thud(t, 48.0f, 11.0f) + 0.4f * Rustle(t, 320u, 180.0f, true, 1) + 0.3f * Rustle(t, 321u, 25.0f, false, 8);
}

// seconds of a synthesiser, faded out over its last 5 ms, at the level
// WriteWave boosts by 1.8.
std::vector<float> Render(const std::function<float(float)>& synth, float seconds) {
    const auto n = static_cast<std::size_t>(seconds * static_cast<float>(kRate));
    const float fade = 0.005f * static_cast<float>(kRate);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float tail = std::fmin(1.0f, static_cast<float>(n - i) / fade);
        out[i] = synth(static_cast<float>(i) / static_cast<float>(kRate)) * tail / 1.8f;
    }
    return out;
}

bool WriteWave(const std::string& path, const std::vector<float>& samples) {
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    std::string wav = "RIFF";
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1); // PCM
    Put16(wav, 1); // mono
    Put32(wav, kRate);
    Put32(wav, kRate * 2);
    Put16(wav, 2);
    Put16(wav, 16);
    wav += "data";
    Put32(wav, dataBytes);
    for (const float s : samples) {
        const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s * 1.8f));
        Put16(wav, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(clamped * 32000.0f))) & 0xFFFF);
    }
    if (AtomicSave(path, [&wav](std::ostream& out) { return static_cast<bool>(out.write(wav.data(), static_cast<std::streamsize>(wav.size()))); }))
        return true;
    std::fprintf(stderr, "make_sounds: write to %s failed\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = "Data/sounds/";
    if (argc > 1) folder = argv[1];
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_sounds [output folder]\n");
        return 2;
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    bool ok = WriteWave(folder + "brush_move.wav", BrushSwish());
    ok = WriteWave(folder + "splash_small.wav", Render(SplashSmallAt, 0.3f)) && ok;
    ok = WriteWave(folder + "splash_big.wav", Render(SplashBigAt, 0.7f)) && ok;
    ok = WriteWave(folder + "level_up.wav", Render(LevelUpAt, 1.0f)) && ok;
    for (int n = 1; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        ok = WriteWave(folder + "step_grass_" + number + ".wav", Render([n](float t) { return StepGrassAt(t, n); }, 0.22f)) && ok;
        ok = WriteWave(folder + "step_dirt_" + number + ".wav", Render([n](float t) { return StepDirtAt(t, n); }, 0.2f)) && ok;
    }
    ok = WriteWave(folder + "land_grass.wav", Render(LandGrassAt, 0.45f)) && ok;
    ok = WriteWave(folder + "land_dirt.wav", Render(LandDirtAt, 0.5f)) && ok;
    for (int n = 1; n <= 2; ++n)
        ok = WriteWave(folder + "stone_roll_" + std::to_string(n) + ".wav",
                       Render([n](float t) { return StoneRollAt(t, n); }, 0.3f)) && ok;
    ok = WriteWave(folder + "stone_thud.wav", Render(StoneThudAt, 0.5f)) && ok;
    ok = WriteWave(folder + "intro/wind.wav", Render(WindAt, 1.8f)) && ok;
    ok = WriteWave(folder + "intro/pop1.wav", Render(Pop1At, 0.16f)) && ok;
    ok = WriteWave(folder + "intro/pop2.wav", Render(Pop2At, 0.16f)) && ok;
    ok = WriteWave(folder + "intro/splash.wav", Render(SplashChordAt, 6.0f)) && ok;
    return ok ? 0 : 1;
}
