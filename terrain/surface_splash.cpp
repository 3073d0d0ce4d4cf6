/*
 * Ignores the path, reads nothing and reports failure on each call.
 */
#include "terrain/surface_splash.h"

bool SetupSurfaceSplash(const std::string&) { return false; }
