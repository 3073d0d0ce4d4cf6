// The demo level's village played end to end by the real program: walking
// and talking by right click, steered closed loop (tests/app/play_driver.h),
// which hurts nobody; and the hero's death in the old kiln's embers, its
// input scripted (KEST_INPUT), after which its death script loads the last
// save, the death's lament heard in the run's recorded sound. The road
// itself is played in tests/app/road_e2e_test.cpp.
#include "tests/app/e2e_support.h"
#include "tests/app/heard.h"
#include "tests/app/play_driver.h"
#include "tests/app/road_steps.h"
#include "tests/app/steered_game.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The dialogue window's pale text boxes over the lower half of the window
// (sampled).
int DialoguePixels(const std::vector<std::uint8_t>& rgb) {
    int dialogue = 0;
    for (int y = 330; y < 440; y += 4)
        for (int x = 60; x < 740; x += 8) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            dialogue += p[0] > 170 && p[1] > 170 && p[2] > 180;
        }
    return dialogue;
}

constexpr const char* kFixedStepSetting = "KEST_FIXED_DT=0.1";

} // namespace

// After the elder's gift the hero walks up the gold marker's line to the
// old gate, then about the village by right click for 1,500 frames, each
// walk until it arrives, round the elder and past him, and talks to him
// again: nobody is hurt (the game's own answer: the hero's and the elder's
// hurt totals), the elder answers, and the gem beside the marker's line is
// carried.
TEST(Adventure, RightClicksInTheVillageWalkAndTalkAndHurtNobody) {
    TempDir dir;
    std::filesystem::remove_all(GameFolder(dir) + "Data/saves/Tobrin");
    SteeredGame game(dir, {"KEST_FIXED_DT=0.05"});
    ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
    PlayDriver d(game);
    ASSERT_TRUE(NewGameWelcomed(d)) << d.Why();
    ASSERT_TRUE(ElderGift(d)) << d.Why();
    Point2 gate;
    ASSERT_TRUE(NextWayMarker(d, {-100, -100}, gate, "the gold marker")) << d.Why();
    ASSERT_TRUE(d.WalkTo(gate)) << d.Why();
    ASSERT_TRUE(d.WalkTo({24, 24})) << d.Why();
    const long long walk = d.Frame();
    const Point2 points[] = {{22, 24}, {24, 26.5}, {27, 25}, {25, 22},   {23, 24.5},
                             {26, 26.5}, {24.5, 23}, {22.5, 26}, {26.5, 24}, {24, 24}};
    for (int k = 0; d.Frame() < walk + 1500; ++k) ASSERT_TRUE(d.WalkTo(points[k % 10])) << d.Why();
    ASSERT_TRUE(d.TalkTo("elder")) << d.Why();
    EXPECT_EQ(d.State().speaker, "The elder") << "the elder answers";
    const GameCharacter* hero = d.State().Hero();
    const GameCharacter* elder = d.State().Find("elder");
    ASSERT_TRUE(hero && elder);
    EXPECT_EQ(hero->hurt, 0.0);
    EXPECT_EQ(elder->hurt, 0.0) << "hurt by the bombs a walk's click would drop";
    const GameRun run = game.Finish();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    // The gem, a step off the marker's line, among the hero's items in the
    // game saved as the program ended (its file's name in the item's record).
    const std::string lump = TempDir::Read(GameFolder(dir) + "Data/saves/Tobrin/lump.sav");
    EXPECT_EQ(Occurrences(lump, std::string("\0gem\0", 5)), 1) << "the gem carried";
}

// The gold marker over the elder, in the middle of the window round the
// hero, and pinned to the window's top left edge (sampled).
struct ElderMarker {
    int middle = 0, topLeft = 0;
};
ElderMarker MarkerPixels(const std::vector<std::uint8_t>& rgb) {
    const auto gold = [](const std::uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[2] < 90; };
    ElderMarker m;
    for (int y = 200; y < 340; y += 2)
        for (int x = 320; x < 500; x += 2) m.middle += gold(PixelAt(rgb, x, y));
    for (int y = 0; y < 60; y += 2)
        for (int x = 60; x < 200; x += 2) m.topLeft += gold(PixelAt(rgb, x, y));
    return m;
}

// After the welcome the hero walks east, past the elder, then south-east
// into the old kiln's embers and stands there: they burn it (frame 260),
// the elder's marker pinned to the window's edge, until it dies (frame
// 290); the music of play fades and the lament plays, and fades in its
// turn; five seconds after the death its death script loads the game saved
// once the welcome was answered, the hero back beside the elder under his
// marker (frame 380). No box.
TEST(Adventure, TheHeroDiesInTheEmbersAndIsTakenBackToTheLastSave) {
    TempDir dir;
    const std::string walk = Answer(44) + KeyDown(48, "D") + KeyDown(54, "S") + KeyUp(110, "S") + KeyUp(110, "D");
    const std::string wave = dir.File("heard.wav");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=420", kFixedStepSetting, "KEST_AUDIO_FILE=" + wave,
                                 ShotsAt({260, 320, 380}, dir), MenuGameInput(dir, walk)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> burning = ShotAt(260, dir), dead = ShotAt(320, dir), back = ShotAt(380, dir);
    ASSERT_EQ(burning.size(), 800u * 600u * 3u);
    ASSERT_EQ(dead.size(), 800u * 600u * 3u);
    ASSERT_EQ(back.size(), 800u * 600u * 3u);
    EXPECT_GT(MarkerPixels(burning).topLeft, 100) << "burning in the embers, away from the elder";
    EXPECT_GT(MarkerPixels(dead).topLeft, 100) << "fallen in the embers";
    EXPECT_EQ(MarkerPixels(back).topLeft, 0) << "back from the last save";
    EXPECT_GT(MarkerPixels(back).middle, 150) << "back beside the elder";
    EXPECT_LT(DialoguePixels(back), 100) << "the welcome was answered before the save";
    // The lament heard once the music of play has faded (1 s) after the
    // death, and faded out by the time the game is back.
    EXPECT_GT(Likeness(wave, "defeat.mid", 260, 340), 0.8);
    EXPECT_LT(Likeness(wave, "victory.mid", 260, 340), 0.5) << "no fanfare";
    EXPECT_LT(Likeness(wave, "defeat.mid", 360, 420), 0.5) << "the lament faded out before the load";
}
