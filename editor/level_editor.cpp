/*
 * Runs the level editor's life cycle and its frame: it sets up panels and dialogs, enters with a
 * fresh level, and each frame steps the world before serving dialogs or tools. The pendingDialogs
 * bits decide who works: while one is set, camera, toolbar and panels wait. Panel changes go
 * through currentPanel, which is only a request until UpdatePanels brings shownPanel into line
 * with it. Mouse events pass through HitTest first, whose childTookMouse result decides whether
 * OnMouse hands them to the panel.
 */
#include "editor/level_editor.h"

#include "camera/camera_controller.h"
#include "net/game/world_universe.h"
#include "platform/keys.h"
#include "script/global_var.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"

#include <cmath>
#include <initializer_list>

namespace {

// A world coordinate as a whole number, truncated toward zero; one beyond
// the int range (a ray nearly parallel to the ground) is held at its end,
// one that is not a number is 0.
int TruncatedCoordinate(float v) {
    // Only NaN differs from itself. It has to be caught first, as both limit tests are false for
    // it and converting it to int is undefined.
    if (!(v == v)) return 0;
    // Kept below the int maximum of 2147483647, which a float cannot hold exactly: it would round
    // up to 2147483648, out of range.
    constexpr float kLimit = 2.0e9f;
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

} // namespace

// The mode buttons keep the address of currentPanel, so the editor must stay where it was built.
// Their keys run from F1 to F6.
CLevelEditor::CLevelEditor(CWorldUniverse* universeOf)
    : landModeButton(&currentPanel, VK_F1),
      waterModeButton(&currentPanel, VK_F1 + 1),
      obstacleModeButton(&currentPanel, VK_F1 + 2),
      characterModeButton(&currentPanel, VK_F1 + 3),
      regionModeButton(&currentPanel, VK_F1 + 4),
      lightModeButton(&currentPanel, VK_F1 + 5),
      universe(universeOf) {
    for (CEditorToolPanel* panel : std::initializer_list<CEditorToolPanel*>{
             &landPanel, &waterPanel, &obstaclePanel, &characterPanel, &regionPanel, &lightPanel})
        panel->editor = this;
    currentPanel = &landPanel;
    // Both pointers start equal, so UpdatePanels sees no switch to make and the first Show is left
    // to Enter.
    shownPanel = &landPanel;
    x = 0.0f;
    y = 0.0f;
    width = kExtent;
    height = kExtent;
    SetUpLevelDialogs();
    SetUpLightDialogs();
    SetUpLevelInfoDialog();
}

// Dialogs are detached while their slots still own them, so no child pointer outlives its widget.
CLevelEditor::~CLevelEditor() {
    for (int i = 0; i < kDialogCount; ++i) {
        CWidget* dialog = DialogSlot(i)->dialog.get();
        if (dialog && Contains(dialog)) RemoveChild(dialog);
    }
    RemoveToolbar();
    RemoveModeBar();
    if (currentPanel) {
        currentPanel->Cancel();
        currentPanel->Hide();
    }
    ClearUndoHistory();
}

// Index i belongs to bit 1 << i, so the array order must follow the bits: index 4 is the obstacle
// dialog, bit 0x10.
EditorDialogSlot* CLevelEditor::DialogSlot(int index) {
    EditorDialogSlot* slots[kDialogCount] = {&saveQuestionDialog, &newLevelDialog,     &openLevelDialog, &levelInfoDialog,
                                             &obstacleDialog,     &ambientLightDialog, &lightDialog};
    return index >= 0 && index < kDialogCount ? slots[index] : nullptr;
}

CKestWorld& CLevelEditor::GetWorld() { return universe->GetWorld(); }

// The type is checked first because a failing GetGlobalVar shows a box. Update asks every frame,
// and m_reported keeps that to one box for each reportBit.
void* CLevelEditor::Setting(const char* name, int type, int reportBit) {
    GlobalVarTable& table = GlobalVars();
    if (table.GetType(name) == type) return table.GetGlobalVar(name, type);
    if (!(m_reported & reportBit)) {
        m_reported |= reportBit;
        table.GetGlobalVar(name, type); // the table's own box
    }
    return nullptr;
}

void CLevelEditor::Enter() {
    CKestWorld& world = GetWorld();
    // Comes before the panel's Show, since the land panel makes its pickers from g_LandTypeList
    // only once, at its first Show.
    world.LoadRequiredDescriptions(GetResourceCatalogue());
    BuildToolbar();
    BuildModeBar();
    if (currentPanel) currentPanel->Show();
    world.NewLevel(kDefaultLevel, kDefaultLevelSize, kDefaultLevelSize);
    const int* detail = static_cast<const int*>(Setting("gfx_terrain_detail", GVT_INT, kReportDetail));
    // A detail of 1 gives 255 and 2 gives 510; 0 or a missing variable gives 0.
    const int paint = (detail ? *detail : 0) * 255;
    world.SetPaintTiles(paint, paint, kPaintTileSize);
    g_ActionWorld = &world;
    world.Camera().Reset();
    CentreView();
    // SetNarrowView sets the field of view only on a change, so the flag is first put to the
    // opposite value to force it.
    narrowView = true;
    SetNarrowView(false);
}

void CLevelEditor::Leave() { FreeLevelDescriptions(); }

void CLevelEditor::Update(float dt) {
    const float groundX = CursorWorldX(static_cast<float>(g_Mouse.x));
    const float groundY = CursorWorldY(static_cast<float>(g_Mouse.y));
    if (int* mouseX = static_cast<int*>(Setting("mouse_x", GVT_INT, kReportMouseX)))
        *mouseX = TruncatedCoordinate(groundX);
    if (int* mouseY = static_cast<int*>(Setting("mouse_y", GVT_INT, kReportMouseY)))
        *mouseY = TruncatedCoordinate(groundY);

    if (testCountdown > 0) {
        // Back from test play: the session it opened ends, and the world is
        // as it was before the game.
        testCountdown = 0;
        universe->Close();
        Undo();
        GetWorld().Camera().Reset();
        // Forces the toggle's view onto the reset camera: with the toggle on, the flag goes to
        // false and the call then changes it to true.
        narrowView = !viewToggle.on;
        SetNarrowView(viewToggle.on);
    }

    universe->Update(dt);

    // With bits 0x03 set, only the save question is served; the new level dialog waits for a later
    // frame, once bit 1 is cleared.
    if (pendingDialogs & kSaveQuestionBit) {
        ServeDialog(kSaveQuestionBit, saveQuestionDialog);
    } else {
        for (int i = 1; i < kDialogCount; ++i)
            if (pendingDialogs & (1 << i)) ServeDialog(1 << i, *DialogSlot(i));
    }

    // Tested after the dialogs are served, so the tools resume in the very frame the last one
    // closes.
    if (pendingDialogs == 0) {
        UpdateCamera(dt);
        HandleToolbar(dt);
        UpdatePanels(dt);
    }

    // Runs even with a dialog pending, because the dialogs are children and need their updates.
    CWidgetContainer::Update(dt);
}

// Making and polling never share a call: a new dialog is first polled on the next one.
void CLevelEditor::ServeDialog(int bit, EditorDialogSlot& slot) {
    if (!slot.dialog) {
        if (!slot.make) return; // a panel's dialog: the panel fills the slot
        slot.dialog = slot.make();
        if (!slot.dialog) return;
        CWidget& dialog = *slot.dialog;
        // A dialog 310 wide on a screen 1024 wide gets x = 357.
        dialog.x = (static_cast<float>(GetScreenWidth()) - dialog.width) * 0.5f;
        dialog.y = (static_cast<float>(GetScreenHeight()) - dialog.height) * 0.5f;
        AddChild(&dialog);
        return;
    }
    if (!slot.poll || !slot.poll(*slot.dialog)) return;
    CWidget* dialog = slot.dialog.get();
    // The child list must drop the dialog before the reset destroys it.
    if (Contains(dialog)) RemoveChild(dialog);
    slot.dialog.reset();
    pendingDialogs &= ~bit;
}

// The old panel cancels its unfinished work and hides before the new one shows, and the new one is
// shown before its first Update.
void CLevelEditor::UpdatePanels(float dt) {
    if (currentPanel != shownPanel) {
        if (shownPanel) {
            shownPanel->Cancel();
            shownPanel->Hide();
        }
        if (currentPanel) currentPanel->Show();
        shownPanel = currentPanel;
    }
    if (currentPanel) currentPanel->Update(dt);
}

// ox and oy arrive as the parent's origin and become the editor's own before the children see
// them. The answer is true even when no child took the event, so that OnMouse can pass it to the
// panel.
bool CLevelEditor::HitTest(const MouseState& mouse, float ox, float oy) {
    ox += x;
    oy += y;
    const float px = static_cast<float>(mouse.x) - ox;
    const float py = static_cast<float>(mouse.y) - oy;
    if (!(px > 0.0f && px < width && py > 0.0f && py < height)) return false;
    childTookMouse = DispatchMouse(mouse, ox, oy);
    return true;
}

void CLevelEditor::OnMouse(const MouseState& mouse, float ox, float oy) {
    if (!childTookMouse && currentPanel) currentPanel->OnMouse(mouse, ox, oy);
}
