/*
 * Passes the caller's text unchanged to a box with one OK button.
 */
#include "audio/internal/audio_error.h"

#include "platform/msgbox.h"

void ShowAudioError(const std::string& text) { ShowMessageBox(text, "Audio Error", MB_OK | MB_ICONERROR); }
