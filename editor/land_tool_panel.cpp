/*
 * Puts land types onto the terrain cell under the cursor. The first Show builds the items and
 * pickers, and each item leads back to a g_LandTypeList entry whose index is what gets written to
 * the terrain. OnMouse picks with Shift held, otherwise fills or paints by paintMode with the type
 * from ChosenLandType. Update handles the digit keys and passes the small-splat switch to the
 * world.
 */
#include "editor/land_tool_panel.h"

#include "editor/internal/land_type_item.h"
#include "editor/level_editor.h"
#include "platform/keys.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <string>

namespace {

// The first of the digit keys that choose a picker ("1").
constexpr int kFirstPickerKey = '1';

} // namespace

const CLandType* CLandTypeItem::LiveLandType() const {
    if (!landType || landType->index < 0) return nullptr;
    const auto index = static_cast<std::size_t>(landType->index);
    return index < g_LandTypeList.size() && g_LandTypeList[index].get() == landType ? landType : nullptr;
}

std::string CLandTypeItem::GetName() const {
    const CLandType* type = LiveLandType();
    return type ? type->name : std::string();
}

// Both buttons share paintMode and differ by value: true for paint, false for fill, the flag
// OnMouse branches on.
CLandToolPanel::CLandToolPanel() : paintButton(&paintMode, 'B'), fillButton(&paintMode, 'G') {
    paintButton.value = true;
    fillButton.value = false;
}

CLandToolPanel::~CLandToolPanel() = default;

void CLandToolPanel::Build() {
    // Sized before BuildPickerRow takes the items' addresses: growing the vector later could move
    // them and leave the pickers with dangling pointers.
    items.resize(g_LandTypeList.size());
    for (std::size_t t = 0; t < items.size(); ++t) items[t].landType = g_LandTypeList[t].get();
    BuildPickerRow(pickers, items, kFirstX, kItemSize, &currentPicker);
    PlaceIconButtons({
        {&paintButton, kPaintX, "commonpaint.tga"},
        {&fillButton, kFillX, "commonfill.tga"},
        {&landSmallButton, kLandSmallX, "landsmall.tga"},
    });
    built = true;
}

std::vector<CWidget*> CLandToolPanel::Widgets() {
    if (!built) return {};
    std::vector<CWidget*> widgets;
    for (auto& picker : pickers) widgets.push_back(picker.get());
    widgets.push_back(&paintButton);
    widgets.push_back(&fillButton);
    widgets.push_back(&landSmallButton);
    return widgets;
}

void CLandToolPanel::Show() {
    if (!built) Build();
    AddToEditor(Widgets());
}

void CLandToolPanel::Hide() { RemoveFromEditor(Widgets()); }

const CLandType* CLandToolPanel::ChosenLandType() const {
    if (!currentPicker || !currentPicker->current) return nullptr;
    // The cast holds because Build fills the pickers with CLandTypeItem only.
    return static_cast<const CLandTypeItem*>(currentPicker->current)->LiveLandType();
}

void CLandToolPanel::OnMouse(const MouseState& mouse, float, float) {
    CTerrain& terrain = editor->GetWorld().EditTerrain();
    const float wx = editor->CursorWorldX(static_cast<float>(mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(mouse.y));
    const int c = terrain.ColumnOf(wx);
    const int r = terrain.RowOf(wy);

    if (g_Keyboard.Held(VK_SHIFT)) {
        // The pick: the cell's land type into the current picker, when one
        // of its entries stands for it.
        if (!mouse.LeftReleased() || !currentPicker) return;
        const std::uint16_t t = terrain.GetLandTypeAt(c, r);
        if (t == kNoLandType || t >= g_LandTypeList.size()) return;
        const CLandType* wanted = g_LandTypeList[t].get();
        // Without a match the current item stays as it was; either way nothing is painted while
        // Shift is held.
        for (CPickerItem* entry : currentPicker->items) {
            if (static_cast<CLandTypeItem*>(entry)->LiveLandType() == wanted) {
                currentPicker->current = entry;
                return;
            }
        }
        return;
    }

    const CLandType* chosen = ChosenLandType();
    if (!chosen) return;
    const auto index = static_cast<std::uint16_t>(chosen->index);
    if (!paintMode) {
        if (!mouse.LeftReleased()) return;
        // The fill acts once, on release, and the snapshot comes first so that undo restores the
        // cells it changed.
        editor->TakeUndoSnapshot();
        terrain.FloodFillLandType(c, r, index);
        return;
    }
    if (!mouse.left) return;
    // One snapshot at the press, before the first cell changes, makes the whole stroke a single
    // undo step.
    if (mouse.LeftPressed()) editor->TakeUndoSnapshot();
    terrain.SetLandTypeAt(c, r, index);
}

void CLandToolPanel::Update(float) {
    // Key '1' gives pickers[0], '2' gives pickers[1], and so on.
    for (int k = 0; k < kPickers; ++k)
        if (g_Keyboard.Pressed(kFirstPickerKey + k) && pickers[k]) currentPicker = pickers[k].get();
    // An open grid can reach over its neighbours in the row, so the current picker is kept in
    // front.
    if (currentPicker && editor->Contains(currentPicker)) editor->BringToFront(currentPicker);
    editor->GetWorld().SetSmallSplats(landSmallButton.on);
}
