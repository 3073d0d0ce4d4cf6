/*
 * Copying duplicates each item, while removal and sharing touch only the pointers that hold them.
 */
#include "characters/carried_items.h"

CCarriedItems& CCarriedItems::operator=(const CCarriedItems& other) {
    if (this == &other) return *this;
    Slots copies;
    copies.reserve(other.m_items.size());
    for (const auto& item : other.m_items) copies.push_back(std::make_shared<CItemDesc>(*item));
    m_items = std::move(copies);
    return *this;
}

void CCarriedItems::RemoveSwapLast(std::size_t index) {
    if (index >= m_items.size()) return;
    // Removing index 1 of 4 puts the item from index 3 there, so a removing loop must test index 1
    // again.
    if (index + 1 != m_items.size()) m_items[index] = std::move(m_items.back());
    m_items.pop_back();
}

std::shared_ptr<CItemDesc> CCarriedItems::Share(const CItemDesc* item) const {
    for (const auto& held : m_items)
        if (held.get() == item) return held;
    return nullptr;
}
