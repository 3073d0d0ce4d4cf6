// The membership protocol of the world's object lists (obstacles,
// characters, entities): each object keeps the world whose list holds it and
// its index there; appending sets both, after leaving another world's list;
// removal moves the last member into the gap and resets the removed one. The
// lists are unordered and own nothing by themselves (the world deletes their
// members). Also the rectangle search the obstacle and character lists share.
#pragma once

#include "physics/collision_polygon.h"
#include "physics/world_object.h"
#include "world/kest_world.h"

#include <vector>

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

// Empties out, then adds in list order every member whose shape overlaps the
// rectangle (x1, y1)-(x2, y2).
template <typename T>
void FindInRect(const std::vector<T*>& list, std::vector<T*>& out, float x1, float y1, float x2, float y2) {
    out.clear();
    CCollisionPolygon rect;
    rect.SetPoints({(x1 + x2) * 0.5f, (y1 + y2) * 0.5f}, {{x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
    for (T* item : list) {
        const CWorldObject& object = item->WorldObject();
        if (object.shape && object.shape->Overlaps(rect)) out.push_back(item);
    }
}
