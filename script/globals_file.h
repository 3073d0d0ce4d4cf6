// The globals file: a QEL text of add_var calls, one a line, that sets the
// program's configuration (every path_* folder, the gfx_* options, physics
// constants), and the add_var lines the options menu writes back.
#pragma once

#include "script/global_var.h"

#include <string>

// The global lock guards the variables an add_var run collects before they
// reach the table. The program entry makes it first and deletes it last;
// the globals file is not read while it does not exist.
void CreateGlobalLock();
void DeleteGlobalLock();
bool GlobalLockReady();

// The variable one add_var declares: typeName already lowered ("none" for the
// two-argument form), the value a text (isText) or a number. False when the
// value does not suit the type or the type is unknown.
bool MakeAddVarRecord(const std::string& name, const std::string& typeName, bool isText,
                      const std::string& text, double number, GlobalVar& out);
