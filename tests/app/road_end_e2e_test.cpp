// The demo road's last answer played end to end by the real program: the
// road walked and fought through by the scripted road player
// (tests/app/road_player.h) to the closing at the shrine, where "Leave
// Tarrowmere." is chosen at once. The answer leaves the game, saved, for
// the screen behind it; from there Back and Quit end the program in order.
// A run of its own, apart from the adventure's longer runs, so that the two
// can run side by side.
#include "tests/app/e2e_support.h"
#include "tests/app/road_player.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The variables of the first Action Dump (F12) in a run's log, on its one
// line; empty when there is none.
std::string FirstActionDump(const std::string& errors) {
    const std::size_t at = errors.find("MessageBox [Action Dump]");
    if (at == std::string::npos) return std::string();
    return errors.substr(at, errors.find('\n', at) - at);
}

} // namespace

// The welcome, the elder's gift and the road to the shrine (RoadWalk), an
// Action Dump while the closing shows, then the closing's fourth answer,
// "Leave Tarrowmere.": the playing mode ends and saves the game as it leaves
// (after the closing's own save: the road finished), and the new-game screen
// behind it shows;
// Back, and Quit on the main menu, end the program with exit code 0 long
// before the frame the run would be stopped at: no picture is taken after
// Quit and no second dump is shown. The dump is the run's only box.
TEST(Adventure, TheRoadIsPlayedToTheShrineAndLeaveTarrowmereEndsTheGameInOrder) {
    TempDir dir;
    RoadPlayer p;
    WelcomeAndGift(p);
    const RoadStages at = RoadWalk(p);
    const int closing = p.Frame() - 10;
    p.Answer(3); // Leave Tarrowmere.
    const int leave = p.Frame();
    const int back = leave + 10, quit = back + 4, afterQuit = quit + 16, stop = quit + 40;
    const std::string lines = p.Lines() + PressKey(closing, "0x7B") + ClickAt(back, kQuitButton) +
                              ClickAt(quit, kQuitButton) + PressKey(afterQuit, "0x7B");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(stop), "KEST_FIXED_DT=0.05",
                                 ShotsAt({closing, back - 2, afterQuit}, dir), MenuGameInput(dir, lines)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The closing showed: the road was walked (the dump's "finished").
    const std::string dump = FirstActionDump(run.errors);
    EXPECT_NE(dump.find("finished: 1,"), std::string::npos) << "the closing at frame " << at.shrine << ": " << dump;
    EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 1) << "only the dump: " << run.errors;
    // The program ran past the answer to the new-game screen and ended at
    // Quit, before the frame of the picture after it.
    EXPECT_EQ(ShotAt(closing, dir).size(), 800u * 600u * 3u);
    EXPECT_EQ(ShotAt(back - 2, dir).size(), 800u * 600u * 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("shot" + std::to_string(afterQuit) + ".png")))
        << "the program still ran after Quit";
    // The game saved as it was left, after the closing was drawn: the
    // hero's lump, whose scripts' state has the road finished, and the level.
    const std::string saved = GameFolder(dir) + "Data/saves/Tobrin/";
    const std::string lump = TempDir::Read(saved + "lump.sav");
    EXPECT_EQ(Occurrences(lump, "finished"), 1);
    EXPECT_GT(TempDir::Read(saved + "demo.lvl").size(), 20u);
    const std::string shot = dir.File("shot" + std::to_string(closing) + ".png");
    ASSERT_TRUE(std::filesystem::exists(saved + "lump.sav") && std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::last_write_time(saved + "lump.sav"), std::filesystem::last_write_time(shot))
        << "saved as the game was left";
}
