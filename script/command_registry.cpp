#include "script/command_registry.h"

#include "script/internal/qel_builtins.h"
#include "script/script_instance.h"

std::vector<ScriptCommandEntry>& ScriptCommandRegistry() {
    // Built on first use, so registrars in any translation unit may run
    // first; kept to the end of the process.
    static auto* registry = new std::vector<ScriptCommandEntry>;
    return *registry;
}

void RegisterScriptCommand(ScriptHandler handler, const std::string& name) {
    ScriptCommandRegistry().emplace_back(handler, name);
}

void CScriptBinder::Bind(CScriptInstance*) {}

void CRegistryBinder::Bind(CScriptInstance* instance) {
    RegisterArithmeticCommands(*instance);
    RegisterLogicCommands(*instance);
    instance->Register(ColorRGBCommand, "colorRGB");
    const std::vector<ScriptCommandEntry>& registry = ScriptCommandRegistry();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) instance->Register(it->handler, it->name);
}
