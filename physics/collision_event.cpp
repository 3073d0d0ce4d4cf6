#include "physics/collision_event.h"

#include "physics/internal/list_links.h"

#include <new>

namespace {

// Freed records of this thread, linked through their first bytes. Under the
// address sanitizer every record is a fresh allocation, so that a record
// used after it was freed is still caught.
class EventRecordStore {
public:
    ~EventRecordStore() {
        while (m_head) {
            Free* next = m_head->next;
            ::operator delete(m_head);
            m_head = next;
        }
    }
    void* Take() {
        Free* f = m_head;
        if (!f) return nullptr;
        m_head = f->next;
        --m_kept;
        return f;
    }
    bool Keep(void* p) {
        if (m_kept >= kMaxKept) return false;
        m_head = new (p) Free{m_head};
        ++m_kept;
        return true;
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr int kMaxKept = 4096;
    Free* m_head = nullptr;
    int m_kept = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepRecords = false;
#else
constexpr bool kKeepRecords = true;
#endif

thread_local EventRecordStore t_records;

} // namespace

void* CCollisionEvent::operator new(std::size_t size) {
    if (kKeepRecords && size == sizeof(CCollisionEvent))
        if (void* p = t_records.Take()) return p;
    return ::operator new(size);
}

void CCollisionEvent::operator delete(void* p) noexcept {
    if (!p) return;
    if (kKeepRecords && t_records.Keep(p)) return;
    ::operator delete(p);
}

void InsertEventInOrder(CEventList& events, CCollisionEvent* event) {
    // Found from the tail: the last event not later than this one.
    CursorNode<CCollisionEvent>* after = events.tail;
    while (after && after->payload->t > event->t) after = after->previous;
    LinkAfter(events, after, &event->link);
}

void FreeEvents(CEventList& events) {
    while (CursorNode<CCollisionEvent>* e = events.head) {
        UnlinkNode(events, e);
        delete e->payload;
    }
}
