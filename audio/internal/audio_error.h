// The one way the sound-effect layer reports a failure to the player.
#pragma once

#include <string>

// A box captioned "Audio Error" with the error icon.
void ShowAudioError(const std::string& text);
