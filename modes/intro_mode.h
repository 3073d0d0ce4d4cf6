// The first game mode, filed by the application at start-up.
//
// Stand-in until the front end exists. It is a front-end screen in the main
// menu's place: the backdrop, started as the main menu starts it, with the
// version line on its banner and the menu's "New Game", "Load Game",
// "Options" and "Quit" buttons where the menu puts them, drawn and stepped as
// every front-end screen does it. As it enters it starts a new game: it
// pushes the start-level mode (modes/start_level_mode.h) for a new game on
// the level sp_start_level names, which pushes the playing mode over itself.
// The intro's screen shows once that game has ended: its buttons open the
// new-game, load-game and options screens, and "Quit" pops it, which ends
// the program.
#pragma once

#include "modes/menu_button.h"
#include "shell/game_mode.h"

// The main menu's buttons that open the front-end screens: each pushes a
// new screen given the application.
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

class CIntroMode : public CGameMode {
public:
    // The name of the game the intro starts: its save folder's name and the
    // player's c-name.
    static constexpr const char* kNewGameName = "Traveller";

    CIntroMode();
    ~CIntroMode() override;

    bool Enter() override;
    bool Leave() override;
    bool Draw() override;
    bool Update(float dt) override;

    CNewGameButton newGameButton;
    CLoadGameButton loadGameButton;
    COptionsButton optionsButton;
    CBackButton quitButton;
};
