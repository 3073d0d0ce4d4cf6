// The hub of the front end: five text buttons in a column at the lower left
// of the window over the front-end backdrop, whose banner carries the
// version line. "New Game", "Load Game" and "Options" push their screens,
// "Mirel" pushes the level editor (made through the maker editor/ registers,
// modes/level_editor_maker.h), and "Quit" pops the menu, which empties the
// stack and ends the program.
//
// The menu is made once, by the splash, and entered once a run: the backdrop
// starts then and runs on under the new-game, load-game and options screens,
// which draw and step it too; a screen popped shows the menu exactly as it
// was. The editor and a game do not step the backdrop, so it stands still
// under them.
//
// Ownership: the mode owns its buttons, children of its widget root while
// it is entered. Window thread only.
#pragma once

#include "modes/front_end_screen.h"
#include "modes/menu_button.h"

class CApplication;

// The menu's buttons that push a screen given the application.
class CNewGameButton : public CMenuButton {
public:
    void OnClick() override;
};
class CLoadGameButton : public CMenuButton {
public:
    void OnClick() override;
};
class COptionsButton : public CMenuButton {
public:
    void OnClick() override;
};
class CLevelEditorButton : public CMenuButton {
public:
    void OnClick() override;
};

class CMainMenuMode : public CFrontEndScreen {
public:
    const char* Name() const override { return "main menu"; }
    static constexpr const char* kBanner = "Tarrowmere v0.92e";

    explicit CMainMenuMode(CApplication* application);

    // Places and labels the buttons from the window's height, adds them,
    // starts the backdrop and shows the version line on its banner at full
    // strength.
    bool Enter() override;
    // Removes the buttons and stops the backdrop.
    bool Leave() override;

    CNewGameButton newGameButton;
    CLoadGameButton loadGameButton;
    COptionsButton optionsButton;
    CLevelEditorButton levelEditorButton;
    CBackButton quitButton;
};
