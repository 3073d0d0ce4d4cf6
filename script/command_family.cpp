#include "script/command_family.h"

void ReportMissingWorld(const std::string& command, MissingWorld wording) {
    ReportScriptError("QEL " + command +
                      (wording == MissingWorld::Kest ? ": No Kest World Specified." : ": No Action World Specified."));
}

ScriptCommandFamily::ScriptCommandFamily(std::initializer_list<ScriptCommandEntry> commands) {
    for (const ScriptCommandEntry& entry : commands) RegisterScriptCommand(entry.handler, entry.name);
}
