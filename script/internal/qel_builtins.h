// The built-in commands: arithmetic, comparison and choice (QEL has no
// operators) and the per-run commands every text can use; colorRGB is
// declared with the command table, since data-file loaders register it.
#pragma once

#include "script/qel_command_table.h"

// add, sub, mult, div, mod, sqrt, in this order.
void RegisterArithmeticCommands(CommandTable& table);
// and, or, less, eq, leq, greater, neq, geq, if, in this order.
void RegisterLogicCommands(CommandTable& table);
// The arithmetic, then the logic commands, entered in a bound table.
void EnterBuiltinCommands(BoundScriptCommands& bound);
// nop, push_back, copy_framework, message_box, in this order.
void RegisterPerRunCommands(CommandTable& table);
// The same bound once: every run binds them after everything else, so they
// hide whatever else stands under their names.
const BoundScriptCommands& PerRunCommands();
