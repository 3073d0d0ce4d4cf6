// A character's carried items: item descriptions held by value, each in a
// place of its own. Adding items, removing others or reordering the list
// never moves an item, so a pointer to one stays good until that item leaves
// the list; and whoever must keep an item alive past that point (an item
// whose own script is running, which may take it or its fellows out of the
// list) holds it with Share.
//
// Copying the list copies every item; the copies share nothing with the
// originals. Window thread only.
#pragma once

#include "items/item_desc.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCarriedItems {
    using Slots = std::vector<std::shared_ptr<CItemDesc>>;

    // Walks the items themselves rather than their places.
    template <typename Item, typename Base>
    class Iterator {
    public:
        explicit Iterator(Base at) : m_at(at) {}
        Item& operator*() const { return **m_at; }
        Item* operator->() const { return m_at->get(); }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        Base m_at;
    };

public:
    using iterator = Iterator<CItemDesc, Slots::iterator>;
    using const_iterator = Iterator<const CItemDesc, Slots::const_iterator>;

    CCarriedItems() = default;
    CCarriedItems(const CCarriedItems& other) { *this = other; }
    CCarriedItems& operator=(const CCarriedItems& other);
    CCarriedItems(CCarriedItems&&) noexcept = default;
    CCarriedItems& operator=(CCarriedItems&&) noexcept = default;

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }
    CItemDesc& operator[](std::size_t i) { return *m_items[i]; }
    const CItemDesc& operator[](std::size_t i) const { return *m_items[i]; }
    CItemDesc& front() { return *m_items.front(); }
    const CItemDesc& front() const { return *m_items.front(); }
    CItemDesc& back() { return *m_items.back(); }
    const CItemDesc& back() const { return *m_items.back(); }
    void push_back(const CItemDesc& item) { m_items.push_back(std::make_shared<CItemDesc>(item)); }
    void push_back(CItemDesc&& item) { m_items.push_back(std::make_shared<CItemDesc>(std::move(item))); }

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    // Takes the item at index out of the list; the last item moves into its
    // place. Whoever shares the item keeps it.
    void RemoveSwapLast(std::size_t index);
    // The carried item at that address, held for the caller, or null when no
    // item of the list lies there.
    std::shared_ptr<CItemDesc> Share(const CItemDesc* item) const;

private:
    Slots m_items;
};
