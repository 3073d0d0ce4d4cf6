// The symbol table of one QEL run, the contract between the interpreter and
// a command handler, the command tables a family binds once, the shared
// argument check and the one way script errors reach the user.
#pragma once

#include "script/qel_value.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

class CScriptWorld;
class PropertyBinder;

// What a handler receives: the evaluated arguments (element 0 is the first),
// the result to fill and the world the call acts on (the action world when
// the call was made, script/script_world.h; null without one). The
// interpreter never looks at the handler's return code; the call's value is
// whatever the handler left in result.
struct ScriptCallContext {
    ScriptValue result;
    std::vector<ScriptValue> args;
    // A command registered with LendScriptArguments may be lent an argument
    // read from a variable instead of a copy of it: args holds none there
    // and lent the value read (CallArg gives either). Such a command checks
    // the size of what it will keep before it copies anything.
    std::vector<ScriptRef> lent;
    CScriptWorld* world = nullptr;
};

// Argument i as the command was given it: the value lent, or the copy.
const ScriptValue& CallArg(const ScriptCallContext* ctx, std::size_t i);
// Marks a handler as one that is lent its String, Vector and Container
// arguments read from variables: the commands that grow a value from an
// argument (push_back, add), which would otherwise copy an argument before
// they could refuse it. A list or container lent is copied after all when
// another argument follows it, whose reading could change it; a String
// cannot change so.
void LendScriptArguments(ScriptHandler handler);
bool ScriptArgumentsLent(ScriptHandler handler);

// One line of a family's static table of commands: the handler and the
// name scripts call it by.
struct ScriptCommandName {
    ScriptHandler handler;
    const char* name;
};

// A family's commands made into Function values once, for any number of
// tables and runs to read without a copy (CommandTable::Bind). Made from a
// static table, or entered one by one where a later entry of a name
// replaces an earlier one. Immutable once bound: nothing a run does writes
// to it.
class BoundScriptCommands {
public:
    BoundScriptCommands() = default;
    BoundScriptCommands(std::initializer_list<ScriptCommandName> commands);
    BoundScriptCommands(const BoundScriptCommands&) = delete;
    BoundScriptCommands& operator=(const BoundScriptCommands&) = delete;

    void Enter(ScriptHandler handler, const std::string& name);
    void Clear() { m_entries.clear(); }
    // The Function under a name, or null.
    const ScriptValue* Find(std::string_view name) const;
    std::size_t Size() const { return m_entries.size(); }

private:
    ScriptContainer m_entries;
};

class CommandTable {
public:
    CommandTable() = default;
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;
    virtual ~CommandTable() = default;

    // The entry name becomes an owned Function {handler, form 1}; whatever
    // stood under that name is replaced.
    void Register(ScriptHandler handler, const std::string& name);
    // Lays bound commands under the table's own entries, above those bound
    // before: whatever the table held under their names is taken away, as
    // Register would have replaced it, and the run finds them without a
    // copy being made. The bound commands must outlive the table's next run
    // (or Empty).
    void Bind(const BoundScriptCommands& commands);
    // The value under a name (exact byte equality), or null. A bound
    // command is entered in the table's own entries as it is first found, so
    // that a run may point at it or assign to it as to its own.
    ScriptValue* Find(std::string_view name);
    // Whether a name stands in the table, own or bound.
    bool Holds(std::string_view name) const;
    // Removes every entry and every binding; the source name stays.
    void Empty() {
        m_entries.clear();
        m_bound.clear();
    }
    // Takes over another table's entries and bindings, leaving it empty.
    void TakeEntries(CommandTable& from);

    // The table's own entries (the commands bound are not among them).
    ScriptContainer& Entries() { return m_entries; }
    const std::string& SourceName() const { return m_sourceName; }
    void SetSourceName(const std::string& name) { m_sourceName = name; }

    // Runs a file: false when it cannot be opened or the container name is
    // invalid; true otherwise, also after a text that failed to read.
    bool RunScriptFile(const std::string& path, PropertyBinder& properties,
                       const std::string& containerName = std::string());
    // Runs the rest of a stream: false only for an invalid container name.
    bool RunScriptStream(std::istream& in, PropertyBinder& properties,
                         const std::string& containerName = std::string());
    // The same with text held in memory.
    bool RunScriptText(std::string text, PropertyBinder& properties,
                       const std::string& containerName = std::string());

    // True when the last run stopped at a statement it could not read (the
    // run that reported "Error In"); every run sets it anew. The run itself
    // still answers true, so callers that must fail on a broken text ask this.
    bool LastRunFailed() const { return m_lastRunFailed; }

protected:
    // For tables that run through another table (script instances).
    void SetLastRunFailed(bool failed) { m_lastRunFailed = failed; }

private:
    ScriptContainer m_entries;
    // Bound commands, the latest bound last: looked through from the back.
    std::vector<const BoundScriptCommands*> m_bound;
    std::string m_sourceName;
    bool m_lastRunFailed = false;
};

// Enters copies of a static table's commands in a table, in table order, each
// replacing what stood under its name.
void RegisterScriptCommands(CommandTable& table, std::span<const ScriptCommandName> commands);

// Checks the argument count against [minArgs, maxArgs], then each argument's
// kind against kindMasks[i] (an OR of kind codes). Reports the first fault
// as "QEL <name>: ..." and returns -1; returns 1 when the call is acceptable.
int CheckScriptArgs(const ScriptCallContext* ctx, const std::string& name, int minArgs, int maxArgs,
                    const std::uint32_t* kindMasks);

// colorRGB(r, g, b): channels 0..1 packed as red + 256 green + 65536 blue.
// Data-file loaders (land types, particles, obstacles) register it in the
// fresh table they run their file with.
int ColorRGBCommand(ScriptCallContext* ctx);

// Runs the data file <folder><name>.qel, the folder being the string global
// folderVar, through a fresh table holding only colorRGB, with the binder's
// keys published. No separator is added: a folder text that does not end in
// "/" is the start of the file's name, which is resolved under the part
// before its last "/". False when the variable is missing (after its box),
// the name is refused (reported as the file not opening) or the file does
// not open. *stoppedUnread (when given) tells whether the run stopped at a
// statement it could not read; the run still answers true then. A loader
// whose file has commands of its own hands in its table (holding what it
// registered; colorRGB is not added then).
bool RunDataFile(const std::string& folderVar, const std::string& name, PropertyBinder& binder,
                 bool* stoppedUnread = nullptr, CommandTable* ownTable = nullptr);

// Shows a script fault in the "QEL Parsing Error" box; in play, a fault
// already shown is not shown again, nor any past the first few dozen
// (script/script_work.h).
void ReportScriptError(const std::string& text);
// The box itself, for the reports that keep their own count of showing
// (the spent budget's, once a reset).
void ShowScriptErrorBox(const std::string& text);

// "Number Or A String" for mask 6: the kind names of a mask, in code order.
std::string ScriptKindNames(std::uint32_t mask);
