// The program-wide list of script commands that every command family
// enters before the program entry runs, the table of them bound once, and
// the binders that put commands into a script instance's table before each
// run.
//
// A family registers with one static table of its commands, a
// ScriptCommandFamily (script/command_family.h). The built-ins, colorRGB and
// the registry's commands are bound once into one table that every
// instance's runs read (BoundRegistryCommands): a run copies none of it, only
// the entries it points at or assigns to become its own.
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
const std::vector<ScriptCommandEntry>& ScriptCommandRegistry();
void RegisterScriptCommand(ScriptHandler handler, const std::string& name);
// Puts other entries in the registry's place (tests that bind a registry of
// their own, and put the old one back).
void ReplaceScriptCommandRegistry(std::vector<ScriptCommandEntry> entries);

// The built-ins, colorRGB, then every registry entry, the earliest
// registration of a name being the one that stays (a registry entry hides a
// built-in of its name). Bound on first use and again only after the
// registry changed; the same object throughout.
const BoundScriptCommands& BoundRegistryCommands();

// Puts commands (and bound fields) into an instance before a run and takes
// away afterwards what must not outlive it.
class CScriptBinder {
public:
    virtual ~CScriptBinder() = default;
    virtual void Bind(CScriptInstance* instance);
    virtual void Unbind() {}
    virtual std::unique_ptr<CScriptBinder> Clone() const = 0;
};

// Binds BoundRegistryCommands to the instance, under everything a run
// publishes (bound fields, the per-run commands) and above the other
// binders' commands and the owner's own: it binds last.
class CRegistryBinder : public CScriptBinder {
public:
    void Bind(CScriptInstance* instance) override;
    std::unique_ptr<CScriptBinder> Clone() const override { return std::make_unique<CRegistryBinder>(); }
};
