// The mode that turns a chosen game into a running one: it owns the game's
// session object (and through it the game's world), prepares the world as it
// enters (a new game reads the start level sp_start_level under path_level
// and its paint tiles) and makes it the action world, then pushes the
// playing mode over itself. Once the playing mode above it is popped it pops
// itself at its next update, which destroys the session object, the world
// and everything in it.
//
// Resuming a saved game (new game false) reads no level here: the world
// stays empty until the playing mode reads the save.
//
// Ownership: the mode owns the session object; the playing mode it pushes
// only points at it. The mode stack owns the mode. Window thread only.
#pragma once

#include "net/game/world_universe.h"
#include "shell/game_mode.h"

#include <string>

class CStartLevelMode : public CGameMode {
public:
    const char* Name() const override { return "start level"; }
    // The caption and text of the box shown when the start level fails.
    static constexpr const char* kFailCaption = "Level Loading Errror!";
    static constexpr const char* kFailText = "Failed Loading Starting Level: ";
    // The paint tiles' size in pixels; their count follows gfx_terrain_detail.
    static constexpr int kTileSize = 256;

    CStartLevelMode(CApplication* application, std::string gameName, bool newGame);

    // Loads every obstacle description and land type of the resource
    // catalogue, reads the start level for a new game (false, after the
    // failure box, when it cannot), rebuilds the paint tiles, sets
    // g_ActionWorld to the game's world and requests the playing mode's push.
    bool Enter() override;
    // Frees the loaded descriptions.
    bool Leave() override;
    // Draws nothing: it is only on top for the frame after the game ends.
    bool Draw() override { return true; }
    // Requests its own pop.
    bool Update(float dt) override;

    CWorldUniverse& Universe() { return m_universe; }
    const std::string& GameName() const { return m_gameName; }
    bool NewGame() const { return m_newGame; }

private:
    std::string m_gameName;
    bool m_newGame;
    CWorldUniverse m_universe;
};
