// The demo level's adventure played end to end by the real program at a
// fixed step of 0.1 s, its input scripted (KEST_INPUT): the road north from
// the elder's gift to the closing at the shrine, and the hero's death in
// the old kiln's embers, after which its death script loads the last save.
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"
#include "tests/shell/e2e_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The dialogue window's pale text boxes over the lower half of the window
// (sampled), and the mean brightness of the scene above them.
struct Look {
    int dialogue = 0;
    double scene = 0.0;
};
Look LookAt(const std::vector<std::uint8_t>& rgb) {
    Look look;
    for (int y = 330; y < 440; y += 4)
        for (int x = 60; x < 740; x += 8) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            look.dialogue += p[0] > 170 && p[1] > 170 && p[2] > 180;
        }
    for (int y = 0; y < 280; ++y)
        for (int x = 40; x < 800; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            look.scene += p[0] + p[1] + p[2];
        }
    look.scene /= 280.0 * 760.0 * 3.0;
    return look;
}

// The intro and the splash skipped, New Game and Play: the game starts in
// frame 12; then `lines`.
std::string NewGameInput(const TempDir& dir, const std::string& lines) {
    const std::string script = "1 keydown Space\n3 keyup Space\n5 keydown Space\n7 keyup Space\n" +
                               ClickAt(8, 60, 265) + ClickAt(11, 45, 415) + lines;
    dir.Write("input.txt", script);
    return "KEST_INPUT=" + dir.File("input.txt");
}

constexpr const char* kStep = "KEST_FIXED_DT=0.1";

} // namespace

// The pointer over the elder and a right click: the hero walks up and
// speaks; the first answers ask to learn, and the elder hands over the
// boom skill (frame 30: his dialogue). The welcome answered, the hero steps
// onto the road and walks north holding W: past the old gate and its
// coins, the sluice (the spring's skill), the greeting at the lamp walk
// (answered), the flare pouch; a flare thrown at the left lamp post as dusk
// falls (frame 150, darker than the morning at frame 100); the falling rocks
// of the high pass stun the hero and the world sways (frame 170); the shrine's
// wall stops the walk and the closing dialogue shows (frame 195). No box.
TEST(Adventure, TheRoadIsPlayedFromNewGameToTheClosingAtTheShrine) {
    TempDir dir;
    const std::string road = "14 move 515 315\n16 buttondown right\n17 buttonup right\n" + ClickAt(32, 130, 469) +
                             ClickAt(38, 130, 469) + ClickAt(66, 130, 469) + "70 keydown A\n80 keyup A\n" +
                             "80 keydown W\n" + ClickAt(127, 130, 469) +
                             "146 move 190 330\n146 buttondown right\n147 buttonup right\n";
    const std::vector<int> shots = {30, 100, 150, 170, 195};
    const GameRun run =
        RunGame({"KEST_QUIT_AFTER_FRAMES=200", kStep, ShotsAt(shots, dir), NewGameInput(dir, road)}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    std::vector<Look> looks;
    for (int shot : shots) {
        const std::vector<std::uint8_t> rgb = ShotAt(shot, dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u) << shot;
        looks.push_back(LookAt(rgb));
    }
    // Measured: 2,221 dialogue samples under the elder's prompt, none on
    // the road, 1,960 under the closing; the scene 76 bright in the morning,
    // 27 at dusk.
    EXPECT_GT(looks[0].dialogue, 1200) << "the elder's gift";
    EXPECT_LT(looks[1].dialogue, 100) << "on the road";
    EXPECT_LT(looks[2].scene, looks[1].scene - 15.0) << "dusk on the lamp walk";
    EXPECT_LT(looks[3].dialogue, 100) << "the high pass";
    EXPECT_GT(looks[4].dialogue, 1200) << "the closing at the shrine";
}

// After the welcome the hero walks south-east into the old kiln's embers
// and stands there: they burn it (frame 150) until it dies; its death
// script loads the game saved as the welcome showed, and the welcome shows
// again with the hero back by the elder (frame 180). No box.
TEST(Adventure, TheHeroDiesInTheEmbersAndIsTakenBackToTheLastSave) {
    TempDir dir;
    const std::string walk = ClickAt(44, 130, 469) + "48 keydown S\n48 keydown D\n104 keyup S\n104 keyup D\n";
    const GameRun run =
        RunGame({"KEST_QUIT_AFTER_FRAMES=180", kStep, ShotsAt({150, 180}, dir), NewGameInput(dir, walk)}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> burning = ShotAt(150, dir), back = ShotAt(180, dir);
    ASSERT_EQ(burning.size(), 800u * 600u * 3u);
    ASSERT_EQ(back.size(), 800u * 600u * 3u);
    EXPECT_LT(LookAt(burning).dialogue, 100) << "burning in the embers";
    EXPECT_GT(LookAt(back).dialogue, 1200) << "the welcome again, from the last save";
}
