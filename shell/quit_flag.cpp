/*
 * Holds one process-wide flag that stays set until it is cleared.
 */
#include "shell/quit_flag.h"

namespace {
bool g_quit = false;
} // namespace

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuitRequest() { g_quit = false; }
