// An intrusive doubly linked list that carries its own iteration cursor.
// Widget containers link their children's nodes into such lists, and the
// collision code keeps its shapes, bodies and events in them. A null cursor
// stands before the head when walking forwards and after the tail when
// walking backwards, so a walk and the list operations share one position:
// removing the node under the cursor leaves the walk on the node after it.
//
// The list never owns its payloads. Nodes are either embedded in the object
// they carry or allocated by the list's user; Clear() frees nodes and is only
// for lists whose user allocated them with new.
#pragma once

template <typename T>
struct CursorNode {
    CursorNode() = default;
    explicit CursorNode(T* p) : payload(p) {}

    CursorNode* next = nullptr;     // towards the tail
    CursorNode* previous = nullptr; // towards the head
    T* payload = nullptr;
};

template <typename T>
class CursorList {
public:
    using Node = CursorNode<T>;

    CursorList() = default;
    CursorList(const CursorList&) = delete;
    CursorList& operator=(const CursorList&) = delete;

    bool Empty() const { return head == nullptr; }

    // Links the node directly after the cursor (it becomes the tail when the
    // cursor was the tail), or makes it the head when there is no cursor.
    // The cursor does not move.
    void InsertAtCursor(Node* node) {
        if (cursor) {
            node->previous = cursor;
            node->next = cursor->next;
            if (cursor->next) cursor->next->previous = node;
            else tail = node;
            cursor->next = node;
        } else {
            node->previous = nullptr;
            node->next = head;
            if (head) head->previous = node;
            else tail = node;
            head = node;
        }
    }

    // Unlinks the node under the cursor and hands it back unfreed; the cursor
    // moves to the node that followed it. Null, and no change, without a cursor.
    Node* RemoveCurrent() {
        Node* node = cursor;
        if (!node) return nullptr;
        if (node->previous) node->previous->next = node->next;
        else head = node->next;
        if (node->next) node->next->previous = node->previous;
        else tail = node->previous;
        cursor = node->next;
        node->next = nullptr;
        node->previous = nullptr;
        return node;
    }

    // Forwards: to the next node, or to the head from before it.
    Node* Advance() {
        cursor = cursor ? cursor->next : head;
        return cursor;
    }

    // Backwards: to the previous node, or to the tail from after it.
    Node* Retreat() {
        cursor = cursor ? cursor->previous : tail;
        return cursor;
    }

    // Searches from the cursor onwards (from the head when there is none) for
    // a node carrying payload; the cursor is left on it, or null past the end.
    bool Contains(const T* p) {
        if (!cursor) cursor = head;
        while (cursor && cursor->payload != p) cursor = cursor->next;
        return cursor != nullptr;
    }

    // Frees every node from head to tail (only for lists that own them).
    void Clear() {
        Node* node = head;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        head = cursor = tail = nullptr;
    }

    Node* head = nullptr;
    Node* cursor = nullptr;
    Node* tail = nullptr;
};
