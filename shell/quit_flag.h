// The frame loop runs until the quit flag is set: by the quit message that
// closing the window posts, by a failing frame step, or by the mode stack
// when its last mode is popped. The pass that sets it still finishes.
#pragma once

void RequestQuit();
bool QuitRequested();
// Only for a fresh frame loop (tests run several in one process).
void ClearQuitRequest();
