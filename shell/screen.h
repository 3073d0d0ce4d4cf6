// The main window's client size and position, and the 2D projection over it.
// The window procedure writes them; any code may read them. Everything here
// is guarded by the screen lock, which also guards the camera's
// matrices-pushed flag.
#pragma once

#include "platform/lock.h"

// The lock exists from InitScreenLock to DeleteScreenLock (the program entry
// calls them around the whole run).
void InitScreenLock();
void DeleteScreenLock();
bool ScreenLockReady();
CLock& ScreenLock();

// Height 0 is stored as 1, as the viewport takes it.
void SetScreenSize(int width, int height);
void SetWindowPosition(int x, int y);
int GetScreenWidth();
int GetScreenHeight();
int GetWindowX();
int GetWindowY();
float GetScreenAspect();

// Loads a projection of the window size scaled by (sx, sy), origin at the top
// left and y growing downwards, then selects the modelview matrix (left as it
// was).
void SetOrtho2D(float sx, float sy);
