// Running the real program from a test, as a player would start it: in a
// folder of its own (the bundled data linked in, its own saves root),
// unattended, its input scripted through KEST_INPUT and its message boxes
// logged to standard error.
#pragma once

#include "tests/common/temp_dir.h"

#include <cstdint>
#include <cstdlib>
#include <string>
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
