// A player of the real program steered closed loop (tests/app/steered_game.h):
// each step does what a player does (click an answer the dialogue shows,
// walk to a point, talk to a character, paint, use the skill in hand) and
// runs frames one at a time until the game answers that it is done, or a
// limit says it is stuck; no step guesses a walk time or re-derives the
// camera: points go to the window through the game's own camera.
//
// Every frame a step makes is asked and, once watched, checked as a
// first-time player would judge it: the hero stands inside the middle
// three fifths of the window (x 160..640, y 120..480 of 800 × 600) while
// the player has the hero in hand (a game played, no dialogue over it, the
// camera following the hero rather than held for a scene), nothing out
// of view hurts the hero, and a figure that keeps near the hero (the
// "range faction" controller) shows the game's marker over it. What breaks a check is kept as a
// fault naming the frames and what the game answered; a step that cannot
// finish says why (Why). The driver serves any run of a new game or a
// loaded save.
//
// Ownership: the driver steers a game it does not own.
#pragma once

#include "tests/app/steered_game.h"

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct Point2 {
    double x = 0.0, y = 0.0;
};
inline double GroundDistance(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class PlayDriver {
public:
    // The middle three fifths of the 800 × 600 window.
    static constexpr double kMiddleLeft = 160.0, kMiddleRight = 640.0;
    static constexpr double kMiddleTop = 120.0, kMiddleBottom = 480.0;
    // A walk has arrived this near its point: a walk by right click ends
    // within 0.5 of it, and the hero coasts a little.
    static constexpr double kArrived = 0.7;
    // A walk that comes no nearer over this many frames is stuck.
    static constexpr int kStuckFrames = 40;
    // A walk's leg ends once the hero has stood still this many frames.
    static constexpr int kStillFrames = 4;


    explicit PlayDriver(SteeredGame& game);

    // ---- frames

    // Makes n frames, each asked and checked; false once the program ended.
    bool Step(int n = 1);
    const GameState& State() const { return m_state; }
    long long Frame() const { return m_state.frame; }
    // Whether the program still runs.
    bool Running() const { return m_game.Steering(); }
    // The last step's reason for failing.
    const std::string& Why() const { return m_why; }
    // A step of the caller's fails for this reason: Why says it; false.
    bool Fail(const std::string& why) {
        m_why = why + " (frame " + std::to_string(Frame()) + ")";
        return false;
    }
    // The game steered, for what the steps do not say (its window points,
    // input of its own).
    SteeredGame& Game() { return m_game; }

    // ---- the checks of every frame made, from now on (or no more)

    void Watch(bool on);
    bool Watching() const { return m_watching; }
    // What broke the checks, a line a stretch of frames; a stretch still
    // going is told once it ends, or at once by CloseStretch.
    const std::vector<std::string>& Faults() const { return m_faults; }
    void CloseStretch();
    // A run's own check of every frame made, after the driver's (none to
    // stop it): called with each frame's answer.
    void OnEachFrame(std::function<void(const GameState&)> check) { m_runCheck = std::move(check); }
    // Every hit the hero took since the driver started, as the game told it.
    const std::vector<GameDamage>& HeroDamage() const { return m_heroDamage; }
    // What a step met and went past that a player would notice (a dialogue
    // a walk's click opened), a line each.
    const std::vector<std::string>& Notes() const { return m_notes; }

    // ---- steps; each answers whether it finished

    // From the program's start to the main menu: the intro and the splash
    // skipped with Space as each shows.
    bool ToMainMenu();
    // From the main menu: New Game, then Play on the new-game screen (the
    // first name, "Tobrin"), until the game plays.
    bool NewGame();
    // From the main menu: Load Game, the first saved game and Load, until
    // the game plays.
    bool LoadFirstGame();

    // Runs frames until holds(state) does, at most `most`; what names it
    // in Why.
    bool WaitUntil(const std::function<bool(const GameState&)>& holds, int most, const std::string& what);
    // A left click at the pixel: the button down with the pointer there,
    // up a frame later.
    bool Click(const Pixel& at);
    bool Click(const Spot& at) { return Click(Pixel{double(at.x), double(at.y)}); }
    // The top screen's button of the label clicked where the game says it
    // shows.
    bool ClickButton(const std::string& label);
    // The same with the right button.
    bool RightClick(const Pixel& at);
    // A key (as KEST_INPUT names it) down, a frame, and up again.
    bool Press(const std::string& key);
    // A key held for n frames.
    bool Hold(const std::string& key, int frames);
    // The dialogue's answer holding `part`, clicked where the game says it
    // shows; the answer must show inside its panel.
    bool Choose(const std::string& part);
    // Waits (at most `most` frames) for a dialogue holding `prompt`, then
    // chooses the answer holding `part`.
    bool Answer(const std::string& prompt, const std::string& part, int most = 200);
    // Right clicks the character of the name where it shows until a
    // dialogue opens (once the camera has come to rest, walking up to it
    // first when it does not show).
    bool TalkTo(const std::string& name);
    // Walks the hero to the ground point, in legs that each lie in view: by
    // right click on points clear of the other characters (a click beside
    // one talks to it), else by the keys, as it goes all the way while the
    // right button holds a skill other than talking (it would be used);
    // until within `near`, or stuck (three legs that bring it no nearer).
    bool WalkTo(Point2 target, double near = kArrived);
    // A stroke painted through world points on the ground: the left button
    // goes down on the first and rests while the brush comes down, then the
    // pointer follows the points a frame each, each through the game's
    // camera of its frame.
    bool Paint(const std::vector<Point2>& points);
    // The skill in the right hand used at a ground point: a key pointing
    // away from it is held through the click, so the hero does not walk.
    bool UseAt(Point2 at);

    // Where the hero stands (its base), or nowhere.
    bool HeroAt(Point2& at) const;
    // The window pixel to put the pointer on for a ground point: the game
    // takes the point under the pointer at the hero's own level (a walk's
    // target, a stroke's point, where a skill is used). None without a hero
    // or behind the eye.
    std::optional<Pixel> Pointer(Point2 p);

private:
    bool Feed(const std::string& event);
    // A pixel of the window? Else Why says what.
    bool InWindow(const Pixel& at, const std::string& what);
    void Check();
    bool WalkByKeys(Point2 target, double near);
    // The next leg's point from the hero towards the target, clear of the
    // other characters, and its pixel in the window; false when none.
    bool NextLeg(Point2 hero, double heroLevel, Point2 target, Point2& via, Pixel& at);

    SteeredGame& m_game;
    GameState m_state;
    std::string m_why;
    bool m_watching = false;
    std::vector<std::string> m_faults;
    std::vector<GameDamage> m_heroDamage;
    std::vector<std::string> m_notes;
    // The stretch of frames with the hero out of the middle being told.
    long long m_outSince = -1, m_outLast = -1;
    std::string m_outFirst;
    // The figures told as keeping near the hero unmarked.
    std::set<std::string> m_unmarked;
    std::function<void(const GameState&)> m_runCheck;
};

// Points of a stroke, for Paint: a circle round c of radius r (a little
// over a turn), a spiral from c outward in `turns` turns ending at angle
// `end`, a straight line.
std::vector<Point2> CircleStroke(Point2 c, double r);
std::vector<Point2> SpiralStroke(Point2 c, double r, double end, double turns = 3.0);
std::vector<Point2> LineStroke(Point2 a, Point2 b);
