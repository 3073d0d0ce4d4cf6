// The commands every script has that belong to no game object: avar, gvar,
// rand, num_to_str, str_to_num, the timer_*, sound_* and music_* commands,
// script_load and script_kill. They enter the command registry before the
// program starts; each changes one part of the script runtime, reads the
// global variables or calls the audio.
#pragma once

// rand's draw: u in [0, 1) with 30 bits from two 15-bit draws.
double DrawScriptRandom();
