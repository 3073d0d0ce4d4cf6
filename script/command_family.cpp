/*
 * Reports the errors command families share and registers a family's table from a constructor, so
 * a static object is enough to enter it.
 */
#include "script/command_family.h"

void ReportMissingWorld(const std::string& command, MissingWorld wording) {
    ReportScriptError("QEL " + command +
                      (wording == MissingWorld::Kest ? ": No Kest World Specified." : ": No Action World Specified."));
}

bool RoomForWorldObject(std::size_t held, const std::string& command) {
    // With 1023 held one more is allowed; at 1024 it is refused.
    if (held < kMostWorldObjects) return true;
    ReportScriptError("QEL " + command + ": Too Many Objects In The World.");
    return false;
}

ScriptCommandFamily::ScriptCommandFamily(std::initializer_list<ScriptCommandEntry> commands) {
    for (const ScriptCommandEntry& entry : commands) RegisterScriptCommand(entry.handler, entry.name);
}
