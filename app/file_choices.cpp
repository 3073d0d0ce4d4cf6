/*
 * Chooses once how file dialogs are answered: from a prepared list, or by a chooser that runs its
 * own small loop over the game window through PumpWindow.
 */
#include "app/file_choices.h"

#include "app/main_window.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/gui/file_chooser.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr float kChooserStep = 0.02f;

// The window's waiting messages, then the keys of this frame. A quit ends
// the chooser (cancelled) and is kept for the frame loop.
bool PumpWindow() {
    PlatformMessage msg;
    while (PlatformPeekMessage(msg)) {
        if (msg.message == WM_QUIT) {
            // The message has already left the queue, so the quit is noted here or the frame loop
            // would not learn of it.
            RequestQuit();
            return false;
        }
        MainWindowProc(msg);
    }
    if (QuitRequested()) return false;
    g_Keyboard.Poll(kChooserStep);
    return true;
}

} // namespace

void InstallFileDialogProvider() {
    // Static because SetFileDialogProvider is given only a bare pointer: the provider has to
    // outlive every later dialog.
    static std::unique_ptr<IFileDialogProvider> s_provider;
    if (s_provider) return;
    const char* choices = std::getenv("KEST_FILE_CHOICES");
    // A variable that is set but empty still selects the list.
    if (choices || MessageBoxLogMode()) {
        s_provider = std::make_unique<CListedFileChoices>(ParseFileChoices(choices ? choices : ""));
    } else {
        FileChooserLoop loop;
        loop.pump = PumpWindow;
        loop.present = PlatformSwapBuffers;
        loop.dt = kChooserStep;
        s_provider = std::make_unique<CFileChooserProvider>(loop);
    }
    SetFileDialogProvider(s_provider.get());
}
