#include "modes/load_game_mode.h"

#include "modes/start_level_mode.h"
#include "platform/paths.h"
#include "script/global_var.h"
#include "shell/file_handler.h"
#include "shell/screen.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

void CLoadSavedGameButton::OnClick() {
    if (!dialog) return;
    const std::string name = dialog->GetSelectedName();
    if (name.empty()) return;
    // A loose file or a folder without a save would fail the resumed game
    // and end the program: such a row loads nothing.
    std::string folder;
    std::error_code ec;
    if (!ResolvePath(dialog->Folder(), name, folder) ||
        !std::filesystem::is_regular_file(folder + "/lump.sav", ec))
        return;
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
    if (const std::string* saves = GetGlobalVarString("path_save")) dialog.SetFolder(*saves);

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
