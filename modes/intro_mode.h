// The first game mode, filed by the application at start-up.
//
// Stand-in until the front end exists: it never moves on, so the game runs
// until the window is closed or its "Quit" button pops it. Meanwhile it shows
// what the program has so far. It is a front-end screen: the backdrop,
// started as the main menu starts it, with the version line on its banner,
// drawn and stepped as every front-end screen does it. In front of it stands
// a small scene in a world of its own (modes/intro_scene.h), made when it
// enters and dropped when it leaves. While it is on top it also holds what
// the demo level needs: the bundled obstacle descriptions and land types,
// loaded as a level's resource list names them (grass first, the ground of a
// new level), and freed when it leaves.
//
// The bundled script intro_land.qel (under path_script) shapes the land of
// the scene's world with land changers: a valley with a hill rising in it
// and a bowl the scene pours water into.
//
// The scene's world is the action world while the intro is on top, so a
// script text makes its screen effects as a level's script makes them, on
// the world's manager: thin cinematic bars and a warm light from the top
// left, fading in, over a glow that clears in the first moments, drawn by
// the world as its last overlay. The same text lights the scene's lamp with
// light_make, marks the crate with an indicator (indicator_pos_make) and
// sets a boulder behind the figure with obs_make and obs_move_to. The key C
// opens the character screen's panels over the scene (and closes them), the
// scene standing still while they are open (modes/intro_character_panels.h).
#pragma once

#include "modes/intro_character_panels.h"
#include "modes/menu_button.h"
#include "shell/game_mode.h"

#include <memory>

class CIntroScene;

class CIntroMode : public CGameMode {
public:
    CIntroMode();
    ~CIntroMode() override;

    bool Enter() override;
    bool Leave() override;
    bool Draw() override;
    bool Update(float dt) override;

    CBackButton quitButton;
    CIntroCharacterPanels characterPanels;

private:
    std::unique_ptr<CIntroScene> m_scene;
};
