// The character screen's list of carried items: a window whose client area
// stacks one entry per item from the top, 30 pixels apiece, scrolling when
// they outgrow it. Hovering over an entry writes its item's description into
// the screen's text box; a left click selects it (highlighted red) and shows
// its item in the model preview; a left double-click uses the item: at the
// panel's next update the item's "equip" script runs, then the items that
// marked themselves gone (kill_this) are dropped and the list is built again.
// Of two double-clicks before one update only the later one's item is used.
// An entry may hold several items: it is labelled with their count and acts
// on the last one.
//
// The character fills the panel through Clear, AddEntry and Layout
// (CCharacter::FillInventoryPanel).
//
// Ownership: the panel owns its entries; the items, the player, the text box
// and the preview are the screen's and the player's. The entries point into
// the player's carried items, which never move while the list changes
// (characters/carried_items.h); the panel builds its entries again after the
// one change it makes itself. An item whose script runs is held for the
// whole run, whatever the script does to the list. Window thread only.
#pragma once

#include "characters/character.h"
#include "core/color_rgba.h"
#include "shell/gui/gui_window.h"

#include <vector>

class CInventoryPanel;
class CItemDesc;
class CModelPreviewPanel;
class CTextBoxWindow;

class CInventoryEntry : public CWidget, public CMouseTarget, public CFocusTarget {
public:
    static constexpr float kWidth = 150.0f;
    static constexpr float kHeight = 30.0f;
    static const ColorRGBA kTextColor;
    static const ColorRGBA kNormalBackground;
    static const ColorRGBA kFocusedBackground;

    CInventoryEntry(CInventoryPanel* panel, CTextBoxWindow* textBox, CModelPreviewPanel* preview);

    // A quad shading from darker at the bottom left to lighter at the top
    // right, and the label in white.
    void Draw() override;
    void Update(float) override {}
    // True strictly inside the entry.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // Every frame the entry is under the mouse: the description into the
    // text box; a double-click makes the item the panel's pending one.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // A left release over the entry: the item into the preview, and the
    // highlight. Refused by an entry without items.
    bool GainFocus() override;
    bool LoseFocus() override;
    CWidget* GetWidget() override { return this; }

    // The count and " x " for more than one item, then the last item's name.
    std::string Label() const;
    // The item the entry acts for: its last one, or null.
    CItemDesc* Item() const { return items.empty() ? nullptr : items.back(); }

    CInventoryPanel* panel;             // owner
    CTextBoxWindow* textBox;            // not owned; may be null
    CModelPreviewPanel* preview;        // not owned; may be null
    ColorRGBA textColor = kTextColor;
    ColorRGBA background = kNormalBackground;
    std::vector<CItemDesc*> items;      // not owned
};

class CInventoryPanel : public CGuiWindow, public CInventoryList {
public:
    // A window with its client area clipped, no entries and nothing pending.
    CInventoryPanel(CCharacter* player, CTextBoxWindow* textBox, CModelPreviewPanel* preview);
    ~CInventoryPanel() override;

    // A new entry holding item, added to the client area; Layout places it.
    void AddEntry(CItemDesc* item) override;
    // Takes every entry out of the client area and deletes it.
    void Clear() override;
    // Stacks the entries from the top and declares their total height (no
    // horizontal scrolling).
    void Layout() override;

    // The window's update, then the pending item's use.
    void Update(float dt) override;

    const std::vector<CInventoryEntry*>& Entries() const { return m_entries; }
    CItemDesc* PendingItem() const { return m_pending; }
    void SetPendingItem(CItemDesc* item) { m_pending = item; }

    CCharacter* player;           // not owned; may be null
    CTextBoxWindow* textBox;      // not owned
    CModelPreviewPanel* preview;  // not owned

private:
    // Runs the pending item's "equip" script, then drops the gone items and
    // builds the list again.
    void UsePendingItem();

    std::vector<CInventoryEntry*> m_entries; // owned
    CItemDesc* m_pending = nullptr;
};
