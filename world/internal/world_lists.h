// The membership protocol of the world's object lists (obstacles, entities):
// each object keeps the world whose list holds it and its index there;
// appending sets both, after leaving another world's list; removal moves the
// last member into the gap and resets the removed one. The lists are
// unordered and own nothing by themselves (the world deletes their members).
#pragma once

#include "world/kest_world.h"

template <typename T>
void CKestWorld::Link(T* item) {
    if (item->m_world == this) return;
    if (item->m_world) item->m_world->Unlink(item);
    std::vector<T*>& list = ListOf(item);
    item->m_world = this;
    item->m_index = static_cast<int>(list.size());
    list.push_back(item);
}

template <typename T>
void CKestWorld::Unlink(T* item) {
    std::vector<T*>& list = ListOf(item);
    const int i = item->m_index;
    if (item->m_world != this || i < 0 || i >= static_cast<int>(list.size())) return;
    // The leaving member is not touched through its derived parts: it may be
    // in its destructor.
    if (i + 1 != static_cast<int>(list.size())) {
        list[static_cast<std::size_t>(i)] = list.back();
        list[static_cast<std::size_t>(i)]->m_index = i;
    }
    list.pop_back();
    item->m_world = nullptr;
    item->m_index = -1;
}
