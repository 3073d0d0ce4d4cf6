// The mode in which a game is played, over the mode that owns the game's
// session object (the start-level mode, or the level editor's test play).
//
// Entering builds the game's save folder (the saves root, curr_directory
// then path_save, with the game's name as a folder under it). A new game
// begins a save of its own there (an earlier game's save stays until the new
// game's first save replaces it whole), queues the global script "main" (not for a level's
// test play in the editor, which plays that level alone), makes the player
// (the world's character of creation value 0 from the character file
// "player", named after the game), points the world's camera at it and
// queues the level's on-load script; a resumed game reads the save instead,
// and one that does not load ends unplayed with one box saying why.
// A player that does not read whole (its character file or its model
// fails) never plays: the readers' boxes are gathered into one that names
// what failed.
// Either way the world is set playing with the editor's marks hidden, the
// clock stands at the bottom centre of the screen, the HUD at the bottom
// left (a child of the mode's widget root, so the GUI root draws and steps
// it), the cursor is hidden and the scripts take one step.
//
// Each frame: a step of the heap reserve until it is whole (platform/heap.h),
// a load a script asked for, the scripts, the clock, the session object (the
// world's frame), the HUD fed from the living "player", and on Escape the
// question whether to quit. The key C puts the character
// screen of the living player over the game; the game waits beneath it
// (nothing here runs while it is on top) until Escape closes it. Leaving
// writes the save (unless the hero dies or lies dead, so the last good save
// stays; one that fails asks whether to leave without it or try again),
// stops the scripts and shows the cursor again.
//
// A joined game (the level editor's client test) plays the world of a
// session this end has joined: it makes no player and starts no script (the
// host runs the game; the world holds what the host shares), and begins (its
// save folder made) once the host's character of this end's player has come,
// which is then its player. When the session ends, or the join fails, it
// says so in a box and ends.
//
// The playing mode is the current one of the playing-mode script commands
// while it is the last of PlayingModeList.
//
// Ownership: the session object (and its world, which owns the player) is
// the owner mode's; this mode only points at it. The mode owns its HUD; the
// character screen it pushes belongs to the mode stack. Window thread only.
#pragma once

#include "modes/hud_stats.h"
#include "modes/playing_mode_list.h"
#include "platform/heap.h"
#include "platform/keys.h"
#include "shell/game_mode.h"

#include <string>

class CCharacter;
class CKestWorld;
class CWorldUniverse;

// The saves root: curr_directory then path_save (a missing one reads as
// empty, after the table's box).
std::string PlayingSavesRoot();
// When a file stands where the save folder of the game name, or a folder
// above it, should be: the message that says so and what to do; else "".
std::string SaveFolderBlockedText(const std::string& gameName);

class CPlayingGameMode : public CGameMode, public CPlayingModeLink {
public:
    const char* Name() const override { return "playing"; }
    // The character file and name of the player, and the global script
    // every new game queues.
    static constexpr const char* kPlayerFile = "player";
    static constexpr const char* kPlayerName = "player";
    static constexpr const char* kMainScript = "main";
    // The Escape question.
    static constexpr const char* kQuitText = "Are you sure you want to quit?";
    static constexpr const char* kQuitCaption = "Kest";
    static constexpr int kEscapeKey = VK_ESCAPE;
    // The key that opens the character screen.
    static constexpr int kCharacterScreenKey = 'C';
    // The game the level editor's test play starts: every test begins it
    // anew (its first save replaces the folder's files), so no player's game
    // takes the name.
    static constexpr const char* kEditorGameName = "Level Editor";
    // The game of the level editor's client test, likewise begun anew at
    // every test and refused to players: a host's test play on this machine keeps
    // "Level Editor".
    static constexpr const char* kJoinedEditorGameName = "Level Editor Client";
    // A game name that leaves the saves root (or names no folder in it).
    static constexpr const char* kBadNameText = "Invalid Game Name: ";
    // The question after a failed save on leaving, under what failed.
    static constexpr const char* kLeaveUnsavedText =
        "Leave without saving? Yes leaves the game, and what was played since the last save is lost; "
        "No tries to save again.";
    // The same for a game that has no save yet.
    static constexpr const char* kLeaveNeverSavedText =
        "Leave without saving? No save of this game exists yet: Yes leaves the game, and what was played is lost; "
        "No tries to save again.";
    // The scripts' step at the end of Enter, so queued scripts start before
    // the first frame.
    static constexpr float kFirstScriptStep = 0.05f;
    // Heap paged in over the first frames of play, a megabyte a frame
    // (about 1 ms of the game's thread while the renderer fills): painting,
    // whose steam is drawn quad by quad, takes the renderer's blocks about
    // 35 MB past what the level's first frames and walking use.
    static constexpr std::size_t kHeapReserve = std::size_t{48} << 20;
    static constexpr std::size_t kHeapReserveStep = std::size_t{1} << 20;

    // A game that cannot be played: its player cannot be read (new game) or
    // its save cannot be loaded (resumed game, or a load a script asked
    // for). The first line of the box; the file and what failed follow.
    static constexpr const char* kGameErrorCaption = "Game Loading Error";
    static constexpr const char* kNewGameFailedText = "The new game cannot start.\n";
    static constexpr const char* kSaveFailedText = "Could not load the saved game ";

    // The game of a session that ended, and of a join that found no host.
    static constexpr const char* kSessionEndedText = "DPlay Session Terminated.";
    static constexpr const char* kJoinFailedText = "Failed Joining DPlay Session.";

    // joined: a joined game (see above); it begins its save as a new game
    // does.
    CPlayingGameMode(CWorldUniverse* universe, std::string gameName, bool newGame, bool joined = false);
    // A mode that entered and was never left leaves PlayingModeList here
    // (no other mode with it).
    ~CPlayingGameMode() override;

    // False when the game name leaves the saves root (after its box) or
    // when the player cannot be made (new game). A new game whose player's
    // file or model fails, and a resumed game whose save cannot be read or
    // holds no living player, show one box naming the file and what failed
    // and are popped unplayed (true).
    bool Enter() override;
    // Writes the save, unless Enter did not finish or a requested load
    // failed (the save on disk is the good one); a save that fails asks
    // whether to leave without it or try again. The cursor is shown again
    // only when Enter hid it.
    bool Leave() override;
    bool Draw() override;
    bool Update(float dt) override;

    // CPlayingModeLink: what the script commands need.
    const std::string& SaveFolder() const override { return m_saveFolder; }
    void RequestLoad() override { m_pendingLoad = true; }
    CHudStats& Hud() override { return m_hud; }
    CApplication* Application() const override { return owner; }

    // Makes this the test play of a level being made (before Enter): the
    // game of that level alone, which starts the level's own on-load script
    // but not "main", the script of the game's new games.
    void MakeTestPlay() { m_testPlay = true; }
    bool TestPlay() const { return m_testPlay; }

    // The living player as of the last update (or Enter), or null.
    CCharacter* Player() const { return m_player; }
    // The world of the game, the session object's; null without one.
    CKestWorld* GameWorld() const { return World(); }
    const CHudStats& Hud() const { return m_hud; }
    const std::string& GameName() const { return m_gameName; }
    bool NewGame() const { return m_newGame; }
    bool Joined() const { return m_joined; }
    bool LoadPending() const { return m_pendingLoad; }

private:
    CKestWorld* World() const;
    // The clock at the bottom centre of the screen, among the world's
    // widgets, sunk below the window's edge as far as the HUD is slid out.
    void PlaceClock() const;
    // The HUD's lines keep off the dialogue's window while one shows (its
    // title bar and words would lie under them).
    void KeepHudOffTheDialogue();
    // The world as just made or read looks as its time and its lights say
    // from the first frame drawn, before its first step (which a dialogue
    // may hold off): the lights of what was read shine, the day's light
    // follows the clock, and the clock shows its time.
    void SettleLook() const;
    // The save folder of the game name under the saves root; false after
    // the box when the name is refused. A file where the folder should be
    // ends the game unplayed (true, after the box).
    bool BuildSaveFolder();
    // Makes the save folder (and the folders above it) and has the world
    // begin the new game's save there (CKestWorld::BeginNewGameIn).
    void BeginNewSave() const;
    // The save on leaving: until it is written or the player chooses to
    // leave without it, each failure asks (kLeaveUnsavedText).
    void SaveOnLeaving(CKestWorld& world);
    // A new game whose player cannot be read drops it and ends unplayed
    // (true); false when no player can be made.
    bool StartNewGame();
    // A save that cannot be read, or whose player cannot play, ends the
    // game unplayed (EndUnplayed) and leaves the save as it is.
    bool ResumeGame();
    // The game ends before it is played: one box with the message, no save
    // on leaving, the pop filed.
    void EndUnplayed(const std::string& message);
    // A joined game's frame after the session's: false (after the box and
    // the pop) once the session has ended. Finds the player and begins the
    // game when it first comes.
    bool FollowSession();

    CWorldUniverse* m_universe; // the owner mode's
    std::string m_gameName;
    bool m_newGame;
    bool m_joined;
    bool m_testPlay = false; // MakeTestPlay
    bool m_begun = false; // a joined game's player has come
    std::string m_saveFolder;
    bool m_pendingLoad = false;
    CCharacter* m_player = nullptr;
    CHudStats m_hud;
    CHeapReserve m_heapReserve{kHeapReserve};
    bool m_listed = false;       // in PlayingModeList
    bool m_entered = false;      // Enter finished
    bool m_cursorHidden = false; // Enter took one from the cursor count
    bool m_loadFailed = false;   // a requested load failed: no save on leaving
};
