// The commands every script has that belong to no game object: avar, gvar,
// rand, num_to_str, str_to_num, the timer_*, sound_* and music_* commands,
// script_load and script_kill. They enter the command registry before the
// program starts; each changes one part of the script runtime, reads the
// global variables or calls the audio.
#pragma once

#include "core/vector.h"

#include <string>

// Plays a positioned sound for a game object, as sound_play does (minimum
// distance 24). The sound handle, or 0.0 when the sound could not be played
// (its box has been shown).
double PlayScriptSound(const std::string& name, const Vec3& position, bool loop, float volume);

// rand's draw: u in [0, 1) with 30 bits from two 15-bit draws.
double DrawScriptRandom();
