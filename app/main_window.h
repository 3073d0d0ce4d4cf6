// The one game window with its GL context. F11 destroys it and makes it
// again with full screen toggled, so everything that lives in the context
// (textures, the font, every registered display list) is made again after
// each creation.
#pragma once

#include "platform/window.h"

#include <cstdint>

constexpr const char* kMainWindowTitle = "Tarrowmere";
constexpr int kMainWindowWidth = 800;
constexpr int kMainWindowHeight = 600;
constexpr int kMainWindowBits = 32;

// Makes the window (full screen when asked and the display takes it, else
// after asking, windowed), its context, the viewport, the GL state and the
// font, runs MainWindowStartUp, then reloads every texture and rebuilds
// every display list. Each failure shows its own box and leaves nothing
// behind.
bool CreateMainWindow(const char* title, int width, int height, int bits, bool fullScreen);
// Undoes CreateMainWindow; safe with nothing created. The font and display
// lists are only forgotten: they died with the context.
void DestroyMainWindow();

// The window procedure: window messages into the screen and mouse state.
std::int64_t MainWindowProc(const PlatformMessage& msg);

// The viewport and the recorded screen size; a height of 0 counts as 1.
void ResizeViewport(int width, int height);
// Extensions, the font, and the GL state every frame starts from.
bool InitGLState();
// Clears colour, depth and stencil.
bool DrawGLScene();

// The mode the next window is made in; F11 inverts it.
bool MainWindowFullScreen();
void SetMainWindowFullScreen(bool fullScreen);
// Cleared while the window is minimised: no clearing, drawing or updating then.
bool MainWindowActive();
void SetMainWindowActive(bool active);
