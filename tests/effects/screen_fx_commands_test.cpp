// The screenFX_* commands: their registration, results, messages, and the
// action world's manager they act on.
#include "effects/screen_fx_manager.h"

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/script_instance.h"
#include "tests/script/command_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Non-null only while a fixture case runs: it points at that fixture's own manager, which the
// fixture still owns.
CScreenFXManager* g_manager = nullptr;
CScreenFXManager* TestManager(CScriptWorld*) { return g_manager; }

using cmdtest::Boxes;
double RunText(const std::string& text) { return cmdtest::RunForOut(text); }

// The manager source is state shared by the whole program, so each case installs it on entry and
// takes it away on exit. A case left half undone would change what the plain TEST cases see.
class ScreenFXCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        g_manager = &manager;
        SetScreenFXManagerSource(TestManager);
    }
    void TearDown() override {
        // The manager is a member and dies after TearDown, so the source has to go here, or a
        // later command could reach a destroyed object.
        SetScreenFXManagerSource(nullptr);
        g_manager = nullptr;
    }
    CScreenFXManager manager;
};

} // namespace

TEST(ScreenFXCommands, RegisteredTogetherInOrder) {
    EXPECT_TRUE(cmdtest::RegisteredTogether({"screenFX_fade", "screenFX_move", "screenFX_make", "screenFX_kill"}));
}

// A plain TEST, not the fixture, since the fixture would install a source. It therefore sets the
// log mode and clears the journal itself.
TEST(ScreenFXCommands, WithoutActionWorldEachFails) {
    SetMessageBoxLogMode(true);
    ClearMessageBoxJournal();
    SetScreenFXManagerSource(nullptr);
    EXPECT_EQ(WorldScreenEffects(nullptr), nullptr);
    const char* const calls[][2] = {
        {"screenFX_fade", "*out = screenFX_fade(\"a\", 1, 1);"},
        {"screenFX_move", "*out = screenFX_move(\"a\", 1);"},
        {"screenFX_make", "*out = screenFX_make(\"a\", \"wash\");"},
        {"screenFX_kill", "*out = screenFX_kill(\"a\", 0);"},
    };
    for (const auto& call : calls) {
        ClearMessageBoxJournal();
        // A failed call shows as 99, which can't be mistaken for the 1 or 0 a completed command
        // gives.
        EXPECT_EQ(RunText(call[1]), 99.0) << call[0];
        ASSERT_FALSE(MessageBoxJournal().empty());
        // Only the first box is compared; further ones may follow it. The assertion before guards
        // front() against an empty journal.
        EXPECT_EQ(Boxes().front(), std::string("QEL Parsing Error|QEL ") + call[0] + ": No Action World Specified.");
    }

    // A source that finds no action world is the same.
    SetScreenFXManagerSource([](CScriptWorld*) -> CScreenFXManager* { return nullptr; });
    ClearMessageBoxJournal();
    EXPECT_EQ(RunText("*out = screenFX_kill(\"a\", 0);"), 99.0);
    EXPECT_EQ(Boxes().front(), "QEL Parsing Error|QEL screenFX_kill: No Action World Specified.");
    // Leaves no source behind for the cases that run next.
    SetScreenFXManagerSource(nullptr);
}

TEST_F(ScreenFXCommandTest, ArgumentFaults) {
    const char* const cases[][2] = {
        {"*out = screenFX_fade(\"a\", 1);", "QEL screenFX_fade: Requires Exactly 3 Args."},
        {"*out = screenFX_move(\"a\");", "QEL screenFX_move: Requires Exactly 2 Args."},
        {"*out = screenFX_make(\"a\");", "QEL screenFX_make: Requires 2 To 3 Args."},
        {"*out = screenFX_make(\"a\", \"wash\", \"\", \"\");", "QEL screenFX_make: Requires 2 To 3 Args."},
        {"*out = screenFX_kill(\"a\", 0, 1);", "QEL screenFX_kill: Requires Exactly 2 Args."},
        {"*out = screenFX_fade(1, 1, 1);", "QEL screenFX_fade: Arg 1 Must Be A String."},
        {"*out = screenFX_fade(\"a\", \"1\", 1);", "QEL screenFX_fade: Arg 2 Must Be A Number."},
        {"*out = screenFX_move(\"a\", \"back\");", "QEL screenFX_move: Arg 2 Must Be A Number."},
        {"*out = screenFX_make(\"a\", 3);", "QEL screenFX_make: Arg 2 Must Be A String."},
        {"*out = screenFX_make(\"a\", \"wash\", 3);", "QEL screenFX_make: Arg 3 Must Be A String."},
        {"*out = screenFX_kill(\"a\", \"now\");", "QEL screenFX_kill: Arg 2 Must Be A Number."},
    };
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        EXPECT_EQ(RunText(c[0]), 99.0) << c[0];
        ASSERT_FALSE(MessageBoxJournal().empty()) << c[0];
        EXPECT_EQ(Boxes().front(), std::string("QEL Parsing Error|") + c[1]);
    }
    // No faulty call left an effect, not even the four-argument make, whose name and filter were
    // good.
    EXPECT_TRUE(manager.Effects().empty());
}

TEST_F(ScreenFXCommandTest, ResultsFollowTheManager) {
    struct Case {
        const char* text;
        double result;
    };
    // The rows share one manager and run in order: the later fade and move need the "bars" made in
    // the first row, and the refused third row must add nothing to the two effects counted below.
    const Case cases[] = {
        {"*out = screenFX_make(\"bars\", \"letter box\", \"*size = 0.25;\");", 1.0},
        {"*out = screenFX_make(\"tint\", \"wash\");", 1.0},
        {"*out = screenFX_make(\"tint\", \"Wash\");", 0.0},
        {"*out = screenFX_fade(\"bars\", 0, 0.7);", 1.0},
        {"*out = screenFX_fade(\"nobody\", 0, 0.7);", 0.0},
        {"*out = screenFX_move(\"bars\", 2);", 1.0},
        {"*out = screenFX_move(\"nobody\", 0);", 0.0},
        {"*out = screenFX_kill(\"nobody\", 0);", 0.0},
        {"*out = screenFX_kill(\"nobody\", 1);", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(RunText(c.text), c.result) << c.text;
    // A result of 0 is a quiet answer: an unknown name raises no box, unlike a wrong argument.
    EXPECT_TRUE(MessageBoxJournal().empty());

    ASSERT_EQ(manager.Effects().size(), 2u);
    EXPECT_EQ(manager.Effects().back()->instanceName, "bars"); // moved to the back
    // A fade time of 0 takes effect within the command, with no Update in between.
    EXPECT_EQ(manager.FindEffect("bars")->strength, 0.7f);
    std::ostringstream record;
    ASSERT_TRUE(manager.FindEffect("bars")->Save(record));
    const float size = 0.25f;
    // Skips the record's first four bytes; the rest must be exactly the raw bytes of the float
    // 0.25, so the whole record is eight bytes long.
    EXPECT_EQ(record.str().substr(4), std::string(reinterpret_cast<const char*>(&size), 4));

    EXPECT_EQ(RunText("*out = screenFX_kill(\"bars\", 2);"), 1.0);
    // With a time of 2 the effect is still there after the kill, now fading towards -1; with a
    // time of 0, as for "tint" next, it is gone at once.
    EXPECT_EQ(manager.FindEffect("bars")->fadeTarget, -1.0f);
    EXPECT_EQ(RunText("*out = screenFX_kill(\"tint\", 0);"), 1.0);
    EXPECT_EQ(manager.FindEffect("tint"), nullptr);
}
