#include "app/main_window.h"

#include "app/hooks.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "render/frame_clear.h"
#include "render/frame_submit.h"
#include "render/texture_manager.h"
#include "shell/display_list.h"
#include "shell/font.h"
#include "shell/gl_extensions.h"
#include "shell/mouse.h"
#include "shell/screen.h"

namespace {

bool g_fullScreen = true;
bool g_active = true;

// Every failure after the window exists undoes what was made first.
bool CreationFailed(const char* text) {
    DestroyMainWindow();
    ShowMessageBox(text, "ERROR", MB_OK | MB_ICONWARNING);
    return false;
}

const char* WindowErrorText(WindowError error) {
    switch (error) {
    case WindowError::PixelFormat: return "Can't Find A Suitable PixelFormat.";
    case WindowError::Context: return "Can't Create A GL Rendering Context.";
    case WindowError::MakeCurrent: return "Can't Activate The GL Rendering Context.";
    default: return "Window Creation Error.";
    }
}

int SignedWord(std::uint16_t word) { return static_cast<std::int16_t>(word); }

// The window system does its own default handling before a message reaches
// the queue, so nothing is left to do here.
std::int64_t DefaultWindowProc(const PlatformMessage&) { return 0; }

} // namespace

bool MainWindowFullScreen() { return g_fullScreen; }
void SetMainWindowFullScreen(bool fullScreen) { g_fullScreen = fullScreen; }
bool MainWindowActive() { return g_active; }
void SetMainWindowActive(bool active) { g_active = active; }

bool CreateMainWindow(const char* title, int width, int height, int bits, bool fullScreen) {
    g_fullScreen = fullScreen;
    if (g_fullScreen && !PlatformFullScreenModeAvailable(width, height, bits)) {
        const int answer = ShowMessageBox(
            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
            "Ilvo GL", MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES) {
            ShowMessageBox("Quenmarle Will Now Close.", "ERROR", MB_OK | MB_ICONSTOP);
            return false;
        }
        g_fullScreen = false;
    }

    WindowRequest request;
    request.title = title;
    request.width = width;
    request.height = height;
    request.colourBits = bits;
    request.fullScreen = g_fullScreen;
    WindowError error = WindowError::None;
    if (!PlatformCreateWindow(request, &error)) {
        // The video system not starting is where registering the window
        // class failed: nothing was made, so nothing is undone.
        if (error == WindowError::Init) {
            ShowMessageBox("Failed To Register The Window Class.", "ERROR", MB_OK | MB_ICONWARNING);
            return false;
        }
        return CreationFailed(WindowErrorText(error));
    }

    ResizeViewport(width, height);
    if (!InitGLState()) return CreationFailed("Initialization Failed.");
    if (!MainWindowStartUp()) return CreationFailed("MainWindowStartUp Returned False.");
    TheTextureManager().ReloadAll();
    g_DisplayListRegistry.RebuildAll();
    return true;
}

void DestroyMainWindow() {
    // Leaving full screen gives the desktop its own mode back.
    if (g_fullScreen && PlatformHasWindow()) PlatformShowCursor(true);
    PlatformDestroyWindow();
    DeleteFont();
    g_DisplayListRegistry.DeleteAll();
}

std::int64_t MainWindowProc(const PlatformMessage& msg) {
    switch (msg.message) {
    case WM_MOVE: SetWindowPosition(LoWord(msg.lParam), HiWord(msg.lParam)); return 0;
    case WM_SIZE: ResizeViewport(LoWord(msg.lParam), HiWord(msg.lParam)); return 0;
    // Minimised windows neither draw nor update; losing the focus alone
    // keeps the game running.
    case WM_ACTIVATE: g_active = HiWord(msg.wParam) == 0; return 0;
    case WM_CLOSE: PlatformPostQuitMessage(0); return 0;
    case WM_SYSCOMMAND:
        // The screen saver and monitor power-saving never start over the
        // game; other system commands take the default path.
        if (msg.wParam == SC_SCREENSAVE || msg.wParam == SC_MONITORPOWER) return 0;
        return DefaultWindowProc(msg);
    case WM_MOUSEMOVE:
        g_Mouse.x = SignedWord(LoWord(msg.lParam));
        g_Mouse.y = SignedWord(HiWord(msg.lParam));
        return 0;
    case WM_LBUTTONDOWN: g_Mouse.left = 1; return 0;
    case WM_LBUTTONUP: g_Mouse.left = 0; return 0;
    case WM_MBUTTONDOWN: g_Mouse.middle = 1; return 0;
    case WM_MBUTTONUP: g_Mouse.middle = 0; return 0;
    case WM_RBUTTONDOWN: g_Mouse.right = 1; return 0;
    case WM_RBUTTONUP: g_Mouse.right = 0; return 0;
    // The second press of a double click comes as this message alone, so it
    // sets only the double-click flag.
    case WM_LBUTTONDBLCLK: g_Mouse.leftDouble = 1; return 0;
    case WM_MBUTTONDBLCLK: g_Mouse.middleDouble = 1; return 0;
    case WM_RBUTTONDBLCLK: g_Mouse.rightDouble = 1; return 0;
    default: return DefaultWindowProc(msg); // the keyboard is polled, not read from messages
    }
}

void ResizeViewport(int width, int height) {
    if (height == 0) height = 1;
    // A size message can still be queued when the window has gone (F11).
    if (PlatformHasWindow()) glViewport(0, 0, width, height);
    SetScreenSize(width, height);
}

bool InitGLState() {
    LoadGLExtensions();
    if (!LoadFontTexture()) return false;
    BuildFont();
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    return true;
}

bool DrawGLScene() {
    ClearFrameBuffers();
    // Cleared by the rasteriser while the frame culls and paints the lights'
    // highlight maps, whose copies wait for what was handed over before them.
    SubmitDrawnCommands();
    return true;
}
