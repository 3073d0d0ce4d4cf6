// The skill slots and the carried items of a character.
#include "characters/character_kit.h"

#include "characters/skill.h"

CCharacterKit::CCharacterKit() { m_skillSlots.resize(3); }

CCharacterKit::~CCharacterKit() = default;

// ---- skill slots

CSkill* CCharacterKit::SkillAt(int index) const {
    if (index < 0 || index >= SlotCount()) return nullptr;
    return m_skillSlots[static_cast<std::size_t>(index)].get();
}

bool CCharacterKit::SetSlotCount(int n) {
    if (n <= 0) return false;
    if (m_selectedSkill > n - 1) SelectSkill(n - 1);
    for (std::size_t i = static_cast<std::size_t>(n); i < m_skillSlots.size(); ++i) m_skillSlots[i].reset();
    m_skillSlots.resize(static_cast<std::size_t>(n));
    return true;
}

bool CCharacterKit::SelectSkill(int index) {
    if (index == m_selectedSkill || index < 0 || index >= SlotCount()) return false;
    if (CSkill* skill = SkillAt(m_selectedSkill)) skill->selected = 0;
    if (CSkill* skill = SkillAt(index)) skill->selected = 1;
    m_selectedSkill = index;
    return true;
}

bool CCharacterKit::PutSkill(int index, std::unique_ptr<CSkill> skill) {
    if (index < 0 || index >= SlotCount()) return false;
    std::unique_ptr<CSkill>& slot = m_skillSlots[static_cast<std::size_t>(index)];
    slot.reset(); // the old skill's modifiers end before the new one's start
    slot = std::move(skill);
    return true;
}

void CCharacterKit::ClearSkills() {
    for (std::unique_ptr<CSkill>& skill : m_skillSlots) skill.reset();
    m_selectedSkill = -1;
}

void CCharacterKit::RemoveSlots() {
    ClearSkills();
    m_skillSlots.clear();
}

void CCharacterKit::AddEmptySlot() { m_skillSlots.emplace_back(); }

void CCharacterKit::TriggerSelectedSkill() {
    if (CSkill* skill = SkillAt(m_selectedSkill)) skill->trigger = 1;
}

void CCharacterKit::UpdateSkills(float dt) {
    for (const std::unique_ptr<CSkill>& skill : m_skillSlots)
        if (skill) skill->Update(dt);
}

// ---- carried items

int CCharacterKit::GiveItems(const std::string& itemName, double count) {
    // The description's own loader keeps the name inside the item folder.
    const int n = count >= 1000.0 ? 1000 : count > 0.0 ? static_cast<int>(count) : 0;
    int given = 0;
    for (int i = 0; i < n; ++i) {
        CItemDesc loaded;
        if (!loaded.LoadFile(itemName)) continue;
        AddItem(loaded);
        ++given;
    }
    return given;
}

void CCharacterKit::PurgeItems() {
    std::size_t i = 0;
    while (i < m_items.size()) {
        if (!m_items[i].kill) {
            ++i;
            continue;
        }
        const auto last = static_cast<std::int32_t>(m_items.size()) - 1;
        if (m_selectedItem == static_cast<std::int32_t>(i)) m_selectedItem = -1;
        if (m_selectedItem == last) m_selectedItem = static_cast<std::int32_t>(i);
        m_items.RemoveSwapLast(i);
    }
}

void CCharacterKit::FindItemsByName(const std::string& itemName, std::vector<CItemDesc*>& out) {
    out.clear();
    for (CItemDesc& item : m_items)
        if (item.name == itemName) out.push_back(&item);
}

void CCharacterKit::FillInventoryPanel(CInventoryList& panel) {
    panel.Clear();
    // An item whose pick-up used it up (a coin turned into money) is still
    // carried until a purge: it is gone, so it is not listed.
    PurgeItems();
    for (CItemDesc& item : m_items) panel.AddEntry(&item);
    panel.Layout();
}
