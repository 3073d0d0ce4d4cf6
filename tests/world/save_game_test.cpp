// Saved games: what a save refuses, the layout of lump.sav beside the
// current level's file, a load that writes back the same bytes, the level
// taken from path_level, the on-load script queued again, and a failing save
// that leaves the old one loadable; a save cut off at any step, a mixed pair,
// the whole path made and the failure told once.
#include "effects/screen_fx_manager.h"
#include "scene/scene_renderer.h"
#include "terrain/terrain.h"
#include "world/indicators.h"
#include "world/kest_world.h"

#include "characters/character.h"
#include "level_fixtures.h"
#include "platform/binstream.h"
#include "platform/file_writes.h"
#include "world/save_game_file.h"
#include "world/world_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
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
    void TearDown() override {
        PlatformClearFileFaults();
        LevelTest::TearDown();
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
        EXPECT_EQ(levelfx::LumpRecords(Lump()).back(), next.empty() ? '\0' : '\x01');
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
        EXPECT_EQ(Count(TheScriptRuntime().loadQueue, script), 1); // queued twice, loaded once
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
    // The records as a save made before the record of its level holds them.
    const std::string lump = levelfx::LumpRecords(Lump());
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

namespace {

using SavedFiles = TempDir::Files;

// The tagged entity's value: the level's own state in these saves.
float TaggedValue(const CKestWorld& world) {
    for (CWorldEntity* entity : world.Entities())
        if (auto* tagged = dynamic_cast<levelfx::TaggedEntity*>(entity)) return tagged->value;
    return -1.0f;
}

} // namespace

// A save killed at every step of its writing, or with the disk failing at
// every step: every start after it loads the old game or the new one, whole
// (the clock of lump.sav with the level saved beside it), and leaves no
// file of the cut-off save behind. A failing disk says why and, when the
// save failed, leaves the old save byte for byte.
TEST_F(SaveGameTest, ASaveCutOffAtAnyStepLoadsTheOldGameOrTheNewWhole) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));
    const SavedFiles before = TempDir::FilesIn(folder);
    ASSERT_EQ(before.size(), 2u);

    world.Clock().time = 100.0f; // lump.sav's part of the new game
    for (CWorldEntity* entity : world.Entities())
        if (auto* tagged = dynamic_cast<levelfx::TaggedEntity*>(entity)) tagged->value = 7.5f; // the level's part
    PlatformSetFileFaults({FileFaultPlan::kFailOnce, -1, 0, folder}); // counts only
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));
    const long steps = PlatformFileSteps();
    PlatformClearFileFaults();
    const SavedFiles after = TempDir::FilesIn(folder);

    for (const FileFaultPlan::Mode mode : {FileFaultPlan::kKill, FileFaultPlan::kFailOnce}) {
        int oldLoads = 0, newLoads = 0;
        for (long step = 0; step <= steps; ++step) {
            SCOPED_TRACE((mode == FileFaultPlan::kKill ? "killed at step " : "disk full at step ") +
                         std::to_string(step));
            TempDir::PutFiles(folder, before);
            PlatformSetFileFaults({mode, step, ENOSPC, folder});
            std::string fault;
            const bool saved = world.WriteSaveGame(folder, "", &fault);
            PlatformClearFileFaults();
            if (mode == FileFaultPlan::kFailOnce && !saved) {
                EXPECT_EQ(fault, "the disk is full. Free some space on the disk.");
                EXPECT_TRUE(TempDir::FilesIn(folder) == before) << "the old save byte for byte";
            }
            CKestWorld loaded; // the next start
            ASSERT_TRUE(loaded.ReadSaveGame(folder, &fault)) << fault;
            const float time = loaded.Clock().time;
            EXPECT_TRUE(time == 1335.0f || time == 100.0f) << time;
            EXPECT_EQ(TaggedValue(loaded), time == 1335.0f ? 2.5f : 7.5f) << "the level saved with the clock";
            const SavedFiles found = TempDir::FilesIn(folder);
            EXPECT_TRUE(found == (time == 1335.0f ? before : after)) << "nothing of the cut-off save is left";
            oldLoads += time == 1335.0f;
            newLoads += time == 100.0f;
        }
        EXPECT_GT(oldLoads, 4);
        EXPECT_GT(newLoads, 1);
    }
}

// The level file beside lump.sav must be the one saved with it: another
// (a pair mixed by hand, or by a save of an earlier version cut off) is
// refused with the reason, while a save made before lump.sav named its
// level still loads. Files an earlier version's killed save left behind go.
TEST_F(SaveGameTest, AMixedPairIsRefusedAndAnEarlierSaveStillLoads) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));
    const std::string lump = Lump();
    const std::string level = TempDir::Read(folder + "meadow.lvl");
    world.Clock().time = 100.0f;
    world.AddSpawnPoint(1.5f, 1.5f);
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));

    dir.Write("saves/game/lump.sav", lump); // the old lump.sav beside the new level
    CKestWorld mixed;
    std::string fault;
    EXPECT_FALSE(mixed.ReadSaveGame(folder, &fault));
    EXPECT_EQ(fault, folder + "lump.sav: its level file meadow.lvl is not the one saved with it.");

    dir.Write("saves/game/meadow.lvl", level);
    dir.Write("saves/game/lump.sav", levelfx::LumpRecords(lump)); // as saved before the pair record
    dir.Write("saves/game/lump.sav.tmp4242_0", "cut off");
    dir.Write("saves/game/meadow.lvl.tmp4242_1", "cut off");
    CKestWorld earlier;
    ASSERT_TRUE(earlier.ReadSaveGame(folder, &fault)) << fault;
    EXPECT_EQ(earlier.Clock().time, 1335.0f);
    EXPECT_EQ(TempDir::FilesIn(folder).size(), 2u) << "the cut-off files are gone";
    dir.Write("saves/game/lump.sav", lump.substr(0, lump.size() - 9) + "xPAIR"); // its record damaged
    EXPECT_FALSE(earlier.ReadSaveGame(folder, &fault));
    EXPECT_EQ(fault, folder + "lump.sav: the record of the level saved with it is damaged.");
}

// A copy of the game without its save folders saves all the same (the
// whole path is made); a record that cannot be written names itself and
// leaves the old save as it was.
TEST_F(SaveGameTest, TheWholePathIsMadeAndAFailedRecordSaysWhich) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    const std::string deep = dir.File("copy/Data/saves/game/");
    std::string fault = "unset";
    ASSERT_TRUE(world.WriteSaveGame(deep, "", &fault));
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(std::filesystem::exists(deep + "lump.sav"));

    const SavedFiles before = TempDir::FilesIn(deep);
    ASSERT_NE(world.CreateObject(levelfx::FailingEntity::kId), nullptr);
    EXPECT_FALSE(world.WriteSaveGame(deep, "", &fault));
    EXPECT_EQ(fault, "an entity of the class {10000043-0043-0002-0000-000000000000} could not be written.");
    EXPECT_TRUE(TempDir::FilesIn(deep) == before);
    // Refused saves are no failures: nothing to tell.
    world.SetPlaying(false);
    EXPECT_FALSE(world.WriteSaveGame(deep, "", &fault));
    EXPECT_EQ(fault, "");
}

// A save that fails tells the player in one box, where and why; the same
// failure again says nothing more until a save works.
TEST_F(SaveGameTest, AFailedSaveIsToldOnceUntilASaveWorks) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    const std::string full = "the disk is full. Free some space on the disk.";
    world.ReportSaveFailure(folder, full);
    world.ReportSaveFailure(folder, full);
    world.ReportSaveFailure(folder, ""); // a save refused: nothing to tell
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, kSaveFailedCaption);
    EXPECT_EQ(MessageBoxJournal()[0].text, "The game could not be saved in\n  " + folder + "\nbecause " + full +
                                               "\nPlay goes on; the last good save stays as it was.");
    ASSERT_TRUE(world.WriteSaveGame(folder, ""));
    world.ReportSaveFailure(folder, full);
    EXPECT_EQ(MessageBoxJournal().size(), 2u);
}
