// The mode in which a game is played, over the mode that owns the game's
// session object (the start-level mode). Entering a new game makes the
// player (the world's character of creation value 0 from the character file
// "player", named after the game), points the world's camera at it and
// snaps it there, sets the world's playing flag, puts the world's clock
// among its widgets and queues the global script "main". Each frame it steps
// the script runtime and the session object (which runs the world's frame);
// it draws the world with the camera kept inside the level. The key C opens
// the character screen's panels over the game (and closes them), the world
// standing still while they are open. Leaving closes them, clears the
// playing flag and takes the clock down.
//
// Save folders, the HUD, Escape and resumed games belong to the full game
// modes; this is the least the start-level mode needs to run a new game.
//
// Ownership: the session object (and its world, which owns the player) is
// the start-level mode's; this mode only points at it. Window thread only.
#pragma once

#include "modes/intro_character_panels.h"
#include "shell/game_mode.h"

#include <string>

class CCharacter;
class CWorldUniverse;

class CPlayingGameMode : public CGameMode {
public:
    // The character file of the player and the global script every new game
    // queues.
    static constexpr const char* kPlayerFile = "player";
    static constexpr const char* kMainScript = "main";
    // The clock's distance from the window's bottom edge, in pixels.
    static constexpr float kClockAboveBottom = 12.0f;

    CPlayingGameMode(CWorldUniverse* universe, std::string gameName, bool newGame);
    // The panels reach the player: they close first.
    ~CPlayingGameMode() override;

    bool Enter() override;
    bool Leave() override;
    bool Draw() override;
    bool Update(float dt) override;

    // The player character of a new game (the world's), or null.
    CCharacter* Player() const { return m_player; }

    CIntroCharacterPanels characterPanels;

private:
    CWorldUniverse* m_universe; // the start-level mode's
    std::string m_gameName;
    bool m_newGame;
    CCharacter* m_player = nullptr;
};
