#include "modes/load_game_mode.h"

#include "modes/start_level_mode.h"
#include "platform/file_set.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "script/global_var.h"
#include "shell/file_handler.h"
#include "shell/screen.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

namespace {

// A save cut off (a full disk, a killed program) leaves its folder with the
// old pair or the new one once finished: each game's folder is, before it is
// listed, so a row holds lump.sav exactly when a save was made. A copy of
// the game without its saves folder gets one.
void FinishCutOffSaves(const std::string& root) {
    std::error_code ec;
    if (!std::filesystem::exists(root, ec)) PlatformMakeFolders(root);
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) PlatformFinishFileSet(it->path().string());
}

} // namespace

void CLoadSavedGameButton::OnClick() {
    if (!dialog) return;
    const std::string name = dialog->GetSelectedName();
    if (name.empty()) return;
    // A loose file or a folder without a save would fail the resumed game
    // and end the program: such a row loads nothing, and says why.
    std::string folder;
    std::error_code ec;
    if (!ResolvePath(dialog->Folder(), name, folder)) return;
    if (!std::filesystem::is_directory(folder, ec)) {
        ShowMessageBox(name + kNotAFolderText, kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!std::filesystem::is_regular_file(folder + "/lump.sav", ec)) {
        ShowMessageBox(name + kNoSaveText, kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    PushAction(new (std::nothrow) CStartLevelMode(application, name, false));
}

CLoadGameMode::CLoadGameMode(CApplication* application) {
    loadButton.application = application;
    loadButton.dialog = &dialog;
    backButton.application = application;
}

bool CLoadGameMode::Enter() {
    dialog.SetTitle(kTitle);
    dialog.ShowButtons(false);
    dialog.showExtensions = false;
    dialog.SetFindFlags(FIND_NO_DOT_ENTRIES | FIND_FOLDERS);
    // A missing path_save has shown the table's box: nothing is listed.
    if (const std::string* saves = GetGlobalVarString("path_save")) {
        FinishCutOffSaves(*saves);
        dialog.SetFolder(*saves);
    }

    const float h = static_cast<float>(GetScreenHeight());
    dialog.height = kDialogHeight;
    dialog.x = 20.0f;
    dialog.y = h - 205.0f - kDialogHeight;

    widgetRoot.AddChild(&dialog);
    AddMenuColumn({{&loadButton, "Load", 200.0f}, {&backButton, "Back", 150.0f}});
    return true;
}

bool CLoadGameMode::Leave() {
    RemoveWidgets({&dialog, &loadButton, &backButton});
    return true;
}
