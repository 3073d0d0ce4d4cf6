/*
 * Runs the game from start-up to exit as a loop of passes. WinMain makes the locks, the window and
 * the one-time set-up, then calls RunLoopPass until a quit is requested or a pass answers EndNow.
 * A pass feeds due scripted input, then handles one message, serves the steering run or calls
 * MakeFrame. FrameLoop carries the step, frame count and exit code between passes; input gathered
 * at the end of one frame serves the next.
 */
#include "app/program.h"

#include "app/automation_control.h"
#include "app/file_choices.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "core/frame_timer.h"
#include "physics/damage_source.h"
#include "platform/automation.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/globals_file.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/mouse.h"
#include "shell/screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kMaxFrameStep = 0.5;

bool CreateGameWindow() {
    return CreateMainWindow(kMainWindowTitle, kMainWindowWidth, kMainWindowHeight, kMainWindowBits,
                            MainWindowFullScreen());
}

// The loop's own text, and under it what the failing mode said.
void FrameStepFailed(const char* text) {
    // This does not break off the pass: the frame's remaining steps still run, and WinMain leaves
    // the loop afterwards.
    RequestQuit();
    const std::string cause = TakeStepFailure();
    ShowMessageBox(cause.empty() ? text : text + ("\n" + cause), "MAIN LOOP ERROR", MB_OK | MB_ICONWARNING);
}

} // namespace

void OnAllocationFailure(std::size_t size) {
    // The box itself allocates; should that fail too, end without it.
    static bool s_failing = false;
    // A failed allocation inside the box comes back here through operator new; the flag is set by
    // then, so that call goes straight to the exit.
    if (!s_failing) {
        s_failing = true;
        char text[64];
        std::snprintf(text, sizeof text, "New Failed: %zu", size);
        ShowMessageBox(text, "NEW ERROR", MB_OK);
    }
    // _Exit runs no destructors and no atexit handlers, which could allocate again.
    std::_Exit(EXIT_FAILURE);
}

float FrameStepFromElapsed(double elapsedMs) {
    double d = elapsedMs / 1000.0;
    // A long stall is cut short: 250 ms gives 0.25, but 3000 ms gives 0.5.
    if (d > kMaxFrameStep) d = kMaxFrameStep;
    return static_cast<float>(d);
}

LoopPass MakeFrame(FrameLoop& loop) {
    const AutomationSettings& automation = Automation();

    if (loop.previousFrameTime > 0.0)
        loop.dt = FrameStepFromElapsed(g_FrameTimer.GetMilliseconds() - loop.previousFrameTime);
    loop.previousFrameTime = g_FrameTimer.GetMilliseconds();
    // A negative fixedDt keeps the measured time; 0 is a fixed step too.
    if (automation.fixedDt >= 0.0) loop.dt = static_cast<float>(automation.fixedDt);

    // Each step asks again, and a failing step does not skip the next.
    if (MainWindowActive() && !DrawGLScene()) FrameStepFailed("DrawGLScene Failed.");
    if (MainWindowActive() && !MainDrawFrame(loop.dt)) FrameStepFailed("MainDrawFrame Failed.");
    if (MainWindowActive() && !MainUpdate(loop.dt)) FrameStepFailed("MainUpdate Failed.");

    // Counting comes before the tests below, so frames number from 1. With quitAfterFrames at 3,
    // the third frame requests the quit and is itself saved as the screenshot.
    ++loop.framesMade;
    if (automation.quitAfterFrames >= 0 && loop.framesMade >= automation.quitAfterFrames) RequestQuit();
    if (!automation.screenshot.empty() && QuitRequested()) SaveBackBufferPNG(automation.screenshot);
    for (const AutomationSettings::Shot& shot : automation.shots)
        if (shot.frame == loop.framesMade) SaveBackBufferPNG(shot.path);
    if (loop.control)
        if (const std::string picture = loop.control->TakePicturePath(); !picture.empty()) SaveBackBufferPNG(picture);
    // Pictures are taken before this, because the back buffer's contents are undefined after a
    // swap.
    PlatformSwapBuffers();

    if (g_Keyboard.Pressed(VK_F11)) {
        DestroyMainWindow();
        // The flag flips before the new window is made, since CreateGameWindow reads it.
        SetMainWindowFullScreen(!MainWindowFullScreen());
        if (!CreateGameWindow()) {
            ShowMessageBox("Failed Full Screen Switch.", "ERROR", MB_OK | MB_ICONWARNING);
            return LoopPass::EndNow;
        }
    }

    g_Mouse.RollOver(loop.dt);
    g_Keyboard.Poll(loop.dt);
    // Unattended presses go into the key table itself: with several games on
    // one display the window need not have the keyboard focus.
    for (const AutomationSettings::KeyPress& press : automation.keyPresses) {
        // Written after Poll, for the next frame to see: a press for frame 5 goes down at the end
        // of frame 5 and up at the end of frame 6, so frame 6 updates with it.
        if (press.frame == loop.framesMade) g_Keyboard.current[press.key] = 1;
        if (press.frame + 1 == loop.framesMade) g_Keyboard.current[press.key] = 0;
    }
    for (const AutomationSettings::Click& click : automation.rightClicks) {
        if (click.frame == loop.framesMade) {
            g_Mouse.x = click.x;
            g_Mouse.y = click.y;
            g_Mouse.right = 1;
        }
        if (click.frame + 1 == loop.framesMade) g_Mouse.right = 0;
    }
    return LoopPass::Frame;
}

void FeedInputEvent(const AutomationSettings::InputEvent& e) {
    using Event = AutomationSettings::InputEvent;
    switch (e.kind) {
    case Event::KeyDown: PlatformFeedKey(e.a, true); break;
    case Event::KeyUp: PlatformFeedKey(e.a, false); break;
    case Event::Move: PlatformFeedPointer(e.a, e.b); break;
    case Event::ButtonDown: PlatformFeedButton(e.a, true); break;
    case Event::ButtonUp: PlatformFeedButton(e.a, false); break;
    case Event::ButtonDouble: PlatformFeedButton(e.a, true, true); break;
    }
}

void FeedScriptedInput(FrameLoop& loop) {
    const std::vector<AutomationSettings::InputEvent>& events = Automation().input;
    // inputFed only moves forward, so an event is fed once. The loop stops at the first event not
    // yet due, so the list must be in frame order: with frames 3, 9, 5 the last waits for frame 9.
    for (; loop.inputFed < events.size() && events[loop.inputFed].frame <= loop.framesMade; ++loop.inputFed)
        FeedInputEvent(events[loop.inputFed]);
}

LoopPass RunLoopPass(FrameLoop& loop) {
    FeedScriptedInput(loop);
    PlatformMessage msg;
    if (!PlatformPeekMessage(msg)) {
        // The run is served only when no message waits; returning afterwards lets WinMain test for
        // a quit before the next pass.
        if (loop.control && !loop.control->FrameDue(loop.framesMade)) {
            loop.control->Serve(loop.framesMade);
            return LoopPass::Message;
        }
        return MakeFrame(loop);
    }
    if (msg.message == WM_QUIT) {
        RequestQuit();
        loop.exitCode = static_cast<std::int64_t>(msg.wParam);
    } else {
        MainWindowProc(msg);
    }
    return LoopPass::Message;
}

int WinMain() {
    InitScreenLock();
    CreateGlobalLock();
    // A scripted or steered run takes its input from the script or the run alone.
    const bool steered = !Automation().controlPath.empty();
    PlatformSetInputScripted(Automation().inputScripted || steered);

    if (!MainDataPresent()) {
        DeleteGlobalLock();
        DeleteScreenLock();
        return 0;
    }
    // The steering run is there before anything is shown.
    CAutomationControl control;
    if (steered && !control.Start(Automation().controlPath)) {
        DeleteGlobalLock();
        DeleteScreenLock();
        return 0;
    }
    if (!CreateGameWindow()) return 0;
    InstallFileDialogProvider();
    if (!MainDoOnce()) {
        ShowMessageBox("MainDoOnce Failed.", "ERROR", MB_OK | MB_ICONWARNING);
        return 0;
    }

    FrameLoop loop;
    if (steered) {
        KeepDamageRecords(true);
        loop.control = &control;
    }
    while (!QuitRequested())
        if (RunLoopPass(loop) == LoopPass::EndNow) return 0;

    // Modes end while the window and its GL context still exist.
    MainEndModes();
    DestroyMainWindow(); // the font and every display list go with the window
    // A false answer is only reported; the locks still go and the exit code stands.
    if (!MainShutDown())
        ShowMessageBox("MainShutDown Returned False.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
    DeleteGlobalLock();
    DeleteScreenLock();
    return static_cast<int>(loop.exitCode);
}
