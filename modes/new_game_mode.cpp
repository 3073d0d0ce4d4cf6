/*
 * Takes a name for a new game, checks it and pushes the start-level mode for it. The field edits
 * nameBuffer in place, and Play reads the same buffer through a pointer, so a click sees the name
 * as it stands. Refusals go to the note through SetNote, which remembers the name they concern;
 * Update compares that with the buffer to know when the note is out of date.
 */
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

namespace {

// Where the note stands: beside Play, on its text's line.
constexpr float kNoteX = 120.0f;
constexpr float kNoteAbove = 188.0f;

} // namespace

std::string NewGameNameFault(const std::string& name) {
    if (name.empty()) return "Type a name for the game.";
    // Tested before the file-name check, so these names get their own message whether or not they
    // are plain file names.
    if (name == CPlayingGameMode::kEditorGameName || name == CPlayingGameMode::kJoinedEditorGameName)
        return "That name is kept for the level editor's test play.";
    // This check alone decides; the tests after it only choose the words for a name already
    // refused. The first match wins, so "a./b" is told about the dot and not the slash.
    if (IsValidFileName(name, false, false)) return std::string();
    // The game is saved in a folder of its name.
    if (name[0] == ' ') return "A name cannot start with a space.";
    if (name.find('.') != std::string::npos) return "A name cannot hold a dot.";
    if (name.find_first_of("/\\") != std::string::npos) return "A name cannot hold / or \\.";
    if (name.find_first_of("\":<>|") != std::string::npos) return "A name cannot hold \" : < > or |.";
    return "A name cannot hold control characters.";
}

bool IsNewGameName(const std::string& name) { return NewGameNameFault(name).empty(); }

void CPlayButton::OnClick() {
    if (!name) return;
    // The read is bounded by the buffer's 21 characters, so it ends inside the buffer even without
    // a terminator.
    const std::string game(name, strnlen(name, CNewGameMode::kNameChars + 1));
    const std::string fault = NewGameNameFault(game);
    if (!fault.empty()) {
        if (screen) screen->SetNote(fault);
        return;
    }
    // A file where the game's folder should be: nowhere to save it.
    if (const std::string blocked = SaveFolderBlockedText(game); !blocked.empty()) {
        ShowMessageBox(blocked, CPlayingGameMode::kQuitCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    // A new game empties the folder of its name: a saved game there is only
    // lost when the player says so.
    std::error_code ec;
    // The question comes up only when lump.sav is there, as && stops at the first false. The error
    // code makes a failed look-up count as no save instead of throwing.
    if (std::filesystem::is_regular_file(PlayingSavesRoot() + game + "/lump.sav", ec) &&
        ShowMessageBox(kOverwriteText + game + "?", kOverwriteCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The last argument is true for a new game; the load screen passes false to resume one.
    PushAction(new (std::nothrow) CStartLevelMode(application, game, true));
}

CNewGameMode::CNewGameMode(CApplication* application) {
    playButton.application = application;
    // Play points into this object, so the mode must stay at one address while its button is in
    // use.
    playButton.name = nameBuffer;
    playButton.screen = this;
    backButton.application = application;
}

bool CNewGameMode::Enter() {
    const float h = static_cast<float>(GetScreenHeight());
    nameLabel.SetText("Name:");
    nameLabel.color = ColorRGBA().Set(1.0f, 1.0f, 1.0f, 1.0f);
    nameLabel.x = 20.0f;
    nameLabel.y = h - 250.0f;

    // Each entry starts again from the default name, which with its terminator fits well within
    // the 21 bytes.
    std::memset(nameBuffer, 0, sizeof nameBuffer);
    std::strcpy(nameBuffer, kDefaultName);
    nameField.Bind(nameBuffer, sizeof nameBuffer);
    nameField.SetText(nameBuffer);
    nameField.SetWidthChars(kNameChars);
    nameField.SetCaret(nameField.length); // typing goes on from the name's end
    nameField.x = 120.0f;
    nameField.y = h - 250.0f;

    nameNote.color = ColorRGBA().Set(1.0f, 0.85f, 0.4f, 1.0f);
    nameNote.shadow = true;
    nameNote.x = kNoteX;
    nameNote.y = h - kNoteAbove;
    // Clears a note left from an earlier entry. It follows the filling of the buffer, so the
    // remembered name is the default one.
    SetNote("");

    widgetRoot.AddChild(&nameLabel);
    widgetRoot.AddChild(&nameField);
    AddMenuColumn({{&playButton, "Play", 200.0f}, {&backButton, "Back", 150.0f}});
    widgetRoot.AddChild(&nameNote);
    widgetRoot.SetFocus(&nameField); // the player can type at once
    return true;
}

bool CNewGameMode::Leave() {
    RemoveWidgets({&nameLabel, &nameField, &playButton, &backButton, &nameNote});
    return true;
}

bool CNewGameMode::Update(float dt) {
    const bool stepped = CFrontEndScreen::Update(dt);
    if (nameField.refused > 0) {
        // Taken back to zero so that one refused letter sets the note once, not on every frame.
        nameField.refused = 0;
        SetNote(kNameCutText);
    } else if (!nameNote.Text().empty() && m_notedName != nameBuffer) {
        SetNote("");
    }
    return stepped;
}

void CNewGameMode::SetNote(const std::string& text) {
    nameNote.SetText(text.c_str());
    // A note for "a.b" stays while the buffer reads "a.b" and is cleared by the first Update that
    // finds another name, such as "ab".
    m_notedName = nameBuffer;
}
