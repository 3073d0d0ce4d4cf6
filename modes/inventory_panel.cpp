/*
 * Entries turn mouse events into changes of the text box, the preview and the panel's pending
 * item, and the panel acts on that item in its next update. Using an item runs its script, throws
 * the entries away, purges the player's items and has the player fill the panel again. Entries
 * hold bare item pointers, so they must go before the purge.
 */
#include "modes/inventory_panel.h"

#include "items/item_desc.h"
#include "modes/character_view.h"
#include "modes/model_preview.h"
#include "script/script_instance.h"
#include "shell/gui/text_box_window.h"

#include <memory>
#include <sstream>
#include <utility>

const ColorRGBA CInventoryEntry::kTextColor{1.0f, 1.0f, 1.0f};
const ColorRGBA CInventoryEntry::kNormalBackground = ColorRGBA().Set(0.1f, 0.2f, 0.3f, 0.4f);
const ColorRGBA CInventoryEntry::kFocusedBackground = ColorRGBA().Set(1.0f, 0.0f, 0.0f, 0.4f);

// ---- entry

CInventoryEntry::CInventoryEntry(CInventoryPanel* owner, CTextBoxWindow* box, CModelPreviewPanel* itemPreview)
    : panel(owner), textBox(box), preview(itemPreview) {
    AcceptMouse(this);
    AcceptFocus(this);
    width = kWidth;
    height = kHeight;
}

bool CInventoryEntry::HitTest(const MouseState& mouse, float ox, float oy) {
    return StrictlyInside(*this, mouse, ox, oy);
}

void CInventoryEntry::OnMouse(const MouseState& mouse, float, float) {
    CItemDesc* item = Item();
    if (!item) return;
    if (textBox) {
        textBox->text = item->desc;
        textBox->Reflow();
    }
    // Only noted here, because using the item deletes all entries, this one included, while its
    // own OnMouse would still be running.
    if (mouse.leftDouble && panel) panel->SetPendingItem(item);
}

bool CInventoryEntry::GainFocus() {
    CItemDesc* item = Item();
    if (!item) return false;
    if (preview) preview->preview.item = item;
    background = kFocusedBackground;
    return true;
}

bool CInventoryEntry::LoseFocus() {
    background = kNormalBackground;
    return true;
}

// Three items whose last is named "pebble" give "3 x pebble", a single one gives "pebble", and an
// entry without items gives an empty label.
std::string CInventoryEntry::Label() const {
    std::ostringstream label;
    if (items.size() > 1) label << items.size() << " x ";
    if (!items.empty()) label << items.back()->name;
    return label.str();
}

// ---- panel

CInventoryPanel::CInventoryPanel(CCharacter* character, CTextBoxWindow* box, CModelPreviewPanel* itemPreview)
    : player(character), textBox(box), preview(itemPreview) {
    clipClient = true;
}

CInventoryPanel::~CInventoryPanel() { Clear(); }

void CInventoryPanel::AddEntry(CItemDesc* item) {
    auto* entry = new CInventoryEntry(this, textBox, preview);
    entry->items.push_back(item);
    m_entries.push_back(entry);
    AddChild(entry);
}

void CInventoryPanel::Clear() {
    for (CInventoryEntry* entry : m_entries) {
        // The client area holds the bare pointer too, so the entry is taken out before it is
        // deleted.
        RemoveChild(entry);
        delete entry;
    }
    m_entries.clear();
}

void CInventoryPanel::Layout() {
    contentWidth = -1.0f;
    contentHeight = 0.0f;
    for (CInventoryEntry* entry : m_entries) {
        entry->x = 0.0f;
        // The running height is also the next entry's top: three entries of 30 sit at 0, 30 and
        // 60, and the content height ends at 90.
        entry->y = contentHeight;
        contentHeight += entry->height;
    }
}

void CInventoryPanel::Update(float dt) {
    CGuiWindow::Update(dt);
    if (m_pending) UsePendingItem();
}

void CInventoryPanel::UsePendingItem() {
    // Emptied before the script runs, so one double-click leads to one use.
    CItemDesc* pending = std::exchange(m_pending, nullptr);
    {
        // Held until the script has ended: it may take its own item out of
        // the list, or grow the list, and its commands still act on it.
        const std::shared_ptr<CItemDesc> item = player ? player->Kit().Items().Share(pending) : nullptr;
        if (item) {
            CScriptInstance script;
            // The script runs from a copy of its text, which stays the same even if the item's
            // equip string changes meanwhile.
            const std::string text = item->equip;
            item->RunScript(script, text);
        }
    }
    Clear();
    // The preview may still point at an item that the purge is about to drop.
    if (preview) preview->preview.item = nullptr;
    // Without a player nothing can refill the list, so it stays empty.
    if (!player) return;
    player->Kit().PurgeItems();
    player->Kit().FillInventoryPanel(*this);
}
