// The game mode that hosts the level editor on the application's mode
// stack. It owns the session object that holds the edited world and the
// editor, the only child of its widget root, which does all the editing in
// the interface pass of the frame. The mode itself leaves the stack once the
// editor asks to quit and no dialog is pending, and starts test play by
// pushing a playing mode, named "Level Editor" as a new game, on its own
// session object. While the playing mode covers it nothing of the editor
// runs; when it is popped the editor finds its world as the game left it.
//
// The editor's network toggles make test play a session between two game
// processes on this machine: with server test on, test play hosts a session
// on 127.0.0.1 (the game's port, or KEST_SESSION_PORT) named after the
// level; with client test on (and server test off), it joins the session
// there and plays the host's game as "Level Editor Client". The session's
// characters are dressed as the player's figure. A session that cannot be
// opened has shown its box, and the editor takes its world back at once; the
// editor closes the session when test play ends.
//
// Ownership: the mode owns the session object and the editor (destroyed
// editor first); the playing mode only points at the session object. The
// mode stack owns the mode. Window thread only.
#pragma once

#include "editor/level_editor.h"
#include "net/game/world_universe.h"
#include "shell/game_mode.h"

class CLevelEditorMode : public CGameMode {
public:
    const char* Name() const override { return "level editor"; }
    // The game name of test play.
    static constexpr const char* kTestGameName = "Level Editor";
    // The port of the session network test play hosts and joins, unless
    // KEST_SESSION_PORT names another; the host listens on this machine only.
    static constexpr int kTestSessionPort = 2302;
    static constexpr const char* kTestSessionAddress = "127.0.0.1";

    // The session object is built with the application's audio manager.
    explicit CLevelEditorMode(CApplication* application);

    // The editor's Enter, then the editor joins the widget root.
    bool Enter() override;
    // The editor leaves the widget root, then its Leave.
    bool Leave() override;
    // Nothing: the editor draws in the interface pass.
    bool Draw() override { return true; }
    // A quit asked for with no dialog pending requests the pop (the flag
    // stays); a test countdown above 1 is lowered, the session the toggles
    // ask for is opened, and a playing mode is requested over this one.
    bool Update(float dt) override;

    // The port network test play uses.
    static int TestSessionPort();

    CWorldUniverse universe;
    CLevelEditor editor;

private:
    // Hosts or joins as the toggles say (nothing with both off); false when
    // the session could not be opened.
    bool OpenTestSession();
};
