// The program-wide list of entered playing modes, and what the playing-mode
// script commands (teleport_player, repaint, game_save, game_load,
// game_quit, game_exit, game_reset_level, HUD_set_visible) need of the
// current one:
// the last element of the list.
//
// A playing mode appends itself when it enters and drops itself, with every
// mode entered after it, when it leaves (LeavePlayingModeList). The list
// holds no ownership: the mode stack owns the modes. Window thread only.
#pragma once

#include <string>
#include <vector>

class CApplication;
class CHudStats;

class CPlayingModeLink {
public:
    CPlayingModeLink() = default;
    virtual ~CPlayingModeLink() = default;
    CPlayingModeLink(const CPlayingModeLink&) = delete;
    CPlayingModeLink& operator=(const CPlayingModeLink&) = delete;

    // The game's save folder (ends in "/"); empty before the mode entered.
    virtual const std::string& SaveFolder() const = 0;
    // The save is read at the start of the mode's next update.
    virtual void RequestLoad() = 0;
    virtual CHudStats& Hud() = 0;
    // The application whose stack holds the mode; null before it entered.
    virtual CApplication* Application() const = 0;
};

// Empty at start; the last element is the current playing mode.
std::vector<CPlayingModeLink*>& PlayingModeList();
// The last element, or null when the list is empty.
CPlayingModeLink* CurrentPlayingMode();
// Drops the last element while it is not mode, then mode itself when it is
// last: leaving a mode also drops every mode entered after it.
void LeavePlayingModeList(CPlayingModeLink* mode);
