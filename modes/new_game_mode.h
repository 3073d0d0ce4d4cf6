// The screen on which the player names a new game: "Name:", a one-line name
// field that starts as "Tobrin" with the focus, "Play" and "Back", over the
// front-end backdrop. Play starts a new game of that name (the start-level
// mode, pushed) when the name is a plain file name: it becomes the game's
// save folder and the player's name. A name taken by a saved game is only
// used once the player agrees to overwrite it; the name the editor's test
// play saves under is refused. A refused name, and a name the field cut
// at 20 letters, are said to be so beside Play until the name changes.
//
// Ownership: the mode owns its widgets and the name buffer; they are in its
// widget root while it is entered. Window thread only.
#pragma once

#include "modes/front_end_screen.h"
#include "modes/menu_button.h"
#include "shell/gui/text_field.h"
#include "shell/gui/text_label.h"

#include <string>

class CApplication;
class CNewGameMode;

// "Play": pushes a start-level mode for a new game named by the buffer.
class CPlayButton : public CMenuButton {
public:
    static constexpr const char* kOverwriteCaption = "Kest";
    static constexpr const char* kOverwriteText = "Overwrite the saved game ";

    // Nothing for a refused name (but the note says why) or a declined
    // overwrite.
    void OnClick() override;

    const char* name = nullptr; // the mode's name buffer
    CNewGameMode* screen = nullptr; // the mode, whose note says why a name is refused
};

class CNewGameMode : public CFrontEndScreen {
public:
    const char* Name() const override { return "new game"; }
    static constexpr int kNameChars = 20;
    static constexpr const char* kDefaultName = "Tobrin";
    static constexpr const char* kNameCutText = "A name holds at most 20 letters.";

    explicit CNewGameMode(CApplication* application);

    // Lays the widgets out from the window's height, fills the name with
    // "Tobrin" and gives the field the focus.
    bool Enter() override;
    bool Leave() override;
    // The front-end screen's, then the note: the cut once the field turned
    // a letter away, gone once the name changes.
    bool Update(float dt) override;

    // Shows text beside Play for the name as it stands now.
    void SetNote(const std::string& text);

    CTextLabel nameLabel;
    CTextInput nameField;
    char nameBuffer[kNameChars + 1] = {};
    CPlayButton playButton;
    CBackButton backButton;
    CTextLabel nameNote; // why the name is refused or was cut; empty else

private:
    std::string m_notedName; // the name the note speaks of
};

// Why a typed name may not name a new game, in words the player can act
// on; empty for a name that may: a plain file name (no dots, no
// separators) other than the one the editor's test play uses.
std::string NewGameNameFault(const std::string& name);
bool IsNewGameName(const std::string& name);
