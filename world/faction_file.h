// Factions: the program-wide registry of faction names and their 32-bit
// masks, the faction file that fills it at start-up, and the faction part
// that characters hold as a member for friend-and-foe tests; where the
// member stands the part asks its owner (core/body_owner.h).
//
// The faction file (default.fac under path_factions) is a QEL text of
// add_faction calls; the command exists only while a faction file runs.
// A faction's mask is a bit of its own, 1 << (factions declared before it
// modulo 32), or'ed with the masks of the factions it includes, so
// membership tests are bit tests. The registry lives until exit and only a
// second faction file changes it; masks are values, so whoever took one
// keeps it. Window thread only.
#pragma once

#include "core/body_owner.h"
#include "core/vector.h"

#include <cstdint>
#include <map>
#include <string>

// Faction names (compared byte for byte, in name order) to masks.
class FactionRegistry {
public:
    void Clear() { m_masks.clear(); }
    // Enters a name; false (the first mask kept) when it is already declared.
    bool Add(const std::string& name, std::int32_t mask) { return m_masks.try_emplace(name, mask).second; }
    // The mask of a declared faction; 0 for any other name.
    std::int32_t Bits(const std::string& name) const;
    // The first name in name order whose mask equals mask exactly; "" when none does.
    std::string Name(std::int32_t mask) const;
    bool Declared(const std::string& name) const { return m_masks.count(name) != 0; }
    int Count() const { return static_cast<int>(m_masks.size()); }

private:
    std::map<std::string, std::int32_t> m_masks;
};

// The one registry of the program, empty until a faction file runs.
FactionRegistry& Factions();

// Opens the faction file at path, empties the registry and runs the file
// with add_faction; the run's result, or false without a message when the
// file does not open (the registry then stays as it was).
bool LoadFactionFile(const std::string& path);
std::int32_t GetFactionBits(const std::string& name);
std::string GetFactionName(std::int32_t mask);

// The faction part of a character: the mask of its faction. It keeps a
// reference to its owner and dies with it.
class CFactionSet {
public:
    explicit CFactionSet(const CBodyOwner& owner) : m_owner(owner) {}
    CFactionSet(const CFactionSet&) = delete;
    CFactionSet& operator=(const CFactionSet&) = delete;

    // bits := the named faction's mask; false and bits unchanged for an
    // undeclared name.
    bool SetFaction(const std::string& name);
    // Whether every bit of a non-zero mask is in bits; false for 0.
    bool IncludesAll(std::int32_t mask) const;
    // Where the member stands: its owner's answer.
    Vec3 GetPosition() const { return m_owner.GetPosition(); }

    std::int32_t bits = 0;

private:
    const CBodyOwner& m_owner;
};
