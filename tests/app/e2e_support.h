// Running the real program from a test, as a player would start it: in a
// folder of its own (the bundled data linked in, its own saves root),
// unattended, its input scripted through KEST_INPUT and its message boxes
// logged to standard error. A run's input is told as its story, in named
// steps (NewGame, Answer, TalkTo, WalkTo, PressKey, ...) at the places of
// the window they name (kElder, kFirstAnswer, ...).
#pragma once

#include "tests/common/temp_dir.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string errors; // standard error: the logged message boxes
};

// A folder to run the program in, dir's "game/": the bundled data linked in
// entry by entry, but a saves root of its own (each run's game is saved
// there when it ends, never into the source tree) and, when asked, a
// levels folder of its own holding copies of the bundled levels (the level
// editor saves there). Made once per dir.
std::string GameFolder(const TempDir& dir, bool ownLevels = false);
// Makes the game folder's Data/scripts, a link to the bundled folder, a
// folder of its own: copies of the bundled scripts, with each of `own` (a
// file name and its text) written over them or beside them.
void OwnScripts(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& own);

// Runs the program in dir's game folder (GameFolder), its standard error
// in dir's "stderr.txt". `settings` are NAME=value environment entries.
GameRun RunGame(const std::vector<std::string>& settings, const TempDir& dir);

// Runs the program in a folder of the caller's (which need hold no data),
// its standard error in dir's "stderr.txt".
GameRun RunGameIn(const std::string& folder, const std::vector<std::string>& settings, const TempDir& dir);

// A run of the program started beside the test, for runs of several
// programs at once: its standard error goes to dir's errorName. A closable
// run ends in order when its window is closed (CloseGameWindow).
struct GameProcess {
    int pid = -1;
    bool ended = false;
    int exitCode = -1;
    std::string errorFile;
};
GameProcess StartGame(const std::vector<std::string>& settings, const TempDir& dir,
                      const std::string& errorName = "stderr.txt", bool closable = false,
                      const std::string& folder = std::string()); // GameFolder(dir) when empty
// Whether the run has ended (without waiting).
bool GameEnded(GameProcess& game);
// Closes the window of a closable run as a player would: the program ends
// in order, saving a game in play.
void CloseGameWindow(const GameProcess& game);
// Waits for the run's end: its exit code and standard error.
GameRun FinishGame(GameProcess& game);

// The frame in whose update a game started by MenuGameInput begins: the
// playing mode is pushed then. A run's frame numbers count from it.
constexpr int kGameStart = 12;

// How many times what occurs in text (a run's logged boxes, say).
int Occurrences(const std::string& text, const std::string& what);

// One line of an input script, frame n of the game.
std::string At(int n, const std::string& event);

// Lines of an input script: the pointer to (x, y) in frame `frame`, the
// left button down there and up a frame later.
std::string ClickAt(int frame, int x, int y);

// ---- The steps a run's story is told in. Each is the input-script lines
// of one thing the player does, from frame `frame` of the run (the run's
// own frame numbers, as ClickAt's; At counts from kGameStart).

// A pixel of the 800 × 600 window.
struct Spot {
    int x = 0, y = 0;
};
// Where the front end's buttons stand.
inline constexpr Spot kNewGameButton{60, 265};  // the main menu's "New Game", from (20, 250)
inline constexpr Spot kLoadGameButton{60, 315}; // "Load Game"
inline constexpr Spot kOptionsButton{60, 365};  // "Options"
inline constexpr Spot kMirelButton{60, 415};    // "Mirel", from (20, 400)
inline constexpr Spot kQuitButton{45, 465};     // "Quit", and "Back" on the screens after the menu
inline constexpr Spot kEditorQuit{780, 580};    // the level editor's quit, at the bottom right
inline constexpr Spot kPlayButton{45, 415};     // the new-game screen's "Play", from (20, 400)
inline constexpr Spot kFirstSavedGame{80, 212}; // the load screen's first row
inline constexpr Spot kLoadButton{45, 415};     // the load screen's "Load"
// The dialogue window's first answer, and how far below it each next one
// stands.
inline constexpr Spot kFirstAnswer{130, 469};
constexpr int kAnswerStep = 26;
// The village elder, beside the hero at the start of a new game.
inline constexpr Spot kElder{515, 315};

// The frame from which the main menu takes clicks once SkipToMenu's Space
// presses have skipped the intro and the splash (frames 1 to 7).
constexpr int kMenuFrame = 8;
std::string SkipToMenu();
// New Game on the main menu, then Play on the new-game screen three frames
// later: the game of the first name, "Tobrin", begins four frames after
// `frame` (kGameStart for kMenuFrame).
std::string NewGame(int frame);
// Load Game, the load screen's first saved game three frames later and Load
// three frames after that: the game runs from two frames later.
std::string LoadFirstGame(int frame);
// A click on the dialogue's first answer.
std::string Answer(int frame);
// A new game opens with three seconds of the camera's flight down the road
// under a letter box; then the welcome shows. The frame (counted from
// kGameStart) by which it has been answered, and the answer.
constexpr int kWelcomed = 64;
inline std::string AnswerWelcome() { return Answer(kGameStart + 62); }
std::string ClickAt(int frame, Spot spot);
// The pointer to the spot, and `settle` frames later the right button
// down, up a frame after: the hero walks to a point of the ground, speaks
// to the character there, or uses its skill there.
std::string RightClickAt(int frame, Spot spot, int settle = 0);
inline std::string WalkTo(int frame, Spot ground, int settle = 0) { return RightClickAt(frame, ground, settle); }
inline std::string TalkTo(int frame, Spot character, int settle = 2) { return RightClickAt(frame, character, settle); }
// A key (a letter, a digit, Space, Enter, Esc, ...) down, and up again.
std::string KeyDown(int frame, const std::string& key);
std::string KeyUp(int frame, const std::string& key);
inline std::string PressKey(int frame, const std::string& key) { return KeyDown(frame, key) + KeyUp(frame + 1, key); }
inline std::string HoldKey(int from, const std::string& key, int until) {
    return KeyDown(from, key) + KeyUp(until, key);
}

// A KEST_INPUT setting whose script (dir's "input.txt") goes from the intro
// to a new game as a player would: Space skips the intro, Space again the
// splash, then clicks on the menu's "New Game" and the new-game screen's
// "Play" start the game of the first name, "Tobrin", in frame kGameStart.
// Then come `lines`, lines of the same script (see At). A saved Tobrin of an
// earlier run in dir is removed first, so no overwrite question comes. With
// menuFrames the player lingers that many frames at the main menu before
// the clicks, and the game begins that many frames later.
std::string MenuGameInput(const TempDir& dir, const std::string& lines = "", int menuFrames = 0);

// The first frame whose input the level editor takes in a run of
// MenuEditorInput: it is open then, on a fresh level "default" of 80 by 80.
constexpr int kEditorStart = 10;

// A KEST_INPUT setting whose script (dir's scriptName) goes from the intro
// to the level editor: Space skips the intro and the splash, a click on the
// menu's "Mirel" opens the editor by frame kEditorStart. Then come `lines`,
// lines of the same script with their own frame numbers (see EditorAt).
// The game folder is made with levels of its own (GameFolder), so what the
// editor saves stays in dir.
std::string MenuEditorInput(const TempDir& dir, const std::string& lines = "",
                            const std::string& scriptName = "input.txt");

// One line of an input script, frame n of the editor's run.
std::string EditorAt(int n, const std::string& event);

// A KEST_SCREENSHOTS setting that saves the frames drawn once each of
// `frames` frames are made into dir (see ShotAt).
std::string ShotsAt(const std::vector<int>& frames, const TempDir& dir);
// The picture a ShotsAt run saved of frame n, as 800 × 600 RGB rows (empty
// when missing or bad).
std::vector<std::uint8_t> ShotAt(int frame, const TempDir& dir);

// The frames of one run that plays a new game for the last of `frames`
// frames of 0.05 s (each counted from kGameStart), in their order, as RGB
// rows; empty (after the failure) when the run failed.
std::vector<std::vector<std::uint8_t>> FramesAfter(const std::vector<int>& frames, const TempDir& dir);

// The screenshot at `path` as 800 × 600 RGB rows (empty when missing or bad),
// and one pixel of such rows.
std::vector<std::uint8_t> ReadScreenshot(const std::string& path);
inline const std::uint8_t* PixelAt(const std::vector<std::uint8_t>& rgb, int x, int y) {
    return &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
}

// Whether a pixel is of an item's slate entry in the character screen's item
// list (a 150 × 30 entry each, from row 290 at the left).
inline bool IsItemEntryPixel(const std::uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return b > r + 8 && b < 220 && r > 120 && std::abs(g - (r + b) / 2) < 12;
}
// The slate pixels of the list's entry i (0 the first): about 4,400 for an
// item listed, none past the list's end.
inline int ItemEntryPixels(const std::vector<std::uint8_t>& rgb, int i) {
    int n = 0;
    for (int y = 290 + 30 * i; y < 320 + 30 * i; ++y)
        for (int x = 2; x < 152; ++x) n += IsItemEntryPixel(PixelAt(rgb, x, y));
    return n;
}
