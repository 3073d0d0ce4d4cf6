// The base of every screen of the game (intro, menus, loading, playing, the
// level editor). A mode lives on the application's mode stack; only the top
// mode is drawn and updated, and only its widgets are on screen.
#pragma once

#include "shell/gui/widget_container.h"

class CApplication;

class CGameMode {
public:
    CGameMode() = default;
    // Destroys the widget root, unlinking it from the GUI root if need be.
    virtual ~CGameMode() = default;
    CGameMode(const CGameMode&) = delete;
    CGameMode& operator=(const CGameMode&) = delete;

    // When the mode becomes top by a change or a push.
    virtual bool Enter() { return true; }
    // Before the mode is dropped by a change or a pop, and at shut-down.
    virtual bool Leave() { return true; }
    // Once a frame while on top: Draw first, then Update.
    virtual bool Draw() { return true; }
    virtual bool Update(float) { return true; }
    // What the mode is, in a word or two ("main menu", "playing"), for a
    // run steering the program from outside; empty unless a mode says.
    virtual const char* Name() const { return ""; }

    // The mode's widgets, linked in as members; a child of the GUI root
    // exactly while the mode is on top.
    CWidgetContainer widgetRoot;
    // The application whose stack holds the mode; null until it first
    // becomes top. Modes file their switches through it.
    CApplication* owner = nullptr;
};
