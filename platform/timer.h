// Time and the current folder.
#pragma once

#include <string>

// Milliseconds of a steady clock since an arbitrary start, with sub-millisecond precision.
double PlatformMilliseconds();
void PlatformSleep(unsigned milliseconds);
// The process's current folder, ending in "/".
std::string PlatformCurrentDirectory();
