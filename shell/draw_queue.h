// Collects drawable items for one pass, orders them by the depth each
// reports, and draws them smallest depth first. The queue does not own its
// items; they must outlive the pass. A typical pass: Clear, Add every visible
// item, Sort, Draw.
#pragma once

#include "core/drawable.h"

#include <utility>
#include <vector>

class DrawQueue {
public:
    // Appends the item (the same item twice is drawn twice); always true.
    bool Add(CDrawable* item);
    // Forgets the items and keeps the storage for the next pass.
    void Clear();
    // True when a's depth is less than b's.
    static bool CompareDepth(const CDrawable* a, const CDrawable* b);
    // Orders the items by increasing depth; equal depths end up in no
    // defined order, and items whose depth is not a number go last.
    void Sort();
    // Enables 2D texturing (and leaves it on), then draws every item in
    // queue order.
    void Draw();

    int Count() const { return static_cast<int>(m_items.size()); }
    CDrawable* At(int i) const { return m_items[static_cast<std::size_t>(i)]; }

private:
    std::vector<CDrawable*> m_items;
    std::vector<std::pair<float, CDrawable*>> m_keyed; // Sort's scratch, kept between passes
};
