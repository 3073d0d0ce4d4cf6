// The sounds and music the build writes (tools/make_sounds.cpp,
// tools/make_music.cpp), read back as the game reads them: every sound a
// mono 16-bit wave of its length that can be placed in 3D and is heard; the
// footsteps of each land type their own; every piece of music played
// through the SoundFont for its length without dead air, and the looping
// ones coming round without a gap.
#include "audio/internal/music_decoder.h"
#include "audio/internal/wave_file.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kSounds = SourcePath("Data/sounds/");
const std::string kMusic = SourcePath("Data/music/");
constexpr int kRate = 22050;

// The samples of a bundled sound, after checking it is what a 3D voice plays.
std::vector<std::int16_t> ReadSound(const std::string& name) {
    WaveFile file;
    if (AudioFailed(file.Open(kSounds + name)) || !file.Format()) {
        ADD_FAILURE() << name << " does not open";
        return {};
    }
    const WaveFormat& f = *file.Format();
    EXPECT_TRUE(f.IsPcm() && f.channels == 1 && f.bitsPerSample == 16 && f.samplesPerSec == kRate) << name;
    std::vector<std::int16_t> samples(file.GetSize() / 2);
    std::uint32_t got = 0;
    EXPECT_TRUE(AudioSucceeded(file.Read(samples.data(), file.GetSize(), &got)) && got == file.GetSize()) << name;
    return samples;
}

double SampleRms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    const std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i) sum += double(s[i]) * s[i];
    return end > from ? std::sqrt(sum / double(end - from)) : 0.0;
}

// How bright a sound is: its sign changes a second, each 10 ms weighed by
// its energy (a rustle of grass changes sign far more often than a thud).
double Brightness(const std::vector<std::int16_t>& s) {
    const std::size_t window = kRate / 100;
    double weighted = 0.0, energy = 0.0;
    for (std::size_t at = 0; at + window <= s.size(); at += window) {
        double e = 0.0;
        int changes = 0;
        for (std::size_t i = at; i < at + window; ++i) {
            e += double(s[i]) * s[i];
            if (i > at && (s[i] < 0) != (s[i - 1] < 0)) ++changes;
        }
        weighted += e * changes;
        energy += e;
    }
    return energy > 0.0 ? weighted / energy * (kRate / double(window)) / 2.0 : 0.0;
}

} // namespace

TEST(BundledSounds, EverySoundIsAMonoWaveOfItsLengthAndHeard) {
    const struct {
        const char* name;
        double seconds;
        bool loops = false; // played looping: it ends where it begins, not in silence
    } kFiles[] = {
        {"brush_move.wav", 1.0, true}, {"splash_small.wav", 0.3}, {"splash_big.wav", 0.7}, {"level_up.wav", 1.0},
        {"step_grass_1.wav", 0.22}, {"step_grass_2.wav", 0.22}, {"step_grass_3.wav", 0.22},
        {"step_dirt_1.wav", 0.2},  {"step_dirt_2.wav", 0.2},  {"step_dirt_3.wav", 0.2},
        {"land_grass.wav", 0.45},  {"land_dirt.wav", 0.5},    {"stone_roll_1.wav", 0.3}, {"stone_roll_2.wav", 0.3},
        {"stone_thud.wav", 0.5},   {"intro/wind.wav", 1.8},   {"intro/pop1.wav", 0.16}, {"intro/pop2.wav", 0.16},
        {"intro/splash.wav", 6.0},
    };
    for (const auto& f : kFiles) {
        const std::vector<std::int16_t> s = ReadSound(f.name);
        EXPECT_NEAR(double(s.size()), f.seconds * kRate, 1.0) << f.name;
        if (s.empty()) continue;
        std::int16_t peak = 0;
        for (const std::int16_t v : s) peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(v)));
        EXPECT_GT(peak, 8000) << f.name << " is heard";
        EXPECT_GT(SampleRms(s, 0, s.size()), 800.0) << f.name;
        // It dies away to nothing: no click where it stops.
        if (!f.loops) {
            EXPECT_LT(std::abs(s.back()), 200) << f.name;
        }
    }
}

TEST(BundledSounds, EachLandTypeHasStepsAndALandingOfItsOwn) {
    std::vector<std::vector<std::int16_t>> grass, dirt;
    for (const char* n : {"1", "2", "3"}) {
        grass.push_back(ReadSound(std::string("step_grass_") + n + ".wav"));
        dirt.push_back(ReadSound(std::string("step_dirt_") + n + ".wav"));
    }
    grass.push_back(ReadSound("land_grass.wav"));
    dirt.push_back(ReadSound("land_dirt.wav"));
    // Grass rustles, dirt thuds: every grass sound is brighter than every dirt one.
    double dullestGrass = 1e9, brightestDirt = 0.0;
    for (const auto& s : grass) dullestGrass = std::min(dullestGrass, Brightness(s));
    for (const auto& s : dirt) brightestDirt = std::max(brightestDirt, Brightness(s));
    EXPECT_GT(dullestGrass, 3.0 * brightestDirt);
    // Three different steps on each, so a walk does not repeat one sound.
    for (const auto* set : {&grass, &dirt})
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = a + 1; b < 3; ++b) EXPECT_NE((*set)[a], (*set)[b]) << a << " " << b;
}

namespace {

// A piece played through the music engine's reader, stereo at kRate: until
// it ends, or for `seconds` when it loops.
std::vector<std::int16_t> Play(const std::string& name, bool loop, double seconds = 600.0) {
    std::unique_ptr<MusicDecoder> piece = OpenMusicDecoder(kMusic + name, kRate);
    if (!piece || !piece->Restart(loop)) {
        ADD_FAILURE() << name << " cannot be played";
        return {};
    }
    std::vector<std::int16_t> out;
    std::vector<std::uint8_t> chunk(4096 * 4);
    const auto want = static_cast<std::size_t>(seconds * kRate) * 2;
    while (out.size() < want) {
        const std::size_t got = piece->Read(chunk.data(), chunk.size());
        if (got == 0) break;
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk.data());
        out.insert(out.end(), samples, samples + got / 2);
    }
    out.resize(std::min(out.size(), want));
    return out;
}

// The quietest second between from and to seconds (both channels together).
double QuietestSecond(const std::vector<std::int16_t>& s, double from, double to) {
    double quietest = 1e9;
    for (double at = from; at + 1.0 <= to + 1e-9; at += 0.5)
        quietest = std::min(quietest, SampleRms(s, static_cast<std::size_t>(at * kRate) * 2, 2 * kRate));
    return quietest;
}

} // namespace

TEST(BundledMusic, EveryPiecePlaysItsLengthWithoutDeadAirAndTheLoopsComeRound) {
    const struct {
        const char* name;
        double seconds; // to the last bar line, where the last notes end
        bool loops;
    } kPieces[] = {
        {"theme.mid", 16 * 4 * 60.0 / 76, true},
        {"explore.mid", 24 * 4 * 60.0 / 88, true},
        {"victory.mid", 5 * 4 * 60.0 / 100, false},
        {"defeat.mid", 3 * 4 * 60.0 / 60, false},
    };
    for (const auto& p : kPieces) {
        SCOPED_TRACE(p.name);
        const std::vector<std::int16_t> once = Play(p.name, false);
        const double length = double(once.size()) / 2 / kRate;
        // The notes still sounding ring out for a few seconds more.
        EXPECT_GE(length, p.seconds - 0.05);
        EXPECT_LE(length, p.seconds + 3.0);
        EXPECT_GT(QuietestSecond(once, 0.0, p.seconds - 1.0), 300.0);
        std::int16_t peak = 0;
        for (const std::int16_t v : once) peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(v)));
        EXPECT_LT(peak, 32000) << "not clipped";
        if (p.loops) {
            // Round the loop and on: the second either side of the seam is heard.
            const std::vector<std::int16_t> looped = Play(p.name, true, p.seconds + 2.0);
            EXPECT_GT(QuietestSecond(looped, p.seconds - 1.0, p.seconds + 1.0), 300.0);
        }
    }
}
