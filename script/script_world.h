// The world a script call acts on, as the script layer carries it: every
// call's context (ScriptCallContext::world, script/qel_command_table.h) holds
// the world that was the action world when the call was made. The layer
// knows the world only as this base; the world (world/kest_world.h) derives
// from it, installs the source of the action world at start-up and hands
// commands their world back from the context (CallWorld).
//
// Nothing is owned: the source answers a world its own owner keeps.
#pragma once

class CScriptWorld {
public:
    virtual ~CScriptWorld() = default;

protected:
    CScriptWorld() = default;
    CScriptWorld(const CScriptWorld&) = default;
    CScriptWorld& operator=(const CScriptWorld&) = default;
};

// Where each call's world comes from; without a source every call has none.
using ScriptWorldSource = CScriptWorld* (*)();
void SetScriptWorldSource(ScriptWorldSource source);
// The world a call made now acts on, or null.
CScriptWorld* CurrentScriptWorld();
