// The script runtime's record in a saved game: the avars, the timers and the
// running global scripts with their sequence positions, waits and lvars.
// Sounds, music, queued loads and kills and the time scale are not saved.
#pragma once

#include <iosfwd>

bool WriteScriptRuntimeState(std::ostream& out);
// Replaces the runtime's state with the record only when all of it reads
// (each script's sequences come from its .gus file again); a short or
// corrupt record, or a script that no longer loads, leaves the runtime as
// it was and gives false.
bool ReadScriptRuntimeState(std::istream& in);
