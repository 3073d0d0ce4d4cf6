/*
 * Turns mouse and keyboard input into obstacle edits for whichever tool is set. The pickers and
 * the tool buttons share one tool value, and OnMouse hands each event to the matching handler.
 * Selecting, moving and turning go through the selection object, whose contents Update deletes
 * when asked. An undo snapshot is taken just before each change or drag begins, so it holds the
 * world as it was.
 */
#include "editor/obstacle_tool_panel.h"

#include "core/color_rgba.h"
#include "core/math_constants.h"
#include "editor/internal/obstacle_desc_item.h"
#include "editor/internal/obstacle_properties_dialog.h"
#include "editor/level_editor.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "world/kest_world.h"

#include <string>

namespace {

// A random heading: 0 to 6.283 radians in steps of a thousandth of that.
constexpr int kAngleSteps = 1001;

} // namespace

// ---- the pickers and their items

const CObstacleDesc* CObstacleDescItem::LiveDesc() const {
    // An item stands for its description only while the registry has that same one at its index.
    // Otherwise the name is empty, no preview is drawn and PlaceObstacle does nothing.
    return desc && ObstacleDescRegistry::At(desc->index) == desc ? desc : nullptr;
}

std::string CObstacleDescItem::GetName() const {
    const CObstacleDesc* live = LiveDesc();
    return live ? live->name : std::string();
}

void CObstacleDescPicker::OnMouse(const MouseState& mouse, float ox, float oy) {
    // A release outside an open picker only closes it: it is not over it.
    if (!clickConsumed && tool && (mouse.LeftReleased() || mouse.RightReleased())) *tool = value;
    CItemPickerBase::OnMouse(mouse, ox, oy);
}

void CObstacleDescPicker::Update(float dt) {
    // Another tool was chosen while this picker was current, so it gives up its place in the group
    // and lays itself out again before the base update runs.
    if (IsCurrentOfGroup() && tool && *tool != value) {
        *group = nullptr;
        Layout();
    }
    CItemPickerBase::Update(dt);
}

// ---- the panel

CObstacleToolPanel::CObstacleToolPanel()
    : selectButton(&tool, 0), deleteButton(&tool, 0), propertiesButton(&tool, 0) {
    selectButton.value = ObstacleTool::Select;
    deleteButton.value = ObstacleTool::Delete;
    propertiesButton.value = ObstacleTool::Properties;
}

CObstacleToolPanel::~CObstacleToolPanel() = default;

void CObstacleToolPanel::Build() {
    // The items get their full number before the pickers are built on them; resizing the vector
    // later could move items that a picker points at.
    items.resize(static_cast<std::size_t>(ObstacleDescRegistry::Count()));
    for (std::size_t t = 0; t < items.size(); ++t) items[t].desc = ObstacleDescRegistry::At(static_cast<int>(t));
    BuildPickerRow(pickers, items, kFirstX, kItemSize, &currentPicker);
    for (auto& picker : pickers) {
        picker->tool = &tool;
        picker->value = ObstacleTool::Place;
    }
    PlaceIconButtons({
        {&selectButton, kSelectX, "commonarrow.tga"},
        {&deleteButton, kDeleteX, "commontrash.tga"},
        {&propertiesButton, kPropertiesX, "obsprop.tga"},
        {&outlineButton, kOutlineX, "obsref.tga"},
    });
    built = true;
}

std::vector<CWidget*> CObstacleToolPanel::Widgets() {
    // Before Build the pickers are null, so an early Hide gets an empty list instead.
    if (!built) return {};
    return {pickers[0].get(), pickers[1].get(), &selectButton, &deleteButton, &propertiesButton, &outlineButton};
}

void CObstacleToolPanel::Show() {
    if (!built) Build();
    AddToEditor(Widgets());
}

void CObstacleToolPanel::Hide() { RemoveFromEditor(Widgets()); }

void CObstacleToolPanel::Cancel() { selection.Clear(); }

void CObstacleToolPanel::OnMouse(const MouseState& mouse, float, float) {
    // Both the present and the previous cursor place go through the same camera, so their
    // difference is the drag's step in world units.
    const float wx = editor->CursorWorldX(static_cast<float>(mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(mouse.y));
    const float px = editor->CursorWorldX(static_cast<float>(mouse.prevX));
    const float py = editor->CursorWorldY(static_cast<float>(mouse.prevY));
    switch (tool) {
    case ObstacleTool::Place:
        PlaceObstacle(mouse, wx, wy);
        break;
    case ObstacleTool::Select:
    case ObstacleTool::Delete:
        SelectAndMove(mouse, wx, wy, px, py);
        break;
    case ObstacleTool::Properties:
        OpenProperties(mouse, wx, wy);
        break;
    }
}

void CObstacleToolPanel::PlaceObstacle(const MouseState& mouse, float wx, float wy) {
    if (!mouse.LeftReleased() || !currentPicker || !currentPicker->current) return;
    const CObstacleDesc* desc = static_cast<const CObstacleDescItem*>(currentPicker->current)->LiveDesc();
    if (!desc) return;
    // Strictly inside the terrain.
    if (!(wx > 0.0f && wx < editor->maxCameraX && wy > 0.0f && wy < editor->maxCameraY)) return;
    // Taken only after every check has passed, so a refused click leaves no undo step.
    editor->TakeUndoSnapshot();
    auto* obstacle = dynamic_cast<CObstacle*>(editor->GetWorld().MakeObstacle(wx, wy, desc->index));
    if (!obstacle || !desc->randomRot) return;
    // The remainder runs from 0 to 1000, so 250 gives a quarter turn, about 1.571 radians. 0 and
    // 1000 are practically the same heading.
    const float angle = static_cast<float>(KestRand() % kAngleSteps) * kTwoPiCoarseF * 0.001f;
    // Rotate turns by an amount rather than to a heading, so the present rotation is taken off:
    // from 0.5 to 1.5 it turns by 1.0.
    obstacle->Rotate(angle - obstacle->rotation);
}

// The left button either draws a band or moves the selection, decided at the press and remembered
// in movingSelection until the release. The right button has its own flag and is handled in the
// same call.
void CObstacleToolPanel::SelectAndMove(const MouseState& mouse, float wx, float wy, float px, float py) {
    CKestWorld& world = editor->GetWorld();
    const bool shift = g_Keyboard.Held(VK_SHIFT);
    const bool ctrl = g_Keyboard.Held(VK_CONTROL);
    const bool alt = g_Keyboard.Held(VK_MENU);

    if (!mouse.left) {
        // The release of a band (a click is a band shrunk to its point):
        // Ctrl adds to the selection, Alt takes away, neither replaces it.
        if (mouse.prevLeft && !movingSelection) {
            selection.band.Extend(wx, wy);
            if (!ctrl && !alt) selection.Clear();
            // With Ctrl and Alt both held, Alt wins and the band takes away.
            selection.ApplyRubberBand(world, !alt);
        }
        movingSelection = false;
    } else if (!movingSelection) {
        if (mouse.LeftPressed()) {
            if (selection.Contains(wx, wy)) {
                editor->TakeUndoSnapshot();
                // The copies are left out of the selection, so they stay behind while the
                // originals are dragged off.
                if (shift) selection.Duplicate(world);
                movingSelection = true;
            } else {
                selection.band.Begin(wx, wy);
            }
        } else {
            selection.band.Extend(wx, wy);
        }
    } else {
        // No snapshot here: the one taken at the press makes the whole drag a single undo step.
        selection.MoveBy(wx - px, wy - py);
    }

    if (!mouse.right) {
        rotatingSelection = false;
    } else if (!rotatingSelection) {
        // Turning starts only with a press on a selected obstacle; dragging onto one with the
        // button already down does nothing.
        if (mouse.RightPressed() && selection.Contains(wx, wy)) {
            editor->TakeUndoSnapshot();
            if (shift) selection.Duplicate(world);
            rotatingSelection = true;
        }
    } else {
        // Only sideways movement counts: 3 world units to the right turn by 0.999 radians, about
        // 57 degrees.
        selection.RotateBy((wx - px) * kTurnPerUnit);
    }
}

void CObstacleToolPanel::OpenProperties(const MouseState& mouse, float wx, float wy) {
    if (!(mouse.LeftReleased() || mouse.RightReleased()) || editor->pendingDialogs != 0) return;
    CKestWorld& world = editor->GetWorld();
    std::vector<CWorldObstacle*> found;
    // The box has the cursor at its low corner: at (10, 20) it covers 10 to 10.05 by 20 to 20.05.
    world.FindObstaclesInRect(found, wx, wy, wx + kProbeSize, wy + kProbeSize);
    CObstacle* obstacle = nullptr;
    for (CWorldObstacle* entry : found)
        if ((obstacle = dynamic_cast<CObstacle*>(entry))) break;
    if (!obstacle) return;

    // The dialog writes the name into the obstacle while it is open, so the snapshot must come
    // before it.
    editor->TakeUndoSnapshot();
    editor->pendingDialogs = CLevelEditor::kObstaclePropertiesBit;
    EditorDialogSlot& slot = editor->obstacleDialog;
    // An earlier dialog still attached is removed from the editor before the slot's new pointer
    // replaces it.
    if (slot.dialog && editor->Contains(slot.dialog.get())) editor->RemoveChild(slot.dialog.get());
    auto dialog = std::make_unique<CObstaclePropertiesDialog>(obstacle, &world);
    dialog->x = (static_cast<float>(GetScreenWidth()) - dialog->width) * 0.5f;
    dialog->y = (static_cast<float>(GetScreenHeight()) - dialog->height) * 0.5f;
    slot.dialog = std::move(dialog);
    CLevelEditor* owner = editor;
    slot.poll = [owner](CWidget& open) {
        return owner->HandleObstacleProperties(static_cast<CObstaclePropertiesDialog&>(open));
    };
    editor->AddChild(slot.dialog.get());
}

void CObstacleToolPanel::Update(float) {
    if (currentPicker && editor->Contains(currentPicker)) editor->BringToFront(currentPicker);
    CKestWorld& world = editor->GetWorld();
    world.ShowObstacleOutlines(outlineButton.on);
    // With the Delete tool a click or band only selects on release; the deletion happens here at
    // the next update. A selection made earlier goes as soon as that tool is chosen.
    if (!selection.Selected().empty() && (tool == ObstacleTool::Delete || g_Keyboard.Pressed(VK_DELETE))) {
        editor->TakeUndoSnapshot();
        selection.DeleteAll();
    }
}

// The obstacle panel's rubber band and cursor marker, and its items'
// previews (band and marker drawn by the panel base).
void CObstacleDescItem::Draw() {
    if (const CObstacleDesc* live = LiveDesc()) live->DrawPreview();
}

void CObstacleToolPanel::Draw() {
    DrawRubberBand(selection.band);
    if (tool == ObstacleTool::Delete)
        DrawCursorMarker(kMarkerRadius, ColorRGBA().Set(1.0f, 0.2f, 0.2f, 0.2f));
    else
        DrawCursorMarker(kMarkerRadius, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
}
