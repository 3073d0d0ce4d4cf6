// The demo road's stages come in its order, played in the game's own process
// on the bundled data and scripts as the program runs them (RoadWalkFixture,
// road_walk.h): a player who holds W from the elder's gift walks past the
// old gate, the sluice and the lamp walk but never through the high pass
// into the shrine's hollow, and nothing of a later stage happens on the way;
// the pass stays shut, wherever the player presses against it, until its
// own stage, and again until its rocks are broken.
#include "tests/modes/road_walk.h"

#include "platform/keys.h"
#include "shell/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class RoadOrderTest : public RoadWalkFixture {
protected:
    // The welcome answered and the elder asked to teach: his gift.
    void TakeTheGift() {
        Steps(80);
        CCharacter* elder = Find("elder");
        ASSERT_NE(elder, nullptr);
        ASSERT_TRUE(elder->Interact());
        Steps(10);
        ASSERT_EQ(Value("avar(\"gift\")"), 1.0) << "the gift";
    }
    // n frames with the keys held (as the letters' virtual keys), the
    // northmost the hero came.
    float Hold(const char* keys, int n) {
        float northmost = player->GetY();
        for (int i = 0; i < n && !HasFatalFailure(); ++i) {
            std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
            for (const char* k = keys; *k; ++k) g_Keyboard.current[static_cast<unsigned char>(*k)] = 1;
            Step();
            northmost = std::min(northmost, player->GetY());
        }
        std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
        return northmost;
    }
    // The hero pressed north against the pass from (x, 7.2), straight and
    // slanting either way: the northmost it came.
    float PressAgainstThePass(float x) {
        float northmost = 100.0f;
        for (const char* keys : {"W", "WA", "WD"}) {
            SetDown(x, 7.2f, 1);
            northmost = std::min(northmost, Hold(keys, 50));
        }
        return northmost;
    }
    // From the lamp walk's foes put down, the hero set before the pass: the
    // rockfall, its rocklings made.
    void ComeToTheRockfall() {
        WalkToTheLampWalk();
        ASSERT_FALSE(HasFatalFailure());
        PutDownTheLampWalksFoes();
        ASSERT_FALSE(HasFatalFailure());
        SetDown(24.0f, 7.8f, 1);
        ASSERT_TRUE(StepUntil([&] { return Alive("rockling"); }, 600)) << "the rockfall";
    }
    // Where the hollow begins: its rocks lie about y 5.5, the hero's rim 0.35.
    static constexpr float kHollow = 5.0f;
    static constexpr float kDusk = 1140.0f; // the clock's minutes at the lamp walk's dusk
};

// Held from the gift, W walks the hero north up the road (measured before:
// into the shrine 150 frames after the gift, the farewell drawn there before
// the stone had jammed the sluice): the old rockfall in the high pass stops
// it, the sluice's stone comes as it passes the sluice, and no dusk falls,
// for the sluice is not open.
TEST_F(RoadOrderTest, HoldingWFromTheGiftNeverReachesTheShrine) {
    TakeTheGift();
    ASSERT_FALSE(HasFatalFailure());
    const float northmost = Hold("W", 600);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(northmost, 8.0f) << "the hero came up to the high pass";
    EXPECT_GT(northmost, kHollow) << "the hero went through the high pass";
    EXPECT_EQ(Value("avar(\"finished\")"), 0.0) << "the shrine's farewell";
    EXPECT_EQ(Value("obs_total(\"sluice_stone\")"), 1.0) << "the sluice's stage came on the way";
    EXPECT_LT(Value("time_get()"), kDusk) << "dusk before the sluice is open";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// Pressed against it at any point of its width, straight or slanting, the
// pass lets no one through before its stage, nor once the rockfall has come
// until its rocks are bombed.
TEST_F(RoadOrderTest, ThePassHoldsUntilItsRocksAreBroken) {
    TakeTheGift();
    ASSERT_FALSE(HasFatalFailure());
    for (float x = 21.8f; x <= 26.3f; x += 0.5f) EXPECT_GT(PressAgainstThePass(x), kHollow) << "before its stage, at " << x;

    ComeToTheRockfall();
    ASSERT_FALSE(HasFatalFailure());
    Steps(60); // the rocklings woken
    Run("char_kill(\"rockling\");");
    ASSERT_GE(Value("obs_total(\"pass_rock\")"), 1.0);
    for (float x = 21.8f; x <= 26.3f; x += 0.5f)
        EXPECT_GT(PressAgainstThePass(x), kHollow) << "after the rockfall, at " << x;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// A game loaded from a save made with the stone in the sluice's gate keeps
// the road's order as a new game does: held north from the sluice, the hero
// walks up to the high pass, whose old rockfall holds wherever he presses
// against it, no dusk falls and the stone stays in the gate, its hint
// standing.
TEST_F(RoadOrderTest, AGameLoadedWithTheStoneInTheGateKeepsTheOrder) {
    TakeTheGift();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(24.0f, 19.0f, 10);
    SetDown(24.0f, 15.0f, 1);
    ASSERT_TRUE(StepUntil([&] { return Value("obs_total(\"sluice_stone\")") == 1.0; }, 200)) << "the stone";
    Steps(80); // its hints told
    ASSERT_EQ(Value("game_save()"), 1.0);
    SetDown(24.0f, 24.0f, 10); // back in the village
    Run("game_load();");
    Steps(20);
    player = Find("player"); // the loaded game's
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(Value("obs_total(\"sluice_stone\")"), 1.0) << "the stone in the game loaded";
    SetDown(24.0f, 15.0f, 1);
    const float northmost = Hold("W", 400);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(northmost, kHollow) << "the hero went through the high pass";
    for (float x = 21.8f; x <= 26.3f; x += 1.5f) EXPECT_GT(PressAgainstThePass(x), kHollow) << "at " << x;
    EXPECT_LT(Value("time_get()"), kDusk) << "dusk before the sluice is open";
    EXPECT_EQ(Value("obs_total(\"sluice_stone\")"), 1.0);
    EXPECT_TRUE(HintIs("From the stone outward, three times round, half the window wide")) << "the stone's hint";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// Once the rockfall has come, a hero who comes through the pass past its
// rocks (a blast shoves a boulder aside) has done the pass's stage: its
// hint gives way to the shrine's way, and the shrine's closing comes as he
// walks on (measured before: "Rocks choke the pass..." stood over the
// hero in the shrine's hollow, and the closing never came).
TEST_F(RoadOrderTest, ThroughThePassPastItsRocksThePassIsDone) {
    TakeTheGift();
    ASSERT_FALSE(HasFatalFailure());
    ComeToTheRockfall();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return HintIs("Rocks choke the pass. Right click drops a bomb on them: stand back"); },
                          200));
    Steps(30);
    Run("char_kill(\"rockling\"); char_kill(\"skirmisher\");");
    ASSERT_GE(Value("obs_total(\"pass_rock\")"), 1.0);
    SetDown(24.0f, 4.6f, 1); // through the pass, its rocks behind
    EXPECT_TRUE(StepUntil([&] { return HintIs("The pass is open. The shrine lies beyond"); }, 20))
        << "the pass's hint gives way";
    SetDown(24.0f, 3.0f, 1);
    EXPECT_TRUE(StepUntil([] { return Value("avar(\"finished\")") == 1.0; }, 200)) << "the shrine's closing";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// At the jammed sluice a stroke read as a spiral is never also told it was
// none. The hint a misread stroke left goes once a spiral is read, the
// stone not yet shoved clear (measured before: "Not a spiral: ..." stood on
// beside "Spiral: shove" till the sluice's next hint), and a misread
// stroke's hint that waits for the line to be free is not said once a
// spiral was read meanwhile (before: said after the spiral). The spell
// scripts' marks are set as the player's file sets them.
TEST_F(RoadOrderTest, ASpiralAtTheSluiceIsNeverToldItWasNone) {
    TakeTheGift();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(24.0f, 19.0f, 10);
    SetDown(24.0f, 15.0f, 1);
    const std::string told = "Not a spiral: wind it three times round, half the window wide";
    const std::string misread =
        "avar(\"spiral\", 0); avar(\"misread\", 1); avar(\"spell_x\", 26.6); avar(\"spell_y\", 14.4);";
    const std::string spiral = "avar(\"spiral\", 1); avar(\"misread\", 0);";
    const std::string howTo = "From the stone outward, three times round, half the window wide";
    ASSERT_TRUE(StepUntil([&] { return HintIs(howTo); }, 400));
    Steps(60); // the hint read, the stone still in the gate

    Run(misread);
    ASSERT_TRUE(StepUntil([&] { return HintIs(told); }, 20)) << "a stroke misread at the stone";
    Run(spiral);
    EXPECT_TRUE(StepUntil([&] { return !HintIs(told); }, 8)) << "the misread stroke's hint after a spiral";
    // The stone still in the gate, the stage's hint says again how the
    // spiral is painted (measured before: no hint at all till the stone
    // moved).
    EXPECT_TRUE(HintIs(howTo)) << "how the spiral is painted, after the misread stroke's hint";

    Run("timer_make(\"hint_new\", 2.5, \"nop();\");"); // a hint just told: the line busy
    Run(misread);
    Steps(10);
    Run(spiral);
    for (int i = 0; i < 80 && !HasFatalFailure(); ++i) {
        Step();
        ASSERT_FALSE(HintIs(told)) << "told after the spiral, frame " << i;
    }
    EXPECT_EQ(Value("obs_total(\"sluice_stone\")"), 1.0);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

} // namespace
