// What a run's recorded sound (KEST_AUDIO_FILE, 22,050 frames a second,
// 16-bit stereo, each game frame mixing its step) holds of the bundled
// music: how closely it follows a piece begun at some frame.
#pragma once

#include <string>

// How closely the recording `wave` follows the bundled piece `music` begun
// with some frame from `first` up to `last` (each frame mixes `step`
// seconds), at best: a tenth of a second of the piece 2.2 s in, where any
// music it followed has faded, made by the game's own music reader,
// against the recording there (the normalised correlation; 0 after a
// failure, which is reported).
double Likeness(const std::string& wave, const std::string& music, int first, int last, double step = 0.1);
