// The real program heard: a run whose sound is mixed frame by frame into a
// wave file (KEST_AUDIO_FILE) at a fixed time step, so what it records
// follows the frames, never the wall clock. The front end's theme plays at
// the main menu; the hero's footsteps sound while it walks on the demo level
// and stop when it stands, over the level's own music.
#include "audio/internal/wave_file.h"
#include "tests/app/e2e_support.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kStep = 0.05;
constexpr int kRate = 22050;
constexpr double kFrameSamples = kStep * kRate; // of each channel

std::vector<std::int16_t> ReadWave(const std::string& path, int channels) {
    WaveFile file;
    if (AudioFailed(file.Open(path)) || !file.Format() || file.Format()->channels != channels ||
        file.Format()->samplesPerSec != kRate || file.Format()->bitsPerSample != 16)
        return {};
    std::vector<std::int16_t> s(file.GetSize() / 2);
    std::uint32_t got = 0;
    if (AudioFailed(file.Read(s.data(), file.GetSize(), &got))) return {};
    s.resize(got / 2);
    return s;
}

// The recording, both channels summed, and where frame n's sound begins.
struct Recording {
    std::vector<double> mono;
    static std::size_t FrameStart(int n) { return static_cast<std::size_t>((n - 1) * kFrameSamples); }

    // The level of the frames from first up to last, not including it.
    double Level(int first, int last) const {
        const std::size_t a = FrameStart(first), b = std::min(mono.size(), FrameStart(last));
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += mono[i] * mono[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    // How closely the sound from `at` on follows the template: the normalised
    // correlation of the two over the template's length.
    double Likeness(std::size_t at, const std::vector<std::int16_t>& t) const {
        if (at + t.size() > mono.size()) return 0.0;
        double dot = 0.0, xx = 0.0, tt = 0.0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            dot += mono[at + i] * t[i];
            xx += mono[at + i] * mono[at + i];
            tt += double(t[i]) * t[i];
        }
        return xx > 0.0 && tt > 0.0 ? dot / std::sqrt(xx * tt) : 0.0;
    }
};

} // namespace

TEST(TarrowmereHeard, TheThemePlaysAtTheMenuAndTheHeroStepsWhileItWalks) {
    TempDir dir;
    constexpr int kMenu = 40; // frames the player lingers at the main menu
    constexpr int kGame = kGameStart + kMenu;
    constexpr int kWalkFrom = kGame + 20, kWalkTo = kGame + 60, kLast = kGame + 80;
    const std::string wave = dir.File("heard.wav");
    const std::string walk = HoldKey(kWalkFrom, "W", kWalkTo);
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kLast), "KEST_FIXED_DT=0.05",
                                 "KEST_AUDIO_FILE=" + wave, MenuGameInput(dir, walk, kMenu)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;

    const std::vector<std::int16_t> stereo = ReadWave(wave, 2);
    Recording heard;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) heard.mono.push_back(double(stereo[i]) + stereo[i + 1]);
    // Every frame mixed its step of sound, and no more.
    EXPECT_NEAR(double(heard.mono.size()), kLast * kFrameSamples, 1.0);

    // The menu is silent but for the theme, which rises as it fades in.
    EXPECT_LT(heard.Level(8, 12), 20.0);
    EXPECT_GT(heard.Level(kGame - 12, kGame), 500.0);
    EXPECT_GT(heard.Level(kGame - 12, kGame), 4.0 * heard.Level(12, 24));

    // A footstep begins with a frame: the steps on the bundled grounds heard
    // from frame first up to last, each counted in the frame it begins in.
    std::vector<std::vector<std::int16_t>> steps;
    for (const char* land : {"grass", "dirt"})
        for (const char* n : {"1", "2", "3"}) {
            steps.push_back(ReadWave(SourcePath("Data/sounds/step_") + std::string(land) + "_" + n + ".wav", 1));
            steps.back().resize(std::min<std::size_t>(steps.back().size(), kRate / 10));
        }
    const auto stepsIn = [&heard, &steps](int first, int last) {
        int count = 0;
        for (int f = first; f < last; ++f) {
            double best = 0.0;
            for (const auto& t : steps)
                for (int lag = -2; lag <= 2; ++lag)
                    best = std::max(best, heard.Likeness(Recording::FrameStart(f) + lag, t));
            if (best > 0.5) {
                ++count;
                ++f; // the step still sounds through the next frame
            }
        }
        return count;
    };
    // Two seconds of walking, a stride of 1.2 at a time.
    const int walked = stepsIn(kWalkFrom, kWalkTo + 2);
    EXPECT_GE(walked, 4);
    EXPECT_LE(walked, 10);
    EXPECT_EQ(stepsIn(kWalkTo + 3, kLast), 0) << "standing, it makes no steps";
    // The level's own music plays on once the theme has faded.
    EXPECT_GT(heard.Level(kWalkTo + 4, kLast), 200.0);
}
