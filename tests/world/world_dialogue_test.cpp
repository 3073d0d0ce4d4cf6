// The world's dialogues: StartEvent and EndEvent around the dialogue window
// (the nested cursor, the world's clock, the player's brush), and the
// update that starts, holds for and ends them.
#include "dialogue/dialogue_window.h"
#include "shell/gui/widget_container.h"
#include "world/kest_world.h"

#include "characters/character.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/temp_dir.h"
#include "world/world_clock.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "greet" offers a way on and a way out; "bye" shows a text and nothing to
// answer.
const char* const kGreet = "#prompt \"greet\";\n"
                           "#text \"Evening.\";\n"
                           "#response \"more\";\n"
                           "#text \"Tell me more.\";\n"
                           "#response\n"
                           "#text \"Goodbye.\";\n"
                           "#prompt \"more\";\n"
                           "#text \"There is no more.\";\n"
                           "#response\n"
                           "#text \"Goodbye.\";\n";

class WorldDialogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        WorldTest::AddTimingVariables();
        GlobalVars().Remove("path_event");
        GlobalVars().AddGlobalVar("path_event", GVT_STRING, false);
        *GetGlobalVarString("path_event") = dir.Path() + "events/";
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"})
            GlobalVars().AddGlobalVar(name, GVT_INT, false);
        dir.Write("events/greet.ded", kGreet);
        dir.Write("events/bye.ded", "#prompt \"bye\";\n#text \"Farewell.\";\n");
        SetScreenSize(800, 600);
        g_Mouse = MouseState();
        ClearMessageBoxJournal();
        m_cursor = PlatformCursorDisplayCount();
    }
    void TearDown() override {
        for (const char* name : {"path_event", "gfx_outlines", "gfx_shadows", "gfx_highlights"})
            GlobalVars().Remove(name);
        g_Mouse = MouseState();
        SetScriptTimeScale(1.0f);
    }

    // The cursor's display count, less the count at the start of the test.
    int Cursor() const { return PlatformCursorDisplayCount() - m_cursor; }

    // The world's player character.
    static CCharacter* MakePlayer(CKestWorld& world) {
        auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (player) player->SetName("player");
        return player;
    }

    TempDir dir;

private:
    int m_cursor = 0;
};

} // namespace

// Starting shows the window 30 from the screen's sides and bottom, 0.475 of
// its height, shows the cursor and pauses the world's own clock; ending takes
// all of it back. Ending with nothing shown answers false and hides nothing.
TEST_F(WorldDialogueTest, StartAndEndShowAndTakeBackTheWindowCursorAndClock) {
    const struct {
        int width, height;
        float x, y, w, h;
    } screens[] = {{800, 600, 30.0f, 285.0f, 740.0f, 285.0f}, {1024, 768, 30.0f, 373.2f, 964.0f, 364.8f}};
    for (const auto& screen : screens) {
        SetScreenSize(screen.width, screen.height);
        CKestWorld world;
        CWorldClock otherWorldsClock; // built last: the current clock, not this world's
        ASSERT_TRUE(world.StartEvent("greet", true));
        const CDialogueWindow& w = world.Dialogue();
        EXPECT_TRUE(world.Widgets().Contains(&world.Dialogue()));
        EXPECT_TRUE(world.DialogueHolds());
        EXPECT_FLOAT_EQ(w.x, screen.x);
        EXPECT_NEAR(w.y, screen.y, 1e-3f);
        EXPECT_FLOAT_EQ(w.width, screen.w);
        EXPECT_NEAR(w.height, screen.h, 1e-3f);
        EXPECT_EQ(w.TextBox().text, "Evening.");
        EXPECT_EQ(w.Buttons().size(), 2u);
        EXPECT_EQ(Cursor(), 1);
        EXPECT_TRUE(world.Clock().paused);
        EXPECT_FALSE(otherWorldsClock.paused);

        EXPECT_TRUE(world.EndEvent());
        EXPECT_FALSE(world.Widgets().Contains(&world.Dialogue()));
        EXPECT_FALSE(world.DialogueHolds());
        EXPECT_TRUE(w.Buttons().empty());
        EXPECT_EQ(w.TextBox().text, "");
        EXPECT_EQ(Cursor(), 0);
        EXPECT_FALSE(world.Clock().paused);

        world.Clock().paused = true; // paused by someone else: not the dialogue's to undo
        EXPECT_FALSE(world.EndEvent());
        EXPECT_EQ(Cursor(), 0);
        EXPECT_TRUE(world.Clock().paused);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A second event replaces the first: laid out again, the cursor shown once,
// the clock kept paused; one end takes it all back.
TEST_F(WorldDialogueTest, ASecondEventReplacesTheFirst) {
    CKestWorld world;
    ASSERT_TRUE(world.StartEvent("greet", true));
    ASSERT_TRUE(world.StartEvent("#prompt \"p\";\n#text \"Inline.\";\n#response\n#text \"Ok.\";\n", false));
    EXPECT_EQ(world.Dialogue().TextBox().text, "Inline.");
    EXPECT_EQ(world.Dialogue().Event().FileName(), "from_stream");
    ASSERT_EQ(world.Dialogue().Buttons().size(), 1u);
    EXPECT_EQ(Cursor(), 1);
    EXPECT_TRUE(world.Clock().paused);
    EXPECT_TRUE(world.EndEvent());
    EXPECT_EQ(Cursor(), 0);
    EXPECT_FALSE(world.Clock().paused);
}

// A text too long for the window as placed grows it upward, up to 30 from
// the screen's top, its bottom 30 from the screen's: the elder's lesson shows
// whole; a text longer still stops there and scrolls.
TEST_F(WorldDialogueTest, ALongTextGrowsTheWindowUpToTheScreensMargin) {
    CKestWorld world;
    std::string text = "#prompt \"p\";\n#text \"";
    for (int i = 0; i < 10; ++i) text += "Paint each shape on the ground in one stroke, as I show it. ";
    ASSERT_TRUE(world.StartEvent(text + "\";\n#response\n#text \"I will try.\";\n", false));
    const CDialogueWindow& w = world.Dialogue();
    EXPECT_GT(w.height, 285.0f);
    EXPECT_FLOAT_EQ(w.y + w.height, 570.0f);
    EXPECT_LE(w.TextBox().contentHeight, w.TextBox().GetClientHeight() - w.TextBox().GetTopInset());
    for (int i = 0; i < 30; ++i) text += "Paint each shape on the ground in one stroke, as I show it. ";
    ASSERT_TRUE(world.StartEvent(text + "\";\n#response\n#text \"I will try.\";\n", false));
    EXPECT_FLOAT_EQ(w.y, 30.0f);
    EXPECT_FLOAT_EQ(w.height, 540.0f);
    EXPECT_TRUE(world.EndEvent());
}

// An event that does not load (a missing file, a name leaving the event
// folder, a term it cannot read) answers false after its message and
// leaves the window, cursor, clock and a running dialogue as they were.
TEST_F(WorldDialogueTest, AFailedLoadChangesNothing) {
    CKestWorld world;
    const struct {
        const char* event;
        bool fromFile;
        const char* box;
    } rows[] = {
        {"missing", true, "Could Not Open File."},
        {"../events/greet", true, "Could Not Open File."},
        {"#prompt \"p\";\n#bogus 1;\n", false, "Could Not Interpret Term: bogus."},
    };
    for (bool running : {false, true}) {
        if (running) { ASSERT_TRUE(world.StartEvent("greet", true)); }
        for (const auto& row : rows) {
            ClearMessageBoxJournal();
            EXPECT_FALSE(world.StartEvent(row.event, row.fromFile)) << row.event;
            ASSERT_EQ(MessageBoxJournal().size(), 1u) << row.event;
            EXPECT_EQ(MessageBoxJournal()[0].text, row.box);
            EXPECT_EQ(world.Widgets().Contains(&world.Dialogue()), running);
            EXPECT_EQ(world.Dialogue().TextBox().text, running ? "Evening." : "");
            EXPECT_EQ(Cursor(), running ? 1 : 0);
            EXPECT_EQ(world.Clock().paused, running);
        }
    }
    EXPECT_EQ(MessageBoxJournal()[0].caption, "DED Parsing Error In from_stream");
}

// The player's brush fades out over 1 s of brush updates from the start,
// and back in over 4 s from wherever it stood at the end.
TEST_F(WorldDialogueTest, ThePlayersBrushFadesOutAndBackIn) {
    CKestWorld world;
    CCharacter* player = MakePlayer(world);
    ASSERT_NE(player, nullptr);
    CFloatKeyCurve& fade = player->Brush().fade;
    ASSERT_FLOAT_EQ(fade.Evaluate(), 1.0f);

    ASSERT_TRUE(world.StartEvent("greet", true));
    EXPECT_FLOAT_EQ(fade.Evaluate(), 1.0f);
    player->Brush().Update(0.5f, world);
    const float half = fade.Evaluate();
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    ASSERT_TRUE(world.EndEvent()); // half way out: back in from there
    EXPECT_FLOAT_EQ(fade.Evaluate(), half);
    player->Brush().Update(2.0f, world);
    EXPECT_GT(fade.Evaluate(), half);
    player->Brush().Update(2.0f, world);
    EXPECT_FLOAT_EQ(fade.Evaluate(), 1.0f);

    ASSERT_TRUE(world.StartEvent("greet", true));
    player->Brush().Update(1.0f, world);
    EXPECT_FLOAT_EQ(fade.Evaluate(), 0.0f);
    player->Brush().Update(1.0f, world);
    EXPECT_FLOAT_EQ(fade.Evaluate(), 0.0f);
}

// A world destroyed while its dialogue shows hides the cursor again.
TEST_F(WorldDialogueTest, AWorldDestroyedDuringADialogueEndsIt) {
    auto world = std::make_unique<CKestWorld>();
    ASSERT_NE(MakePlayer(*world), nullptr);
    ASSERT_TRUE(world->StartEvent("greet", true));
    world->NewLevel(4, 4); // a new level ends it too
    EXPECT_EQ(Cursor(), 0);
    EXPECT_FALSE(world->Widgets().Contains(&world->Dialogue()));
    ASSERT_TRUE(world->StartEvent("greet", true));
    EXPECT_EQ(Cursor(), 1);
    world.reset();
    EXPECT_EQ(Cursor(), 0);
}

// The update starts the pending event (and empties it whatever came of it),
// holds the world while the event runs (no entity steps, the script
// runtime's time scale 0), hands the mouse to the window, and ends the
// dialogue in the update after its event finished.
TEST_F(WorldDialogueTest, TheUpdateStartsHoldsForAndEndsADialogue) {
    CKestWorld world;
    auto* entity = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
    ASSERT_NE(entity, nullptr);

    world.SetPendingEvent("missing", true);
    world.Update(0.1f);
    EXPECT_EQ(world.PendingEvent(), "");
    EXPECT_FALSE(world.Widgets().Contains(&world.Dialogue()));
    EXPECT_EQ(entity->updates, 1);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);

    world.SetPendingEvent("greet", true);
    world.Update(0.1f);
    EXPECT_EQ(world.PendingEvent(), "");
    EXPECT_TRUE(world.DialogueHolds());
    EXPECT_EQ(entity->updates, 1) << "held from the update that starts it";
    EXPECT_EQ(GetScriptTimeScale(), 0.0f);

    // A click that never hovered an answer: "Tell me more.", then "Goodbye.".
    for (const char* shown : {"There is no more.", "There is no more."}) {
        g_Mouse.prevLeft = 1;
        world.Update(0.1f);
        EXPECT_EQ(world.Dialogue().TextBox().text, shown);
        EXPECT_TRUE(world.Widgets().Contains(&world.Dialogue()));
    }
    g_Mouse.prevLeft = 0;
    EXPECT_FALSE(world.DialogueHolds());
    EXPECT_EQ(entity->updates, 1);
    world.Update(0.1f); // the update after the event finished ends it
    EXPECT_FALSE(world.Widgets().Contains(&world.Dialogue()));
    EXPECT_EQ(entity->updates, 2);
    EXPECT_EQ(GetScriptTimeScale(), 1.0f);
    EXPECT_EQ(Cursor(), 0);

    // An event that offers nothing shows for one update.
    world.SetPendingEvent("bye", true);
    world.Update(0.1f);
    EXPECT_TRUE(world.Widgets().Contains(&world.Dialogue()));
    EXPECT_EQ(world.Dialogue().TextBox().text, "Farewell.");
    world.Update(0.1f);
    EXPECT_FALSE(world.Widgets().Contains(&world.Dialogue()));
    EXPECT_EQ(Cursor(), 0);
}

// An event requested as the running one finishes: the update ends the old
// dialogue and starts the new one, and the world does not step in it. The
// world's update fades the player's brush out meanwhile.
TEST_F(WorldDialogueTest, AnEndAndAStartInOneUpdateKeepTheWorldHeld) {
    CKestWorld world;
    CCharacter* player = MakePlayer(world);
    ASSERT_NE(player, nullptr);
    auto* entity = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
    ASSERT_NE(entity, nullptr);
    world.SetPendingEvent("greet", true);
    world.Update(0.5f);
    EXPECT_LT(player->Brush().fade.Evaluate(), 1.0f) << "the brush fades while the world is held";
    for (int click = 0; click < 2; ++click) {
        g_Mouse.prevLeft = 1;
        world.Update(0.1f);
    }
    g_Mouse.prevLeft = 0;
    ASSERT_FALSE(world.DialogueHolds());
    ASSERT_TRUE(world.Widgets().Contains(&world.Dialogue()));

    world.SetPendingEvent("greet", true);
    world.Update(0.1f);
    EXPECT_TRUE(world.DialogueHolds());
    EXPECT_EQ(world.Dialogue().TextBox().text, "Evening.");
    EXPECT_EQ(entity->updates, 0);
    EXPECT_EQ(Cursor(), 1);
    world.EndEvent();
}
