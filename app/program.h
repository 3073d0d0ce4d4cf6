// The program entry and its frame loop: start-up, one message or one frame
// per pass, the F11 switch, and the orderly shut-down.
//
// The entry runs on SDL2 through platform/window.h, not on Windows: main()
// calls it and it takes no arguments. It keeps the name WinMain, which the
// game's start-up has always had; the message pump, the window procedure and
// the hooks around it keep theirs too.
#pragma once

#include "platform/automation.h"

#include <cstddef>
#include <cstdint>

class CAutomationControl;

// The program entry, called by main(). Returns the quit message's exit code,
// or 0 when start-up or a full-screen switch fails.
int WinMain();

// Shows "New Failed: <size>" once and ends the program: an allocation that
// failed is not tried again. The program's operator new calls it.
[[noreturn]] void OnAllocationFailure(std::size_t size);

// The frame step for a frame that took elapsedMs: seconds, at most 0.5.
float FrameStepFromElapsed(double elapsedMs);

// What the frame loop keeps from one pass to the next.
struct FrameLoop {
    double previousFrameTime = 0.0; // frame timer reading at the previous frame; 0 before the first
    float dt = 0.02f;               // the step handed to the hooks; the first frame's is 0.02
    long long framesMade = 0;
    std::int64_t exitCode = 0;      // the quit message's code
    std::size_t inputFed = 0;       // scripted input events fed so far (KEST_INPUT)
    CAutomationControl* control = nullptr; // the steering run's (KEST_CONTROL), not owned; null: none
};

enum class LoopPass {
    Message,  // one message was handled
    Frame,    // one frame was made
    EndNow,   // the F11 switch failed: the program ends at once, without its shut-down
};

// Feeds the scripted input events (KEST_INPUT) due once framesMade frames
// are made and not fed yet, as the window's own events.
void FeedScriptedInput(FrameLoop& loop);
// Feeds one such event now.
void FeedInputEvent(const AutomationSettings::InputEvent& event);
// Feeds what is due, then handles one waiting message, or else makes one
// frame; with a steering run, one only once the run asked for it (it is
// served first, a pass of its own).
LoopPass RunLoopPass(FrameLoop& loop);
// One frame: time step, clear, draw, update, swap, the F11 switch, input.
LoopPass MakeFrame(FrameLoop& loop);
