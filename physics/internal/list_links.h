// Small operations on CursorList that the collision code needs on top of the
// list's own cursor-based ones. Several walks may be under way on one list
// (a hook can run in the middle of a walk), so these keep the list's cursor
// where it was, except that a cursor standing on an unlinked node moves to
// the node after it, the way RemoveCurrent leaves it.
#pragma once

#include "core/cursor_list.h"

// True when the node is linked into list.
template <typename T>
bool IsLinkedIn(const CursorList<T>& list, const CursorNode<T>* node) {
    return node->previous != nullptr || node->next != nullptr || list.head == node;
}

// Unlinks a node that is linked into list.
template <typename T>
void UnlinkNode(CursorList<T>& list, CursorNode<T>* node) {
    CursorNode<T>* keep = list.cursor;
    list.cursor = node;
    list.RemoveCurrent();
    if (keep != node) list.cursor = keep;
}

// Links a node at the head of list without moving the cursor.
template <typename T>
void LinkAtHead(CursorList<T>& list, CursorNode<T>* node) {
    CursorNode<T>* keep = list.cursor;
    list.cursor = nullptr;
    list.InsertAtCursor(node);
    list.cursor = keep;
}

// Links a node directly after another node of list (at the head when after is
// null) without moving the cursor.
template <typename T>
void LinkAfter(CursorList<T>& list, CursorNode<T>* after, CursorNode<T>* node) {
    CursorNode<T>* keep = list.cursor;
    list.cursor = after;
    list.InsertAtCursor(node);
    list.cursor = keep;
}
