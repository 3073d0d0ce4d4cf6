// An owner's unordered list of members that know where they are held.
// Each member records its list and its position, so removal takes constant
// time (the last member moves into the gap) and a member that is destroyed
// leaves its list by itself. A list never deletes its members.
#pragma once

#include "core/kest_assert.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class THandleListBase;

class THandleListMember {
public:
    THandleListMember() = default;
    virtual ~THandleListMember();

    // Membership is not copied with the object: a copy starts detached.
    THandleListMember(const THandleListMember&) {}
    THandleListMember& operator=(const THandleListMember&) { return *this; }

    // Makes this member's membership equal to other's.
    void Assign(const THandleListMember& other);

    THandleListBase* owner = nullptr;
    std::int32_t index = -1;
};

// The part of a list a member can reach without knowing the member's type.
class THandleListBase {
public:
    virtual ~THandleListBase() = default;
    virtual bool RemoveMember(THandleListMember* member) = 0;
    virtual bool AddMember(THandleListMember* member) = 0;
};

template <typename T>
class THandleList : public THandleListBase {
public:
    THandleList() = default;
    THandleList(const THandleList&) = delete;
    THandleList& operator=(const THandleList&) = delete;
    ~THandleList() override { DetachAll(); }

    bool Add(T* item) {
        THandleListMember* m = item;
        if (!m || m->owner == this) return false;
        if (m->owner) m->owner->RemoveMember(m);
        m->owner = this;
        m->index = static_cast<std::int32_t>(m_items.size());
        m_items.push_back(item);
        return true;
    }

    bool Remove(T* item) { return RemoveMember(item); }

    bool DetachAll() {
        bool ok = true;
        while (!m_items.empty()) ok = Remove(m_items[0]) && ok;
        return ok;
    }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    T* operator[](int i) const { return At(i); }
    T* At(int i) const {
        KEST_ASSERT(i >= 0 && i < Count());
        return m_items[static_cast<std::size_t>(i)];
    }
    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

    bool RemoveMember(THandleListMember* m) override {
        if (!m || m->owner != this || m->index < 0 || m->index >= Count()) return false;
        const std::size_t i = static_cast<std::size_t>(m->index);
        // A member's index is where its list holds it; one that drifted would
        // move another member's slot over a live entry.
        KEST_ASSERT(static_cast<THandleListMember*>(m_items[i]) == m);
        // The last entry fills the gap. When the removed member is itself the
        // last it is not touched through its T pointer: a member leaving from
        // its own destructor is no longer a whole T.
        if (i + 1 != m_items.size()) {
            m_items[i] = m_items.back();
            static_cast<THandleListMember*>(m_items[i])->index = static_cast<std::int32_t>(i);
        }
        m_items.pop_back();
        m->owner = nullptr;
        m->index = -1;
        return true;
    }

    bool AddMember(THandleListMember* m) override {
        T* item = dynamic_cast<T*>(m);
        return item && Add(item);
    }

private:
    std::vector<T*> m_items;
};
