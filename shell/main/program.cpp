/*
 * Opens a full-screen window and runs until a quit message or the automation frame limit ends the
 * loop. Each pass either handles one message or draws one frame, so a frame is drawn only once the
 * queue is empty.
 */
#include "shell/main/program.h"

#include "platform/automation.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/window.h"

// A bare frame loop: opens the window, clears it every frame and quits on
// close. The game's own start-up, frame and shut-down hooks come in here.
int WinMain() {
    WindowRequest request;
    request.title = "Tarrowmere";
    request.fullScreen = true;
    WindowError error;
    if (!PlatformCreateWindow(request, &error)) {
        ShowMessageBox("Window Creation Error.", "ERROR", MB_OK | MB_ICONWARNING);
        return 0;
    }
    const AutomationSettings& automation = Automation();
    long long frames = 0;
    bool quit = false;
    int exitCode = 0;
    while (!quit) {
        PlatformMessage msg;
        if (PlatformPeekMessage(msg)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                exitCode = static_cast<int>(msg.wParam);
            } else if (msg.message == WM_CLOSE) {
                // Does not end the loop itself; the WM_QUIT it posts does, on a later pass.
                PlatformPostQuitMessage(0);
            }
            continue;
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ++frames;
        // A negative limit means none; with 3, the third frame is the last.
        bool last = automation.quitAfterFrames >= 0 && frames >= automation.quitAfterFrames;
        // Saved before the swap, while the back buffer still holds this frame.
        if (last && !automation.screenshot.empty()) SaveBackBufferPNG(automation.screenshot);
        PlatformSwapBuffers();
        if (last) quit = true;
    }
    PlatformDestroyWindow();
    return exitCode;
}
