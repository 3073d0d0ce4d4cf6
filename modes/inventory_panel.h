// The character screen's inventory panel: one entry per carried item, laid
// out top to bottom. A character fills it through CCharacter::
// FillInventoryPanel (the CInventoryList interface, characters/character.h).
//
// Stand-in until the character screen exists: the entries are the items'
// names with their place in the stack; nothing draws them yet. The panel
// owns its entries. Window thread only.
#pragma once

#include "characters/character.h"

#include <memory>
#include <string>
#include <vector>

class CInventoryPanel : public CInventoryList {
public:
    // The height of one entry, in the panel's units.
    static constexpr float kEntryHeight = 20.0f;

    struct Entry {
        std::string itemName;
        float y = 0.0f; // top of the entry, below the panel's top
    };

    void Clear() override { m_entries.clear(); }
    void AddEntry(const CItemDesc& item) override;
    void Layout() override;

    const std::vector<std::unique_ptr<Entry>>& Entries() const { return m_entries; }

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};
