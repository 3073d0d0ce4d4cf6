// A character's attributes: the tracker that keeps named values ("health",
// "speed", ...), the stat with its lazily recomputed value, and the modifier
// terms that skills attach to stats while they are in force.
//
// A modifier is one shared {mult, add} term (CStatTerm) and the links
// (CStatModifier) that point at it: the skill keeps a link of its own, and
// every stat it modifies holds a link in its modifier list. Ownership:
// - a tracker owns its stats, and a stat owns the links in its list (its
//   destructor deletes them);
// - a term is owned by its links together: it is deleted when the last link
//   leaves it, or by the skill that ends the modifier. Deleting a term
//   detaches every link still in it and marks the stats holding them dirty,
//   so the ended modifier stops counting at the stats' next read; a stat
//   drops its detached links when it recomputes.
// - the skill owns its own link.
// A stat's value is cached until something marks it dirty: callers that
// change base set dirty themselves, so a base written without dirty keeps
// the cached value. Everything here runs on the window thread.
#pragma once

#include "core/handle_list.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CStat;
class CStatTerm;

// One link to a term: held in a stat's modifier list, or by a skill.
class CStatModifier : public THandleListMember {
public:
    CStatModifier() = default;
    // Leaves its term, which is deleted when this was its last link.
    ~CStatModifier() override;
    CStatModifier(const CStatModifier&) = delete;
    CStatModifier& operator=(const CStatModifier&) = delete;

    // Makes a new term {mult, add} and moves this link into it.
    void SetTerm(double mult, double add);
    // Leaves the current term (deleting it when no link is left in it), then
    // joins term unless it is null. Nothing happens when term is the current one.
    void SetOwner(CStatTerm* term);
    // value := value * mult + add of the term; unchanged without a term.
    void ApplyTo(double& value) const;

    // The term this link belongs to; null once the term is gone.
    CStatTerm* Term() const;
    // The stat whose list holds this link; null for a skill's own link.
    CStat* Stat() const { return m_stat; }

private:
    friend class CStat;
    CStat* m_stat = nullptr;
};

// The factor and offset one modifier applies, shared by its links.
class CStatTerm : public THandleList<CStatModifier> {
public:
    CStatTerm(double factor, double offset) : mult(factor), add(offset) {}
    // Detaches every link still in it; the stats holding them become dirty.
    ~CStatTerm() override;

    double mult;
    double add;
};

// One attribute: a base run through its modifiers in attachment order.
class CStat {
public:
    CStat() = default;
    // Deletes every link still in its list.
    ~CStat();
    CStat(const CStat&) = delete;
    CStat& operator=(const CStat&) = delete;

    // The cached value, recomputed first when dirty: base, then
    // value * mult + add for each live link in order; links whose term is
    // gone are deleted on the way.
    double Value();
    // Puts a new link of this stat into the term of link (which the caller
    // keeps) at the end of the list and marks the stat dirty; false when
    // link has no term.
    bool AttachModifier(const CStatModifier& link);

    const std::vector<std::unique_ptr<CStatModifier>>& Modifiers() const { return m_modifiers; }

    double base = 0.0;
    bool dirty = false;

private:
    double m_value = 0.0;
    std::vector<std::unique_ptr<CStatModifier>> m_modifiers;
};

// One attribute the character screen can raise: a level n sets its base to
// base + (n - 1) * step. The character file fills them in file order.
struct CStatLevelInfo {
    std::string name;
    double base = 0.0;
    double step = 0.0;
    std::string help;
};

// The "TStatTracker Warning" box about a name Get had to create.
void ShowStatCreatedWarning(const std::string& name);

// Named values in name order (names compare byte for byte, so letter case
// counts). A character keeps its attributes as TStatTracker<CStat> and its
// script value table as TStatTracker<double> without the warning.
template <typename T>
class TStatTracker {
public:
    // warn: whether Get shows its box before it creates a missing value;
    // it is never turned off afterwards.
    explicit TStatTracker(bool warn = true) : m_warn(warn) {}
    TStatTracker(const TStatTracker&) = delete;
    TStatTracker& operator=(const TStatTracker&) = delete;

    // The value of that name, created (after the box when warn is set) when missing.
    T& Get(const std::string& name) {
        auto it = m_stats.find(name);
        if (it != m_stats.end()) return it->second;
        if (m_warn) ShowStatCreatedWarning(name);
        return m_stats.try_emplace(name).first->second;
    }
    // The value of that name, or null; creates nothing.
    T* Find(const std::string& name) {
        auto it = m_stats.find(name);
        return it == m_stats.end() ? nullptr : &it->second;
    }
    const T* Find(const std::string& name) const {
        auto it = m_stats.find(name);
        return it == m_stats.end() ? nullptr : &it->second;
    }
    // The value of that name, created without the box when missing (the
    // character file declaring an attribute).
    T& Insert(const std::string& name) { return m_stats.try_emplace(name).first->second; }

    bool Warns() const { return m_warn; }
    // In name order: the save record, the clone and the character screen walk it.
    std::map<std::string, T>& Stats() { return m_stats; }
    const std::map<std::string, T>& Stats() const { return m_stats; }
    std::vector<CStatLevelInfo>& LevelInfo() { return m_levelInfo; }
    const std::vector<CStatLevelInfo>& LevelInfo() const { return m_levelInfo; }

private:
    std::map<std::string, T> m_stats;
    bool m_warn;
    std::vector<CStatLevelInfo> m_levelInfo;
};
