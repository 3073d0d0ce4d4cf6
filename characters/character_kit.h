// A character's kit: its skill slots with the skill selected among them,
// and its carried items with the item selected among them. The character
// fills the slots (CCharacter::SetSkill makes a skill of a description for
// itself), the script commands, the physical items and the character screen
// use the items, and the character record saves both (character_record.cpp).
//
// Ownership: each slot owns its skill (an empty slot holds none); a skill
// leaves its slot only by being deleted: a new skill in its slot, fewer
// slots, ClearSkills or the kit's end. A skill's end takes its modifiers off
// the character's attributes, so the character clears the kit before its
// attributes go. The items are held by CCarriedItems. Window thread only.
#pragma once

#include "characters/carried_items.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSkill;

// What a character's inventory is shown in (the character screen's panel).
// The items handed to AddEntry are the character's own: the panel may use
// them (run their scripts) as long as they stay in the carried list.
class CInventoryList {
public:
    virtual ~CInventoryList() = default;
    virtual void Clear() = 0;
    virtual void AddEntry(CItemDesc* item) = 0;
    virtual void Layout() = 0;
};

class CCharacterKit {
public:
    CCharacterKit();
    ~CCharacterKit();
    CCharacterKit(const CCharacterKit&) = delete;
    CCharacterKit& operator=(const CCharacterKit&) = delete;

    // ---- skill slots

    int SlotCount() const { return static_cast<int>(m_skillSlots.size()); }
    // The skill in the slot; null for an empty slot or one outside the slots.
    CSkill* SkillAt(int index) const;
    // The selected slot, -1 for none.
    int SelectedSkill() const { return m_selectedSkill; }
    // Keeps the first n slots (n at least 1, else false and nothing
    // changes), deleting the skills beyond them and adding empty slots; a
    // selection beyond them moves to the last slot.
    bool SetSlotCount(int n);
    // Selects the slot: the skill there takes the selected flag, the one of
    // the slot selected before loses it. False, nothing changed, for the
    // slot already selected or one outside the slots.
    bool SelectSkill(int index);
    // Deletes the slot's skill and puts skill (may be null) in its place;
    // false, nothing changed, for a slot outside the slots.
    bool PutSkill(int index, std::unique_ptr<CSkill> skill);
    // Deletes every skill; the slots stay, empty, none selected.
    void ClearSkills();
    // Deletes every skill and every slot (a record read adds them anew).
    void RemoveSlots();
    void AddEmptySlot();
    // Sets the selected skill's trigger for its next update.
    void TriggerSelectedSkill();
    // Every skill's update, in slot order.
    void UpdateSkills(float dt);

    // ---- carried items

    void AddItem(const CItemDesc& item) { m_items.push_back(item); }
    // Adds count new items of the named item file (count truncated and held
    // to 0..1000); answers how many loaded.
    int GiveItems(const std::string& itemName, double count);
    // Takes out every item flagged kill, the last item taking each gap; the
    // selection follows its item, or is cleared when its item goes.
    void PurgeItems();
    // Empties out, then adds every carried item named exactly itemName.
    void FindItemsByName(const std::string& itemName, std::vector<CItemDesc*>& out);
    // Clear, PurgeItems, then one AddEntry per carried item in list order,
    // then Layout.
    void FillInventoryPanel(CInventoryList& panel);

    CCarriedItems& Items() { return m_items; }
    const CCarriedItems& Items() const { return m_items; }
    // The selected item's place in Items(), -1 for none; the record keeps
    // whatever it holds.
    std::int32_t SelectedItem() const { return m_selectedItem; }
    void SelectItem(std::int32_t index) { m_selectedItem = index; }

private:
    std::vector<std::unique_ptr<CSkill>> m_skillSlots;
    std::int32_t m_selectedSkill = -1;
    CCarriedItems m_items;
    std::int32_t m_selectedItem = -1;
};
