#include "modes/new_game_mode.h"

#include "modes/playing_game_mode.h"
#include "modes/start_level_mode.h"
#include "platform/msgbox.h"
#include "shell/file_handler.h"
#include "shell/screen.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

bool IsNewGameName(const std::string& name) {
    return IsValidFileName(name, false, false) && name != CPlayingGameMode::kEditorGameName &&
           name != CPlayingGameMode::kJoinedEditorGameName;
}

void CPlayButton::OnClick() {
    if (!name) return;
    const std::string game(name, strnlen(name, CNewGameMode::kNameChars + 1));
    if (!IsNewGameName(game)) return;
    // A new game empties the folder of its name: a saved game there is only
    // lost when the player says so.
    std::error_code ec;
    if (std::filesystem::is_regular_file(PlayingSavesRoot() + game + "/lump.sav", ec) &&
        ShowMessageBox(kOverwriteText + game + "?", kOverwriteCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    PushAction(new (std::nothrow) CStartLevelMode(application, game, true));
}

CNewGameMode::CNewGameMode(CApplication* application) {
    playButton.application = application;
    playButton.name = nameBuffer;
    backButton.application = application;
}

bool CNewGameMode::Enter() {
    const float h = static_cast<float>(GetScreenHeight());
    nameLabel.SetText("Name:");
    nameLabel.color = ColorRGBA().Set(1.0f, 1.0f, 1.0f, 1.0f);
    nameLabel.x = 20.0f;
    nameLabel.y = h - 250.0f;

    std::memset(nameBuffer, 0, sizeof nameBuffer);
    std::strcpy(nameBuffer, kDefaultName);
    nameField.Bind(nameBuffer, sizeof nameBuffer);
    nameField.SetText(nameBuffer);
    nameField.SetWidthChars(kNameChars);
    nameField.SetCaret(nameField.length); // typing goes on from the name's end
    nameField.x = 120.0f;
    nameField.y = h - 250.0f;

    widgetRoot.AddChild(&nameLabel);
    widgetRoot.AddChild(&nameField);
    AddMenuColumn({{&playButton, "Play", 200.0f}, {&backButton, "Back", 150.0f}});
    widgetRoot.SetFocus(&nameField); // the player can type at once
    return true;
}

bool CNewGameMode::Leave() {
    RemoveWidgets({&nameLabel, &nameField, &playButton, &backButton});
    return true;
}
