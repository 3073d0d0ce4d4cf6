// Saved games: what a save refuses, the layout of lump.sav beside the
// current level's file, a load that writes back the same bytes, the level
// taken from path_level, the on-load script queued again, and a failing save
// that leaves the old one loadable.
#include "world/kest_world.h"

#include "characters/character.h"
#include "level_fixtures.h"
#include "platform/binstream.h"
#include "world/save_game_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using levelfx::LevelTest;
using levelfx::Strings;

class SaveGameTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        folder = dir.File("saves/game/");
        std::filesystem::create_directories(folder);
    }

    // A world in play on "meadow" (BuildLevel) at 10:15 p.m., its player
    // hurt by 3.
    CCharacter* StartGame(CKestWorld& world) {
        BuildLevel(world, "meadow");
        world.SetPlaying(true);
        world.Clock().time = 1335.0f;
        auto* player = dynamic_cast<CCharacter*>(world.FindCharacter("player"));
        EXPECT_NE(player, nullptr);
        if (player) player->Vitals().hurtTotal = 3.0f;
        ClearMessageBoxJournal();
        return player;
    }
    std::string Lump() const { return TempDir::Read(folder + kSaveGameFileName); }
    static int Count(const Strings& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    std::string folder;
};

} // namespace

// Out of play, without a player, with one in a death sequence or without a
// folder nothing is written.
TEST_F(SaveGameTest, ASaveIsRefusedOutOfPlayWithoutALivingPlayerOrFolder) {
    CKestWorld world;
    CCharacter* player = StartGame(world);
    ASSERT_NE(player, nullptr);
    const struct {
        const char* what;
        bool playing;
        std::int16_t deathState;
        const char* name;
        std::string folder;
    } cases[] = {
        {"out of play", false, 0, "player", folder},
        {"dying", true, 1, "player", folder},
        {"no player", true, 0, "Bob", folder},
        {"no folder", true, 0, "player", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.SetPlaying(c.playing);
        player->Vitals().deathState = c.deathState;
        player->SetName(c.name);
        EXPECT_FALSE(world.WriteSaveGame(c.folder, ""));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

// lump.sav names the level to continue in, holds the clock and ends in the
// level-change flag; the level file beside it is always the current one.
TEST_F(SaveGameTest, TheLumpNamesTheLevelToContinueInBesideTheCurrentLevel) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    for (const std::string next : {"", "valley"}) {
        SCOPED_TRACE(next);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(world.WriteSaveGame(folder, next));
        std::istringstream in(Lump());
        std::string level;
        float time = 0.0f;
        ASSERT_TRUE(bin::ReadString(in, level) && bin::ReadF32(in, time));
        EXPECT_EQ(level, next.empty() ? "meadow" : next);
        EXPECT_EQ(time, 1335.0f);
        EXPECT_EQ(Lump().back(), next.empty() ? '\0' : '\x01');
        EXPECT_TRUE(std::filesystem::exists(folder + "meadow.lvl"));
        EXPECT_FALSE(std::filesystem::exists(folder + "valley.lvl"));
    }
}

// Loading gives the level, the clock with its light and the player on top
// of the level's characters; saving that again writes the same bytes.
TEST_F(SaveGameTest, ALoadedGameSavesBackByteForByte) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));

    CKestWorld loaded;
    loaded.NewLevel("elsewhere", 2, 2);
    ASSERT_TRUE(loaded.ReadSaveGame(folder));
    EXPECT_EQ(loaded.LevelName(), "meadow");
    EXPECT_EQ(loaded.Clock().time, 1335.0f);
    EXPECT_EQ(loaded.Characters().size(), 3u);
    auto* player = dynamic_cast<CCharacter*>(loaded.FindCharacter("player"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Vitals().hurtTotal, 3.0f);

    loaded.SetPlaying(true);
    const std::string again = dir.File("saves/again/");
    std::filesystem::create_directories(again);
    ASSERT_TRUE(loaded.WriteSaveGame(again, ""));
    EXPECT_EQ(TempDir::Read(again + kSaveGameFileName), Lump());
    EXPECT_EQ(TempDir::Read(again + "meadow.lvl"), TempDir::Read(folder + "meadow.lvl"));
}

// A lump.sav whose player record names someone else, or a dying player, is
// refused: the game it would load has no living player and could not be
// saved again.
TEST_F(SaveGameTest, ASaveWithoutALivingPlayerIsRefused) {
    for (const bool renamed : {true, false}) {
        SCOPED_TRACE(renamed ? "renamed" : "dying");
        CKestWorld world;
        CCharacter* player = StartGame(world);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(world.WriteSaveGame(folder, ""));
        // The record as the writer would give it, spliced over the player's.
        std::ostringstream good, bad;
        ASSERT_TRUE(player->Save(good));
        if (renamed) player->SetName("player2");
        else player->Vitals().deathState = 1;
        ASSERT_TRUE(player->Save(bad));
        std::string lump = Lump();
        const std::size_t at = lump.find(good.str());
        ASSERT_NE(at, std::string::npos);
        lump.replace(at, good.str().size(), bad.str());
        dir.Write(std::string("saves/game/") + kSaveGameFileName, lump);
        CKestWorld loaded;
        EXPECT_FALSE(loaded.ReadSaveGame(folder));
    }
}

// A save made at a level change names a level the folder has no copy of:
// it comes from path_level, and its on-load script is queued twice; a save
// in the same level queues it once. A missing lump.sav or folder loads
// nothing.
TEST_F(SaveGameTest, TheNextLevelComesFromPathLevelAndItsScriptIsQueuedAgain) {
    CKestWorld valley;
    BuildLevel(valley, "valley");
    valley.SetOnLoadScript("dawn");
    ASSERT_TRUE(valley.WriteLevel(""));
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);

    for (const std::string next : {"valley", ""}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(world.WriteSaveGame(folder, next));
        ResetScriptRuntime();
        CKestWorld loaded;
        ASSERT_TRUE(loaded.ReadSaveGame(folder));
        const std::string expected = next.empty() ? "meadow" : "valley";
        EXPECT_EQ(loaded.LevelName(), expected);
        const std::string script = next.empty() ? "wake" : "dawn";
        EXPECT_EQ(Count(TheScriptRuntime().loadQueue, script), next.empty() ? 1 : 2);
    }
    CKestWorld none;
    EXPECT_FALSE(none.ReadSaveGame(dir.File("saves/none/")));
    EXPECT_FALSE(none.ReadSaveGame(""));
}

// A load that fails names lump.sav and the part of it that failed: the
// file cut short inside each record in turn, a missing file, a level that
// is not there. The world is left as far as the read came.
TEST_F(SaveGameTest, AFailedLoadNamesTheFileAndThePartThatFailed) {
    CKestWorld world;
    CCharacter* player = StartGame(world);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));
    const std::string lump = Lump();
    // Where each record starts: the level's name, the clock, then the
    // player's, the camera's, the indicators' and the screen effects' own.
    std::ostringstream p, c, i, e;
    ASSERT_TRUE(player->Save(p) && world.Camera().Save(c) && world.Indicators().Save(i) && world.ScreenEffects().Save(e));
    const std::size_t playerAt = std::string("meadow").size() + 1 + 4;
    const std::size_t cameraAt = playerAt + p.str().size();
    const std::size_t indicatorsAt = cameraAt + c.str().size();
    const std::size_t effectsAt = indicatorsAt + i.str().size();
    const std::size_t scriptsAt = effectsAt + e.str().size();
    ASSERT_LT(scriptsAt, lump.size());
    const struct {
        std::size_t length;
        const char* fault;
    } cuts[] = {
        {3, "the level's name is cut short or damaged."},
        {playerAt - 2, "the time of day is cut short."},
        {playerAt + p.str().size() / 2, "the player's record is cut short or damaged."},
        {cameraAt + 1, "the camera's record is cut short or damaged."},
        {indicatorsAt + i.str().size() - 1, "the indicators' record is cut short or damaged."},
        {effectsAt + e.str().size() - 1, "the screen effects' record is cut short or damaged."},
        {scriptsAt + 1, "the scripts' record is cut short or damaged."},
        {lump.size() - 1, "it ends before its last byte."},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.fault);
        dir.Write(std::string("saves/game/") + kSaveGameFileName, lump.substr(0, cut.length));
        CKestWorld loaded;
        std::string fault;
        EXPECT_FALSE(loaded.ReadSaveGame(folder, &fault));
        EXPECT_EQ(fault, folder + kSaveGameFileName + ": " + cut.fault);
    }

    std::string fault;
    CKestWorld none;
    EXPECT_FALSE(none.ReadSaveGame(dir.File("saves/none/"), &fault));
    EXPECT_EQ(fault, dir.File("saves/none/") + kSaveGameFileName + ": the file could not be read.");
    std::string elsewhere = lump;
    elsewhere.replace(0, 6, "nowhere");
    dir.Write(std::string("saves/game/") + kSaveGameFileName, elsewhere);
    EXPECT_FALSE(none.ReadSaveGame(folder, &fault));
    EXPECT_EQ(fault, folder + kSaveGameFileName + ": its level nowhere could not be read.");
}

// A save whose level cannot be written fails and leaves the old save whole
// and loadable.
TEST_F(SaveGameTest, AFailingSaveLeavesTheOldOneLoadable) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));
    const std::string lump = Lump();
    const std::string level = TempDir::Read(folder + "meadow.lvl");

    world.Clock().time = 100.0f;
    ASSERT_NE(world.CreateObject(levelfx::FailingEntity::kId), nullptr);
    EXPECT_FALSE(world.WriteSaveGame(folder, ""));
    EXPECT_EQ(Lump(), lump);
    EXPECT_EQ(TempDir::Read(folder + "meadow.lvl"), level);
    CKestWorld loaded;
    ASSERT_TRUE(loaded.ReadSaveGame(folder));
    EXPECT_EQ(loaded.Clock().time, 1335.0f);
}
