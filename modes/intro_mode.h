// The first game mode, filed by the application at start-up.
//
// Stand-in until the front end exists: it shows nothing and never moves on,
// so the game runs with an empty screen until the window is closed.
#pragma once

#include "shell/game_mode.h"

class CIntroMode : public CGameMode {
public:
    CIntroMode() = default;
};
