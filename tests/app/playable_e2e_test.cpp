// The real program played as a new player plays it, for long: a new game,
// the elder spoken to and both his answers given, the welcome answered, then
// nothing for over a minute while the level's monsters shove the hero about.
// The game stays playable throughout, and what it saves loads back. And a
// new game's opening runs once.
#include "tests/app/e2e_support.h"
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a frame of the demo level shows: its lit grass, the hero's
// blue tunic wherever it stands (the HUD's corner left out), and the
// pale lavender of a dialogue's panels where they stand, over the lower half.
struct Sight {
    int ground = 0;
    int hero = 0;
    int dialogue = 0;
};
Sight SightOf(const std::vector<std::uint8_t>& rgb) {
    Sight s;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            const int r = p[0], g = p[1], b = p[2];
            s.ground += g > 90 && g > r + 8 && g > b + 25;
            if (x >= 30 || y < 430) s.hero += b > 90 && b > 1.6 * r && b > 1.3 * g;
            if (x >= 42 && x < 758 && y >= 316 && y < 556) s.dialogue += r > 170 && g > 170 && b > 200 && b > g + 8;
        }
    return s;
}

// The new game; at frame 18 the pointer goes over the elder and a right
// click at 22 tries to speak to him, left clicks at 44 and 55 fall where his
// answers were (the opening's camera track runs then), at 122 "Onward."
// answers the opening's dialogue and at 180 "Thank you." the welcome that
// follows it. A dialogue left open holds the world, so the welcome must be
// answered for the level's monsters to move at all.
std::string PlayedInput(const TempDir& dir) {
    return MenuGameInput(dir, TalkTo(18, kElder, 4) + Answer(44) + Answer(55) + Answer(122) + Answer(180));
}

} // namespace

// By frame 740 a boulder shoves the idle hero over the level's rim, where
// the ground falls away to nothing; it used to fall below the world, the
// camera after it under the ground, and the screen stayed black (a save of
// that state resumed the black screen). The hero is kept on the level's
// ground, the camera keeps it in view: the last of 1,500 frames shows the
// lit level and the hero, no box came, and the game saved as the program
// ended loads back through Load Game to a frame that shows them too.
TEST(Playable, AHeroShovedAboutForAMinuteStaysOnTheLevelInViewAndItsSaveLoadsBack) {
    TempDir dir;
    const std::string last = dir.File("last.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=1500", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + last,
                                 PlayedInput(dir)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> played = ReadScreenshot(last);
    ASSERT_FALSE(played.empty());
    // Measured: 310,395 grass and 701 hero pixels, the hero shoved to the
    // level's corner; with the hero fallen off, none of either.
    const Sight end = SightOf(played);
    EXPECT_GT(end.ground, 100000) << "the lit level";
    EXPECT_GT(end.hero, 150) << "the hero";
    // Measured: 0; with the welcome left open, holding the world the whole
    // minute, 5,507.
    EXPECT_LT(end.dialogue, 500) << "no dialogue holds the world";

    // Load Game, the saved game (the only one), Load: the game runs from 16.
    dir.Write("input.txt", SkipToMenu() + LoadFirstGame(kMenuFrame));
    const std::string loaded = dir.File("loaded.png");
    const GameRun again = RunGame({"KEST_QUIT_AFTER_FRAMES=20", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + loaded,
                                   "KEST_INPUT=" + dir.File("input.txt")},
                                  dir);
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.errors.find("MessageBox"), std::string::npos) << again.errors;
    const std::vector<std::uint8_t> resumed = ReadScreenshot(loaded);
    ASSERT_FALSE(resumed.empty());
    const Sight back = SightOf(resumed);
    EXPECT_GT(back.ground, 100000) << "the lit level, resumed";
    EXPECT_GT(back.hero, 150) << "the hero, resumed"; // 314
}

// A new game's opening runs once: once the welcome it shows is answered, the
// hero carries the two tonics it gives, no more. (Its sequence, ended by
// the script killing itself, used to start over and give two more, setting
// the clock back to nine as it went.) The character screen lists them, one
// 150 × 30 slate entry each from row 290.
TEST(Playable, ANewGamesOpeningRunsOnce) {
    TempDir dir;
    const int shot = 95;
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(shot), "KEST_FIXED_DT=0.05",
                                 ShotsAt({shot}, dir),
                                 MenuGameInput(dir, Answer(85) + PressKey(88, "C"))},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> screen = ShotAt(shot, dir);
    ASSERT_EQ(screen.size(), 800u * 600u * 3u);
    // Measured: 8,806 entry pixels for the two tonics, as many again for the
    // two more an opening run twice gave.
    EXPECT_GT(ItemEntryPixels(screen, 0) + ItemEntryPixels(screen, 1), 7000) << "two tonics";
    EXPECT_LT(ItemEntryPixels(screen, 2) + ItemEntryPixels(screen, 3), 1000) << "no more";
}
