// A time-of-impact event of one step: two shapes and the fraction of the step
// at which they meet. The collision world keeps them in a list sorted by time
// and owns the records.
#pragma once

#include "core/cursor_list.h"

class CCollisionShape;

struct CCollisionEvent {
    CCollisionEvent(CCollisionShape* first, CCollisionShape* second, float time)
        : a(first), b(second), t(time), link(this) {}

    CCollisionShape* a;
    CCollisionShape* b;
    float t;
    CursorNode<CCollisionEvent> link;
};

using CEventList = CursorList<CCollisionEvent>;

// Inserts an event before the first one that is later, so events of equal
// time keep the order in which they were found.
void InsertEventInOrder(CEventList& events, CCollisionEvent* event);
// Unlinks and frees every event.
void FreeEvents(CEventList& events);
