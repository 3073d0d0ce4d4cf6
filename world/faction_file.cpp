/*
 * Runs a faction script to fill the program-wide table of names and masks, then answers lookups
 * from it. LoadFactionFile empties the table and binds add_faction to a local script instance, and
 * each successful call adds one entry. The order of statements matters: a faction's own bit
 * follows from the entries before it, and it can include only factions already declared.
 */
#include "world/faction_file.h"

#include "platform/read_file.h"
#include "script/command_registry.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// add_faction( name, included... ): declares one faction of the file. A
// failing call declares nothing; the run goes on with the next statement.
int AddFactionCommand(ScriptCallContext* ctx) {
    const std::vector<ScriptValue>& args = ctx->args;
    if (args.empty()) {
        ReportScriptError("QEL add_faction: Requires At Least 1 Arg.");
        return -1;
    }
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!args[i].Is(SK_STRING)) {
            ReportScriptError("QEL add_faction: Arg " + std::to_string(i) + " Not String.");
            return -1;
        }
    FactionRegistry& factions = Factions();
    const std::string& name = args[0].AsString();
    if (factions.Declared(name)) {
        ReportScriptError("QEL add_faction: Faction \"" + name + "\" Already Declared.");
        return -1;
    }
    // From the 33rd faction on, bits are shared: 32 have one of their own.
    auto mask = static_cast<std::int32_t>(std::uint32_t{1} << (factions.Count() % 32));
    // Included masks already carry what they include themselves, so one level is enough: a third
    // faction including the first gets 4 | 1 = 5.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& included = args[i].AsString();
        if (!factions.Declared(included)) {
            ReportScriptError("QEL add_faction: Use Of Undeclared Faction: " + included + ".");
            return -1;
        }
        mask |= factions.Bits(included);
    }
    // Reached only when every check has passed, so a failed call leaves the count alone and uses
    // up no bit.
    factions.Add(name, mask);
    return 1;
}

// Gives add_faction to the one instance that runs a faction file, so
// ordinary scripts never see it.
class FactionFileBinder : public CScriptBinder {
public:
    void Bind(CScriptInstance* instance) override {
        static const BoundScriptCommands s_factionFileCommands{{AddFactionCommand, "add_faction"}};
        instance->Bind(s_factionFileCommands);
    }
    std::unique_ptr<CScriptBinder> Clone() const override { return std::make_unique<FactionFileBinder>(); }
};

} // namespace

std::int32_t FactionRegistry::Bits(const std::string& name) const {
    auto it = m_masks.find(name);
    return it == m_masks.end() ? 0 : it->second;
}

// Masks need not be unique: a 33rd faction without includes has mask 1, like the first, and the
// name that sorts first is returned.
std::string FactionRegistry::Name(std::int32_t mask) const {
    for (const auto& [name, bits] : m_masks)
        if (bits == mask) return name;
    return std::string();
}

FactionRegistry& Factions() {
    static FactionRegistry registry;
    return registry;
}

bool LoadFactionFile(const std::string& path) {
    std::string bytes;
    if (!PlatformReadFile(path, bytes)) return false;
    std::istringstream file(std::move(bytes));

    // Cleared only after the read succeeded; names left from an earlier load would make
    // add_faction fail as already declared.
    Factions().Clear();
    CScriptInstance instance;
    instance.SetSourceName(path);
    instance.Binders().push_back(std::make_unique<FactionFileBinder>());
    return instance.Run(file);
}

std::int32_t GetFactionBits(const std::string& name) { return Factions().Bits(name); }

std::string GetFactionName(std::int32_t mask) { return Factions().Name(mask); }

bool CFactionSet::SetFaction(const std::string& name) {
    const std::int32_t mask = GetFactionBits(name);
    // Zero can stand for undeclared because add_faction always sets a bit. The 32nd faction's mask
    // is negative, so test against zero, not for greater than zero.
    if (mask == 0) return false;
    bits = mask;
    return true;
}

// With bits 5, mask 4 passes, but mask 3 fails because 5 & 3 is 1.
bool CFactionSet::IncludesAll(std::int32_t mask) const { return mask != 0 && (bits & mask) == mask; }
