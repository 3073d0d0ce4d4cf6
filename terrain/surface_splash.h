// The terrain's table of surface effects and sounds, filled at start-up from
// the terrain sounds file.
#pragma once

#include <string>

// Runs the terrain sounds file at path with the splash command and reports
// the run's result.
//
// Stand-in until the terrain exists: nothing is read and the table stays
// empty, so this reports false.
bool SetupSurfaceSplash(const std::string& path);
