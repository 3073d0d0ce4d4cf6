/*
 * Plays the game from outside as a person would: it feeds pointer and key events, runs frames and
 * reads the game's state after each. The frames are run through Step, which refreshes m_state and
 * checks it, so the higher actions (menus, dialogues, walks, strokes) are built from events, steps
 * and looks at m_state. Most actions return false on failure and leave the reason in m_why, and
 * chains joined by && stop at the first one that fails. What the checks find wrong during play is
 * gathered in m_faults and does not stop the run.
 */
#include "tests/app/play_driver.h"

#include "core/math_constants.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// A walk by right click goes in legs this long at most, so that each leg's
// point lies in view.
constexpr double kLeg = 3.0;
// The window's pixels a clicked point keeps from its edges.
constexpr double kClickMargin = 12.0;
// A right click near the hero also looks for a character within a unit of
// the clicked point and talks to it (the talking skill's probe): a walk's
// point keeps this far from every other character.
constexpr double kClearOfOthers = 1.6;
// The frames the left button rests before the pointer moves on: the brush
// comes down to the ground.
constexpr int kBrushDown = 8;


// Two decimals with the classic locale, so a reason reads the same whatever the global locale:
// 3.14159 gives "3.14".
std::string Number(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(2);
    out << v;
    return out.str();
}

std::string Where(Point2 p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }
std::string Where(const Point3& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")"; }
std::string Where(const Pixel& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// What the dialogue offers, for a step's reason.
std::string Offered(const GameState& s) {
    if (!s.dialogue) return "no dialogue shows";
    // The prompt is cut to its first 80 characters to keep the reason short; the answers are
    // listed whole.
    std::string text = "the dialogue " + Quote(s.prompt.substr(0, 80)) + " offers";
    for (const GameAnswer& a : s.answers) text += " " + Quote(a.text);
    return text;
}

} // namespace

// The state is asked for at once, since the actions read m_state before they run a first frame.
PlayDriver::PlayDriver(SteeredGame& game) : m_game(game) { m_state = m_game.Ask(); }

// Runs the frames one at a time, asking for the state after each, so that the checks see every
// frame and not just the last. The run's own check comes after Check. Each call replaces m_state,
// so a pointer into it taken before a step must be looked up again after it.
bool PlayDriver::Step(int n) {
    for (int i = 0; i < n; ++i) {
        if (!m_game.Frames(1)) {
            // A stretch still open would otherwise be lost, as no later frame comes to close it.
            CloseStretch();
            m_why = "the program ended at frame " + std::to_string(m_game.Frame());
            return false;
        }
        m_state = m_game.Ask();
        Check();
        if (m_runCheck) m_runCheck(m_state);
    }
    return true;
}

// Turning the watch off reports a stretch that is still open, ending at the last frame checked.
// Turning it on looks at nothing yet; the next step does.
void PlayDriver::Watch(bool on) {
    if (!on) CloseStretch();
    m_watching = on;
}

void PlayDriver::Check() {
    const GameState& s = m_state;
    const GameCharacter* hero = s.Hero();
    // The hero's damage is recorded whether or not the watch is on; only the fault for a blow from
    // out of view depends on it.
    for (const GameDamage& d : s.damage) {
        if (d.name != "player") continue;
        m_heroDamage.push_back(d);
        if (m_watching && !d.view)
            m_faults.push_back("frame " + std::to_string(s.frame) + ": the hero took " + Number(d.amount) +
                               " from " + Where(d.from) + ", out of view" +
                               (hero ? " (the hero at " + Where(hero->at) + ")" : std::string()));
    }
    // The hero's place in the window and the markers are judged only while the player has control:
    // a dialogue, another screen, a camera following someone else or the hero's death ends the
    // stretch.
    const bool inHand =
        s.inGame && s.mode == "playing" && !s.dialogue && s.follows == "player" && hero && !hero->dead;
    if (!m_watching || !inHand) {
        CloseStretch();
        return;
    }
    // A figure that keeps near the hero (the "range faction" controller: the
    // hunters that keep their distance, the shrine's watchman) shows what it
    // is by the game's marker over it whenever it shows: told once a figure.
    for (const GameCharacter& c : s.characters) {
        if (c.dead || !c.view || c.control != "range faction" || m_unmarked.count(c.name)) continue;
        const bool marked = std::any_of(s.markers.begin(), s.markers.end(),
                                        [&](const GameMarker& m) { return m.on == c.name; });
        if (marked) continue;
        m_unmarked.insert(c.name);
        m_faults.push_back("frame " + std::to_string(s.frame) + ": the " + c.name + " keeps near the hero unmarked, at " +
                           Where(c.at) + " (the hero at " + Where(hero->at) + ")");
    }
    // The hero must both show and lie within the middle bounds. One behind the eye has no useful
    // window position, so shows is tested first.
    const bool middle = hero->shows && hero->window.x >= kMiddleLeft && hero->window.x <= kMiddleRight &&
                        hero->window.y >= kMiddleTop && hero->window.y <= kMiddleBottom;
    if (middle) {
        CloseStretch();
        return;
    }
    // Frames out of the middle in a row make one fault, not one each. The first frame opens the
    // stretch and keeps where things stood; later ones only move m_outLast on, until CloseStretch
    // writes it down.
    if (m_outSince < 0) {
        m_outSince = s.frame;
        m_outFirst = "at window " + (hero->shows ? Where(hero->window) : std::string("(behind the eye)")) +
                     ", the hero at " + Where(hero->at) + ", the camera's eye at " + Where(s.eye);
    }
    m_outLast = s.frame;
}

void PlayDriver::CloseStretch() {
    // An m_outSince of -1 means no stretch is open, so closing twice or closing with nothing open
    // does no harm.
    if (m_outSince < 0) return;
    m_faults.push_back("frames " + std::to_string(m_outSince) + " to " + std::to_string(m_outLast) +
                       ": the hero out of the window's middle three fifths, first " + m_outFirst);
    m_outSince = m_outLast = -1;
}

bool PlayDriver::Feed(const std::string& event) {
    if (m_game.Input(event)) return true;
    m_why = "the program took no event " + Quote(event);
    return false;
}

// Keeps clicks off the edges of the 800 by 600 window: x from 12 to 788 and y from 12 to 588 pass,
// the bounds included.
bool PlayDriver::InWindow(const Pixel& at, const std::string& what) {
    if (at.x >= kClickMargin && at.x <= 800.0 - kClickMargin && at.y >= kClickMargin && at.y <= 600.0 - kClickMargin)
        return true;
    m_why = what + " shows at " + Where(at) + ", not in the window";
    return false;
}

bool PlayDriver::WaitUntil(const std::function<bool(const GameState&)>& holds, int most, const std::string& what) {
    // The condition is tested before the first step, so one that holds already costs no frame.
    // With most at 100, up to 100 frames are run and the state after the last is still tested.
    for (int i = 0; !holds(m_state); ++i) {
        if (i == most) {
            m_why = what + " did not come within " + std::to_string(most) + " frames (frame " +
                    std::to_string(Frame()) + "; " + Offered(m_state) + ")";
            return false;
        }
        if (!Step()) return false;
    }
    return true;
}

bool PlayDriver::Click(const Pixel& at) {
    // Rounded before any step, because callers pass positions that live inside m_state and a step
    // replaces it. The frame between press and release lets the game run with the button down, and
    // the one after lets it act on the release.
    const Spot s = at.Rounded();
    return Feed("move " + std::to_string(s.x) + " " + std::to_string(s.y)) && Feed("buttondown left") && Step() &&
           Feed("buttonup left") && Step();
}

bool PlayDriver::ClickButton(const std::string& label) {
    const GameButton* button = m_state.Button(label);
    if (!button) {
        m_why = "no button " + Quote(label) + " on the screen \"" + m_state.mode + "\" (frame " +
                std::to_string(Frame()) + ")";
        return false;
    }
    return InWindow(button->window, "the button " + Quote(label)) && Click(button->window);
}

bool PlayDriver::RightClick(const Pixel& at) {
    const Spot s = at.Rounded();
    return Feed("move " + std::to_string(s.x) + " " + std::to_string(s.y)) && Feed("buttondown right") && Step() &&
           Feed("buttonup right") && Step();
}

bool PlayDriver::Press(const std::string& key) { return Hold(key, 1); }

bool PlayDriver::Hold(const std::string& key, int frames) {
    // The key is down for the given number of frames and one more runs after it is let go, so
    // Press takes two frames in all.
    return Feed("keydown " + key) && Step(frames) && Feed("keyup " + key) && Step();
}

bool PlayDriver::Choose(const std::string& part) {
    const GameAnswer* answer = m_state.AnswerHolding(part);
    if (!answer) {
        m_why = "no answer holds " + Quote(part) + " at frame " + std::to_string(Frame()) + ": " + Offered(m_state);
        return false;
    }
    // An answer drawn outside its panel is refused even where a click on it would land, so a
    // layout that spills over fails the run.
    if (!answer->panel) {
        m_why = "the answer " + Quote(answer->text) + " shows at " + Where(answer->window) +
                ", outside its panel (frame " + std::to_string(Frame()) + ")";
        return false;
    }
    return InWindow(answer->window, "the answer " + Quote(answer->text)) && Click(answer->window);
}

bool PlayDriver::Answer(const std::string& prompt, const std::string& part, int most) {
    // Waits for a dialogue whose prompt contains the text, then picks the answer from that same
    // state, with no frame run in between.
    return WaitUntil([&](const GameState& s) { return s.dialogue && s.prompt.find(prompt) != std::string::npos; },
                     most, "a dialogue holding " + Quote(prompt)) &&
           Choose(part);
}

bool PlayDriver::ToMainMenu() {
    for (const char* mode : {"intro", "splash"}) {
        // The main menu is accepted in place of either screen, so a program that leaves one by
        // itself does not fail here. Space is pressed only if the awaited screen is the one
        // showing, which keeps a stray key from the menu.
        if (!WaitUntil([&](const GameState& s) { return s.mode == mode || s.mode == "main menu"; }, 100,
                       std::string("the ") + mode))
            return false;
        if (m_state.mode == mode && !Hold("Space", 2)) return false;
    }
    return WaitUntil([](const GameState& s) { return s.mode == "main menu"; }, 100, "the main menu");
}

namespace {

bool Playing(const GameState& s) { return s.mode == "playing" && s.inGame; }

} // namespace

bool PlayDriver::NewGame() {
    // Starts from the main menu: each click needs its button on the current screen, and each wait
    // makes sure the next screen has come before its button is looked for.
    return ClickButton("New Game") &&
           WaitUntil([](const GameState& s) { return s.mode == "new game"; }, 100, "the new-game screen") &&
           ClickButton("Play") && WaitUntil(Playing, 100, "the new game");
}

bool PlayDriver::LoadFirstGame() {
    return ClickButton("Load Game") &&
           WaitUntil([](const GameState& s) { return s.mode == "load game"; }, 100, "the load screen") &&
           Click(kFirstSavedGame) && ClickButton("Load") && WaitUntil(Playing, 100, "the loaded game");
}

// Without a hero it returns false, leaving `at` as it was and m_why unset; the caller gives the
// reason.
bool PlayDriver::HeroAt(Point2& at) const {
    const GameCharacter* hero = m_state.Hero();
    if (!hero) return false;
    at = {hero->at.x, hero->at.y};
    return true;
}

bool PlayDriver::TalkTo(const std::string& name) {
    const GameCharacter* c = m_state.Find(name);
    if (!c) {
        m_why = "no character " + Quote(name) + " at frame " + std::to_string(Frame());
        return false;
    }
    Point2 hero;
    if (!HeroAt(hero)) {
        m_why = "no hero at frame " + std::to_string(Frame());
        return false;
    }
    // Once the view has come to rest (after a change of place the camera
    // catches up), or else walked up to.
    Point3 eye = m_state.eye;
    // The wait ends as soon as the character is in view, or once the eye has moved less than 0.01
    // a frame along the ground for kStillFrames frames in a row. Any larger move starts the count
    // again.
    for (int still = 0; !m_state.Find(name)->view && still < kStillFrames;) {
        if (!Step()) return false;
        still = std::hypot(m_state.eye.x - eye.x, m_state.eye.y - eye.y) < 0.01 ? still + 1 : 0;
        eye = m_state.eye;
    }
    // Looked up anew because the steps above, and the walk below, replace the state the old
    // pointer led into.
    c = m_state.Find(name);
    if (!c->view && !WalkTo({c->at.x, c->at.y}, 2.5)) return false;
    c = m_state.Find(name);
    if (!InWindow(c->window, Quote(name)) || !RightClick(c->window)) return false;
    // The hero walks up and talks: a dialogue opens, or the hero comes no
    // nearer and stops.
    double best = 1e9;
    for (int since = 0; !m_state.dialogue; ++since) {
        c = m_state.Find(name);
        if (!c || !HeroAt(hero)) break;
        const double d = GroundDistance(hero, {c->at.x, c->at.y});
        // Only a gain of more than 0.02 over the best distance counts, measured from the last best
        // and not from the last frame. A hero gaining 0.005 a frame thus still makes progress on
        // every fifth frame or so, while one that jitters on the spot runs into kStuckFrames.
        if (d < best - 0.02) {
            best = d;
            since = 0;
        }
        if (since == kStuckFrames) {
            m_why = "right clicked, " + Quote(name) + " opened no dialogue: the hero stopped at " + Where(hero) +
                    ", " + Number(d) + " from it (frame " + std::to_string(Frame()) + ")";
            return false;
        }
        if (!Step()) return false;
    }
    return m_state.dialogue;
}

std::optional<Pixel> PlayDriver::Pointer(Point2 p) {
    const GameCharacter* hero = m_state.Hero();
    if (!hero) return std::nullopt;
    // The point is taken to lie at the hero's own height, so on sloping ground the pixel is that
    // of the hero's level and not of the ground there.
    return m_game.Window({p.x, p.y, hero->at.z});
}

// Finds the next point to click on the way to the target. `via` is overwritten by each try, even
// when none will do; `at` is set only on success. The distance must not be zero, as it is divided
// by; WalkTo returns before this once the hero is near enough.
bool PlayDriver::NextLeg(Point2 hero, double heroLevel, Point2 target, Point2& via, Pixel& at) {
    const double d = GroundDistance(hero, target);
    const Point2 dir{(target.x - hero.x) / d, (target.y - hero.y) / d};
    const auto clear = [this](Point2 p) {
        for (const GameCharacter& c : m_state.characters)
            if (c.name != "player" && !c.dead && GroundDistance(p, {c.at.x, c.at.y}) < kClearOfOthers) return false;
        return true;
    };
    // Tries the longest leg first, straight and then 0.8 to either side, before shortening it.
    // From (0, 0) to (10, 0) the first points are (3, 0), (3, 0.8) and (3, -0.8), then (2.25, 0).
    // A target within kLeg is itself the first point tried.
    for (double share : {1.0, 0.75, 0.5, 0.25})
        for (double side : {0.0, 0.8, -0.8}) {
            const double leg = std::min(d, kLeg) * share;
            via = {hero.x + dir.x * leg - dir.y * side, hero.y + dir.y * leg + dir.x * side};
            if (!clear(via)) continue;
            // A right click walks to the ground under the pointer at the
            // hero's own level.
            const std::optional<Pixel> pixel = m_game.Window({via.x, via.y, heroLevel});
            if (pixel && pixel->x >= kClickMargin && pixel->x <= 800.0 - kClickMargin && pixel->y >= kClickMargin &&
                pixel->y <= 600.0 - kClickMargin) {
                at = *pixel;
                return true;
            }
        }
    return false;
}

// Walks in legs, each a right click on a point NextLeg picks, and looks at the way left again
// after each. It hands over to WalkByKeys where clicks do not serve: with a skill other than
// "interact" chosen, for a close finish, with no clear point in view, or after a click has opened
// something.
bool PlayDriver::WalkTo(Point2 target, double near) {
    const std::string skill = m_state.skill;
    if (!skill.empty() && skill != "interact") return WalkByKeys(target, near);
    double best = 1e9;
    for (int idle = 0;;) {
        const GameCharacter* hero = m_state.Hero();
        if (!hero) {
            m_why = "no hero at frame " + std::to_string(Frame());
            return false;
        }
        Point2 at{hero->at.x, hero->at.y};
        const double d = GroundDistance(at, target);
        if (d <= near) return true;
        // The last stretch by the keys where no click would do: beside a
        // character, or nearer than a walk by click ends.
        if (near < kArrived && d < kLeg) return WalkByKeys(target, near);
        // Progress is judged once a leg: the distance must fall more than 0.05 below the best so
        // far. The third leg in a row that fails this gives the walk up, so a leg or two spent
        // going round something is allowed.
        if (d < best - 0.05) {
            best = d;
            idle = 0;
        } else if (++idle == 3) {
            m_why = "the walk to " + Where(target) + " stuck at " + Where(at) + ", " + Number(d) + " from it (frame " +
                    std::to_string(Frame()) + ")";
            return false;
        }
        Point2 via;
        Pixel pixel;
        if (!NextLeg(at, hero->at.z, target, via, pixel)) return WalkByKeys(target, near);
        if (!RightClick(pixel)) return false;
        // The leg ends once the hero is there, or has stopped.
        Point2 last = at;
        for (int still = 0; still < kStillFrames;) {
            if (m_state.dialogue) {
                // The click's probe found something to look at: its one
                // answer taken, the rest of the way goes by the keys.
                const std::string offered = Offered(m_state);
                // The text of the offer was taken beforehand, since choosing runs frames and the
                // dialogue may be gone from m_state afterwards. More than one answer is a real
                // choice, which the walk does not make.
                if (m_state.answers.size() != 1 || !Choose(m_state.answers[0].text)) {
                    m_why = "a dialogue opened on the walk to " + Where(target) + ": " + offered;
                    return false;
                }
                m_notes.push_back("frame " + std::to_string(Frame()) + ": a click on the walk to " + Where(target) +
                                  " opened " + offered);
                return WalkByKeys(target, near);
            }
            // A leg on the way may end kArrived short of its point, as another follows. One whose
            // point is the target must come within `near`. If the hero is gone, the loop ends here
            // and the outer loop reports it.
            if (!HeroAt(at) || GroundDistance(at, via) <= (GroundDistance(via, target) > 0.01 ? kArrived : near)) break;
            still = GroundDistance(at, last) < 0.01 ? still + 1 : 0;
            last = at;
            if (!Step()) return false;
        }
    }
}

// Steers by holding at most one key on each axis and choosing again every frame. Failures inside
// the loop break out and do not return, so that the held keys are let go below; a key left down
// would carry on into the next action.
bool PlayDriver::WalkByKeys(Point2 target, double near) {
    std::string held[2];
    // Changes the key held on an axis, sending events only when it differs. The old key is let go
    // before the new one goes down, so opposite keys are not held together; an empty key just lets
    // go.
    const auto set = [&](int axis, const std::string& key) {
        if (held[axis] == key) return true;
        if (!held[axis].empty() && !Feed("keyup " + held[axis])) return false;
        held[axis] = key;
        return key.empty() || Feed("keydown " + key);
    };
    double best = 1e9;
    bool arrived = false;
    for (int since = 0;; ++since) {
        Point2 hero;
        if (!HeroAt(hero)) {
            m_why = "no hero at frame " + std::to_string(Frame());
            break;
        }
        const double dx = target.x - hero.x, dy = target.y - hero.y, d = std::hypot(dx, dy);
        if (d <= near) {
            arrived = true;
            break;
        }
        if (m_state.dialogue) {
            m_why = "a dialogue opened on the walk by keys to " + Where(target) + ": " + Offered(m_state);
            break;
        }
        if (d < best - 0.02) {
            best = d;
            since = 0;
        }
        if (since == kStuckFrames) {
            m_why = "the walk by keys to " + Where(target) + " stuck at " + Where(hero) + ", " + Number(d) +
                    " from it (frame " + std::to_string(Frame()) + ")";
            break;
        }
        // A key on each axis that has a good share of the way left.
        const double least = std::max(0.35 * d, 0.5 * near);
        // With 6 and 8 to go, d is 10 and the threshold 3.5, so D and S are both held; with 9.8
        // and 2 only D is, which avoids jitter across a nearly straight way. While d is above
        // `near`, the longer axis is at least 0.7 of d and passes the threshold, so some key is
        // down.
        if (!set(0, dx > least ? "D" : dx < -least ? "A" : "") || !set(1, dy > least ? "S" : dy < -least ? "W" : "") ||
            !Step())
            break;
    }
    const bool released = set(0, "") && set(1, "");
    // The last frame lets the game take in the released keys before the next action starts.
    return arrived && released && Step();
}

bool PlayDriver::Paint(const std::vector<Point2>& points) {
    // Each point is turned into a pixel when it is needed and not up front, because the view can
    // move while the stroke is drawn.
    const auto move = [&](Point2 p) {
        const std::optional<Pixel> at = Pointer(p);
        if (!at || !InWindow(*at, "the stroke's point " + Where(p))) return false;
        const Spot s = at->Rounded();
        return Feed("move " + std::to_string(s.x) + " " + std::to_string(s.y));
    };
    if (points.empty() || !move(points[0]) || !Feed("buttondown left")) return false;
    // The pointer is set on the first point again after each of these frames, so the brush comes
    // down on the same ground even if the camera shifts.
    for (int i = 0; i < kBrushDown; ++i)
        if (!Step() || !move(points[0])) return false;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (!move(points[i]) || !Step()) return false;
    return Feed("buttonup left") && Step();
}

bool PlayDriver::UseAt(Point2 at) {
    Point2 hero;
    if (!HeroAt(hero)) {
        m_why = "no hero at frame " + std::to_string(Frame());
        return false;
    }
    const double dx = at.x - hero.x, dy = at.y - hero.y;
    const std::string key = std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? "A" : "D") : (dy > 0 ? "W" : "S");
    // The pixel is worked out and checked before any event is fed, so a point out of the window
    // leaves no key or button down.
    const std::optional<Pixel> pixel = Pointer(at);
    if (!pixel || !InWindow(*pixel, "the point " + Where(at))) return false;
    const Spot s = pixel->Rounded();
    return Feed("keydown " + key) && Feed("move " + std::to_string(s.x) + " " + std::to_string(s.y)) &&
           Feed("buttondown right") && Step() && Feed("buttonup right") && Feed("keyup " + key) && Step();
}

std::vector<Point2> CircleStroke(Point2 c, double r) {
    std::vector<Point2> points;
    for (int k = 0; k <= 48; ++k) {
        // Goes 1.15 times round, so the end overlaps the start and the ring closes: the last of
        // the 49 points lies 54 degrees past the first.
        const double a = kTwoPi * 1.15 * k / 48;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

std::vector<Point2> SpiralStroke(Point2 c, double r, double end, double turns) {
    std::vector<Point2> points;
    // The number of points grows with the turns to keep the angle between them about the same: 3
    // turns give 130 steps, 1 turn gives 43.
    const int n = static_cast<int>(std::lround(130.0 * turns / 3.0));
    // The start angle is counted back from the end, so the stroke leaves the centre and reaches
    // radius r exactly at the angle `end`.
    const double start = end - kTwoPi * turns;
    for (int k = 0; k <= n; ++k) {
        const double a = start + kTwoPi * turns * k / n, d = r * k / n;
        points.push_back({c.x + d * std::cos(a), c.y + d * std::sin(a)});
    }
    return points;
}

std::vector<Point2> LineStroke(Point2 a, Point2 b) {
    std::vector<Point2> points;
    for (int k = 0; k <= 24; ++k) points.push_back({a.x + (b.x - a.x) * k / 24, a.y + (b.y - a.y) * k / 24});
    return points;
}
