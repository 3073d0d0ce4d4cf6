// The first frames of a game, as the real program draws them: a new game's
// first frame, a game read back after the hero's death under a dialogue that
// holds the world, and a saved game resumed from the menu each show the
// world lit as its time of day says, with the clock at that time, from the
// first frame on. The demo level's own opening is left out (its script is
// one that does nothing here) and the run's main script sets the times.
#include "tests/app/e2e_support.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The morning, a save as a dialogue shows, the dialogue answered, then the
// night and the hero's death. The hero's own death script reads the save
// back 5 s after it has fallen (the lament and its fade; the fall itself
// takes some 5 s more); should it not, this script does.
constexpr const char* kMainScript =
    "main: the first frames test's new game.\n\n"
    "#sequence \"main\";\n"
    "# time_set(540); wait(0.5);\n"
    "# game_save(); run_event(\"#prompt \\\"back\\\";\\n#text \\\"Nine in the morning.\\\";\\n#response\\n"
    "#text \\\"On.\\\";\\n\"); wait(0.5);\n"
    "# time_set(1320); char_damage(\"player\", 10000); wait(15);\n"
    "# game_load();\n";
constexpr const char* kLevelScript = "demo: the demo level's script, which does nothing here.\n\n"
                                     "#sequence \"demo\";\n# kill_this();\n";

// The same text on the clock at the bottom centre: its dark pixels (the
// window lets a little of the world through).
bool SameClock(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const auto dark = [](const std::uint8_t* p) { return p[0] < 128 && p[1] < 128 && p[2] < 128; };
    int text = 0;
    for (int y = 574; y < 597; ++y)
        for (int x = 352; x < 448; ++x) {
            if (dark(PixelAt(a, x, y)) != dark(PixelAt(b, x, y))) return false;
            text += dark(PixelAt(a, x, y));
        }
    return text > 50;
}

// The mean green of the world above a dialogue (rows 0 to 279) and to the
// right of the HUD's money line.
double WorldGreen(const std::vector<std::uint8_t>& rgb) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < 280; ++y)
        for (int x = 60; x < 800; ++x, ++n) sum += PixelAt(rgb, x, y)[1];
    return sum / n;
}

// Frames of the run, counted from the frame the game begins in.
constexpr int kFirst = 2;        // the first frame drawn of the game
constexpr int kWelcome = 16;     // the dialogue shows, the save written
constexpr int kAnswer = 20;      // it is answered
constexpr int kDead = 100;       // the hero has fallen at night
constexpr int kBack = 300;       // read back (from about 258), the dialogue holding the world again
constexpr int kEnd = 312;

} // namespace

// Before, the first frame of a new game was black, the clock at "1:00 a.m.";
// a game read back after the death was dark (its lights off) and its clock
// at the death's time until the dialogue was answered; a game resumed from
// the menu was black in its first frame.
TEST(FirstFrames, EachGameIsLitAndItsClockRightFromItsFirstFrame) {
    TempDir dir;
    OwnScripts(dir, {{"main.gus", kMainScript}, {"demo.gus", kLevelScript}});
    const std::vector<int> frames = {kFirst, kFirst + 1, kWelcome, kDead, kBack, kBack + 10};
    std::vector<int> shots;
    for (int n : frames) shots.push_back(kGameStart + n);
    const GameRun run =
        RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + kEnd), "KEST_FIXED_DT=0.05",
                 ShotsAt(shots, dir), MenuGameInput(dir, Answer(kGameStart + kAnswer))},
                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    std::vector<std::vector<std::uint8_t>> shot;
    for (int n : shots) {
        shot.push_back(ShotAt(n, dir));
        ASSERT_EQ(shot.back().size(), 800u * 600u * 3u) << n;
    }
    const auto& first = shot[0];
    const auto& second = shot[1];
    const auto& welcome = shot[2];
    const auto& dead = shot[3];
    const auto& back = shot[4];
    const auto& held = shot[5];

    // (The first frame lacks what the world's first step places: the rocks
    // set on the ground, the hero's own light.)
    EXPECT_TRUE(SameClock(first, second)) << "the morning's time from the first frame";
    EXPECT_GT(WorldGreen(first), 0.6 * WorldGreen(second)) << WorldGreen(first) << " " << WorldGreen(second);
    EXPECT_GT(WorldGreen(second), 40.0);

    EXPECT_FALSE(SameClock(welcome, dead)) << "the night has come";
    EXPECT_TRUE(SameClock(welcome, back)) << "the saved time, at once";
    EXPECT_TRUE(SameClock(back, held)) << "held by the dialogue";
    EXPECT_GT(WorldGreen(back), 0.9 * WorldGreen(welcome)) << WorldGreen(back) << " " << WorldGreen(welcome);

    // The game was saved as it ended, the hero alive: the menu's Load Game,
    // its row and Load resume it, lit and at its time from the first frame.
    const int resumed = 17; // Load pressed in frame 14 and let go in 15: the first frame
    dir.Write("resume.txt", SkipToMenu() + LoadFirstGame(kMenuFrame));
    const GameRun again = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(resumed + 2), "KEST_FIXED_DT=0.05",
                                   ShotsAt({resumed, resumed + 1}, dir), "KEST_INPUT=" + dir.File("resume.txt")},
                                  dir);
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.errors.find("MessageBox"), std::string::npos) << again.errors;
    const std::vector<std::uint8_t> loadedFirst = ShotAt(resumed, dir), loadedSecond = ShotAt(resumed + 1, dir);
    ASSERT_EQ(loadedFirst.size(), 800u * 600u * 3u);
    ASSERT_EQ(loadedSecond.size(), 800u * 600u * 3u);
    EXPECT_TRUE(SameClock(loadedFirst, loadedSecond));
    EXPECT_GT(WorldGreen(loadedFirst), 0.9 * WorldGreen(loadedSecond))
        << WorldGreen(loadedFirst) << " " << WorldGreen(loadedSecond);
    EXPECT_GT(WorldGreen(loadedSecond), 40.0);
}
