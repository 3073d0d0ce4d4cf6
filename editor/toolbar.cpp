// The editor's toolbar and mode bar: their pictures and places, and what the
// editor does once a frame with their clicks and the Ctrl keys.
#include "editor/level_editor.h"

#include "platform/keys.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "shell/keyboard.h"
#include "shell/screen.h"
#include "world/kest_world.h"

#include <string>

namespace {

constexpr float kButton = CEditorIconButton::kSize;

// The picture folder, or empty after the table's box when path_level_editor
// is missing.
std::string PictureFolder() {
    const std::string* folder = GetGlobalVarString("path_level_editor");
    return folder ? *folder : std::string();
}

bool CtrlPressed(int key) { return g_Keyboard.Held(VK_CONTROL) && g_Keyboard.Pressed(key); }

// The latch's click, consumed.
bool Take(CEditorLatchButton& button) {
    // Read and cleared together, so one click gives one action. Callers test this before the key:
    // the latch is consumed even when Ctrl and the key come in the same frame, and the action
    // still runs once.
    const bool clicked = button.clicked;
    button.clicked = false;
    return clicked;
}

} // namespace

// Builds the whole table on each call from the present screen size, which only the quit button's
// place depends on. The index is not checked: callers keep it from 0 to kToolbarButtons - 1.
CLevelEditor::ToolbarEntry CLevelEditor::ToolbarLayout(int index) {
    const float w = static_cast<float>(GetScreenWidth());
    const float h = static_cast<float>(GetScreenHeight());
    const ToolbarEntry entries[kToolbarButtons] = {
        {&newButton, "new.tga", 0.0f, 0.0f},
        {&openButton, "open.tga", kButton, 0.0f},
        {&saveButton, "save.tga", 2.0f * kButton, 0.0f},
        {&undoButton, "undo.tga", 3.0f * kButton, 0.0f},
        {&redoButton, "redo.tga", 4.0f * kButton, 0.0f},
        {&zoomInButton, "zoomin.tga", 5.0f * kButton, 0.0f},
        {&zoomOutButton, "zoomout.tga", 6.0f * kButton, 0.0f},
        {&infoButton, "info.tga", 7.0f * kButton, 0.0f},
        {&viewToggle, "ortho.tga", 0.0f, 8.0f * kButton},
        {&testButton, "test.tga", 0.0f, 9.5f * kButton},
        {&serverTestToggle, "testserv.tga", 0.0f, 10.5f * kButton},
        {&clientTestToggle, "testcli.tga", 0.0f, 11.5f * kButton},
        {&quitButton, "quit.tga", w - kButton, h - kButton},
    };
    return entries[index];
}

void CLevelEditor::BuildToolbar() {
    // The New button stands for the whole toolbar, since all its buttons are added and removed
    // together.
    if (Contains(&newButton)) return;
    const std::string folder = PictureFolder();
    for (int i = 0; i < kToolbarButtons; ++i) {
        const ToolbarEntry entry = ToolbarLayout(i);
        // Without a folder the button is still placed and added, only without its picture.
        if (!folder.empty()) entry.button->SetImage((folder + entry.picture).c_str());
        entry.button->x = entry.x;
        entry.button->y = entry.y;
        AddChild(entry.button);
    }
}

void CLevelEditor::RemoveToolbar() {
    if (!Contains(&newButton)) return;
    for (int i = 0; i < kToolbarButtons; ++i) RemoveChild(ToolbarLayout(i).button);
}

void CLevelEditor::BuildModeBar() {
    const std::string folder = PictureFolder();
    CModeBarButton* buttons[6] = {&landModeButton,      &waterModeButton,  &obstacleModeButton,
                                  &characterModeButton, &regionModeButton, &lightModeButton};
    CEditorToolPanel* panels[6] = {&landPanel, &waterPanel, &obstaclePanel, &characterPanel, &regionPanel, &lightPanel};
    const char* pictures[6] = {"modeland.tga",      "modewater.tga",  "modeobstacle.tga",
                               "modecharacter.tga", "moderegion.tga", "modelight.tga"};
    // The three arrays and layerVisible share one index, so their orders must agree. Index 2, for
    // example, joins the obstacle button, panel, picture and visibility flag, 3.5 buttons down
    // from the top.
    for (int i = 0; i < 6; ++i) {
        const std::string picture = folder.empty() ? std::string() : folder + pictures[i];
        buttons[i]->Setup(0.0f, 1.5f * kButton + static_cast<float>(i) * kButton, picture.c_str(), panels[i],
                          &layerVisible[i]);
        buttons[i]->AddTo(*this);
    }
}

void CLevelEditor::RemoveModeBar() {
    for (CModeBarButton* button : {&landModeButton, &waterModeButton, &obstacleModeButton, &characterModeButton,
                                   &regionModeButton, &lightModeButton})
        button->RemoveFrom(*this);
}

// Actions run in the order written, and several can run in one frame. Those that save, replace,
// snapshot or leave the level cancel the current tool first, so a half-drawn region does not end
// up in a saved file or a snapshot.
void CLevelEditor::HandleToolbar(float) {
    const auto cancelTool = [this] {
        if (currentPanel) currentPanel->Cancel();
    };
    if (Take(newButton) || CtrlPressed('N')) {
        cancelTool();
        // For an unsaved level the assignment replaces the bits already pending with the save
        // question; the new-level bit then joins it. For a saved level the pending bits are kept.
        if (!levelSaved) pendingDialogs = kSaveQuestionBit;
        pendingDialogs |= kNewLevelBit;
    }
    if (Take(openButton) || CtrlPressed('O')) {
        cancelTool();
        if (!levelSaved) pendingDialogs = kSaveQuestionBit;
        pendingDialogs |= kOpenLevelBit;
    }
    if (Take(saveButton) || CtrlPressed('S')) {
        cancelTool();
        SaveLevel();
    }
    if (Take(undoButton) || CtrlPressed('Z')) {
        // Must come before Undo, which may record the present world for Redo and would take the
        // unfinished shape with it.
        cancelTool();
        Undo();
    }
    if (Take(redoButton) || CtrlPressed('R')) {
        cancelTool();
        Redo();
    }
    if (Take(zoomInButton)) {
        zoom *= 1.1f;
        if (zoom > kMaxZoom) zoom = kMaxZoom;
    }
    if (Take(zoomOutButton)) {
        // Nearly the inverse of the step in: 1.1 x 0.91 = 1.001, so one click each way almost
        // restores the zoom.
        zoom *= 0.91f;
        // Written as a negated test so that a NaN zoom also ends at the minimum.
        if (!(zoom >= kMinButtonZoom)) zoom = kMinButtonZoom;
    }
    if (Take(infoButton) || CtrlPressed('I')) {
        cancelTool();
        // Only a dialog that can be shown is asked for: a bit nothing serves
        // would hold the editor still for good.
        if (pendingDialogs == 0 && levelInfoDialog.make) pendingDialogs |= kLevelInfoBit;
    }
    SetNarrowView(viewToggle.on);
    if (Take(testButton) || CtrlPressed('T')) {
        CKestWorld& world = GetWorld();
        if (world.SpawnPoints().empty()) {
            ShowMessageBox(kNoSpawnsText, kNoSpawnsCaption, MB_OK | MB_ICONERROR);
        } else {
            cancelTool();
            // Taken before the characters are activated, so that undo brings back the level as it
            // was edited, not as the test left it.
            TakeUndoSnapshot();
            world.SetAllCharactersActive(true);
            testCountdown = 2;
        }
    }
    if (Take(quitButton)) {
        cancelTool();
        if (!levelSaved) pendingDialogs = kSaveQuestionBit;
        quitRequested = true;
    }
    // Placed anew every frame, so the button keeps to the bottom right corner when the screen size
    // changes.
    quitButton.x = static_cast<float>(GetScreenWidth()) - quitButton.width;
    quitButton.y = static_cast<float>(GetScreenHeight()) - quitButton.height;
}
