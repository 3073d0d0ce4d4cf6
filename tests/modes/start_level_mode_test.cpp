// The start-level mode on an application's mode stack, with the bundled
// globals: a start level that cannot be read, and a resumed game's run from
// push to the start-level mode's own pop.
#include "modes/start_level_mode.h"

#include "modes/playing_game_mode.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "script/script_runtime.h"
#include "shell/main/application.h"
#include "world/level_descriptions.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <unistd.h>

namespace {

// An application that never opens a sound device.
class QuietApplication : public CApplication {
protected:
    bool StartSound(void*) override { return false; }
};

class StartLevelModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearQuitRequest();
        ClearMessageBoxJournal();
        GlobalVars().Clear();
        CreateGlobalLock();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(KEST_SOURCE_DIR), 0);
        GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
        // Written by the world's frame; the program makes them at start-up.
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        ResourceCatalogue.Clear();
    }
    void TearDown() override {
        app.DropAllModes();
        ResetScriptRuntime();
        ResourceCatalogue.Clear();
        DeleteGlobalLock();
        GlobalVars().Clear();
        ClearQuitRequest();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    QuietApplication app;
    char m_oldDir[4096] = {};
};

} // namespace

// A start level that cannot be read: the reader finds no file, the mode
// says so in its own box and fails its Enter, which fails the update; no
// playing mode is pushed and the action world is not its world.
TEST_F(StartLevelModeTest, AStartLevelThatCannotBeReadFailsWithItsBox) {
    *GetGlobalVarString("sp_start_level") = "nowhere";
    ActionWorld = nullptr;
    app.RequestPush(new CStartLevelMode(&app, "Wren", true));
    EXPECT_FALSE(app.Update(0.05f));
    ASSERT_FALSE(MessageBoxJournal().empty());
    EXPECT_EQ(MessageBoxJournal().back().caption, "Level Loading Errror!");
    EXPECT_EQ(MessageBoxJournal().back().text, "Failed Loading Starting Level: nowhere");
    EXPECT_EQ(dynamic_cast<CPlayingGameMode*>(app.Top()), nullptr);
    EXPECT_EQ(ActionWorld, nullptr);
}

// A resumed game reads no level (the world stays without one) and pushes
// the playing mode with the same flag in the same update; once the playing
// mode is popped the start-level mode is on top for exactly one frame, then
// pops itself.
TEST_F(StartLevelModeTest, AResumedGameReadsNoLevelAndTheModePopsItselfAfterThePlayingMode) {
    *GetGlobalVarString("sp_start_level") = "nowhere"; // never read
    auto* start = new CStartLevelMode(&app, "Wren", false);
    app.RequestPush(start);
    ASSERT_TRUE(app.Update(0.05f));
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    ASSERT_EQ(app.Count(), 2);
    EXPECT_EQ(ActionWorld, &start->Universe().GetWorld());
    EXPECT_TRUE(start->Universe().GetWorld().playing);
    EXPECT_LT(start->Universe().GetWorld().terrain.Width(), 1) << "no level read";
    auto* playing = dynamic_cast<CPlayingGameMode*>(app.Top());
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->Player(), nullptr) << "a resumed game's player comes from its save";

    app.RequestPop();
    ASSERT_TRUE(app.Update(0.05f));
    ASSERT_EQ(app.Top(), start);
    EXPECT_FALSE(start->Universe().GetWorld().playing);
    EXPECT_TRUE(start->Draw());
    ASSERT_TRUE(app.Update(0.05f));
    EXPECT_EQ(app.Count(), 0);
    EXPECT_EQ(ActionWorld, nullptr) << "the world went with the mode";
}
