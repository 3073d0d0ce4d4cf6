// The program-wide list of script commands that every command family
// enters before the program entry runs, and the binders that put commands
// into a script instance's table before each run.
//
// A family registers with one static table of its commands, a
// ScriptCommandFamily (script/command_family.h).
#pragma once

#include "script/qel_command_table.h"

#include <memory>
#include <string>
#include <vector>

class CScriptInstance;

struct ScriptCommandEntry {
    ScriptCommandEntry(ScriptHandler h, std::string n) : handler(h), name(std::move(n)) {}
    ScriptHandler handler;
    std::string name;
};

// The registry, in registration order: made by the first call (any static
// initialiser may be first), never destroyed. Names may repeat.
std::vector<ScriptCommandEntry>& ScriptCommandRegistry();
void RegisterScriptCommand(ScriptHandler handler, const std::string& name);

// Puts commands (and bound fields) into an instance before a run and takes
// away afterwards what must not outlive it.
class CScriptBinder {
public:
    virtual ~CScriptBinder() = default;
    virtual void Bind(CScriptInstance* instance);
    virtual void Unbind() {}
    virtual std::unique_ptr<CScriptBinder> Clone() const = 0;
};

// The built-ins, colorRGB, then every registry entry from the last to the
// first, so the earliest registration of a name is the one that stays.
class CRegistryBinder : public CScriptBinder {
public:
    void Bind(CScriptInstance* instance) override;
    std::unique_ptr<CScriptBinder> Clone() const override { return std::make_unique<CRegistryBinder>(); }
};
