// A time-of-impact event of one step: two shapes and the fraction of the step
// at which they meet. The collision world keeps them in a list sorted by time
// and owns the records.
//
// Records are found, dropped and resolved by the dozen every step, so freed
// ones are kept for the next (per thread, a bounded number): once the first
// steps have run, a step allocates none.
#pragma once

#include "core/cursor_list.h"

#include <cstddef>

class CCollisionShape;

struct CCollisionEvent {
    CCollisionEvent(CCollisionShape* first, CCollisionShape* second, float time)
        : a(first), b(second), t(time), link(this) {}

    CCollisionShape* a;
    CCollisionShape* b;
    float t;
    CursorNode<CCollisionEvent> link;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

using CEventList = CursorList<CCollisionEvent>;

// Inserts an event before the first one that is later, so events of equal
// time keep the order in which they were found.
void InsertEventInOrder(CEventList& events, CCollisionEvent* event);
// Unlinks and frees every event.
void FreeEvents(CEventList& events);
