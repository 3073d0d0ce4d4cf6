// The playing-mode script commands run from QEL text against a stand-in
// playing mode and a world with a player: their order, their messages with
// and without a mode, a world and a player, wrong arguments, refused level
// names, and what each does.
#include "modes/hud_stats.h"
#include "modes/playing_mode_list.h"

#include "app/application.h"
#include "characters/character.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/global_var.h"
#include "shell/game_mode.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/script/command_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class StandInMode : public CPlayingModeLink {
public:
    const std::string& SaveFolder() const override { return saveFolder; }
    void RequestLoad() override { ++loads; }
    CHudStats& Hud() override { return hud; }
    CApplication* Application() const override { return application; }

    std::string saveFolder;
    int loads = 0;
    CHudStats hud;
    CApplication* application = nullptr;
};

class PlayingModeCommandsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        GlobalVars().Remove("ch_int_detect_range");
        AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        mode.saveFolder = saves.Path() + "Abc/";
        std::filesystem::create_directories(mode.saveFolder);
        world.NewLevel("meadow", 16, 16);
        CWorldCharacter* made = world.MakeCharacter(0);
        ASSERT_NE(made, nullptr);
        player = dynamic_cast<CCharacter*>(made);
        player->SetName("player");
        player->SetPosition(3.0f, 4.0f);
        player->SetZ(2.0f);
    }
    void TearDown() override {
        PlayingModeList().clear();
        GlobalVars().Remove("ch_int_detect_range");
    }
    void Enter() {
        PlayingModeList().push_back(&mode);
        actionWorld.Set(&world);
    }
    // The value the call leaves (99 when aborted) and the first box.
    std::pair<double, std::string> Run(const std::string& call) {
        ClearMessageBoxJournal();
        const double out = cmdtest::RunForOut("*out = " + call + ";");
        return {out, cmdtest::FirstBox()};
    }
    void ExpectRefused(const std::string& call, const std::string& message) {
        const auto [out, box] = Run(call);
        EXPECT_EQ(out, 99.0) << call;
        EXPECT_EQ(box, "QEL Parsing Error|" + message) << call;
    }
    void ExpectNothingChanged() {
        EXPECT_TRUE(world.PendingLevel().empty());
        EXPECT_EQ(player->GetX(), 3.0f);
        EXPECT_EQ(player->GetY(), 4.0f);
        EXPECT_EQ(mode.loads, 0);
        EXPECT_TRUE(mode.hud.visible);
    }

    TempDir saves;
    StandInMode mode;
    CKestWorld world;
    TestActionWorld actionWorld;
    CCharacter* player = nullptr;
};

} // namespace

TEST(PlayingModeCommands, RegisteredTogetherInOrder) {
    EXPECT_TRUE(cmdtest::RegisteredTogether({"teleport_player", "repaint", "game_save", "game_load", "game_quit",
                                             "game_exit", "game_reset_level", "HUD_set_visible"}));
}

TEST(PlayingModeCommands, LeavingAModeDropsEveryModeEnteredAfterIt) {
    StandInMode a, b, c;
    PlayingModeList() = {&a, &b, &c};
    LeavePlayingModeList(&b);
    EXPECT_EQ(PlayingModeList(), std::vector<CPlayingModeLink*>{&a});
    LeavePlayingModeList(&b); // no longer listed: the list empties
    EXPECT_TRUE(PlayingModeList().empty());
    EXPECT_EQ(CurrentPlayingMode(), nullptr);
}

TEST_F(PlayingModeCommandsTest, WithoutAPlayingModeEachFails) {
    actionWorld.Set(&world);
    const char* const calls[][2] = {
        {"teleport_player(\"meadow\", 1, 2)", "QEL teleport_player: No Playing Game Mode Specified."},
        {"repaint(\"meadow\", 1, 2)", "QEL repaint: No Playing Game Mode Specified."},
        {"game_save()", "QEL game_save: No Playing Game Mode Specified."},
        {"game_load()", "QEL game_load: No Playing Game Mode Specified."},
        {"game_quit()", "QEL game_quit: No Playing Game Mode Specified."},
        {"game_exit()", "QEL game_exit: No Playing Game Mode Specified."},
        {"game_reset_level(\"meadow\")", "QEL game_reset_level: No Playing Game Mode Specified."},
        {"HUD_set_visible(0)", "QEL HUD_set_visible: No Playing Game Mode Specified."},
    };
    for (const auto& c : calls) ExpectRefused(c[0], c[1]);
    ExpectNothingChanged();
}

TEST_F(PlayingModeCommandsTest, WrongArgumentsAMissingWorldOrPlayerAreRefused) {
    Enter();
    const char* const calls[][2] = {
        {"teleport_player(\"meadow\", 1)", "QEL teleport_player: Requires Exactly 3 Args."},
        {"repaint(1, 2, 3)", "QEL repaint: Arg 1 Must Be A String."},
        {"game_save(1)", "QEL game_save: Requires 0 Args."},
        {"game_load(1)", "QEL game_load: Requires 0 Args."},
        {"game_quit(1)", "QEL game_quit: Requires 0 Args."},
        {"game_exit(1)", "QEL game_exit: Requires 0 Args."},
        {"game_reset_level()", "QEL game_reset_level: Requires Exactly 1 Arg."},
        {"HUD_set_visible(\"no\")", "QEL HUD_set_visible: Arg 1 Must Be A Number."},
    };
    for (const auto& c : calls) ExpectRefused(c[0], c[1]);

    actionWorld.Set(nullptr);
    ExpectRefused("teleport_player(\"meadow\", 1, 2)", "QEL teleport_player: No Kest World Specified.");
    ExpectRefused("game_save()", "QEL game_save: No Kest World Specified.");
    ExpectRefused("game_load()", "QEL game_load: No Kest World Specified.");
    actionWorld.Set(&world);
    player->SetName("hero");
    ExpectRefused("repaint(\"meadow\", 1, 2)", "QEL repaint: No Player Character Specified.");
    player->SetName("player");
    ExpectNothingChanged();
}

TEST_F(PlayingModeCommandsTest, LevelNamesThePathResolverRefusesAreInvalid) {
    Enter();
    // A file beside the save folder that a bad name would reach.
    const std::string outside = saves.Write("victim.lvl", "x");
    for (const char* name : {"../victim", "..\\\\victim", "/tmp/victim", "C:victim", "", "a/../../victim"}) {
        const std::string quoted = std::string("\"") + name + "\"";
        ExpectRefused("teleport_player(" + quoted + ", 1, 2)", "QEL teleport_player: Invalid Level Name.");
        ExpectRefused("repaint(" + quoted + ", 1, 2)", "QEL repaint: Invalid Level Name.");
        ExpectRefused("game_reset_level(" + quoted + ")", "QEL game_reset_level: Invalid Level Name.");
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
    ExpectNothingChanged();
    EXPECT_TRUE(player->shape->collides);
}

TEST_F(PlayingModeCommandsTest, TeleportMovesThePlayerAndQueuesAnotherLevelOnly) {
    Enter();
    // The player walks towards a point a right click chose, under way.
    const auto walkOn = [this] {
        player->Steering().mode = SteeringState::kWalkToPoint;
        player->Steering().move = {12.0f, 13.0f};
        player->Body()->velocity = {2.0f, 3.0f};
    };
    const auto expectStanding = [this](const char* call) {
        EXPECT_EQ(player->Steering().mode, SteeringState::kMoveDirection) << call;
        EXPECT_EQ(player->Steering().move, Vec2()) << call;
        EXPECT_EQ(player->Body()->velocity, Vec2()) << call;
    };
    ASSERT_NE(player->Body(), nullptr);
    walkOn();
    // The current level: only the move (the third argument is the world y).
    // Set down there, the player stands: it does not walk back to the point.
    EXPECT_EQ(Run("teleport_player(\"meadow\", 7, 8)"), std::make_pair(1.0, std::string()));
    EXPECT_EQ(player->GetX(), 7.0f);
    EXPECT_EQ(player->GetY(), 8.0f);
    EXPECT_EQ(player->GetZ(), 0.0f);
    EXPECT_TRUE(world.PendingLevel().empty());
    EXPECT_TRUE(player->shape->collides);
    expectStanding("teleport_player");
    walkOn();

    // Another level: queued without the wipe, the player out of the queries.
    EXPECT_EQ(Run("teleport_player(\"cave\", 2, 5)").first, 1.0);
    EXPECT_EQ(world.PendingLevel(), "cave");
    EXPECT_EQ(world.SaveFolder(), mode.saveFolder);
    EXPECT_FALSE(world.PendingWipe());
    EXPECT_FALSE(player->shape->collides);
    EXPECT_EQ(player->GetX(), 2.0f);

    // repaint queues even the current level, with the wipe.
    world.RequestLevelChange("", "", false);
    expectStanding("teleport_player to another level");
    walkOn();
    EXPECT_EQ(Run("repaint(\"meadow\", 4, 4)").first, 1.0);
    EXPECT_EQ(world.PendingLevel(), "meadow");
    EXPECT_TRUE(world.PendingWipe());
    expectStanding("repaint");
}

TEST_F(PlayingModeCommandsTest, SaveLoadQuitResetAndHudDoTheirPart) {
    Enter();
    // Not in play: nothing is written, the answer is 0 without a message.
    EXPECT_EQ(Run("game_save()"), std::make_pair(0.0, std::string()));
    EXPECT_EQ(Run("game_load()"), std::make_pair(1.0, std::string()));
    EXPECT_EQ(mode.loads, 1);

    const std::string level = saves.Write("Abc/cave.lvl", "x");
    EXPECT_EQ(Run("game_reset_level(\"cave\")"), std::make_pair(1.0, std::string()));
    EXPECT_FALSE(std::filesystem::exists(level));
    EXPECT_EQ(Run("game_reset_level(\"cave\")"), std::make_pair(0.0, std::string()));

    EXPECT_EQ(Run("HUD_set_visible(0)").first, 1.0);
    EXPECT_FALSE(mode.hud.visible);
    EXPECT_EQ(Run("HUD_set_visible(0.5)").first, 1.0);
    EXPECT_TRUE(mode.hud.visible);

    // game_quit needs no world; the pop waits for the stack's update.
    actionWorld.Set(nullptr);
    CApplication app;
    mode.application = &app;
    EXPECT_EQ(Run("game_quit()"), std::make_pair(1.0, std::string()));
    EXPECT_EQ(app.PendingCommand(), CModeStack::kNone) << "nothing to pop on an empty stack";
    app.RequestPush(new CGameMode);
    ASSERT_TRUE(app.Update(0.0f));
    EXPECT_EQ(Run("game_quit()").first, 1.0);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPop);
    EXPECT_EQ(app.Count(), 1);
    ASSERT_TRUE(app.Update(0.0f));
    EXPECT_EQ(app.Count(), 0);
    ClearQuitRequest();
}

// game_exit ends the program only once the game is saved: not in play
// (nothing written), or into a folder a file stands in place of (the box
// says the save failed), it answers 0 and the game plays on; in play the
// save is written and the quit flag set.
TEST_F(PlayingModeCommandsTest, GameExitEndsTheProgramOnlyAfterASaveThatWorked) {
    Enter();
    ClearQuitRequest();
    EXPECT_EQ(Run("game_exit()"), std::make_pair(0.0, std::string()));
    EXPECT_FALSE(QuitRequested()) << "not in play";

    world.SetPlaying(true);
    const std::string folder = mode.saveFolder;
    mode.saveFolder = saves.Write("Blocked", "a file") + "/";
    const auto [out, box] = Run("game_exit()");
    EXPECT_EQ(out, 0.0);
    EXPECT_NE(box, "") << "the failed save says so";
    EXPECT_FALSE(QuitRequested()) << "a failed save does not leave";

    mode.saveFolder = folder;
    EXPECT_EQ(Run("game_exit()").first, 1.0);
    EXPECT_TRUE(std::filesystem::exists(folder + "lump.sav"));
    EXPECT_TRUE(QuitRequested());
    ClearQuitRequest();
}
