// The main window's life, its window procedure and the frame loop, driven
// pass by pass with injected messages and key states.
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/program.h"

#include "app/application.h"
#include "core/frame_timer.h"
#include "physics/collision_world.h"
#include "platform/automation.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/display_list.h"
#include "shell/font.h"
#include "shell/game_mode.h"
#include "shell/gl_extensions.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Counts how often the registry made its lists again.
class CountingHolder : public DisplayListHolder {
public:
    // Asks OpenGL for one list name and hands it back with a count of 1. glGenLists already makes
    // the name an empty display list, so glIsList is true for it although nothing is compiled
    // here.
    void Rebuild(unsigned& first, int& count) override {
        ++rebuilds;
        first = glGenLists(1);
        count = 1;
    }
    // Tests call RebuildLists once by hand to have a list to lose, so 1 is the starting value and
    // each further window creation adds one.
    int rebuilds = 0;
};

// Puts process-wide state back to a known start: quit flag, hooks, automation, keys, mouse,
// activation, global variables and the message box journal. These outlive a single test, so a quit
// request or held key left behind would change the next one. Clearing the global variables also
// removes env_gravity, which is why the fixture adds it after calling this.
void ResetShellState() {
    ClearQuitRequest();
    ResetHookState();
    SetAutomation(AutomationSettings{});
    PlatformReleaseAllKeys();
    PlatformSetFocus(true);
    g_Keyboard.Clear();
    g_Mouse = MouseState{};
    SetMainWindowActive(true);
    GlobalVars().Clear();
    ClearMessageBoxJournal();
    // The window's start-up loads the bundled font into the texture library.
    ReleaseFontTexture();
}

// Runs in the repository root (for the bundled font) with a fresh shell and
// a windowed main window.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The font is found by a path relative to the working directory, so this must come before
        // the window is created. ASSERT stops the set-up here if the directory cannot be entered.
        ASSERT_EQ(chdir(SourceDir()), 0);
        InitScreenLock();
        ResetShellState();
        ASSERT_TRUE(CreateMainWindow("Tarrowmere", 800, 600, 32, false));
        // Whatever creation queued is dropped, so it cannot reach a test that counts on an empty
        // queue.
        DrainMessages();
        // The globals file is not read here; the frame's update wants gravity.
        AddGlobalVar("env_gravity", GVT_FLOAT, true);
    }
    // Also runs after tests that have already destroyed the window themselves, so
    // DestroyMainWindow has to accept being called with none.
    void TearDown() override {
        DestroyMainWindow();
        DrainMessages();
        ResetShellState();
    }
    // Takes messages off the queue until it is empty and does not pass them to MainWindowProc, so
    // the screen, mouse and activation state are not changed by them.
    static void DrainMessages() {
        PlatformMessage msg;
        while (PlatformPeekMessage(msg)) {}
    }
    // One frame with exactly these keys down at its closing poll.
    static LoopPass FrameWithKeys(FrameLoop& loop, std::initializer_list<int> keys) {
        // Releasing everything first makes the list the complete set of held keys; an empty list
        // means that no key is down. Without it, a key from the previous call would still count as
        // held.
        PlatformReleaseAllKeys();
        for (int vk : keys) PlatformSetKeyDown(vk, true);
        PlatformSetFocus(true); // other test windows on the display may have taken it
        return MakeFrame(loop);
    }
};

PlatformMessage Msg(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    PlatformMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

} // namespace

TEST(FrameStep, IsTheElapsedTimeCappedAtHalfASecond) {
    // Input is in milliseconds and the step in seconds, so 16 gives 0.016. 500 lies exactly on the
    // cap, 501 is the first case past it, and a whole minute still gives 0.5.
    const struct {
        double elapsedMs;
        float dt;
    } cases[] = {{0.0, 0.0f}, {16.0, 0.016f}, {250.0, 0.25f}, {500.0, 0.5f}, {501.0, 0.5f}, {60000.0, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(FrameStepFromElapsed(c.elapsedMs), c.dt) << c.elapsedMs;
}

TEST(WindowProc, MessagesWriteTheScreenAndMouseState) {
    InitScreenLock();
    ResetShellState();

    // 0xFFF0 is 65520 when read unsigned; a signed reading would give -16 and fail the check
    // below.
    MainWindowProc(Msg(WM_MOVE, 0, MakeLParam(0xFFF0, 20))); // words read unsigned
    EXPECT_EQ(GetWindowX(), 0xFFF0);
    EXPECT_EQ(GetWindowY(), 20);

    // The width is stored as sent, but a height of 0 is stored as 1, so the height can be used as
    // a divisor.
    MainWindowProc(Msg(WM_SIZE, 0, MakeLParam(640, 0)));
    EXPECT_EQ(GetScreenWidth(), 640);
    EXPECT_EQ(GetScreenHeight(), 1);

    // In the packed parameter -5 becomes the 16-bit word 0xFFFB, so the handler has to extend its
    // sign; read unsigned, x would be 65531. Window positions, by contrast, are read unsigned.
    MainWindowProc(Msg(WM_MOUSEMOVE, 0, MakeLParam(-5, 300))); // signed
    EXPECT_EQ(g_Mouse.x, -5);
    EXPECT_EQ(g_Mouse.y, 300);

    // Each row pairs a button's three messages with pointers to its two MouseState members, so one
    // loop checks the same sequence for the left, middle and right buttons.
    const struct {
        std::uint32_t down, up, dbl;
        std::uint8_t MouseState::*held;
        std::uint8_t MouseState::*dblFlag;
    } buttons[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, &MouseState::left, &MouseState::leftDouble},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, &MouseState::middle, &MouseState::middleDouble},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, &MouseState::right, &MouseState::rightDouble},
    };
    for (const auto& b : buttons) {
        // A double click: down, up, the double-click message, up.
        MainWindowProc(Msg(b.down, 0, 0));
        EXPECT_EQ(g_Mouse.*b.held, 1);
        MainWindowProc(Msg(b.up, 0, 0));
        EXPECT_EQ(g_Mouse.*b.held, 0);
        // Windows sends the double-click message in place of the second button-down, not in
        // addition to it. That is why the held flag remains 0 through the second press.
        MainWindowProc(Msg(b.dbl, 0, 0));
        EXPECT_EQ(g_Mouse.*b.held, 0) << "the second press sets only the double-click flag";
        EXPECT_EQ(g_Mouse.*b.dblFlag, 1);
        MainWindowProc(Msg(b.up, 0, 0));
    }
}

TEST(WindowProc, ActivationFollowsMinimisingNotFocus) {
    ResetShellState();
    // The high word of wParam carries the minimised flag and the low word the activation state, so
    // this value says both minimised and inactive. The last case below has the same low word with
    // a high word of 0, and the window stays active.
    MainWindowProc(Msg(WM_ACTIVATE, (1u << 16) | WA_INACTIVE, 0)); // minimised
    EXPECT_FALSE(MainWindowActive());
    MainWindowProc(Msg(WM_ACTIVATE, WA_ACTIVE, 0));
    EXPECT_TRUE(MainWindowActive());
    MainWindowProc(Msg(WM_ACTIVATE, WA_INACTIVE, 0)); // focus lost, not minimised
    EXPECT_TRUE(MainWindowActive());
}

TEST(WindowProc, CloseEndsTheLoopWithExitCodeZero) {
    ResetShellState();
    PlatformMessage msg;
    // One pass handles one message, so anything left over from earlier tests would be taken in
    // place of the one that closing leaves in the queue.
    while (PlatformPeekMessage(msg)) {}
    MainWindowProc(Msg(WM_SYSCOMMAND, SC_SCREENSAVE, 0));
    MainWindowProc(Msg(WM_CLOSE, 0, 0));
    FrameLoop loop;
    // Starts from a value other than 0, so the later check proves that the pass wrote the exit
    // code.
    loop.exitCode = 99;
    EXPECT_EQ(RunLoopPass(loop), LoopPass::Message);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(loop.exitCode, 0);
    EXPECT_EQ(loop.framesMade, 0) << "a pass that handles a message makes no frame";
}

TEST_F(MainWindowTest, CreationSetsTheGameGLStateAndTheScreenSize) {
    EXPECT_TRUE(PlatformHasWindow());
    EXPECT_FALSE(MainWindowFullScreen());
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_EQ(GetScreenHeight(), 600);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint v = 0;
    // GL reports these settings as integers through the same variable, which each query overwrites
    // before its check.
    glGetIntegerv(GL_CULL_FACE_MODE, &v);
    EXPECT_EQ(v, GL_BACK);
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_SHADE_MODEL, &v);
    EXPECT_EQ(v, GL_SMOOTH);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &v);
    EXPECT_EQ(v, GL_TRUE);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &v);
    EXPECT_EQ(v, GL_FALSE);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // For components that are not negative, a sum of 0 means that each one is 0: the clear colour
    // is opaque black.
    EXPECT_EQ(clear[0] + clear[1] + clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    // The bundled font is loaded and its lists built.
    EXPECT_NE(TheTextureManager().Find(kFontTexturePath), nullptr);
    EXPECT_TRUE(glIsList(FontFirstList()));
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(MainWindowTest, ExtensionsAreLookedUpOnlyWhenAllThreeAreOffered) {
    // The present values are kept for comparison instead of expecting null, because creating the
    // window may already have looked the functions up.
    const auto before = ActiveTextureARB();
    const int unitsBefore = TextureUnitCount();
    // Two of the three names are offered and GL_ARB_texture_env_dot3 is left out. The load must
    // then change nothing, not even the multitexture functions whose extension is present.
    const std::string partial = "GL_ARB_multitexture GL_ARB_texture_env_combine";
    PlatformOverrideGLExtensions(&partial);
    LoadGLExtensions();
    EXPECT_EQ(ActiveTextureARB(), before);
    EXPECT_EQ(TextureUnitCount(), unitsBefore);

    const std::string all = "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_texture_env_dot3";
    PlatformOverrideGLExtensions(&all);
    LoadGLExtensions();
    // Ends the override once the load has used it, so later windows are not created against this
    // made-up list.
    PlatformOverrideGLExtensions(nullptr);
    EXPECT_NE(ActiveTextureARB(), nullptr);
    EXPECT_NE(ClientActiveTextureARB(), nullptr);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    EXPECT_EQ(TextureUnitCount(), units);
}

TEST_F(MainWindowTest, RefusedFullScreenOffersWindowedModeOrCloses) {
    // The fixture has already made a window; it has to go first so that PlatformHasWindow tells
    // only of the attempts below.
    DestroyMainWindow();
    // No display takes this size full screen.
    QueueMessageBoxAnswers({IDNO});
    // Full screen is asked for, the first box gets the queued IDNO, and creation gives up after a
    // second box that announces the closing. No window is left behind.
    EXPECT_FALSE(CreateMainWindow("Tarrowmere", 1234, 567, 32, true));
    EXPECT_FALSE(PlatformHasWindow());
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Ilvo GL");
    EXPECT_EQ(MessageBoxJournal()[0].text,
              "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
    EXPECT_EQ(MessageBoxJournal()[0].flags, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(MessageBoxJournal()[1].caption, "ERROR");
    EXPECT_EQ(MessageBoxJournal()[1].text, "Quenmarle Will Now Close.");
    EXPECT_EQ(MessageBoxJournal()[1].flags, MB_OK | MB_ICONSTOP);

    ClearMessageBoxJournal();
    QueueMessageBoxAnswers({IDYES});
    // The same request answered with IDYES continues as a windowed creation: it succeeds, full
    // screen reads false, and the closing box does not appear, hence one journal entry instead of
    // two.
    EXPECT_TRUE(CreateMainWindow("Tarrowmere", 1234, 567, 32, true));
    EXPECT_TRUE(PlatformHasWindow());
    EXPECT_FALSE(MainWindowFullScreen());
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

TEST_F(MainWindowTest, DestroyingForgetsTheFontAndEveryDisplayList) {
    CountingHolder holder;
    g_DisplayListRegistry.Add(&holder);
    // Gives the holder one live list, so that a count of 0 after the destruction shows it was
    // reset and was not merely empty from the start.
    holder.RebuildLists();
    DestroyMainWindow();
    EXPECT_FALSE(PlatformHasWindow());
    EXPECT_EQ(FontFirstList(), 0u);
    EXPECT_EQ(holder.listCount, 0);
    DestroyMainWindow(); // safe with nothing made
}

TEST_F(MainWindowTest, F11MakesTheWindowAgainOncePerPress) {
    CountingHolder holder;
    g_DisplayListRegistry.Add(&holder);
    holder.RebuildLists();
    // The pointer is used again after the switch: the texture object stays the same, and only its
    // GL name has to be valid in the new context.
    CTexture* font = TheTextureManager().Find(kFontTexturePath);
    ASSERT_NE(font, nullptr);

    FrameLoop loop;
    // A frame acts on the key state left by the previous frame's closing poll. This first frame
    // therefore only records the press, and the switch comes in the next one.
    ASSERT_EQ(FrameWithKeys(loop, {VK_F11}), LoopPass::Frame); // the poll sees F11 go down
    EXPECT_FALSE(MainWindowFullScreen());
    EXPECT_EQ(holder.rebuilds, 1);

    ASSERT_EQ(FrameWithKeys(loop, {VK_F11}), LoopPass::Frame); // newly pressed: switch
    EXPECT_TRUE(PlatformHasWindow());
    EXPECT_TRUE(MainWindowFullScreen());
    EXPECT_EQ(holder.rebuilds, 2);
    EXPECT_TRUE(glIsList(holder.firstList));
    EXPECT_TRUE(glIsList(FontFirstList()));
    EXPECT_TRUE(glIsTexture(font->glName)) << "textures are made again in the new context";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "MainWindowStartUp runs after every creation";

    ASSERT_EQ(FrameWithKeys(loop, {VK_F11}), LoopPass::Frame); // still held: no switch
    EXPECT_TRUE(MainWindowFullScreen());
    ASSERT_EQ(FrameWithKeys(loop, {}), LoopPass::Frame);
    // The press is recorded at the end of this frame, and the following frame switches back even
    // though its own poll finds the key up. The rebuild count goes 1, 2, 3: by hand, to full
    // screen, back to windowed.
    ASSERT_EQ(FrameWithKeys(loop, {VK_F11}), LoopPass::Frame);
    ASSERT_EQ(FrameWithKeys(loop, {}), LoopPass::Frame); // pressed again: back to a window
    EXPECT_FALSE(MainWindowFullScreen());
    EXPECT_EQ(holder.rebuilds, 3);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(MainWindowTest, FrameStepsFirstFrameMeasuredCappedAndFixed) {
    FrameLoop loop;
    MakeFrame(loop);
    EXPECT_FLOAT_EQ(loop.dt, 0.02f) << "the first frame";
    EXPECT_GT(loop.previousFrameTime, 0.0);

    // A frame time of 0 means no frame yet: soon after start-up the clock
    // may not have reached 700 ms, so its start is moved a second back, as
    // if the program had run that long (its readings only grow).
    if (g_FrameTimer.GetMilliseconds() < 750.0) {
        // The counter's start is in ticks, so subtracting the frequency moves it back one second;
        // the multimedia timer counts milliseconds, so there the same second is 1000.
        if (g_FrameTimer.usesCounter) g_FrameTimer.counterStart -= g_FrameTimer.frequency;
        else g_FrameTimer.multimediaStart -= 1000;
    }
    ASSERT_GE(g_FrameTimer.GetMilliseconds(), 750.0);
    // With the clock at 750 or more, this is at least 50 and cannot be mistaken for the 0 that
    // marks the first frame. The 700 ms gap is then cut to 0.5 s.
    loop.previousFrameTime = g_FrameTimer.GetMilliseconds() - 700.0;
    MakeFrame(loop);
    EXPECT_FLOAT_EQ(loop.dt, 0.5f) << "a slow frame";

    // A frame measured from the clock: at least the 0.1 s that had passed
    // when it began, however busy the machine, and never above the cap.
    loop.previousFrameTime = g_FrameTimer.GetMilliseconds() - 100.0;
    MakeFrame(loop);
    EXPECT_GE(loop.dt, 0.1f);
    EXPECT_LE(loop.dt, 0.5f);

    AutomationSettings fixed;
    fixed.fixedDt = 0.04;
    SetAutomation(fixed);
    // The clock again shows a gap of 700 ms, which would give 0.5 when measured; the result of
    // 0.04 shows that the fixed step takes precedence.
    loop.previousFrameTime = g_FrameTimer.GetMilliseconds() - 700.0;
    MakeFrame(loop);
    EXPECT_FLOAT_EQ(loop.dt, 0.04f);
    EXPECT_EQ(loop.framesMade, 4);
}

TEST_F(MainWindowTest, MinimisedFramesSkipTheGameButKeepInputRolling) {
    AddGlobalVar("env_gravity", GVT_FLOAT, true);
    *static_cast<float*>(GetGlobalVar("env_gravity", GVT_FLOAT)) = 2.0f;
    // The game update copies env_gravity here. With 0 here and 2 in the variable, the value tells
    // whether an update ran: still 0 after the minimised frame, 2 after the active one.
    g_PhysicsGravity = 0.0f;

    MainWindowProc(Msg(WM_ACTIVATE, (1u << 16) | WA_INACTIVE, 0));
    g_Mouse.left = 1;
    FrameLoop loop;
    EXPECT_EQ(FrameWithKeys(loop, {'A'}), LoopPass::Frame);
    EXPECT_EQ(g_PhysicsGravity, 0.0f) << "no update while minimised";
    // The frame still carried the button state over to the previous-state field and polled the
    // keyboard, so input stays current while the game stands still.
    EXPECT_EQ(g_Mouse.prevLeft, 1);
    EXPECT_EQ(g_Keyboard.current['A'], 1);
    EXPECT_EQ(loop.framesMade, 1);

    MainWindowProc(Msg(WM_ACTIVATE, WA_ACTIVE, 0));
    MakeFrame(loop);
    EXPECT_EQ(g_PhysicsGravity, 2.0f);
}

TEST_F(MainWindowTest, QuitAfterFramesEndsTheLoopAndSavesTheLastFrame) {
    TempDir dir;
    AutomationSettings settings;
    settings.quitAfterFrames = 3;
    settings.screenshot = dir.File("last.png");
    // The number in each pair is the count of frames made at which the picture is saved. The loop
    // ends at 3, so the shot for 5 is not written.
    settings.shots = {{2, dir.File("second.png")}, {5, dir.File("never.png")}};
    SetAutomation(settings);
    FrameLoop loop;
    for (int i = 0; i < 2; ++i) {
        MakeFrame(loop);
        EXPECT_FALSE(QuitRequested());
        EXPECT_EQ(std::filesystem::exists(dir.File("second.png")), i == 1) << "saved in the frame that makes 2";
    }
    // The settings ask for this picture too, but it is written only in the frame that reaches
    // quitAfterFrames.
    EXPECT_FALSE(std::filesystem::exists(settings.screenshot));
    MakeFrame(loop);
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(std::filesystem::exists(settings.screenshot));
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.png")));
    EXPECT_EQ(loop.exitCode, 0);
}

TEST(AllocationFailure, ShowsTheSizeOnceAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // size is the largest 64-bit unsigned value, 2 to the 64th minus 1; printed as signed it would
    // read -1. The brackets are escaped because the expected output is a regular expression.
    EXPECT_EXIT(OnAllocationFailure(18446744073709551615ull), ::testing::ExitedWithCode(EXIT_FAILURE),
                "MessageBox \\[NEW ERROR\\] New Failed: 18446744073709551615\n$");
}

namespace {

// Notes, when it leaves, whether the window and the sound are still there.
class WitnessMode : public CGameMode {
public:
    explicit WitnessMode(std::vector<std::string>& log) : log(log) {}
    ~WitnessMode() override { log.push_back("deleted"); }
    // Looks at the window and the sound at the moment of leaving, since after WinMain returns both
    // are gone and the order could no longer be seen.
    bool Leave() override {
        log.push_back(std::string("Leave window=") + (PlatformHasWindow() ? "yes" : "no") +
                      " sound=" + (TheApplication().audio.Initialised() ? "yes" : "no"));
        return true;
    }
    // A reference to the test's own vector, because the mode is deleted before the test reads the
    // entries; the vector must outlive the mode.
    std::vector<std::string>& log;
};

} // namespace

TEST(ProgramEntry, ModesLeaveBeforeTheWindowAndTheSoundGo) {
    ASSERT_EQ(chdir(SourceDir()), 0);
    ResetShellState();
    std::vector<std::string> log;
    TheApplication().RequestPush(new WitnessMode(log));
    // A push is only filed until the next Update, so this call puts the witness on the stack
    // before WinMain begins. The stack then owns and deletes it.
    ASSERT_TRUE(TheApplication().Update(0.0f));
    AutomationSettings settings;
    // Without a frame limit WinMain would keep running its loop and the test would not get past
    // the call.
    settings.quitAfterFrames = 3;
    SetAutomation(settings);

    EXPECT_EQ(WinMain(), 0);

    EXPECT_EQ(log, (std::vector<std::string>{"Leave window=yes sound=yes", "deleted"}));
    EXPECT_EQ(TheApplication().Count(), 0);
    EXPECT_FALSE(TheApplication().started);
    EXPECT_FALSE(PlatformHasWindow());
    // The screen lock is gone too after WinMain, so code that needs it afterwards has to call
    // InitScreenLock again, as the fixture does.
    EXPECT_FALSE(ScreenLockReady());
    ResetShellState();
}
