// The tool panels' item pickers: a small window showing the chosen item (a
// land type, an obstacle description) in one cell, which opens into a paged
// grid of all its items ("Prev" and "Next" below it when they fill more than
// a page; no larger than they fill when they fit one) with the hovered
// item's name as an outlined tooltip under its cell. A click
// outside an open picker closes it and goes no further, so it neither edits
// the world nor opens another picker. Pickers of one panel may form a group
// through the panel's current-picker variable: in a group a first left click
// makes a picker current (red frame) and a second opens it; a right click
// opens it and makes it current at once.
//
// Items implement CPickerItem. The panel owns its items (by value, at fixed
// addresses) and the group variable; a picker only points at them, and both
// must outlive it. The panel owns its pickers. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/button.h"
#include "shell/gui/gui_window.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What a picker shows of one item.
class CPickerItem {
public:
    virtual ~CPickerItem() = default;
    // Draws the item into the unit square (0, 0)-(1, 1); the picker scales
    // it to its cell.
    virtual void Draw() = 0;
    virtual void Update(float) {}
    // The name the tooltip shows, drawn as plain text.
    virtual std::string GetName() const { return {}; }
};

// "Prev" or "Next": turns its picker's page, wrapping round at both ends.
class CPickerPageButton : public CTextButton {
public:
    CPickerPageButton(int* pageVar, int* pageCountVar, bool forwardDir, const char* text);
    void OnClick() override;

    int* page = nullptr;
    int* pageCount = nullptr;
    bool forward = false;
};

// The picker over CPickerItem; CItemPicker<T> below keeps it typed.
class CItemPickerBase : public CGuiWindow {
public:
    // The tooltip stands this far under the hovered cell, so that it never
    // covers the item it names.
    static constexpr float kTooltipGap = 2.0f;
    static constexpr float kTooltipCharWidth = 9.0f;
    static constexpr float kTooltipTime = 0.09f;

    CItemPickerBase();
    // Clear.
    ~CItemPickerBase() override;
    CItemPickerBase(const CItemPickerBase&) = delete;
    CItemPickerBase& operator=(const CItemPickerBase&) = delete;

    // Appends the item (null is ignored); the first item becomes current,
    // later ones leave the current item alone.
    void AddItemBase(CPickerItem* item);
    // No items, the first page, collapsed, no page buttons.
    void Clear();
    // Nothing when already so; otherwise lays the picker out.
    void SetExpanded(bool open);
    // The cell size (the land panel uses 60 x 60, the obstacle panel 85 x 85).
    void SetItemSize(float w, float h);
    // The window's size and frame colour, and the page buttons, for the
    // present state.
    void Layout();

    // Collapses an open picker on a button release outside it, taking the
    // click; otherwise the window's own answer (its page buttons first).
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // Opening, closing, group clicks, the tooltip and choosing an item.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    void Update(float dt) override;
    void Draw() override; // item_picker_draw.cpp

    bool IsCurrentOfGroup() const { return group && *group == this; }
    int ItemCount() const { return static_cast<int>(items.size()); }
    // The open grid's columns and rows: those of a page, or, when every item
    // fits on one page, only as many as the items fill (one cell at least),
    // so a picker of a few items opens small.
    int GridColumns() const;
    int GridRows() const;

    float margin = 3.0f;
    float pageButtonHeight = 25.0f;
    float pageButtonTextSize = 17.0f;
    ColorRGBA currentFrameColor{1.0f, 0.0f, 0.0f};
    ColorRGBA background{1.0f, 1.0f, 1.0f};
    ColorRGBA frame{0.7f, 0.7f, 0.7f};
    std::vector<CPickerItem*> items;
    CPickerItem* current = nullptr;
    bool expanded = false;
    bool clickConsumed = false;
    float cellWidth = 40.0f;
    float cellHeight = 40.0f;
    int columns = 4;
    int rows = 5;
    int perPage = 20;
    int page = 0;
    int pageCount = 1;
    std::string tooltipText;
    float tooltipX = 0.0f;
    float tooltipY = 0.0f;
    float tooltipTime = -1.0f;
    CPickerPageButton prevButton;
    CPickerPageButton nextButton;
    // The owner's current-picker variable; null for a picker in no group.
    CItemPickerBase** group = nullptr;

private:
    void ShowPageButtons(bool shown);
    void OnMouseExpanded(const MouseState& mouse, float ox, float oy);
    // Draws an item scaled into the cell whose top left is (cx, cy).
    void DrawItemAt(CPickerItem& item, float cx, float cy) const;
    void DrawTooltip() const;
};

template <typename T>
class CItemPicker : public CItemPickerBase {
public:
    void AddItem(T* item) { AddItemBase(item); }
    T* Current() const { return static_cast<T*>(current); }
};

// A tool panel's row of pickers along the top of the window from x, each
// made anew with size x size cells showing every one of the items in their
// order, all in the group whose variable is current; the first picker
// becomes current (and is laid out again in the current picker's colour).
template <typename Picker, std::size_t N, typename Item>
void BuildPickerRow(std::unique_ptr<Picker> (&pickers)[N], std::vector<Item>& items, float x, float size,
                    CItemPickerBase** current) {
    static_assert(N > 0, "a row has a first picker");
    for (auto& picker : pickers) {
        picker = std::make_unique<Picker>();
        picker->SetItemSize(size, size);
        picker->x = x;
        picker->y = 0.0f;
        picker->group = current;
        for (Item& item : items) picker->AddItem(&item);
        picker->Layout();
        x += picker->width;
    }
    *current = pickers[0].get();
    (*current)->Layout();
}
