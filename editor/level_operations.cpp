// New, open and save of the level, the question before a level is thrown
// away, and the dialogs' handlers.
#include "editor/level_editor.h"

#include "editor/internal/level_dialogs.h"
#include "objects/regions/region.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "script/global_var.h"
#include "shell/file_handler.h"
#include "world/kest_world.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <string>

void CLevelEditor::SetUpLevelDialogs() {
    saveQuestionDialog.make = [] { return std::make_unique<CSaveQuestionDialog>(); };
    saveQuestionDialog.poll = [this](CWidget& dialog) {
        return HandleSaveQuestion(static_cast<CSaveQuestionDialog&>(dialog));
    };
    newLevelDialog.make = [] { return std::make_unique<CNewLevelDialog>(); };
    newLevelDialog.poll = [this](CWidget& dialog) { return HandleNewLevel(static_cast<CNewLevelDialog&>(dialog)); };
    openLevelDialog.make = [] { return std::make_unique<COpenLevelDialog>(); };
    openLevelDialog.poll = [this](CWidget& dialog) {
        return HandleOpenLevel(static_cast<COpenLevelDialog&>(dialog));
    };
}

bool CLevelEditor::SaveLevel() {
    CKestWorld& world = GetWorld();
    world.SetAllCharactersActive(true);
    const bool written = world.WriteLevel("");
    world.SetAllCharactersActive(false);
    // A level whose write failed (reported by the writer) is not saved.
    levelSaved = written;
    return written;
}

bool CLevelEditor::HandleSaveQuestion(CSaveQuestionDialog& dialog) {
    const int result = dialog.result;
    bool dropWaiting = false;
    if (result & CMessageBox::kCancel) dropWaiting = true;
    else if (result & CMessageBox::kYes) dropWaiting = !SaveLevel(); // a failed save throws nothing away
    else if (!(result & CMessageBox::kNo)) return false;
    if (dropWaiting) {
        pendingDialogs = 0;
        quitRequested = false;
    }
    return true;
}

bool CLevelEditor::HandleNewLevel(CNewLevelDialog& dialog) {
    if (dialog.result & CMessageBox::kOk) {
        dialog.CommitFields();
        const std::string name = dialog.levelName;
        // No dots and no separators: the name cannot lead out of path_level.
        if (!IsValidFileName(name, false, false)) {
            ShowMessageBox(kInvalidNameText, kInvalidNameCaption, MB_OK | MB_ICONERROR);
            return false;
        }
        if (LevelFileExists(name) &&
            ShowMessageBox(name + ".lvl exists. Overwrite it?", kNewLevelCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        GetWorld().NewLevel(name, dialog.levelWidth, dialog.levelHeight);
        CentreView();
        ClearUndoHistory();
        obstaclePanel.selection.Clear();
        SaveLevel();
        return true;
    }
    return (dialog.result & CMessageBox::kCancel) != 0;
}

bool CLevelEditor::HandleOpenLevel(COpenLevelDialog& dialog) {
    if (dialog.openButton.clicked) {
        const std::string name = dialog.GetSelectedName();
        CKestWorld& world = GetWorld();
        // Nothing chosen, or a level that could not be read (the reader has
        // said why; the old level, its history and its saved state stay):
        // the dialog stays open.
        if (name.empty() || !world.ReadLevel(name, "")) {
            dialog.openButton.clicked = false;
            dialog.cancelButton.clicked = false;
            return false;
        }
        world.SetAllCharactersActive(false);
        CentreView();
        ClearUndoHistory();
        obstaclePanel.selection.Clear();
        // Regions of fewer than three vertices are not regions.
        const auto found = world.TypeLists().find(CRegion::GetClass()->Id());
        if (found != world.TypeLists().end() && found->second) {
            TObjectList& regions = *found->second;
            for (int i = 0; i < regions.Count();) {
                auto* region = dynamic_cast<CRegion*>(regions.Entity(i));
                if (region && region->vertices.size() < 3) world.DeleteEntity(region);
                else ++i;
            }
        }
        levelSaved = true;
        return true;
    }
    return dialog.cancelButton.clicked;
}

bool CLevelEditor::LevelFileExists(const std::string& name) const {
    GlobalVarTable& table = GlobalVars();
    if (table.GetType("path_level") != GVT_STRING) return false;
    const std::string* folder = table.GetGlobalVarString("path_level");
    std::string path;
    std::error_code error;
    return folder && ResolvePath(*folder, name + ".lvl", path) && std::filesystem::exists(path, error);
}
