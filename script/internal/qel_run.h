// Script runs: CommandTable::RunScriptFile, RunScriptStream and
// RunScriptText (declared with the table) publish the bound properties,
// bind the per-run commands, read the text, write the properties back
// and leave the table empty.
#pragma once

#include "script/internal/qel_builtins.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"

#include <string>

// Letters and digits, and an underscore as the first character only.
bool IsValidContainerName(const std::string& name);
