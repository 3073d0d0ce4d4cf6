// The screen on which the player names a new game: "Name:", a one-line name
// field that starts as "Tobrin" with the focus, "Play" and "Back", over the
// front-end backdrop. Play starts a new game of that name (the start-level
// mode, pushed) when the name is a plain file name: it becomes the game's
// save folder and the player's name. A name taken by a saved game is only
// used once the player agrees to overwrite it; the name the editor's test
// play saves under is refused.
//
// Ownership: the mode owns its widgets and the name buffer; they are in its
// widget root while it is entered. Window thread only.
#pragma once

#include "modes/front_end_screen.h"
#include "modes/menu_button.h"
#include "shell/gui/text_field.h"
#include "shell/gui/text_label.h"

class CApplication;

// "Play": pushes a start-level mode for a new game named by the buffer.
class CPlayButton : public CMenuButton {
public:
    static constexpr const char* kOverwriteCaption = "Kest";
    static constexpr const char* kOverwriteText = "Overwrite the saved game ";

    // Nothing for a refused name or a declined overwrite.
    void OnClick() override;

    const char* name = nullptr; // the mode's name buffer
};

class CNewGameMode : public CFrontEndScreen {
public:
    static constexpr int kNameChars = 20;
    static constexpr const char* kDefaultName = "Tobrin";

    explicit CNewGameMode(CApplication* application);

    // Lays the widgets out from the window's height, fills the name with
    // "Tobrin" and gives the field the focus.
    bool Enter() override;
    bool Leave() override;

    CTextLabel nameLabel;
    CTextInput nameField;
    char nameBuffer[kNameChars + 1] = {};
    CPlayButton playButton;
    CBackButton backButton;
};

// Whether a typed name may name a new game: a plain file name (no dots, no
// separators) other than the one the editor's test play uses.
bool IsNewGameName(const std::string& name);
