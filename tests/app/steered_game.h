// The real program steered by a test in lock step (KEST_CONTROL): the test
// listens on a socket in its folder, starts the program (as StartGame does,
// tests/app/e2e_support.h) and, between frames, asks what the game shows,
// feeds input events and has frames made. The answers are read into a
// GameState, one field per line kind of the program's answer
// (app/automation_answers.h).
//
// Ownership: a SteeredGame owns its listening socket, its connection and
// the program's process; Finish (or the destructor) closes the channel, on
// which the program ends in order, and waits for it.
#pragma once

#include "tests/app/e2e_support.h"

#include <optional>
#include <string>
#include <vector>

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
// A window pixel as the game answers it (not rounded).
struct Pixel {
    double x = 0.0, y = 0.0;
    Spot Rounded() const { return {static_cast<int>(x + 0.5), static_cast<int>(y + 0.5)}; }
};

struct GameCharacter {
    std::string name;
    Point3 at;
    double height = 0.0, health = 0.0, hurt = 0.0;
    bool dead = false, awake = false, view = false, shows = false;
    std::string control;
    Pixel window;
    double Left() const { return health - hurt; }
};
struct GameDamage {
    std::string name; // who took it
    double amount = 0.0;
    Point3 from;
    bool marked = false, view = false;
};
struct GameAnswer {
    std::string text;
    Pixel window;
    bool panel = false;
};
// A text button of the top screen (the front end's column).
struct GameButton {
    std::string label;
    Pixel window;
};
struct GameText {
    std::string text;
    Pixel window;
};
struct GameMarker {
    std::string name;
    std::string on; // the character it marks; empty for a point
    Point3 at;
    bool view = false;
    Pixel window;
};

// A bomb or blast the skills left (its kind), drawn at `at`.
struct GameThing {
    std::string kind;
    Point3 at;
    double height = 0.0, radius = 0.0;
    bool spent = false;
};

struct GameState {
    long long frame = -1;
    std::string mode;
    std::vector<GameButton> buttons;
    bool inGame = false; // a game is played
    std::string game;
    bool hudShown = false;
    double health = 0.0, paint = 0.0; // the HUD's shares
    int money = 0;
    std::string skill;
    Point3 eye, look;
    std::string follows; // whom the camera follows; empty while held free
    std::vector<GameCharacter> characters;
    std::vector<GameDamage> damage;
    bool dialogue = false;
    std::string speaker, prompt;
    std::vector<GameAnswer> answers;
    std::vector<GameText> texts;
    std::vector<GameMarker> markers;
    std::vector<GameThing> things;
    std::vector<std::string> unread; // lines that did not read

    // The first character of the name (living ones first), or null.
    const GameCharacter* Find(const std::string& name) const;
    const GameCharacter* Hero() const { return Find("player"); }
    // The first answer whose text holds `part`, or null.
    const GameAnswer* AnswerHolding(const std::string& part) const;
    // Whether a floating text holds `part`.
    bool ShowsText(const std::string& part) const;
    // The top screen's button of the label, or null.
    const GameButton* Button(const std::string& label) const;
    // The first marker of the name, or null.
    const GameMarker* Marker(const std::string& name) const;
};

// Reads the lines of an "ask" answer (without "end").
GameState ReadState(const std::vector<std::string>& lines);

class SteeredGame {
public:
    // Starts the program in `folder` (GameFolder(dir) when empty) with the
    // settings and KEST_CONTROL on dir's "control.sock", its standard error
    // in dir's errorName, and waits for it to connect.
    SteeredGame(const TempDir& dir, const std::vector<std::string>& settings, const std::string& folder = "",
                const std::string& errorName = "stderr.txt");
    ~SteeredGame();
    SteeredGame(const SteeredGame&) = delete;
    SteeredGame& operator=(const SteeredGame&) = delete;

    // Whether the program is connected and has not ended.
    bool Steering() const { return m_socket >= 0; }
    GameState Ask();
    // One KEST_INPUT event without its frame ("keydown W"); false when the
    // program refused it or has gone.
    bool Input(const std::string& event);
    // Has n frames made; false when the program ended before.
    bool Frames(int n = 1);
    // Where the world point shows in the window (on the ground without z);
    // none behind the eye or without a game.
    std::optional<Pixel> Window(double x, double y);
    std::optional<Pixel> Window(const Point3& p);
    // The next frame made is written to the file as a PNG; false when the
    // program has gone.
    bool Picture(const std::string& path);
    // Closes the channel, the program's cue to end in order, and waits.
    GameRun Finish();
    int Pid() const { return m_process.pid; }
    // The frames made, as the last answer said.
    long long Frame() const { return m_frame; }

private:
    // Sends a line and reads the answer's lines up to "end"; false when the
    // program has gone.
    bool Command(const std::string& line, std::vector<std::string>& answer);
    bool ReadLine(std::string& line);

    GameProcess m_process;
    int m_listener = -1;
    int m_socket = -1;
    std::string m_pending;
    long long m_frame = 0;
    std::string m_socketPath;
};
