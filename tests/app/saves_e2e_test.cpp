// The real program saving where it cannot, as a player meets it: a copy of
// the game on a read-only disk (the file layer failing as one does, or a
// saves folder the player may not write to) and a copy without its saves
// folder. New Game, the welcome answered, then Escape and Yes.
#include "tests/app/e2e_support.h"
#include "tests/common/source_dir.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The welcome's save, the new game's first, fails: one box says where and
// why, that no save of the game exists yet, and play goes on (no further
// box as the game goes on). Escape and Yes: the quit's save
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
                                 "\\nPlay goes on; no save of this game exists yet.\n";
        const std::string asked = "MessageBox [Game Not Saved] " + where +
                                  "\\n\\nLeave without saving? No save of this game exists yet: Yes leaves the game, "
                                  "and what was played is lost; No tries to save again.\n";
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

// A new game over a saved game of its name ("Overwrite the saved game
// Tobrin?" answered Yes) keeps that save until its own first save is
// whole. On a full disk the welcome's save says no save of the new game
// exists yet, the quit asks as much, and leaving without saving leaves the
// earlier game byte for byte; with room the welcome's save replaces every
// file of the earlier game, the copy of a level it had left included.
TEST(Saves, ANewGameOverASaveKeepsItUntilItsFirstSaveIsWhole) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "room");
        TempDir dir;
        const std::string saves = GameFolder(dir) + "Data/saves/";
        const std::string input =
            MenuGameInput(dir, AnswerWelcome() + PressKey(kGameStart + kWelcomed + 20, "Esc"));
        std::filesystem::copy(BinaryPath("tests/skill_games/boom"), saves + "Tobrin");
        dir.Write("game/Data/saves/Tobrin/cave.lvl", "the earlier game's copy of another level");
        const TempDir::Files before = TempDir::FilesIn(saves + "Tobrin");
        // Overwrite? Yes; then, on the full disk, the welcome's box, the
        // quit's question and leaving without saving.
        const std::string answers = full ? "Yes,OK,Yes,Yes" : "Yes";
        std::vector<std::string> settings = {"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + kWelcomed + 40),
                                             "KEST_FIXED_DT=0.05", "KEST_MESSAGE_ANSWERS=" + answers, input};
        if (full) settings.push_back("KEST_WRITE_FAULT=ENOSPC:Data/saves");
        const GameRun run = RunGame(settings, dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(Occurrences(run.errors, "MessageBox [Kest] Overwrite the saved game Tobrin?"), 1) << run.errors;
        const TempDir::Files after = TempDir::FilesIn(saves + "Tobrin");
        if (full) {
            const std::string where = "The game could not be saved in\\n  " + saves +
                                      "Tobrin/\\nbecause the disk is full. Free some space on the disk.";
            EXPECT_EQ(Occurrences(run.errors, "MessageBox [Game Not Saved] " + where +
                                                  "\\nPlay goes on; no save of this game exists yet.\n"),
                      1)
                << run.errors;
            EXPECT_EQ(Occurrences(run.errors, "\\n\\nLeave without saving? No save of this game exists yet: "),
                      1)
                << run.errors;
            EXPECT_TRUE(after == before) << "the earlier game byte for byte";
        } else {
            EXPECT_EQ(Occurrences(run.errors, "Game Not Saved"), 0) << run.errors;
            EXPECT_EQ(after.size(), 2u) << "the new game's pair alone";
            EXPECT_EQ(after.count("cave.lvl"), 0u);
            EXPECT_NE(after.at("lump.sav"), before.at("lump.sav"));
        }
    }
}
