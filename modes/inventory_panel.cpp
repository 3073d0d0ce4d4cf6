#include "modes/inventory_panel.h"

void CInventoryPanel::AddEntry(const CItemDesc& item) {
    auto entry = std::make_unique<Entry>();
    entry->itemName = item.name;
    m_entries.push_back(std::move(entry));
}

void CInventoryPanel::Layout() {
    float y = 0.0f;
    for (const auto& entry : m_entries) {
        entry->y = y;
        y += kEntryHeight;
    }
}
