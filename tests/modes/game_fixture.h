// The program started in-process on the bundled data (the repository root,
// the demo level the build writes) over the test process's GL window, with
// its saves root moved to a temporary folder: no test writes a save into
// the source tree. TearDown ends the modes as the program does at exit.
// DemoGameFixture goes on to a new game started from the main menu, as a
// player starts one.
#pragma once

#include "modes/front_end_backdrop.h"
#include "modes/main_menu_mode.h"
#include "modes/new_game_mode.h"
#include "modes/playing_game_mode.h"
#include "modes/start_level_mode.h"

#include "app/application.h"
#include "app/hooks.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "script/script_runtime.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

// The front end as a player goes through it, a step of `step` seconds an
// update: the intro the start-up filed enters at the first update and is
// skipped with Space, and so is the splash after it; the main menu on top,
// or null.
inline CMainMenuMode* ReachMainMenu(float step) {
    const auto pressSpace = [] {
        std::memset(g_Keyboard.previous, 0, sizeof g_Keyboard.previous);
        std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
        g_Keyboard.current[VK_SPACE] = 1;
    };
    if (!MainUpdate(step)) return nullptr;
    for (int skip = 0; skip < 2; ++skip) {
        pressSpace();
        const bool ok = MainUpdate(step);
        std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
        if (!ok) return nullptr;
    }
    return dynamic_cast<CMainMenuMode*>(TheApplication().Top());
}

// Then New Game and Play: a new game of the new-game screen's first name;
// the playing mode on top, or null.
inline CPlayingGameMode* StartMenuGame(float step) {
    CMainMenuMode* menu = ReachMainMenu(step);
    if (!menu) return nullptr;
    menu->newGameButton.OnClick();
    if (!MainUpdate(step)) return nullptr;
    auto* naming = dynamic_cast<CNewGameMode*>(TheApplication().Top());
    if (!naming) return nullptr;
    naming->playButton.OnClick();
    if (!MainUpdate(step)) return nullptr;
    return dynamic_cast<CPlayingGameMode*>(TheApplication().Top());
}

class GameFixture : public GLTest {
protected:
    static constexpr float kStep = 0.05f;

    void SetUp() override {
        GLTest::SetUp();
        ResetHookState();
        GlobalVars().Clear();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        CreateGlobalLock();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0); // the bundled data and the built demo level
        // The program's application hands the front end its backdrop when it
        // is made; an application a test made and destroyed took it back.
        SetFrontEndBackdrop(&TheApplication().backdrop);
        g_ResourceCatalogue.Clear();
        ASSERT_TRUE(MainDoOnce());
        ASSERT_TRUE(MainWindowStartUp());
        SetScreenSize(800, 600); // the test window's, as the program's window sets it
        // The saves root, as the program builds it: curr_directory then path_save.
        *GetGlobalVarString("curr_directory") = "";
        *GetGlobalVarString("path_save") = savesRoot;
        std::filesystem::create_directories(savesRoot);
        cursorAtStart = PlatformCursorDisplayCount();
    }
    void TearDown() override {
        g_Mouse = MouseState();
        ReleaseKeys();
        MainEndModes();
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart) << "the cursor's shows and hides balance";
        MainShutDown();
        g_ResourceCatalogue.Clear();
        DeleteGlobalLock();
        GlobalVars().Clear();
        ClearQuitRequest();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // A frame as the program runs it.
    static bool Frame() { return MainDrawFrame(kStep) && MainUpdate(kStep); }

    static CMainMenuMode* ReachMainMenu() { return ::ReachMainMenu(kStep); }
    static CPlayingGameMode* StartMenuGame() { return ::StartMenuGame(kStep); }

    // In place of the intro: a start-level mode for that game, pushed at the
    // next update.
    CStartLevelMode* FileStartLevel(const std::string& name, bool newGame) {
        TheApplication().DropAllModes();
        start = new CStartLevelMode(&TheApplication(), name, newGame);
        TheApplication().RequestPush(start);
        return start;
    }
    // The same, carried out; the playing mode on top, or null.
    CPlayingGameMode* StartGame(const std::string& name, bool newGame) {
        FileStartLevel(name, newGame);
        if (!MainUpdate(kStep)) return nullptr;
        return dynamic_cast<CPlayingGameMode*>(TheApplication().Top());
    }

    // Key vk newly pressed at the next update, nothing else held.
    static void PressKey(int vk) {
        ReleaseKeys();
        g_Keyboard.current[vk] = 1;
    }
    static void ReleaseKeys() {
        std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
        std::memset(g_Keyboard.previous, 0, sizeof g_Keyboard.previous);
    }

    std::string SaveFolder(const std::string& name) const { return savesRoot + name + "/"; }

    TempDir temp;
    const std::string savesRoot = temp.Path() + "saves/";
    int cursorAtStart = 0;
    CStartLevelMode* start = nullptr; // the last one FileStartLevel filed

private:
    char m_oldDir[4096] = {};
};

// A new game started from the main menu, as a player starts one, on the
// program's window size (the pointer is read through it): the world and the
// hero in play.
class DemoGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        if (!ScreenLockReady()) InitScreenLock();
        SetScreenSize(800, 600);
        auto* playing = StartMenuGame();
        ASSERT_NE(playing, nullptr);
        ASSERT_NE(g_ActionWorld, nullptr);
        world = g_ActionWorld;
        player = playing->Player();
        ASSERT_NE(player, nullptr);
    }

    CKestWorld* world = nullptr;
    CCharacter* player = nullptr;
};
