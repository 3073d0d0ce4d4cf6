// The first game mode, filed by the application at start-up.
//
// Stand-in until the front end exists: it never moves on, so the game runs
// until the window is closed. While it is on top it holds the ground of the
// demo level: the bundled land types, loaded as a level's resource list
// names them (grass first, the ground of a new level), and freed when it
// leaves.
#pragma once

#include "shell/game_mode.h"

class CIntroMode : public CGameMode {
public:
    CIntroMode() = default;

    bool Enter() override;
    bool Leave() override;
};
