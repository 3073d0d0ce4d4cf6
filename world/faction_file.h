// The faction table, filled at start-up from the faction file.
#pragma once

#include <string>

// Runs the faction file at path with the add_faction command and reports the
// run's result.
//
// Stand-in until the world's faction table exists: nothing is read, so this
// reports false.
bool LoadFactionFile(const std::string& path);
