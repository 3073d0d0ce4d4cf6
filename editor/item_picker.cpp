/*
 * Runs the picker's paging, layout and mouse handling. HitTest clears clickConsumed and sets it
 * when a release outside closes the picker; OnMouse does nothing while it is set. Window size,
 * frame colour and page buttons all follow in Layout from expanded, the item count and the group
 * variable, and Update lays out again each frame.
 */
#include "editor/internal/item_picker.h"

#include "shell/screen.h"

#include <algorithm>

CPickerPageButton::CPickerPageButton(int* pageVar, int* pageCountVar, bool forwardDir, const char* text)
    : page(pageVar), pageCount(pageCountVar), forward(forwardDir) {
    SetLabel(text);
}

void CPickerPageButton::OnClick() {
    if (!page || !pageCount) return;
    if (forward) {
        if (++*page >= *pageCount) *page = 0;
    } else {
        // With three pages, page 0 steps to -1 and wraps to 2; forward, page 2 steps to 3 and
        // wraps to 0.
        if (--*page < 0) *page = *pageCount - 1;
    }
}

CItemPickerBase::CItemPickerBase()
    : prevButton(&page, &pageCount, false, "Prev"), nextButton(&page, &pageCount, true, "Next") {
    for (CPickerPageButton* b : {&prevButton, &nextButton}) {
        b->textHeight = pageButtonTextSize;
        b->FitToLabel();
        b->height = pageButtonHeight;
    }
    backgroundColor = background;
    frameColor = frame;
    hasTitleBar = false;
    Layout();
}

// The page buttons are members, destroyed before the window base, so they must leave its child
// list here.
CItemPickerBase::~CItemPickerBase() { Clear(); }

void CItemPickerBase::AddItemBase(CPickerItem* item) {
    if (!item) return;
    items.push_back(item);
    if (!current) current = item;
    // Rounds up: 20 items at 20 per page give one page, 21 give two.
    pageCount = (ItemCount() - 1) / perPage + 1;
}

void CItemPickerBase::Clear() {
    items.clear();
    current = nullptr;
    page = 0;
    pageCount = 1;
    ShowPageButtons(false);
    SetExpanded(false);
}

void CItemPickerBase::SetExpanded(bool open) {
    if (expanded == open) return;
    expanded = open;
    Layout();
}

// Width and height follow only at the next Layout, which BuildPickerRow calls before it reads the
// width.
void CItemPickerBase::SetItemSize(float w, float h) {
    cellWidth = w;
    cellHeight = h;
}

void CItemPickerBase::ShowPageButtons(bool shown) {
    for (CPickerPageButton* b : {&prevButton, &nextButton}) {
        // Layout asks for the same state every frame, so a button is added or removed only on a
        // change.
        const bool child = Contains(b);
        if (shown && !child) AddChild(b);
        else if (!shown && child) RemoveChild(b);
    }
}

int CItemPickerBase::GridColumns() const {
    if (ItemCount() > perPage) return columns;
    // Three items with four columns give three; no items give one. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp requires.
    return std::clamp(ItemCount(), 1, std::max(columns, 1));
}

int CItemPickerBase::GridRows() const {
    if (ItemCount() > perPage) return rows;
    const int across = GridColumns();
    return std::max(1, (ItemCount() + across - 1) / across);
}

void CItemPickerBase::Layout() {
    if (!expanded) {
        frameColor = IsCurrentOfGroup() ? currentFrameColor : frame;
        width = 2.0f * margin + cellWidth;
        height = 2.0f * margin + cellHeight;
        ShowPageButtons(false);
        return;
    }
    frameColor = frame;
    const float gridW = (margin + cellWidth) * static_cast<float>(GridColumns()) + margin;
    const float gridH = (margin + cellHeight) * static_cast<float>(GridRows()) + margin;
    width = gridW;
    if (ItemCount() <= perPage) {
        height = gridH;
        ShowPageButtons(false);
        return;
    }
    height = gridH + pageButtonHeight + margin;
    // Two buttons and three margins fill the grid's width: four 60-wide cells make 255, so each
    // button is 123 wide and the second starts at 129.
    const float buttonW = (gridW - 3.0f * margin) * 0.5f;
    prevButton.x = margin;
    nextButton.x = 2.0f * margin + buttonW;
    for (CPickerPageButton* b : {&prevButton, &nextButton}) {
        b->y = gridH;
        b->width = buttonW;
        b->height = pageButtonHeight;
        b->CentreLabel();
    }
    ShowPageButtons(true);
}

bool CItemPickerBase::HitTest(const MouseState& mouse, float ox, float oy) {
    clickConsumed = false;
    const bool inside = DispatchMouse(mouse, ox, oy);
    const bool released = mouse.LeftReleased() || mouse.RightReleased() || mouse.MiddleReleased();
    if (expanded && !inside && released) {
        SetExpanded(false);
        clickConsumed = true;
        return true;
    }
    return inside;
}

void CItemPickerBase::OnMouse(const MouseState& mouse, float ox, float oy) {
    if (clickConsumed) return;
    if (expanded) {
        OnMouseExpanded(mouse, ox, oy);
        return;
    }
    if (mouse.RightReleased()) SetExpanded(true);
    if (!group) return;
    // Tested before the group variable changes, so the left click that makes a picker current does
    // not also open it.
    if (mouse.LeftReleased() && *group == this) {
        SetExpanded(true);
        return;
    }
    if (mouse.LeftReleased() || mouse.RightReleased()) {
        *group = this;
        Layout();
    }
}

void CItemPickerBase::OnMouseExpanded(const MouseState& mouse, float ox, float oy) {
    if (mouse.RightReleased()) {
        SetExpanded(false);
        return;
    }
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    // Each cell owns the margin before it: with 60-wide cells the step is 63, so lx 130 gives
    // column 2, drawn from 129.
    const int column = static_cast<int>(lx / (margin + cellWidth));
    const int row = static_cast<int>(ly / (margin + cellHeight));
    // Truncation towards zero: a point just left of or above the grid
    // counts as column or row 0.
    const int across = GridColumns();
    if (column < 0 || column >= across || row < 0 || row >= GridRows()) return;
    const int index = page * perPage + column + row * across;
    if (index >= ItemCount()) return;
    CPickerItem* item = items[static_cast<std::size_t>(index)];

    tooltipText = item->GetName();
    if (!tooltipText.empty()) {
        tooltipX = lx;
        tooltipY = margin + (margin + cellHeight) * static_cast<float>(row) + cellHeight + kTooltipGap;
        // The text width is an estimate per character; whatever would pass the screen's right edge
        // shifts the tooltip left.
        const float right = GetScreenX(tooltipX + static_cast<float>(tooltipText.size()) * kTooltipCharWidth);
        const float screen = static_cast<float>(GetScreenWidth());
        if (right > screen) tooltipX -= right - screen;
        tooltipTime = kTooltipTime;
    }
    if (mouse.LeftReleased()) {
        current = item;
        SetExpanded(false);
    }
}

void CItemPickerBase::Update(float dt) {
    CGuiWindow::Update(dt);
    for (CPickerItem* item : items) item->Update(dt);
    if (tooltipTime > 0.0f) tooltipTime -= dt;
    // Another picker may have taken the group variable since, and this one loses its red frame
    // only when laid out again.
    Layout();
}
