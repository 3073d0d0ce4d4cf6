// The game as the frame loop sees it: five hooks, each reporting success.
// The loop treats a false result as fatal.
#pragma once

// Once, before anything else: whether the game's data is where the game
// reads it, the folder Data in the current folder with its globals file.
// Without it nothing of the game could load (every reader would say so in
// a box of its own): false, after one box naming the folder (or the file)
// that is missing and where it was looked for.
bool MainDataPresent();
// Once, after the first window exists: the shell's global variables, the
// globals file and the start-up data files, then the application (sound and
// the first mode). Failures of the files are shown by their readers and the
// start-up goes on, so this always succeeds.
bool MainDoOnce();
// After every window creation: the GL state the game draws with.
bool MainWindowStartUp();
// Every frame while the window is not minimised, before MainUpdate: the top
// mode, then the 2D interface, then the timing overlay when Ctrl+I turned it
// on. False when the top mode's Draw fails.
bool MainDrawFrame(float dt);
// Every frame, after MainDrawFrame: gravity into the physics, the
// application's update, the F12 dump. False when the application's update fails.
bool MainUpdate(float dt);
// Once, right after the frame loop and before the window goes: every mode
// still on the stack leaves and is deleted while the window and the sound
// device are still there.
void MainEndModes();
// Once, after the window was destroyed: stops the application and frees
// what start-up loaded.
bool MainShutDown();

// The hooks never hand a frame step above this to the game.
constexpr float kMaxHookStep = 0.1f;

// The timing overlay's state (tests switch it).
bool TimingOverlayShown();
void SetTimingOverlayShown(bool shown);
// Back to the state at program start: overlay off, nothing reported yet.
void ResetHookState();
