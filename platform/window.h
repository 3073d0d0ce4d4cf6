// The one game window with its OpenGL context, and the message pump that
// turns the window system's events into the window messages the game's
// window procedure handles (numbers and parameter packing as the game was
// written for).
//
// It runs on SDL2, with no Windows header: the window and its context are
// SDL's, and each SDL event is repacked as the Windows-style message below
// (WM_MOUSEMOVE, WM_SIZE, WM_KEYDOWN, ..., the coordinates packed into lParam
// as Windows packs them). The repacking stays because the game's window
// procedure and frame loop are written against those messages, and the
// scripted input and the tests speak them too.
#pragma once

#include <cstdint>
#include <string>

enum : std::uint32_t {
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
};
enum : std::uint32_t { SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170 };
enum : std::uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1 };

struct PlatformMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

inline std::int64_t MakeLParam(int lo, int hi) {
    return static_cast<std::int64_t>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(lo & 0xFFFF));
}
inline std::uint16_t LoWord(std::uint64_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
inline std::uint16_t HiWord(std::uint64_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }

// Why a window could not be made, so the shell can show its own message.
enum class WindowError {
    None,
    Init,          // the video system did not start
    Window,        // the window could not be created
    PixelFormat,   // no framebuffer with the asked-for bits
    Context,       // no GL context
    MakeCurrent,   // the context could not be made current
};

struct WindowRequest {
    std::string title;
    int width = 800;
    int height = 600;
    int colourBits = 32;
    bool fullScreen = false;
};

// Whether the display can take a full-screen mode of this size and depth.
bool PlatformFullScreenModeAvailable(int width, int height, int bits);

// Creates, shows and focuses the window and makes its GL context current
// (8 bits each of red, green, blue and alpha, 24 depth, 8 stencil, double
// buffered, compatibility profile). Nothing is left behind on failure.
bool PlatformCreateWindow(const WindowRequest& request, WindowError* error);
// Releases the context and the window; safe with nothing created.
void PlatformDestroyWindow();
bool PlatformHasWindow();
// Counts the windows made so far (0 before the first): a GL name is good
// only in the context of the window it was made in, so a holder of names
// that outlives a window tells by this whether they are still its.
std::uint32_t PlatformWindowSerial();
void PlatformSwapBuffers();
void PlatformWindowDrawableSize(int& width, int& height);

// Takes one message without waiting. False when none is waiting.
bool PlatformPeekMessage(PlatformMessage& msg);
// Queues a message for PlatformPeekMessage (WM_QUIT ends the loop; tests inject input).
void PlatformPostMessage(const PlatformMessage& msg);
void PlatformPostQuitMessage(int exitCode);

// Scripted input: each call does what the window system's own event would
// do, the key or button state and the queued message. A button message
// carries the last position fed.
void PlatformFeedKey(int vk, bool down);
void PlatformFeedPointer(int x, int y);
// 0 left, 1 middle, 2 right; a press of `doubleClick` is the second press of
// a double click and queues the double-click message in place of a button-down.
void PlatformFeedButton(int button, bool down, bool doubleClick = false);
// While set, the window system's own keys, text, pointer, buttons and focus
// changes are dropped: only fed input reaches the game.
void PlatformSetInputScripted(bool scripted);

// The mouse cursor, in client coordinates. PlatformShowCursor shows or
// hides it outright.
void PlatformShowCursor(bool show);
// The cursor's display count, which lets screens nest their shows and hides:
// show adds one, hide takes one away, and the cursor shows while the count
// is 0 or more (0 at start, the cursor shown). Answers the new count.
int PlatformShowCursorNested(bool show);
int PlatformCursorDisplayCount();
void PlatformSetCursorPos(int x, int y);

// The GL extension string of the current context, or the override tests set.
std::string PlatformGLExtensions();
void PlatformOverrideGLExtensions(const std::string* extensions);
