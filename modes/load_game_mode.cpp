#include "modes/load_game_mode.h"

#include "modes/front_end_backdrop.h"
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
    loadButton.x = 20.0f;
    loadButton.y = h - 200.0f;
    backButton.x = 20.0f;
    backButton.y = h - 150.0f;
    loadButton.SetLabel("Load");
    backButton.SetLabel("Back");

    widgetRoot.AddChild(&dialog);
    widgetRoot.AddChild(&loadButton);
    widgetRoot.AddChild(&backButton);
    return true;
}

bool CLoadGameMode::Leave() {
    for (CWidget* w :
         {static_cast<CWidget*>(&dialog), static_cast<CWidget*>(&loadButton), static_cast<CWidget*>(&backButton)})
        if (widgetRoot.Contains(w)) widgetRoot.RemoveChild(w);
    return true;
}

bool CLoadGameMode::Draw() {
    DrawFrontEndScreen();
    return true;
}

bool CLoadGameMode::Update(float dt) {
    UpdateFrontEndScreen(dt);
    return true;
}
