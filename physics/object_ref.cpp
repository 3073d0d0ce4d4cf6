#include "physics/object_ref.h"

#include "core/kest_assert.h"
#include "platform/binstream.h"

#include <istream>
#include <ostream>
#include <vector>

namespace {

// Ids in files must be positive and leave the counter ample room: a record
// may move the counter past its ids, and every new entry then counts on from
// there without ever reaching the largest value.
bool ValidId(std::int64_t id) { return id > 0 && id <= kMaxObjectId; }

// The maps set aside by the scopes alive, innermost last: an entry deleted
// meanwhile leaves them too.
std::vector<std::map<std::int64_t, CObjectRef*>*>& SetAsideMaps() {
    static auto* maps = new std::vector<std::map<std::int64_t, CObjectRef*>*>;
    return *maps;
}

void EraseRegistration(std::map<std::int64_t, CObjectRef*>& map, const CObjectRef* entry) {
    auto it = map.find(entry->id);
    // Only its own registration: another entry may hold the same id.
    if (it != map.end() && it->second == entry) map.erase(it);
}

} // namespace

std::map<std::int64_t, CObjectRef*>& ObjectIdMap() {
    // Kept until exit: entries of static objects may still leave it then.
    static auto* map = new std::map<std::int64_t, CObjectRef*>;
    return *map;
}

std::int64_t& ObjectIdCounter() {
    static std::int64_t counter = 1;
    return counter;
}

CObjectRef::CObjectRef(CObjectRefList* owner) : id(ObjectIdCounter()++), list(owner) {}

CObjectRef::~CObjectRef() {
    Unregister();
    Unpartner();
}

void CObjectRef::Unregister() {
    EraseRegistration(ObjectIdMap(), this);
    for (auto* map : SetAsideMaps()) EraseRegistration(*map, this);
}

CObjectIdScope::CObjectIdScope() {
    m_setAside.swap(ObjectIdMap());
    SetAsideMaps().push_back(&m_setAside);
}

CObjectIdScope::~CObjectIdScope() {
    SetAsideMaps().pop_back();
    for (auto& [id, entry] : ObjectIdMap()) entry->awaitedId = 0;
    ObjectIdMap().swap(m_setAside);
}

void CObjectRef::Unpartner() {
    if (!partner) return;
    // Links are made in pairs: a partner linked elsewhere would keep a
    // pointer to this entry after it is gone.
    KEST_ASSERT(partner->partner == this);
    partner->partner = nullptr;
    partner = nullptr;
}

void CObjectRef::Link(CObjectRef* a, CObjectRef* b) {
    a->Unregister();
    a->Unpartner();
    b->Unregister();
    b->Unpartner();
    a->partner = b;
    b->partner = a;
}

CObjectRefList::~CObjectRefList() { Clear(); }

void CObjectRefList::Clear() {
    while (!entries.empty()) {
        delete entries.back();
        entries.pop_back();
    }
}

bool CObjectRefList::Save(std::ostream& out) const {
    if (!bin::WriteI32(out, static_cast<std::int32_t>(entries.size()))) return false;
    for (const CObjectRef* e : entries) {
        if (!bin::WriteI64(out, e->id) || !bin::WriteI64(out, e->partner ? e->partner->id : 0))
            return false;
    }
    return true;
}

bool CObjectRefList::Load(std::istream& in) {
    Clear();
    std::int32_t n;
    if (!bin::ReadI32(in, n) || n < 0) return false;
    // A count beyond the records present ends at the end of the stream; nothing
    // is reserved from it.
    for (std::int32_t i = 0; i < n; ++i) {
        std::int64_t id, partnerId;
        if (!bin::ReadI64(in, id) || !bin::ReadI64(in, partnerId)) return false;
        if (!ValidId(id) || (partnerId != 0 && !ValidId(partnerId))) return false;

        auto* e = new CObjectRef(this);
        e->id = id;
        std::int64_t& counter = ObjectIdCounter();
        if (id >= counter) counter = id + 1;
        if (partnerId != 0) {
            auto& map = ObjectIdMap();
            // Only an entry waiting for this one is its partner. Joined to
            // one waiting for another id (a record may repeat ids), the pair
            // would save as ids that join other entries when read again.
            auto it = map.find(partnerId);
            if (it != map.end() && it->second != e && it->second->awaitedId == id) {
                CObjectRef::Link(e, it->second);
            } else if (map.emplace(id, e).second) {
                // Waits for its partner; an id already waiting keeps its
                // first registration.
                e->awaitedId = partnerId;
            }
        }
        entries.push_back(e);
    }
    return true;
}
