// Persistent links between objects. A CObjectRef is one end of a two-ended
// link with its own 64-bit id; pointers cannot be stored in files, so a link
// is saved as the partner's id and rebuilt on loading through one
// program-wide map from ids to entries: whichever end is loaded first waits
// in the map under its own id, and the second end finds it there and joins
// the two, as long as each names the other. Entries come into being only by
// loading.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

class CObjectRefList;

// The largest id a record may hold: 2^62, far beyond any count of entries a
// game makes, so the counter that new entries take from never overflows.
constexpr std::int64_t kMaxObjectId = std::int64_t(1) << 62;

class CObjectRef {
public:
    // Takes the next id of the program-wide counter.
    explicit CObjectRef(CObjectRefList* owner);
    // Leaves the id map, and unlinks its partner.
    virtual ~CObjectRef();
    CObjectRef(const CObjectRef&) = delete;
    CObjectRef& operator=(const CObjectRef&) = delete;

    // Joins a and b, first taking both out of the id map and away from any
    // partner they had.
    static void Link(CObjectRef* a, CObjectRef* b);

    std::int64_t id;
    CObjectRef* partner = nullptr;
    CObjectRefList* list;
    // While waiting in the id map: the partner's id its record named.
    std::int64_t awaitedId = 0;

private:
    void Unregister();
    void Unpartner();
};

class CObjectRefList {
public:
    CObjectRefList() = default;
    // Deletes the entries from the last to the first.
    virtual ~CObjectRefList();
    CObjectRefList(const CObjectRefList&) = delete;
    CObjectRefList& operator=(const CObjectRefList&) = delete;

    // A 32-bit count, then the id and the partner's id (0 for none) of each
    // entry; false when the stream fails.
    bool Save(std::ostream& out) const;
    // Replaces the entries with those of the record, linking each to its
    // partner when the partner has been loaded already. False on a short or
    // corrupt record; the entries read before the fault stay.
    bool Load(std::istream& in);
    void Clear();

    std::vector<CObjectRef*> entries;
};

// Entries waiting for their partner, by their own id.
std::map<std::int64_t, CObjectRef*>& ObjectIdMap();

// Records read while one lives link only among themselves: the entries
// waiting in the id map are set aside, and come back when it goes. Entries
// read in its time and still waiting then stop waiting: their partners were
// not among the records read. The world reads the player it carries into
// the next level so: the player's partners stayed in the level it left, and
// entries the next level left waiting never named the player.
class CObjectIdScope {
public:
    CObjectIdScope();
    ~CObjectIdScope();
    CObjectIdScope(const CObjectIdScope&) = delete;
    CObjectIdScope& operator=(const CObjectIdScope&) = delete;

private:
    std::map<std::int64_t, CObjectRef*> m_setAside;
};
// The id the next new entry takes.
std::int64_t& ObjectIdCounter();
