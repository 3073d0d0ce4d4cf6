// The screen on which the player picks a saved game to resume: the file
// dialog titled "Select A Game" over the saved games (the folders of
// path_save, listed once as the screen opens), with "Load" and "Back" below
// it in place of the dialog's own buttons, over the front-end backdrop. Load
// resumes the selected game (the start-level mode, pushed); when that game
// ends this screen shows again as it was.
//
// Ownership: the mode owns the dialog and both buttons; they are in its
// widget root while it is entered. Window thread only.
#pragma once

#include "modes/front_end_screen.h"
#include "modes/menu_button.h"
#include "modes/save_load_dialog.h"

class CApplication;

// "Load": pushes a start-level mode that resumes the dialog's selected game,
// if the row is a folder holding a save; a row that is a loose file, a
// folder without lump.sav or one whose name the path gate refuses (a
// control character) says so in a box instead.
class CLoadSavedGameButton : public CMenuButton {
public:
    static constexpr const char* kCaption = "Load Game";
    static constexpr const char* kNotAFolderText = " is not a saved game: it is a file lying in the saves folder.";
    static constexpr const char* kNoSaveText =
        " holds no saved game: its folder has no lump.sav. A game left before its first save has none.";
    static constexpr const char* kBadNameText =
        " cannot be loaded: its folder's name holds a character no game's name may hold (shown as ?). "
        "Rename the folder to load it.";

    void OnClick() override;

    CSaveLoadDialog* dialog = nullptr; // the mode's
};

class CLoadGameMode : public CFrontEndScreen {
public:
    const char* Name() const override { return "load game"; }
    static constexpr const char* kTitle = "Select A Game";
    static constexpr float kDialogHeight = 250.0f;
    // The first words of the box shown when the saves folder cannot be
    // listed (a file where it should be, or it cannot be made).
    static constexpr const char* kNotListedText = "The saved games cannot be listed: ";

    explicit CLoadGameMode(CApplication* application);

    // Finishes or undoes any save cut off in a saved game's folder (making
    // the saves folder when it is missing; one that is no folder, or cannot
    // be made, is said so in a box and nothing is listed), lists the saved
    // games and lays the widgets out from the window's height.
    bool Enter() override;
    bool Leave() override;

    CSaveLoadDialog dialog;
    CLoadSavedGameButton loadButton;
    CBackButton backButton;
};
