#include "core/kest_assert.h"

#include "platform/msgbox.h"

#include <cstdlib>
#include <string>

void KestAssertFailed(const char* condition, const char* file, int line, const char* function) {
    const std::string text = std::string("Assertion failed: ") + condition + "\n" + file + ":" + std::to_string(line) +
                             " in " + function;
    // Shown at once, past any gathering of boxes: nothing runs after it to
    // show what a gathering held.
    ShowMessageBoxNow(text, "Kest Assert", MB_OK | MB_ICONERROR);
    std::abort();
}
