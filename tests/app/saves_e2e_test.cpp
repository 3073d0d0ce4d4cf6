// The real program saving where it cannot, as a player meets it: a copy of
// the game on a read-only disk (the file layer failing as one does, or a
// saves folder the player may not write to) and a copy without its saves
// folder. New Game, the welcome answered, then Escape and Yes.
#include "tests/app/e2e_support.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The welcome's save fails: one box says where and why and play goes on
// (no further box as the game goes on). Escape and Yes: the quit's save
// fails too and asks whether to leave without saving; No tries again, Yes
// leaves, and the program ends in order with no save written. A copy
// without its saves folder makes it and saves, with no box but the quit's.
TEST(Saves, ASaveThatCannotBeWrittenSaysSoOnceAndTheQuitOffersARetry) {
    const struct {
        const char* what;
        std::string setting; // of the run
        bool readOnlyFolder; // the saves folder made read-only
        const char* why;     // the words of the failure, "" when it saves
    } cases[] = {
        {"read-only disk", "KEST_WRITE_FAULT=EROFS:Data/saves", false,
         "because the disk is read-only. Copy the game to a disk that can be written to and play it from there."},
        {"read-only folder", "", true,
         "because the folder may not be written to. Make the folder writable, or copy the game to a folder you may "
         "write to and play it from there."},
        {"no saves folder", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The system lets the superuser write into a read-only folder.
        if (c.readOnlyFolder && ::geteuid() == 0) continue;
        TempDir dir;
        const std::string saves = GameFolder(dir) + "Data/saves/";
        const std::string input =
            MenuGameInput(dir, AnswerWelcome() + PressKey(kGameStart + kWelcomed + 20, "Esc"));
        if (c.readOnlyFolder) std::filesystem::permissions(saves, std::filesystem::perms::owner_write,
                                                           std::filesystem::perm_options::remove);
        if (!*c.why) std::filesystem::remove_all(saves);
        std::vector<std::string> settings = {"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + kWelcomed + 40),
                                             "KEST_FIXED_DT=0.05", "KEST_MESSAGE_ANSWERS=OK,Yes,No,Yes", input};
        if (!c.setting.empty()) settings.push_back(c.setting);
        const GameRun run = RunGame(settings, dir);
        if (c.readOnlyFolder) std::filesystem::permissions(saves, std::filesystem::perms::owner_all,
                                                           std::filesystem::perm_options::add);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::string quit = "MessageBox [Kest] Are you sure you want to quit?";
        EXPECT_EQ(Occurrences(run.errors, quit), 1) << run.errors;
        if (!*c.why) {
            EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 1) << run.errors;
            EXPECT_GT(TempDir::Read(saves + "Tobrin/lump.sav").size(), 20u);
            EXPECT_GT(TempDir::Read(saves + "Tobrin/demo.lvl").size(), 20u);
            continue;
        }
        const std::string where = "The game could not be saved in\\n  " + saves + "Tobrin/\\n" + c.why;
        const std::string told = "MessageBox [Game Not Saved] " + where +
                                 "\\nPlay goes on; the last good save stays as it was.\n";
        const std::string asked = "MessageBox [Game Not Saved] " + where +
                                  "\\n\\nLeave without saving? Yes leaves the game, and what was played since the last "
                                  "save is lost; No tries to save again.\n";
        const std::size_t toldAt = run.errors.find(told);
        const std::size_t quitAt = run.errors.find(quit);
        EXPECT_NE(toldAt, std::string::npos) << run.errors;
        EXPECT_LT(toldAt, quitAt) << "told at the welcome's save, before the quit";
        EXPECT_EQ(Occurrences(run.errors, asked), 2) << run.errors;
        EXPECT_GT(run.errors.find(asked), quitAt);
        EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 4) << "nothing else: " << run.errors;
        EXPECT_FALSE(std::filesystem::exists(saves + "Tobrin/lump.sav"));
    }
}
