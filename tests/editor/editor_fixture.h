// The level editor's test fixture: the editor's mode pushed on an
// application that opens no sound device, under the test process's GL
// window, with the bundled globals, run frame by frame as the program runs
// them (the top mode's draw, the interface pass, the application's update).
#pragma once

#include "app/application.h"
#include "editor/level_editor_mode.h"
#include "platform/filedialog.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "script/script_runtime.h"
#include "shell/gui/gui_root.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/shell/gui_frames.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace editortest {

constexpr float kStep = 0.05f;

// Answers every Open dialog with the path it holds ("" cancels), keeping the
// last request and counting the dialogs.
struct AnsweringDialog : IFileDialogProvider {
    std::string answer;
    FileDialogRequest seen;
    int runs = 0;
    bool Run(const FileDialogRequest& request, std::string& path) override {
        seen = request;
        ++runs;
        if (answer.empty()) return false;
        path = answer;
        return true;
    }
};

// An application that never opens a sound device.
class QuietApplication : public CApplication {
protected:
    bool StartSound(void*) override { return false; }
};

// A panel that keeps what reached it.
class RecordingPanel : public CEditorToolPanel {
public:
    void OnMouse(const MouseState& mouse, float, float) override { mice.push_back({mouse.x, mouse.y}); }
    void Update(float) override { ++updates; }
    struct Point {
        int x, y;
    };
    std::vector<Point> mice;
    int updates = 0;
};

// A mode that says when it goes.
class WatchedMode : public CGameMode {
public:
    explicit WatchedMode(bool* gone) : m_gone(gone) {}
    ~WatchedMode() override { *m_gone = true; }

private:
    bool* m_gone;
};

// The keyboard for the next frame: exactly these keys held.
using guitest::Keys;

inline int Messages(const std::string& text) {
    int n = 0;
    for (const auto& box : MessageBoxJournal())
        if (box.caption == "Global Var Error" && box.text == text + " does not exist or is of the incorrect type.") ++n;
    return n;
}

class LevelEditorTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (!ScreenLockReady()) InitScreenLock(); // the camera needs it
        m_oldWidth = GetScreenWidth();
        m_oldHeight = GetScreenHeight();
        SetScreenSize(800, 600);
        ClearQuitRequest();
        ClearMessageBoxJournal();
        GlobalVars().Clear();
        CreateGlobalLock();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0);
        GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
        // Test play saves its game under the saves root: a temporary one.
        AddGlobalVar("curr_directory", GVT_STRING, false);
        *GetGlobalVarString("curr_directory") = "";
        *GetGlobalVarString("path_save") = m_saves.Path();
        for (const char* name : {"mouse_x", "mouse_y"}) AddGlobalVar(name, GVT_INT, false);
        // Written by the world's frame; the program makes them at start-up.
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        g_ResourceCatalogue.Clear();
        g_Mouse = MouseState();
        g_Keyboard.Clear();
    }
    void TearDown() override {
        app.DropAllModes();
        ResetScriptRuntime();
        g_ResourceCatalogue.Clear();
        DeleteGlobalLock();
        GlobalVars().Clear();
        ClearQuitRequest();
        g_Mouse = MouseState();
        g_Keyboard.Clear();
        SetScreenSize(m_oldWidth, m_oldHeight);
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // Pushes the editor's mode; it enters in this update.
    CLevelEditor& Open() {
        mode = new CLevelEditorMode(&app);
        app.RequestPush(mode);
        EXPECT_TRUE(app.Update(kStep));
        return mode->editor;
    }
    CKestWorld& World() { return mode->universe.GetWorld(); }

    // One frame as the program makes it, then the roll-over of the mouse
    // and the keyboard's previous state.
    bool Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!app.Draw()) return false;
        SetOrtho2D(1.0f, 1.0f);
        glLoadIdentity();
        g_GuiRoot.DispatchMouse(g_Mouse, 0.0f, 0.0f);
        g_GuiRoot.Draw();
        g_GuiRoot.Update(kStep);
        const bool ok = app.Update(kStep);
        g_Mouse.RollOver(0.0f);
        std::memcpy(g_Keyboard.previous, g_Keyboard.current, sizeof g_Keyboard.current);
        return ok;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Frame());
    }
    static void PointAt(int x, int y) {
        g_Mouse.x = g_Mouse.prevX = x;
        g_Mouse.y = g_Mouse.prevY = y;
    }

    QuietApplication app;
    CLevelEditorMode* mode = nullptr;
    char m_oldDir[4096] = {};
    TempDir m_saves;
    int m_oldWidth = 0;
    int m_oldHeight = 0;
};

} // namespace editortest
