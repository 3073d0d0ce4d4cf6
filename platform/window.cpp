/*
 * Keeps one SDL window with its GL context and one queue of Windows-style messages. SDL events
 * pass through Translate, which updates the key and focus state and queues the matching message;
 * fed input and posted messages join the same queue directly, and PlatformPeekMessage hands them
 * out in order. Video starts on first need and stays up when the window is destroyed, so a window
 * can be made again. The state is file-wide and has no locking.
 */
#include "platform/window.h"

#include "platform/gl.h"
#include "platform/heap.h"
#include "platform/keys.h"

#include <SDL.h>

#include <deque>
#include <optional>

namespace {

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
// Goes up only when creation fully succeeds, so a failed attempt does not change it.
std::uint32_t g_windowSerial = 0;
bool g_videoUp = false;
std::deque<PlatformMessage> g_queue;
// An optional, because an empty override (no extensions at all) must differ from having no
// override.
std::optional<std::string> g_extensionOverride;
int g_cursorCount = 0; // the display count: shown while 0 or more

bool StartVideo() {
    // SDL counts subsystem starts, so the flag keeps it to one. After a failure the flag stays
    // false and the next call tries again.
    if (g_videoUp) return true;
    PlatformKeepFreedHeap(); // the renderer's blocks, freed each frame, stay
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    g_videoUp = true;
    return true;
}

void SetAttributes() {
    // Must run before SDL_CreateWindow, since SDL uses these attributes when it chooses the
    // window's pixel format. They are requests; PlatformCreateWindow reads back what was granted.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Stencil shadow volumes count overlapping volumes: one bit is not enough.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void Post(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    g_queue.push_back({message, wParam, lParam});
}

// Records the button's state, then queues one message with the pointer position. Buttons other
// than these three return before touching either. Clicks counted 1, 2, 3, 4 give down, double,
// down, double.
void MouseButton(const SDL_MouseButtonEvent& b, bool down) {
    std::uint32_t downMsg, upMsg, dblMsg;
    int vk;
    switch (b.button) {
    case SDL_BUTTON_LEFT: downMsg = WM_LBUTTONDOWN; upMsg = WM_LBUTTONUP; dblMsg = WM_LBUTTONDBLCLK; vk = VK_LBUTTON; break;
    case SDL_BUTTON_RIGHT: downMsg = WM_RBUTTONDOWN; upMsg = WM_RBUTTONUP; dblMsg = WM_RBUTTONDBLCLK; vk = VK_RBUTTON; break;
    case SDL_BUTTON_MIDDLE: downMsg = WM_MBUTTONDOWN; upMsg = WM_MBUTTONUP; dblMsg = WM_MBUTTONDBLCLK; vk = VK_MBUTTON; break;
    default: return;
    }
    PlatformSetKeyDown(vk, down);
    std::int64_t pos = MakeLParam(b.x, b.y);
    if (!down) Post(upMsg, 0, pos);
    // The second press of a double click arrives as the double-click message
    // in place of a button-down; a third press is an ordinary press again.
    else if (b.clicks >= 2 && b.clicks % 2 == 0) Post(dblMsg, 0, pos);
    else Post(downMsg, 0, pos);
}

bool g_inputScripted = false;
// Last position given to PlatformFeedPointer; fed button messages carry it, and it is (0, 0) until
// the first feed.
int g_fedX = 0, g_fedY = 0;

// Tells what scripted input shuts out. Close, move, resize and minimise events are not in it, so a
// scripted run still follows its window and can be closed.
bool IsPlayerInput(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    case SDL_WINDOWEVENT:
        return e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    default: return false;
    }
}

// Key and focus state change here, while the event is translated, not when its message is taken.
// As a poll drains all waiting events, the state can be ahead of the message being handled.
void Translate(const SDL_Event& e) {
    if (g_inputScripted && IsPlayerInput(e)) return;
    switch (e.type) {
    case SDL_QUIT: Post(WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(WM_CLOSE, 0, 0); break;
        // Each coordinate keeps its low 16 bits: x = -8, y = 20 packs to 0x0014FFF8, so a reader
        // must sign-extend the halves to get negative positions back.
        case SDL_WINDOWEVENT_MOVED: Post(WM_MOVE, 0, MakeLParam(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: Post(WM_SIZE, 0, MakeLParam(e.window.data1, e.window.data2)); break;
        // The high word of wParam marks the window as minimised, the low word holds the activation
        // state.
        case SDL_WINDOWEVENT_MINIMIZED: Post(WM_ACTIVATE, (1ull << 16) | WA_INACTIVE, 0); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: Post(WM_ACTIVATE, WA_ACTIVE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PlatformSetFocus(true); Post(WM_SETFOCUS, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PlatformSetFocus(false); Post(WM_KILLFOCUS, 0, 0); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = PlatformVirtualKeyFromScancode(e.key.keysym.scancode);
        bool down = e.type == SDL_KEYDOWN;
        // A scancode that maps to 0 has no virtual key, and leaves no state or message.
        if (vk) {
            PlatformSetKeyDown(vk, down);
            Post(down ? WM_KEYDOWN : WM_KEYUP, static_cast<std::uint64_t>(vk), 0);
        }
        break;
    }
    case SDL_TEXTINPUT:
        for (const char* c = e.text.text; *c; ++c) Post(WM_CHAR, static_cast<unsigned char>(*c), 0);
        break;
    case SDL_MOUSEMOTION: Post(WM_MOUSEMOVE, 0, MakeLParam(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN: MouseButton(e.button, true); break;
    case SDL_MOUSEBUTTONUP: MouseButton(e.button, false); break;
    default: break;
    }
}

} // namespace

void* PlatformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool PlatformFullScreenModeAvailable(int width, int height, int bits) {
    if (!StartVideo()) return false;
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    SDL_DisplayMode got{};
    // SDL answers with the closest mode that is large enough, which may be bigger than asked,
    // hence the exact comparison of the sides below.
    if (!SDL_GetClosestDisplayMode(0, &want, &got)) return false;
    const int depth = static_cast<int>(SDL_BITSPERPIXEL(got.format));
    // SDL counts a 32-bit pixel without alpha as 24 bits, so a request for 32 accepts 24, while a
    // request for 16 needs at least 16.
    return got.w == width && got.h == height && depth >= (bits > 24 ? 24 : bits);
}

bool PlatformCreateWindow(const WindowRequest& request, WindowError* error) {
    // Every failure leaves through here, so whatever was already made is released. The caller may
    // pass a null error.
    auto fail = [&](WindowError e) {
        PlatformDestroyWindow();
        if (error) *error = e;
        return false;
    };
    if (error) *error = WindowError::None;
    if (g_window) PlatformDestroyWindow();
    if (!StartVideo()) return fail(WindowError::Init);
    SetAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (request.fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
    g_window = SDL_CreateWindow(request.title.c_str(), 0, 0, request.width, request.height, flags);
    if (!g_window) return fail(WindowError::Window);
    if (request.fullScreen) {
        SDL_DisplayMode mode{};
        mode.w = request.width;
        mode.h = request.height;
        SDL_SetWindowDisplayMode(g_window, &mode);
    }
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) return fail(WindowError::Context);
    if (SDL_GL_MakeCurrent(g_window, g_context) != 0) return fail(WindowError::MakeCurrent);
    int alpha = 0, depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    // The driver may grant less than SetAttributes asked for, so the real sizes decide.
    if (alpha < 8 || depth < 24 || stencil < 8) return fail(WindowError::PixelFormat);
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
    // Set directly, without waiting for SDL's focus event, which scripted input would drop.
    PlatformSetFocus(true);
    ++g_windowSerial;
    return true;
}

void PlatformDestroyWindow() {
    if (g_context) {
        // The context is released from the thread and deleted while its window still exists; the
        // window goes last.
        SDL_GL_MakeCurrent(g_window, nullptr);
        SDL_GL_DeleteContext(g_context);
        g_context = nullptr;
    }
    if (g_window) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}

bool PlatformHasWindow() { return g_window != nullptr; }

std::uint32_t PlatformWindowSerial() { return g_windowSerial; }

void PlatformSwapBuffers() {
    if (g_window) SDL_GL_SwapWindow(g_window);
}

void PlatformWindowDrawableSize(int& width, int& height) {
    width = height = 0;
    if (g_window) SDL_GL_GetDrawableSize(g_window, &width, &height);
}

bool PlatformPeekMessage(PlatformMessage& msg) {
    // SDL is polled only once the queue has run dry, so queued messages go out before newer
    // events. Without video, posted and fed messages still work.
    if (g_queue.empty() && g_videoUp) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
    }
    // Checked again because the polled events may all have been ignored or dropped.
    if (g_queue.empty()) return false;
    msg = g_queue.front();
    g_queue.pop_front();
    return true;
}

void PlatformPostMessage(const PlatformMessage& msg) { g_queue.push_back(msg); }

// Fed input skips Translate, so the scripted flag does not stop it. Codes outside 1 to 255 are
// ignored.
void PlatformFeedKey(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    PlatformSetKeyDown(vk, down);
    Post(down ? WM_KEYDOWN : WM_KEYUP, static_cast<std::uint64_t>(vk), 0);
}

void PlatformFeedPointer(int x, int y) {
    g_fedX = x;
    g_fedY = y;
    Post(WM_MOUSEMOVE, 0, MakeLParam(x, y));
}

void PlatformFeedButton(int button, bool down, bool doubleClick) {
    static const struct {
        int vk;
        std::uint32_t downMsg, upMsg, dblMsg;
    } kButtons[] = {{VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                    {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
                    {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}};
    // The index follows the order of the table: left, middle, right.
    if (button < 0 || button > 2) return;
    PlatformSetKeyDown(kButtons[button].vk, down);
    const auto& b = kButtons[button];
    Post(!down ? b.upMsg : doubleClick ? b.dblMsg : b.downMsg, 0, MakeLParam(g_fedX, g_fedY));
}

void PlatformSetInputScripted(bool scripted) { g_inputScripted = scripted; }

void PlatformPostQuitMessage(int exitCode) { Post(WM_QUIT, static_cast<std::uint64_t>(exitCode), 0); }

void PlatformShowCursor(bool show) {
    if (g_videoUp) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int PlatformShowCursorNested(bool show) {
    // Two hides from 0 give -2; one show gives -1, still hidden, and the second gives 0, shown.
    // The count moves even before video is up.
    g_cursorCount += show ? 1 : -1;
    PlatformShowCursor(g_cursorCount >= 0);
    return g_cursorCount;
}

int PlatformCursorDisplayCount() { return g_cursorCount; }

void PlatformSetCursorPos(int x, int y) {
    if (g_window) SDL_WarpMouseInWindow(g_window, x, y);
}

std::string PlatformGLExtensions() {
    if (g_extensionOverride) return *g_extensionOverride;
    // GL answers null when the query fails, which becomes an empty list.
    const GLubyte* s = glGetString(GL_EXTENSIONS);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void PlatformOverrideGLExtensions(const std::string* extensions) {
    if (extensions) g_extensionOverride = *extensions;
    else g_extensionOverride.reset();
}
