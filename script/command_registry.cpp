#include "script/command_registry.h"

#include "script/internal/qel_builtins.h"
#include "script/script_instance.h"

namespace {

std::vector<ScriptCommandEntry>& Registry() {
    // Built on first use, so registrars in any translation unit may run
    // first; kept to the end of the process.
    static auto* registry = new std::vector<ScriptCommandEntry>;
    return *registry;
}

// Counts the registry's changes, so that the bound table knows it is stale.
unsigned g_registryChanges = 0;

} // namespace

const std::vector<ScriptCommandEntry>& ScriptCommandRegistry() { return Registry(); }

void RegisterScriptCommand(ScriptHandler handler, const std::string& name) {
    Registry().emplace_back(handler, name);
    ++g_registryChanges;
}

void ReplaceScriptCommandRegistry(std::vector<ScriptCommandEntry> entries) {
    Registry() = std::move(entries);
    ++g_registryChanges;
}

const BoundScriptCommands& BoundRegistryCommands() {
    // Kept to the end of the process, as the registry is; rebound in place
    // so that tables already bound to it see the change.
    static auto* bound = new BoundScriptCommands;
    static unsigned boundAt = ~0u;
    if (boundAt != g_registryChanges) {
        bound->Clear();
        EnterBuiltinCommands(*bound);
        bound->Enter(ColorRGBCommand, "colorRGB");
        const std::vector<ScriptCommandEntry>& registry = Registry();
        for (auto it = registry.rbegin(); it != registry.rend(); ++it) bound->Enter(it->handler, it->name);
        boundAt = g_registryChanges;
    }
    return *bound;
}

void CScriptBinder::Bind(CScriptInstance*) {}

void CRegistryBinder::Bind(CScriptInstance* instance) { instance->Bind(BoundRegistryCommands()); }
