// The start-level and playing modes on the program's own application, on
// the bundled data and the demo level, with the saves root in a temporary
// folder: a new game, the Escape question, the save written on leaving and
// at the window's close, a resumed game, a load a script asks for, the
// playing-mode commands on a running game, and every failed Enter.
#include "terrain/terrain.h"
#include "tests/modes/game_fixture.h"

#include "characters/character.h"
#include "modes/hud_stats.h"
#include "platform/file_writes.h"
#include "net/game/world_universe.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"
#include "tests/script/command_fixtures.h"
#include "world/world_clock.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class StartLevelModeTest : public GameFixture {
protected:
    void TearDown() override {
        PlatformClearFileFaults();
        GameFixture::TearDown();
    }
    static void SetStat(CCharacter& c, const char* name, double value) {
        CStat& s = c.Attributes().Get(name);
        s.base = value;
        s.dirty = true;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

} // namespace

// A new game: its folder under the saves root made empty, the player from
// player.npc named after the game and followed by the camera, the world set
// playing with the editor's marks hidden and its paint tiles rebuilt, the
// clock at the bottom centre, the HUD at the bottom left fed from the player,
// the cursor hidden once; the modes entered in the same update.
TEST_F(StartLevelModeTest, ANewGameStartsEmptyWithThePlayerTheCameraTheHudAndTheCursorHidden) {
    const std::string stale = temp.Write("saves/Abc/old.lvl", "an earlier game's level");
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    ASSERT_EQ(TheApplication().Count(), 2);
    CKestWorld& world = start->Universe().GetWorld();
    EXPECT_EQ(g_ActionWorld, &world);
    EXPECT_EQ(world.LevelName(), "demo");
    EXPECT_EQ(PlayingModeList(), std::vector<CPlayingModeLink*>{playing});

    EXPECT_EQ(playing->SaveFolder(), SaveFolder("Abc"));
    EXPECT_TRUE(std::filesystem::is_directory(SaveFolder("Abc")));
    EXPECT_FALSE(world.HasSaveIn(SaveFolder("Abc"))) << "a new game has no save";
    EXPECT_TRUE(Exists(stale)) << "kept until the new game's first save";

    CCharacter* player = playing->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(world.FindCharacter("player"), player);
    EXPECT_EQ(player->Profile().cName, "Abc");
    EXPECT_EQ(world.Camera().FollowedCharacter(), player);
    // The new game's main script, started in the same update, opens with the
    // camera's flight down the road, free and looking at a point, the HUD
    // hidden; both come back once it is over (below).
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookAbsolute);

    EXPECT_TRUE(world.Playing());
    EXPECT_TRUE(world.TerrainShown());
    EXPECT_TRUE(world.ObstaclesShown());
    EXPECT_FALSE(world.SpawnPointsShown() || world.LightIconsShown() || world.ObstacleOutlinesShown());
    // gfx_terrain_detail 4: 1020 × 1020 of paint in tiles of 256.
    EXPECT_EQ(world.Terrain().ChunkColumns(), 4);
    EXPECT_EQ(world.Terrain().ChunkRows(), 4);

    const float w = static_cast<float>(GetScreenWidth()), h = static_cast<float>(GetScreenHeight());
    EXPECT_TRUE(world.Widgets().Contains(&world.Clock()));
    EXPECT_FLOAT_EQ(world.Clock().x, (w - world.Clock().width) * 0.5f);
    EXPECT_FLOAT_EQ(world.Clock().y, h - world.Clock().height);
    CHudStats& hud = playing->Hud();
    EXPECT_TRUE(playing->widgetRoot.Contains(&hud));
    EXPECT_FALSE(hud.visible) << "hidden for the opening";
    EXPECT_EQ(hud.x, 0.0f);
    // Placed by its first height, then read from the player (paint max 500:
    // 170 high); its update stands it on the bottom edge.
    EXPECT_FLOAT_EQ(hud.y, h - CHudStats().height);
    EXPECT_FLOAT_EQ(hud.height, 500.0f * CHudStats::kHeightPerPaint);
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart - 1);

    // The HUD follows the living player every update.
    SetStat(*player, "money", 42.9);
    player->Vitals().hurtTotal = 50.0f;
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(hud.y, h - hud.height);
    EXPECT_EQ(hud.money, 42);
    EXPECT_LT(hud.healthFraction, CHudStats::kBlinkBelow);

    // The opening over, the camera follows the player and the HUD shows.
    for (int i = 0; i < 56; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFollow);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookFollow);
    EXPECT_EQ(world.Camera().FollowedCharacter(), player);
    EXPECT_TRUE(hud.visible);

    // Its first save replaces the earlier game's files.
    ASSERT_EQ(cmdtest::RunForOut("*out = game_save();"), 1.0);
    EXPECT_FALSE(Exists(stale));
    EXPECT_EQ(TempDir::FilesIn(SaveFolder("Abc")).size(), 2u);
}

// Escape asks "Are you sure you want to quit?": No goes on with the cursor
// count back where it was; Yes pops the playing mode in the same update,
// which writes the save, stops the game and shows the cursor. The
// start-level mode is then on top for one frame, drawing nothing, and pops
// itself at its next update, taking the world with it.
TEST_F(StartLevelModeTest, EscapeAnsweredNoGoesOnAndYesSavesAndEndsTheGame) {
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    ClearMessageBoxJournal();

    QueueMessageBoxAnswers({IDNO});
    PressKey(CPlayingGameMode::kEscapeKey);
    ASSERT_TRUE(MainUpdate(kStep));
    ReleaseKeys();
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    const MessageBoxRecord& box = MessageBoxJournal()[0];
    EXPECT_EQ(box.text, "Are you sure you want to quit?");
    EXPECT_EQ(box.caption, "Kest");
    EXPECT_EQ(box.flags, 0x24u);
    EXPECT_EQ(TheApplication().Top(), playing);
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart - 1);
    EXPECT_FALSE(Exists(SaveFolder("Abc") + "lump.sav"));

    QueueMessageBoxAnswers({IDYES});
    PressKey(CPlayingGameMode::kEscapeKey);
    ASSERT_TRUE(MainUpdate(kStep));
    ReleaseKeys();
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[1].answer, IDYES);
    ASSERT_EQ(TheApplication().Top(), start);
    EXPECT_TRUE(PlayingModeList().empty());
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
    for (const char* file : {"lump.sav", "demo.lvl"}) EXPECT_TRUE(Exists(SaveFolder("Abc") + file)) << file;
    CKestWorld& world = start->Universe().GetWorld();
    EXPECT_FALSE(world.Playing());
    EXPECT_FALSE(world.Widgets().Contains(&world.Clock()));

    ASSERT_TRUE(MainDrawFrame(kStep));
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_EQ(TheApplication().Count(), 0);
    EXPECT_EQ(g_ActionWorld, nullptr) << "the world went with the mode";
    EXPECT_EQ(MessageBoxJournal().size(), 2u);
}

// A game left and resumed by name: the start-level mode reads no level, the
// playing mode reads the save (its folder kept), the player stands where it
// was saved with the game's name, the HUD is read from it.
TEST_F(StartLevelModeTest, AResumedGameReadsItsSaveWherePlayWasLeft) {
    CPlayingGameMode* playing = StartGame("Wren", true);
    ASSERT_NE(playing, nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    CCharacter* player = playing->Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(12.5f, 30.25f);
    SetStat(*player, "money", 7.0);
    ASSERT_TRUE(MainUpdate(kStep));
    const float x = player->GetX(), y = player->GetY();
    MainEndModes(); // the window closes: the save is written
    const std::string keep = temp.Write("saves/Wren/notes.txt", "kept");

    *GetGlobalVarString("sp_start_level") = "nowhere"; // a resumed game reads no start level
    playing = StartGame("Wren", false);
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    EXPECT_FALSE(playing->NewGame());
    EXPECT_TRUE(Exists(keep)) << "a resumed game's folder is not emptied";
    CKestWorld& world = *g_ActionWorld;
    EXPECT_EQ(world.LevelName(), "demo");
    CCharacter* again = playing->Player();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Profile().cName, "Wren");
    EXPECT_FLOAT_EQ(again->GetX(), x);
    EXPECT_FLOAT_EQ(again->GetY(), y);
    EXPECT_EQ(playing->Hud().money, 7);
    EXPECT_TRUE(world.Playing());
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart - 1);
    ASSERT_TRUE(Frame());
}

// Every failed Enter fails the update, the program's end; the modes left at
// shut-down write nothing and leave the cursor as it was. A game name that
// would leave the saves root is refused before any folder is touched.
TEST_F(StartLevelModeTest, AFailedEnterFailsTheUpdateAndWritesNothing) {
    const std::string outside = temp.Write("outside/keep.txt", "kept");
    const struct {
        std::string name;
        bool newGame;
        const char* startLevel;
        const char* caption; // of the last box
        std::string text;
        bool playingOnTop;
    } cases[] = {
        {"Abc", true, "nowhere", "Level Loading Errror!", "Failed Loading Starting Level: nowhere", false},
        {"../outside", true, "demo", "Kest", "Invalid Game Name: ../outside", true},
        {"..\\outside", false, "demo", "Kest", "Invalid Game Name: ..\\outside", true},
        {"a/../../outside", true, "demo", "Kest", "Invalid Game Name: a/../../outside", true},
        {temp.Path() + "outside", true, "demo", "Kest", "Invalid Game Name: " + temp.Path() + "outside", true},
        {".", true, "demo", "Kest", "Invalid Game Name: .", true},
        {"", true, "demo", "Kest", "Invalid Game Name: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessageBoxJournal();
        *GetGlobalVarString("sp_start_level") = c.startLevel;
        FileStartLevel(c.name, c.newGame);
        EXPECT_FALSE(MainUpdate(kStep));
        EXPECT_EQ(TakeStepFailure(), "");
        if (c.caption) {
            ASSERT_FALSE(MessageBoxJournal().empty());
            EXPECT_EQ(MessageBoxJournal().back().caption, c.caption);
            EXPECT_EQ(MessageBoxJournal().back().text, c.text);
        }
        EXPECT_EQ(dynamic_cast<CPlayingGameMode*>(TheApplication().Top()) != nullptr, c.playingOnTop);
        MainEndModes();
        EXPECT_TRUE(PlayingModeList().empty());
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
        EXPECT_EQ(TempDir::Read(outside), "kept");
        EXPECT_TRUE(std::filesystem::is_empty(savesRoot)) << "no folder made, no save written";
    }
}

// A saved game that cannot be loaded (none there, its level saved as a
// folder, a level file that is not the one saved with it, a record cut
// short) ends unplayed: one box names the game, the file and what failed,
// the screen it was chosen on comes back at the next update, and the save
// stays as it was, nothing written.
TEST_F(StartLevelModeTest, ASaveThatCannotBeLoadedEndsUnplayedWithItsReason) {
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(cmdtest::RunForOut("*out = game_save();"), 1.0);
    MainEndModes();
    const TempDir::Files good = TempDir::FilesIn(SaveFolder("Abc"));
    const std::string lump = SaveFolder("Abc") + "lump.sav";
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::string fault; // after "<folder>lump.sav: "
    } cases[] = {
        {"no save", [&] { std::filesystem::remove_all(SaveFolder("Abc")); }, "the file could not be read."},
        {"its level a folder",
         [&] {
             std::filesystem::remove(SaveFolder("Abc") + "demo.lvl");
             temp.Write("saves/Abc/demo.lvl/inside", "a folder where the level should be");
         },
         "its level file " + SaveFolder("Abc") + "demo.lvl cannot be read: it is not a file."},
        {"another level file",
         [&] { temp.Write("saves/Abc/demo.lvl", good.at("demo.lvl").substr(0, 100)); },
         "its level file demo.lvl is not the one saved with it."},
        {"cut short",
         [&] { temp.Write("saves/Abc/lump.sav", good.at("lump.sav").substr(0, 40)); },
         "the player's record is cut short or damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::PutFiles(SaveFolder("Abc"), good);
        c.spoil();
        const bool saved = Exists(SaveFolder("Abc"));
        const TempDir::Files spoilt = saved ? TempDir::FilesIn(SaveFolder("Abc")) : TempDir::Files{};
        ClearMessageBoxJournal();
        FileStartLevel("Abc", false);
        ASSERT_TRUE(MainUpdate(kStep)) << "not the program's end";
        EXPECT_EQ(TakeStepFailure(), "");
        EXPECT_EQ(TheApplication().Top(), start) << "the playing mode is gone";
        EXPECT_TRUE(PlayingModeList().empty());
        ASSERT_EQ(MessageBoxJournal().size(), 1u) << MessageBoxJournal().back().text;
        EXPECT_EQ(MessageBoxJournal()[0].caption, CPlayingGameMode::kGameErrorCaption);
        const std::string head = "Could not load the saved game Abc.\n" + lump + ": " + c.fault;
        EXPECT_EQ(MessageBoxJournal()[0].text.substr(0, head.size()), head) << MessageBoxJournal()[0].text;
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
        ASSERT_TRUE(MainUpdate(kStep)); // the start-level mode goes too
        EXPECT_EQ(TheApplication().Count(), 0);
        EXPECT_EQ(Exists(SaveFolder("Abc")), saved) << "no folder made";
        if (saved) {
            EXPECT_TRUE(TempDir::FilesIn(SaveFolder("Abc")) == spoilt) << "the save as it was";
        }
        ClearQuitRequest();
    }
}

// A new game over a saved game of the same name keeps that save until the
// new game's first save is whole: on a full disk the box says no save of
// this game exists yet, the quit asks as much, and leaving without saving
// leaves the earlier game byte for byte.
TEST_F(StartLevelModeTest, ANewGameOverASaveKeepsItUntilItsFirstSaveIsWhole) {
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(cmdtest::RunForOut("*out = game_save();"), 1.0);
    MainEndModes();
    temp.Write("saves/Abc/cave.lvl", "the earlier game's copy of another level");
    const TempDir::Files before = TempDir::FilesIn(SaveFolder("Abc"));

    playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, ENOSPC, SaveFolder("Abc")});
    ClearMessageBoxJournal();
    EXPECT_EQ(cmdtest::RunForOut("*out = game_save();"), 0.0);
    const std::string fault =
        SaveFailureText(SaveFolder("Abc"), "the disk is full. Free some space on the disk.");
    EXPECT_EQ(cmdtest::Boxes(), std::vector<std::string>{std::string(kSaveFailedCaption) + "|" + fault + "\n" +
                                                         kSaveFailedNoSaveYet});
    EXPECT_TRUE(TempDir::FilesIn(SaveFolder("Abc")) == before);

    ClearMessageBoxJournal();
    QueueMessageBoxAnswers({IDYES, IDYES});
    PressKey(CPlayingGameMode::kEscapeKey);
    ASSERT_TRUE(MainUpdate(kStep));
    ReleaseKeys();
    PlatformClearFileFaults();
    EXPECT_EQ(TheApplication().Top(), start) << "the game is left";
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[1].text, fault + "\n\n" + CPlayingGameMode::kLeaveNeverSavedText);
    EXPECT_TRUE(TempDir::FilesIn(SaveFolder("Abc")) == before) << "the earlier game byte for byte";
    ASSERT_TRUE(MainUpdate(kStep));
}

// A new game whose player's file is cut short, or names a model that does
// not load, is not played: the half-read player goes, no save folder is
// made, one box names the file and what failed (the readers' own boxes
// within it, nothing more), and the game ends in the same update.
TEST_F(StartLevelModeTest, ANewGameWhosePlayerDoesNotReadWholeEndsUnplayedWithOneBox) {
    const std::string characters = temp.File("characters/");
    std::filesystem::create_directories(characters);
    for (const auto& entry : std::filesystem::directory_iterator("Data/characters"))
        std::filesystem::copy_file(entry.path(), characters + entry.path().filename().string());
    *GetGlobalVarString("path_character") = characters;
    std::string player = TempDir::Read("Data/characters/player.npc");
    const std::string model = "*model = \"hero\"";
    const std::size_t at = player.find(model);
    ASSERT_NE(at, std::string::npos);
    const struct {
        const char* what;
        std::string file;
        std::string fault;
        std::string readerBox; // gathered into the one box
    } cases[] = {
        {"cut", player.substr(0, 300), "The player could not be read from " + characters + "player.npc.",
         "QEL Parsing Error: Error In " + characters + "player.npc\nDED Parsing Error In " + characters +
             "player.npc: Could Not Interpret General Character Info:"},
        {"no model", std::string(player).replace(at, model.size(), "*model = \"nosuch\""),
         "The player's model Data/models/nosuch.dam did not load.",
         "MODEL LOADING ERROR: Could Not Open File:\n  Data/models/nosuch.dam"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write("characters/player.npc", c.file);
        ClearMessageBoxJournal();
        FileStartLevel("Abc", true);
        ASSERT_TRUE(MainUpdate(kStep));
        EXPECT_EQ(TheApplication().Top(), start) << "the playing mode is gone";
        EXPECT_TRUE(PlayingModeList().empty());
        CKestWorld& world = start->Universe().GetWorld();
        EXPECT_EQ(world.FindCharacter("player"), nullptr);
        EXPECT_FALSE(world.Playing());
        ASSERT_EQ(MessageBoxJournal().size(), 1u) << MessageBoxJournal().back().text;
        const MessageBoxRecord& box = MessageBoxJournal()[0];
        EXPECT_EQ(box.caption, CPlayingGameMode::kGameErrorCaption);
        const std::string head = std::string(CPlayingGameMode::kNewGameFailedText) + c.fault + "\n" + c.readerBox;
        EXPECT_EQ(box.text.substr(0, head.size()), head);
        EXPECT_FALSE(Exists(SaveFolder("Abc"))) << "no save folder, no save";
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
        ASSERT_TRUE(MainUpdate(kStep)); // the start-level mode goes too
        EXPECT_EQ(TheApplication().Count(), 0);
        ClearQuitRequest();
    }
}

// game_load: the save is read at the start of the next update. A read that
// fails ends the game there, and the save on disk is not overwritten by the
// half-read world.
TEST_F(StartLevelModeTest, ALoadAScriptAsksForRestoresTheSaveOrEndsTheGameWhenItFails) {
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    const auto out = [](const char* call) { return cmdtest::RunForOut(std::string("*out = ") + call + ";"); };
    ASSERT_EQ(out("game_save()"), 1.0);
    const float x = playing->Player()->GetX();
    playing->Player()->SetPosition(x + 4.0f, playing->Player()->GetY());
    ASSERT_EQ(out("game_load()"), 1.0);
    EXPECT_TRUE(playing->LoadPending());
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_FALSE(playing->LoadPending());
    ASSERT_NE(playing->Player(), nullptr);
    EXPECT_NEAR(playing->Player()->GetX(), x, 0.2f) << "back where it was saved";

    const std::string lump = SaveFolder("Abc") + "lump.sav";
    const std::string bytes = TempDir::Read(lump);
    ASSERT_GT(bytes.size(), 20u);
    temp.Write("saves/Abc/lump.sav", bytes.substr(0, bytes.size() / 2));
    ClearMessageBoxJournal();
    ASSERT_EQ(out("game_load()"), 1.0);
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_NE(dynamic_cast<CStartLevelMode*>(TheApplication().Top()), nullptr) << "the game ended";
    EXPECT_TRUE(PlayingModeList().empty());
    EXPECT_EQ(TempDir::Read(lump), bytes.substr(0, bytes.size() / 2)) << "not overwritten";
    // One box says which file failed and where.
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, CPlayingGameMode::kGameErrorCaption);
    EXPECT_EQ(MessageBoxJournal()[0].text.rfind("Could not load the saved game Abc.\n" + lump + ": the ", 0), 0u)
        << MessageBoxJournal()[0].text;
}

// The playing-mode commands on a running game: game_save writes into the
// game's folder, HUD_set_visible hides the game's HUD, which slides out,
// game_quit ends the game after the update; without a playing mode they
// fail.
TEST_F(StartLevelModeTest, TheCommandsActOnTheRunningGame) {
    const auto run = [](const char* call) {
        ClearMessageBoxJournal();
        return cmdtest::RunForOut(std::string("*out = ") + call + ";");
    };
    EXPECT_EQ(run("game_save()"), 99.0);
    EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|QEL game_save: No Playing Game Mode Specified.");

    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(run("game_save()"), 1.0);
    EXPECT_TRUE(Exists(SaveFolder("Abc") + "lump.sav"));
    EXPECT_EQ(run("HUD_set_visible(0)"), 1.0);
    EXPECT_FALSE(playing->Hud().visible);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());
    EXPECT_LT(playing->Hud().x, 0.0f) << "sliding out";
    EXPECT_EQ(run("game_reset_level(\"../../victim\")"), 99.0);
    EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|QEL game_reset_level: Invalid Level Name.");

    EXPECT_EQ(run("game_quit()"), 1.0);
    EXPECT_EQ(TheApplication().Top(), playing) << "popped by the stack's update";
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_NE(dynamic_cast<CStartLevelMode*>(TheApplication().Top()), nullptr);
    EXPECT_EQ(run("HUD_set_visible(1)"), 99.0);
}

// The window closing mid-game: the program ends its modes while the window
// and sound are still there, and the playing mode writes the save.
TEST_F(StartLevelModeTest, ClosingTheWindowMidGameWritesTheSave) {
    ASSERT_NE(StartGame("Abc", true), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    MainEndModes();
    EXPECT_EQ(TheApplication().Count(), 0);
    for (const char* file : {"lump.sav", "demo.lvl"}) EXPECT_TRUE(Exists(SaveFolder("Abc") + file)) << file;
    EXPECT_TRUE(PlayingModeList().empty());
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
}

// The window closing while the hero dies (before its death script has
// taken the player back): the save written before stays as it was, since
// a save without a living player would never load again.
TEST_F(StartLevelModeTest, ClosingTheWindowWhileTheHeroDiesKeepsTheLastSave) {
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(Frame());
    CKestWorld& world = start->Universe().GetWorld();
    ASSERT_TRUE(world.WriteSaveGame(SaveFolder("Abc"), ""));
    const std::string saved = TempDir::Read(SaveFolder("Abc") + "lump.sav");
    ASSERT_FALSE(saved.empty());
    CCharacter* player = playing->Player();
    player->TakeDamage(player->Brush().grasper.paintLevel + player->GetRemainingHealth() + 1.0f, kDamagePiercing);
    ASSERT_NE(player->Vitals().deathState, 0);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());
    MainEndModes();
    EXPECT_EQ(TempDir::Read(SaveFolder("Abc") + "lump.sav"), saved);
}

// A mode destroyed without leaving (never popped) does not stay behind in
// the list the commands read.
TEST_F(StartLevelModeTest, ADestroyedModeLeavesTheList) {
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    {
        CPlayingGameMode second(&start->Universe(), "Abc", true);
        ASSERT_TRUE(second.Enter());
        EXPECT_EQ(PlayingModeList().size(), 2u);
        PlatformShowCursorNested(true); // what its Leave would have done
    }
    EXPECT_EQ(PlayingModeList(), std::vector<CPlayingModeLink*>{playing});
}


// A quit whose save fails on a full disk asks whether to leave without
// saving: No tries again (here the disk stays full, then it has room), Yes
// leaves. Leaving unsaved keeps the old save byte for byte; a retry that
// works writes the new one.
TEST_F(StartLevelModeTest, AQuitWhoseSaveFailsOffersToTryAgainOrLeaveWithoutSaving) {
    const std::string question = "The game could not be saved in\n  " + SaveFolder("Abc") +
                                 "\nbecause the disk is full. Free some space on the disk.\n\n" +
                                 CPlayingGameMode::kLeaveUnsavedText;
    const struct {
        const char* what;
        FileFaultPlan::Mode mode;
        std::vector<int> answers; // after the Escape question's Yes
        int questions;
        bool saved;
    } cases[] = {
        {"left unsaved after a retry", FileFaultPlan::kFailFrom, {IDNO, IDYES}, 2, false},
        {"saved by the retry", FileFaultPlan::kFailOnce, {IDNO}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayingGameMode* playing = StartGame("Abc", true);
        ASSERT_NE(playing, nullptr);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(g_ActionWorld->WriteSaveGame(SaveFolder("Abc"), ""));
        const TempDir::Files before = TempDir::FilesIn(SaveFolder("Abc"));
        g_ActionWorld->Clock().time += 60.0f;
        ClearMessageBoxJournal();
        PlatformSetFileFaults({c.mode, 0, ENOSPC, SaveFolder("Abc")});
        std::vector<int> answers = {IDYES};
        answers.insert(answers.end(), c.answers.begin(), c.answers.end());
        QueueMessageBoxAnswers(answers);
        PressKey(CPlayingGameMode::kEscapeKey);
        ASSERT_TRUE(MainUpdate(kStep));
        ReleaseKeys();
        PlatformClearFileFaults();
        EXPECT_EQ(TheApplication().Top(), start) << "the game is left";
        ASSERT_EQ(MessageBoxJournal().size(), 1u + c.questions);
        for (int i = 1; i <= c.questions; ++i) {
            EXPECT_EQ(MessageBoxJournal()[i].caption, kSaveFailedCaption);
            EXPECT_EQ(MessageBoxJournal()[i].text, question);
            EXPECT_EQ(MessageBoxJournal()[i].flags, unsigned{MB_YESNO | MB_ICONWARNING});
        }
        EXPECT_EQ(TempDir::FilesIn(SaveFolder("Abc")) == before, !c.saved);
        EXPECT_EQ(TempDir::FilesIn(SaveFolder("Abc")).size(), 2u);
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
        ASSERT_TRUE(MainUpdate(kStep));
    }
}

// A copy of the game without its saves folder saves a new game all the
// same: the folders are made when the game starts.
TEST_F(StartLevelModeTest, ANewGameSavesWithoutASavesFolder) {
    std::filesystem::remove_all(savesRoot);
    CPlayingGameMode* playing = StartGame("Abc", true);
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(SaveFolder("Abc")));
    MainEndModes();
    EXPECT_TRUE(Exists(SaveFolder("Abc") + "lump.sav"));
    EXPECT_TRUE(Exists(SaveFolder("Abc") + "demo.lvl"));
}

// A file where the game's folder should be (or the saves folder itself):
// the new game screen says so and starts nothing; a game started all the
// same (the level editor's test play) ends unplayed with the same words,
// never "Invalid Game Name", and the file is left as it was.
TEST_F(StartLevelModeTest, AFileWhereTheSaveFolderShouldBeIsSaidAsSuch) {
    for (const std::string& file : {savesRoot + "Abc", savesRoot}) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(savesRoot);
        const std::string blocked = "The game Abc cannot be saved: a file stands where its folder should be:\n  " +
                                    (file.back() == '/' ? file.substr(0, file.size() - 1) : file) +
                                    "\nMove or rename that file, or give the game another name.";
        temp.Write(file.substr(temp.Path().size(), file.back() == '/' ? file.size() - temp.Path().size() - 1
                                                                        : std::string::npos),
                   "a file");
        EXPECT_EQ(SaveFolderBlockedText("Abc"), blocked);

        TheApplication().DropAllModes();
        char name[] = "Abc";
        CPlayButton play;
        play.application = &TheApplication();
        play.name = name;
        ClearMessageBoxJournal();
        play.OnClick();
        EXPECT_EQ(TheApplication().PendingMode(), nullptr);
        ASSERT_EQ(MessageBoxJournal().size(), 1u);
        EXPECT_EQ(MessageBoxJournal()[0].text, blocked);

        ClearMessageBoxJournal();
        FileStartLevel("Abc", true);
        ASSERT_TRUE(MainUpdate(kStep)) << "not the program's end";
        EXPECT_EQ(TheApplication().Top(), start);
        ASSERT_EQ(MessageBoxJournal().size(), 1u);
        EXPECT_EQ(MessageBoxJournal()[0].text, blocked);
        MainEndModes();
        EXPECT_EQ(TempDir::Read(file.back() == '/' ? file.substr(0, file.size() - 1) : file), "a file");
        ClearQuitRequest();
    }
}

// game_save on a full disk answers 0 and tells the player once, where and
// why; the save already there stays byte for byte.
TEST_F(StartLevelModeTest, AGameSaveOnAFullDiskTellsOnceAndKeepsTheOldSave) {
    ASSERT_NE(StartGame("Abc", true), nullptr);
    ASSERT_TRUE(Frame());
    const auto save = [] {
        ClearMessageBoxJournal();
        return cmdtest::RunForOut("*out = game_save();");
    };
    ASSERT_EQ(save(), 1.0);
    const TempDir::Files before = TempDir::FilesIn(SaveFolder("Abc"));
    PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, ENOSPC, SaveFolder("Abc")});
    EXPECT_EQ(save(), 0.0);
    EXPECT_EQ(cmdtest::Boxes(), std::vector<std::string>{std::string(kSaveFailedCaption) + "|" +
                                                         SaveFailureText(SaveFolder("Abc"), "the disk is full. Free "
                                                                                            "some space on the disk.") +
                                                         "\n" + kSaveFailedPlayGoesOn});
    EXPECT_EQ(save(), 0.0);
    EXPECT_TRUE(cmdtest::Boxes().empty()) << "told once";
    PlatformClearFileFaults();
    EXPECT_EQ(TempDir::FilesIn(SaveFolder("Abc")), before);
    EXPECT_EQ(save(), 1.0);
}
