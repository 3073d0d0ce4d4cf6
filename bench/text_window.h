// The window of the text benchmarks: 800x600, opened once per process in
// the source folder so the bundled font loads, the font built, a 2D screen
// of that size and the game's blending on.
#pragma once

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/font.h"
#include "shell/screen.h"
#include "tests/common/source_dir.h"

#include <unistd.h>

namespace benchtext {

// False when no window or no font could be made (run under scripts/headless.sh).
inline bool Ready(const char* title) {
    static const bool ready = [title] {
        SetMessageBoxLogMode(true);
        if (chdir(SourceDir()) != 0) return false;
        WindowRequest request;
        request.title = title;
        if (!PlatformCreateWindow(request, nullptr)) return false;
        LoadFontTexture();
        BuildFont();
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        return FontFirstList() != 0;
    }();
    return ready;
}

} // namespace benchtext
