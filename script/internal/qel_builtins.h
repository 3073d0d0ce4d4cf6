// The built-in commands: arithmetic, comparison and choice (QEL has no
// operators), colorRGB, and the per-run commands every text can use.
#pragma once

#include "script/qel_command_table.h"

// add, sub, mult, div, mod, sqrt, in this order.
void RegisterArithmeticCommands(CommandTable& table);
// and, or, less, eq, leq, greater, neq, geq, if, in this order.
void RegisterLogicCommands(CommandTable& table);
// nop, push_back, copy_framework, message_box, in this order; a run
// registers them after everything else.
void RegisterPerRunCommands(CommandTable& table);

// colorRGB(r, g, b): channels 0..1 packed as red + 256 green + 65536 blue.
int ColorRGBCommand(ScriptCallContext* ctx);
