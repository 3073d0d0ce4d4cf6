/*
 * Keeps script commands as Function values under their names and looks them up for a run. A table
 * searches its own entries first, then the command sets bound to it, the latest bound first.
 * Finding a bound command copies it into the table's own entries, so a run changes its copy and
 * the shared set stays as it was. Argument faults found by CheckScriptArgs go through
 * ReportScriptError, which decides whether a box appears.
 */
#include "script/qel_command_table.h"

#include "platform/msgbox.h"
#include "script/script_work.h"

#include <iterator>

BoundScriptCommands::BoundScriptCommands(std::initializer_list<ScriptCommandName> commands) {
    for (const ScriptCommandName& c : commands) Enter(c.handler, c.name);
}

void BoundScriptCommands::Enter(ScriptHandler handler, const std::string& name) {
    ScriptEntry(m_entries, name).value.SetFunction(ScriptFunction{handler, 1});
}

const ScriptValue* BoundScriptCommands::Find(std::string_view name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second.value;
}

void RegisterScriptCommands(CommandTable& table, std::span<const ScriptCommandName> commands) {
    for (const ScriptCommandName& c : commands) table.Register(c.handler, c.name);
}

void CommandTable::Register(ScriptHandler handler, const std::string& name) {
    // Form 1 matters beyond the call itself: CallReader asks ScriptArgumentsLent only for
    // functions of that form.
    ScriptEntry(m_entries, name).value.SetFunction(ScriptFunction{handler, 1});
}

// Own entries under the bound names must go first, since Find stops at an own entry and would
// never reach the newly bound command. That includes copies an earlier Find left there.
void CommandTable::Bind(const BoundScriptCommands& commands) {
    // The table's own entries are few (what its owner and binders
    // registered), the bound ones many: the own are looked up there.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = commands.Find(it->first) ? m_entries.erase(it) : std::next(it);
    // Bound again, it moves above the others (as its names would, entered
    // again); a table bound by an owner that never runs does not grow.
    std::erase(m_bound, &commands);
    m_bound.push_back(&commands);
}

ScriptValue* CommandTable::Find(std::string_view name) {
    if (ScriptValue* own = FindScriptEntry(m_entries, name)) return own;
    for (auto it = m_bound.rbegin(); it != m_bound.rend(); ++it)
        if (const ScriptValue* bound = (*it)->Find(name)) {
            ScriptValue& entry = ScriptEntry(m_entries, std::string(name)).value;
            // The copy makes the next lookup of this name end at the own entry, without walking
            // the bound sets again.
            entry = *bound;
            return &entry;
        }
    return nullptr;
}

// Unlike Find, this enters nothing in the table, so asking leaves the entries as they were.
bool CommandTable::Holds(std::string_view name) const {
    if (m_entries.find(name) != m_entries.end()) return true;
    for (const BoundScriptCommands* bound : m_bound)
        if (bound->Find(name)) return true;
    return false;
}

void CommandTable::TakeEntries(CommandTable& from) {
    // After the swap the other table holds this one's old entries, and the clear below drops them.
    // The source name and the last run's outcome are not taken over.
    m_entries.swap(from.m_entries);
    from.m_entries.clear();
    m_bound = std::move(from.m_bound);
    from.m_bound.clear();
}

namespace {

// The few handlers lent their arguments; looked up at every call, so kept
// as a short flat list.
constexpr int kMostLendingHandlers = 8;
ScriptHandler g_lendingHandlers[kMostLendingHandlers] = {};
int g_lendingCount = 0;

} // namespace

// For a command that is not lent arguments, lent is empty and the size test leads straight to
// args. CallReader adds a slot to both lists for each argument of a lending command, so i means
// the same argument in either.
const ScriptValue& CallArg(const ScriptCallContext* ctx, std::size_t i) {
    if (i < ctx->lent.size())
        if (const ScriptValue* v = ctx->lent[i].Get()) return *v;
    return ctx->args[i];
}

void LendScriptArguments(ScriptHandler handler) {
    // With all eight places taken a further handler stays unmarked; it still works, being given
    // copies.
    if (ScriptArgumentsLent(handler) || g_lendingCount == kMostLendingHandlers) return;
    g_lendingHandlers[g_lendingCount++] = handler;
}

bool ScriptArgumentsLent(ScriptHandler handler) {
    for (int i = 0; i < g_lendingCount; ++i)
        if (g_lendingHandlers[i] == handler) return true;
    return false;
}

void ReportScriptError(const std::string& text) {
    // In play a script repeating its fault every step would raise a box a
    // step: each fault is shown once, and only the first few dozen
    // (script/script_work.h).
    switch (ShowScriptErrorOnce(text)) {
    case ScriptErrorShowing::Show: ShowScriptErrorBox(text); break;
    // The fixed notice takes the place of this fault's own text.
    case ScriptErrorShowing::SayNoMore: ShowScriptErrorBox(kScriptErrorsNotShown); break;
    case ScriptErrorShowing::Hide: break;
    }
}

void ShowScriptErrorBox(const std::string& text) { ShowMessageBox(text, "QEL Parsing Error", MB_OK | MB_ICONWARNING); }

std::string ScriptKindNames(std::uint32_t mask) {
    static const struct {
        std::uint32_t kind;
        const char* name;
    } kNames[] = {{SK_NUMBER, "Number"},   {SK_STRING, "String"},  {SK_CONTAINER, "Container"},
                  {SK_POINTER, "Pointer"}, {SK_VECTOR, "Vector"},  {SK_FUNCTION, "Function"},
                  {SK_VOID, "Void Type"}};
    std::string out;
    for (const auto& k : kNames) {
        if (!(mask & k.kind)) continue;
        // The caller's "Must Be A" supplies the first article, so only the later names bring their
        // own: three kinds read "Number Or A String Or A Vector". A mask of 0 gives an empty text.
        if (!out.empty()) out += " Or A ";
        out += k.name;
    }
    return out;
}

int CheckScriptArgs(const ScriptCallContext* ctx, const std::string& name, int minArgs, int maxArgs,
                    const std::uint32_t* kindMasks) {
    const long long n = static_cast<long long>(ctx->args.size());
    // Passing this test bounds n by maxArgs, so kindMasks needs maxArgs entries and no more. With
    // limits 1 and 2, three arguments give "Requires 1 To 2 Args."
    if (n < minArgs || n > maxArgs) {
        std::string text = "QEL " + name + ": Requires ";
        if (minArgs == maxArgs)
            text += "Exactly " + std::to_string(minArgs) + (minArgs == 1 ? " Arg." : " Args.");
        else
            text += std::to_string(minArgs) + " To " + std::to_string(maxArgs) +
                    (maxArgs == 1 ? " Arg." : " Args.");
        ReportScriptError(text);
        return -1;
    }
    for (long long i = 0; i < n; ++i) {
        const std::uint32_t mask = kindMasks[i];
        if ((ctx->args[static_cast<std::size_t>(i)].Kind() & mask) == 0) {
            ReportScriptError("QEL " + name + ": Arg " + std::to_string(i + 1) + " Must Be A " +
                              ScriptKindNames(mask) + ".");
            return -1;
        }
    }
    return 1;
}
