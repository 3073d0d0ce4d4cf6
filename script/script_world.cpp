/*
 * Answers script world lookups through one program-wide, replaceable function pointer.
 */
#include "script/script_world.h"

namespace {

ScriptWorldSource g_scriptWorldSource = nullptr;

} // namespace

void SetScriptWorldSource(ScriptWorldSource source) { g_scriptWorldSource = source; }

// Asks the source afresh each time; no answer is kept.
CScriptWorld* CurrentScriptWorld() { return g_scriptWorldSource ? g_scriptWorldSource() : nullptr; }
