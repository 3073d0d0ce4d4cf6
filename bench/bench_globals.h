// The folder variables the loaders read (path_texture, path_particle and the
// rest), set by the benchmarks before they load anything: the variable is
// made as a string the first time and given the folder every time. The
// global variable table owns the variables; program-wide, one thread.
#pragma once

#include "script/global_var.h"

#include <string>

namespace benchglobals {

inline void SetFolder(const char* variable, const std::string& folder) {
    if (GlobalVars().GetType(variable) == 0) AddGlobalVar(variable, GVT_STRING, false);
    *GetGlobalVarString(variable) = folder;
}

} // namespace benchglobals
