#include "modes/load_game_mode.h"

#include "modes/start_level_mode.h"
#include "platform/file_set.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/global_var.h"
#include "shell/file_handler.h"
#include "shell/screen.h"
#include "world/save_game_file.h"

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
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) PlatformFinishFileSet(it->path().string());
}

// The saves folder, made when missing; "" when it is there to list, else
// what keeps it from being listed and what to do.
std::string SavesFolderFault(const std::string& root) {
    std::string path = NormalizeSlashes(root);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    int error = 0;
    PathKind kind = PlatformPathKind(path, &error);
    if (kind == PathKind::kNone) {
        if (PlatformMakeFolders(path, &error)) return "";
        kind = PlatformPathKind(path);
    }
    if (kind == PathKind::kFolder) return "";
    if (kind == PathKind::kFile || kind == PathKind::kOther)
        return std::string(CLoadGameMode::kNotListedText) + "a file stands where the saves folder should be:\n  " +
               path + "\nMove or rename that file.";
    const FileErrorWords words = PlatformFileErrorWords(error);
    return std::string(CLoadGameMode::kNotListedText) + "the saves folder\n  " + path + "\ncould not be made because " +
           words.why + "." + (words.advice.empty() ? "" : " " + words.advice);
}

} // namespace

void CLoadSavedGameButton::OnClick() {
    if (!dialog) return;
    // The entry's own name: the row may show it cut or made printable.
    const std::string name = dialog->SelectedEntryName();
    if (name.empty()) return;
    const std::string shown = dialog->GetSelectedName();
    // A loose file, a folder without a save or one no game can be named
    // after loads nothing, and says why.
    std::string folder;
    std::error_code ec;
    if (!ResolvePath(dialog->Folder(), name, folder)) {
        ShowMessageBox(shown + kBadNameText, kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        ShowMessageBox(shown + kNotAFolderText, kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    // A save whose files wait in place to be finished counts (a read-only
    // disk lets no finish put them in place).
    if (!PlatformIsRegularFile(PlatformSavedFilePath(folder + "/" + kSaveGameFileName))) {
        ShowMessageBox(shown + kNoSaveText, kCaption, MB_OK | MB_ICONWARNING);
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
    // A missing path_save has shown the table's box: nothing is listed. A
    // saves folder that cannot be listed says why once, in words.
    if (const std::string* saves = GetGlobalVarString("path_save")) {
        if (const std::string fault = SavesFolderFault(*saves); !fault.empty()) {
            ShowMessageBox(fault, CLoadSavedGameButton::kCaption, MB_OK | MB_ICONWARNING);
        } else {
            FinishCutOffSaves(*saves);
            dialog.SetFolder(*saves);
        }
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
