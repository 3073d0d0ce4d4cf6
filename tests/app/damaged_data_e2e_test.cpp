// The real program on damaged or missing data, as a player would meet it: a
// cut character file or a missing model of the player ends a new game
// before it is played, and a saved game that cannot be loaded returns to
// the load screen, each with one box that names the file and what failed;
// a save cut off on a disk now read-only loads as it was saved. Nothing
// half-read plays, and no save is written or changed.
#include "tests/common/source_dir.h"
#include "tests/common/temp_dir.h"
#include "tests/app/e2e_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The game folder's Data/<folder> made a folder of its own (the bundled
// files linked in one by one), so a test can change one of them.
void OwnDataFolder(const TempDir& dir, const std::string& folder) {
    const std::string own = GameFolder(dir) + "Data/" + folder;
    std::filesystem::remove(own); // the link to the bundled folder
    std::filesystem::create_directory(own);
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("Data/" + folder)))
        std::filesystem::create_symlink(entry.path(), own + "/" + entry.path().filename().string());
}

// The new-game screen's Play button, light grey at (20, 400) to (94, 440):
// the screen behind a game that ended. Over a game it is the level's ground.
int PlayButtonPixels(const std::vector<std::uint8_t>& rgb) {
    int n = 0;
    for (int y = 405; y < 435; ++y)
        for (int x = 25; x < 90; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            n += p[0] > 180 && p[1] > 180 && p[2] > 180;
        }
    return n;
}

// The load screen's dialog, white from (20, 145) to (520, 395): its light
// pixels (over the game, the ground has none so light).
int LoadDialogPixels(const std::vector<std::uint8_t>& rgb) {
    int n = 0;
    for (int y = 150; y < 390; ++y)
        for (int x = 25; x < 515; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            n += p[0] > 235 && p[1] > 235 && p[2] > 235;
        }
    return n;
}

} // namespace

// Started where there is no Data folder, or one without its globals file,
// the program says so in one box naming what is missing and where, and ends
// before it opens its window (it used to show 43 boxes, one for each file
// and variable it missed, then a menu of blank buttons).
TEST(DamagedData, WithoutItsDataTheProgramSaysSoOnceAndEnds) {
    TempDir dir;
    const std::string bare = dir.File("bare/");
    std::filesystem::create_directories(bare);
    const std::string half = dir.File("half/");
    std::filesystem::create_directories(half + "Data/global_vars");
    const struct {
        const char* what;
        std::string folder;
        std::string box;
    } cases[] = {
        {"no Data", bare,
         "MessageBox [ERROR] The game's data folder is missing:\\n" + bare +
             "Data/\\nStart Tarrowmere from the folder that holds its Data folder.\n"},
        {"no globals file", half,
         "MessageBox [ERROR] The game's settings file is missing:\\n" + half +
             "Data/global_vars/kest_globals.qel\\nThe Data folder is not whole: install the game again.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun run = RunGameIn(c.folder, {"KEST_QUIT_AFTER_FRAMES=60", "KEST_FIXED_DT=0.05"}, dir);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.box), std::string::npos) << run.errors;
    }
}

// The player's file cut after 300 bytes, or the hero model it is made of
// gone: New Game and Play show one box naming the file (the reader's
// messages inside it, not fifteen boxes in a row) and the new-game screen
// comes back; no game is saved. (The hero's model is the player's alone, so
// the loader's own message comes inside that box.) The old program played on with
// a half-read hero, drawn as streaks, and saved it.
TEST(DamagedData, ANewGameWhosePlayerCannotBeReadReturnsToTheMenuWithOneBox) {
    const struct {
        const char* what;
        const char* folder;
        const char* file;
        bool cut; // else gone
        std::string box;
        int boxes;
    } cases[] = {
        {"cut player.npc", "characters", "player.npc", true,
         "MessageBox [Game Loading Error] The new game cannot start.\\nThe player could not be read from "
         "Data/characters/player.npc.\\nQEL Parsing Error: Error In Data/characters/player.npc\\nDED Parsing Error "
         "In Data/characters/player.npc: Could Not Interpret General Character Info:",
         1},
        {"no hero.dam", "models", "hero.dam", false,
         "MessageBox [Game Loading Error] The new game cannot start.\\nThe player's model Data/models/hero.dam did "
         "not load.\\nMODEL LOADING ERROR: Could Not Open File:\\n  Data/models/hero.dam\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        OwnDataFolder(dir, c.folder);
        const std::string file = GameFolder(dir) + "Data/" + c.folder + "/" + c.file;
        const std::string bytes = TempDir::Read(file);
        ASSERT_GT(bytes.size(), 300u);
        std::filesystem::remove(file);
        if (c.cut) dir.Write(std::string("game/Data/") + c.folder + "/" + c.file, bytes.substr(0, 300));
        const std::string shot = dir.File("end.png");
        const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 5), "KEST_FIXED_DT=0.05",
                                     "KEST_SCREENSHOT=" + shot, MenuGameInput(dir)},
                                    dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find(c.box), std::string::npos) << run.errors;
        EXPECT_EQ(Occurrences(run.errors, "MessageBox"), c.boxes) << run.errors;
        EXPECT_EQ(Occurrences(run.errors, "Game Loading Error"), 1) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(GameFolder(dir) + "Data/saves/Tobrin/lump.sav")) << "no game saved";
        const std::vector<std::uint8_t> rgb = ReadScreenshot(shot);
        ASSERT_FALSE(rgb.empty());
        // Measured: 1,392 light pixels of the button; none over the game.
        EXPECT_GT(PlayButtonPixels(rgb), 1000) << "the new-game screen again";
    }
}

// A saved game that cannot be loaded, chosen in Load Game: cut in half, or
// its level saved as a folder. One box names the game, the file and what
// failed, and the load screen comes back (it used to end the program with
// "MainUpdate Failed."). The save stays as it was.
TEST(DamagedData, ASaveThatCannotBeLoadedReturnsToTheLoadScreenSayingWhy) {
    const struct {
        const char* what;
        std::string file; // in the save folder, replaced by `bytes`, or by a folder when empty
        bool cut;
        std::string fault;
    } cases[] = {
        {"cut in half", "lump.sav", true, "lump.sav: the player's record is cut short or damaged.\n"},
        {"its level a folder", "demo.lvl", false, "lump.sav: its level file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string saved = GameFolder(dir) + "Data/saves/boom";
        std::filesystem::copy(BinaryPath("tests/skill_games/boom"), saved);
        const std::string bytes = TempDir::Read(saved + "/" + c.file);
        ASSERT_GT(bytes.size(), 100u);
        std::filesystem::remove(saved + "/" + c.file);
        if (c.cut) dir.Write("game/Data/saves/boom/" + c.file, bytes.substr(0, bytes.size() / 2));
        else dir.Write("game/Data/saves/boom/" + c.file + "/inside", "a folder where the level should be");
        const TempDir::Files before = TempDir::FilesIn(saved);
        // Space skips the intro and the splash; Load Game, the only saved game, Load.
        dir.Write("input.txt", SkipToMenu() + LoadFirstGame(kMenuFrame));
        const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=30", "KEST_FIXED_DT=0.05", ShotsAt({26}, dir),
                                     "KEST_INPUT=" + dir.File("input.txt")},
                                    dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find("MessageBox [Game Loading Error] Could not load the saved game boom.\\n" + saved +
                                  "/" + c.fault),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 1) << run.errors;
        EXPECT_EQ(run.errors.find("MainUpdate Failed."), std::string::npos) << run.errors;
        EXPECT_TRUE(TempDir::FilesIn(saved) == before) << "the save untouched";
        const std::vector<std::uint8_t> rgb = ShotAt(26, dir);
        ASSERT_FALSE(rgb.empty()) << "the program went on";
        EXPECT_GT(LoadDialogPixels(rgb), 60000) << "the load screen again";
    }
}

// A save cut off once its list of files was in place, on a disk that is
// read-only since: the finish can put nothing in place, and the game loads
// from the saved parts where they lie (it used to end the program). Nothing
// on the disk changes.
TEST(DamagedData, ASaveCutOffOnAReadOnlyDiskLoadsFromItsParts) {
    TempDir dir;
    const std::string saved = GameFolder(dir) + "Data/saves/boom";
    std::filesystem::copy(BinaryPath("tests/skill_games/boom"), saved);
    for (const char* file : {"lump.sav", "demo.lvl"})
        std::filesystem::rename(saved + "/" + file, saved + "/" + file + ".part");
    dir.Write("game/Data/saves/boom/saving.swap", "kest file set 1\ndemo.lvl\nlump.sav\n");
    const TempDir::Files before = TempDir::FilesIn(saved);
    dir.Write("input.txt", SkipToMenu() + LoadFirstGame(kMenuFrame));
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=30", "KEST_FIXED_DT=0.05", ShotsAt({26}, dir),
                                 "KEST_WRITE_FAULT=EROFS:Data/saves", "KEST_INPUT=" + dir.File("input.txt")},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Game Loading Error"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("MainUpdate Failed."), std::string::npos) << run.errors;
    EXPECT_TRUE(TempDir::FilesIn(saved) == before) << "nothing written on the read-only disk";
    const std::vector<std::uint8_t> rgb = ShotAt(26, dir);
    ASSERT_FALSE(rgb.empty());
    EXPECT_LT(LoadDialogPixels(rgb), 1000) << "the game, not the load screen";
}
