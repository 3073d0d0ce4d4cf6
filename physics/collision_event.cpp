#include "physics/collision_event.h"

#include "physics/internal/list_links.h"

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
