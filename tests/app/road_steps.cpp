#include "tests/app/road_steps.h"

#include "core/math_constants.h"

#include <algorithm>
#include <cmath>

namespace {

// A bomb falls for half a second and its blast grows for another half (the
// boom skill's fall and growth): the frames a dropped bomb takes to burst.
constexpr int kBombFrames = 24;
// A blast reaches 3.5 from its bomb, and the hero's body a little further:
// the bombs are dropped from this far.
constexpr double kBombStandOff = 4.3;
// A bomb this far short of the rocks lies on open ground, out of their
// reach (a blast of 1.5 and a rock of 0.7) and of the hero's.
constexpr double kOpenGroundShort = 2.4;
// A circle painted round the hero bursts what stands within this reach.
constexpr double kCircleRadius = 2.6;
// A painted bolt flies along a line this long at most, from just off the
// hero towards the foe.
constexpr double kBoltReach = 6.4;
// The steps' own limits: a stage whose foes stand longer is stuck.
constexpr int kMostStrokes = 30;
constexpr int kMostSprayFrames = 1200;
constexpr int kMostBombs = 24;
constexpr int kStageFrames = 400;
// The shrine's ground, which the closing waits for, reaches this near its
// marker.
constexpr double kShrineReach = 0.9;

Point2 Ground(const Point3& p) { return {p.x, p.y}; }

// The gold marker's point on the road, when one shows (not over a
// character, as over the elder before his gift).
bool WayMarker(const GameState& s, Point2& at) {
    for (const GameMarker& way : s.markers)
        if (way.name == "way" && way.on.empty()) {
            at = Ground(way.at);
            return true;
        }
    return false;
}

} // namespace

bool NextWayMarker(PlayDriver& d, Point2 from, Point2& at, const std::string& what) {
    if (!d.WaitUntil(
            [&](const GameState& s) {
                Point2 p;
                return WayMarker(s, p) && GroundDistance(p, from) > 0.3;
            },
            kStageFrames, what))
        return false;
    return WayMarker(d.State(), at);
}

namespace {

// Whether a foe of the name stands: alive, not dying.
bool Stands(const GameCharacter* c) { return c && !c->dead && c->Left() > 0.0; }

// The living foe a marker ("foe", "foe2") shows, nearest the hero first.
const GameCharacter* MarkedFoe(const GameState& s) {
    const GameCharacter* hero = s.Hero();
    const GameCharacter* best = nullptr;
    double bestDistance = 1e9;
    for (const GameMarker& m : s.markers) {
        if (m.name.rfind("foe", 0) != 0) continue;
        for (const GameCharacter& c : s.characters) {
            if (!Stands(&c) || c.name != m.on) continue;
            const double dist = hero ? std::hypot(c.at.x - hero->at.x, c.at.y - hero->at.y) : 0.0;
            if (dist < bestDistance) {
                best = &c;
                bestDistance = dist;
            }
        }
    }
    return best;
}

// The sluice: the stone that jammed it shoved clear with a spiral painted
// from the stone outward, ending north, until the marker moves on.
bool ShoveTheStone(PlayDriver& d, Point2 stone) {
    if (!d.WalkTo({stone.x - 1.5, stone.y + 1.5})) return false;
    for (int tries = 0; tries < 3; ++tries) {
        if (!d.Paint(SpiralStroke(stone, 3.6, -kPi / 2.0))) return false;
        Point2 next;
        if (NextWayMarker(d, stone, next, "the sluice opened")) return true;
    }
    return d.Fail("three spirals painted from the stone left the sluice shut");
}

// The marksman: a flare thrown at him while the flares are in hand, then
// bolts painted at him until his marker goes.
bool FellTheMarksman(PlayDriver& d) {
    if (!d.WaitUntil([](const GameState& s) { return s.Marker("foe") != nullptr; }, kStageFrames, "the marksman"))
        return false;
    bool flared = false;
    for (int strokes = 0; strokes < kMostStrokes; ++strokes) {
        const GameCharacter* shooter = d.State().Find("shooter");
        if (!d.State().Marker("foe") || !Stands(shooter)) return true;
        Point2 hero, foe = Ground(shooter->at);
        if (!d.HeroAt(hero)) return false;
        if (!flared && d.State().skill == "flare") {
            if (!d.UseAt(foe)) return false;
            flared = true;
            continue;
        }
        const double dist = GroundDistance(hero, foe);
        const double reach = std::min(kBoltReach, dist);
        const Point2 dir{(foe.x - hero.x) / dist, (foe.y - hero.y) / dist};
        if (!d.Paint(LineStroke({hero.x + 0.8 * dir.x, hero.y + 0.8 * dir.y},
                                {hero.x + reach * dir.x, hero.y + reach * dir.y})))
            return false;
    }
    return !d.State().Marker("foe") || d.Fail(std::to_string(kMostStrokes) + " strokes left the marksman standing");
}

// The stones: the right button held (the spring's spray) with the pointer
// on the nearest marked stone until no marker shows a standing one.
bool SprayTheStones(PlayDriver& d) {
    SteeredGame& game = d.Game();
    // The spray goes towards the ground under the pointer, once the hint
    // has put it in the right hand.
    if (!d.WaitUntil([](const GameState& s) { return MarkedFoe(s) != nullptr; }, kStageFrames, "the stones") ||
        !d.WaitUntil([](const GameState& s) { return s.skill == "doofus"; }, kStageFrames, "the spray in hand"))
        return false;
    bool held = false;
    for (int frames = 0; frames < kMostSprayFrames; ++frames) {
        const GameCharacter* foe = MarkedFoe(d.State());
        if (!foe) break;
        const std::optional<Pixel> at = d.Pointer(Ground(foe->at));
        if (at) {
            const Spot s{static_cast<int>(std::clamp(at->x, 20.0, 780.0)), static_cast<int>(std::clamp(at->y, 20.0, 580.0))};
            if (!game.Input("move " + std::to_string(s.x) + " " + std::to_string(s.y))) return d.Fail("no input");
        }
        if (!held && !game.Input("buttondown right")) return d.Fail("no input");
        held = true;
        if (!d.Step()) return false;
    }
    if (held && (!game.Input("buttonup right") || !d.Step())) return d.Fail("no input");
    return MarkedFoe(d.State()) == nullptr ||
           d.Fail(std::to_string(kMostSprayFrames) + " frames of spray left the stones standing");
}

// The bombs the game answers, newest last.
std::vector<GameThing> Bombs(const GameState& s) {
    std::vector<GameThing> bombs;
    for (const GameThing& t : s.things)
        if (t.kind == "bomb") bombs.push_back(t);
    return bombs;
}

// A bomb dropped at the ground point goes off: the game answers a new bomb
// lying there, spent, within the frames a bomb takes to burst; `took` is
// the frames from the click.
bool BombGoesOff(PlayDriver& d, Point2 at, long long& took) {
    const std::size_t before = Bombs(d.State()).size();
    const long long clicked = d.Frame();
    if (!d.UseAt(at)) return false;
    const auto spent = [before](const GameState& s) {
        const std::vector<GameThing> bombs = Bombs(s);
        return bombs.size() > before && bombs.back().spent;
    };
    if (!d.WaitUntil(spent, kBombFrames, "the bomb dropped at " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                             " going off"))
        return false;
    const GameThing bomb = Bombs(d.State()).back();
    if (GroundDistance(Ground(bomb.at), at) > 0.5)
        return d.Fail("the bomb went off " + std::to_string(GroundDistance(Ground(bomb.at), at)) + " from where it was dropped");
    took = d.Frame() - clicked;
    return true;
}

// The high pass: the rocks that choke it bombed from where the blasts do
// not reach, the rocklings that come burst with a circle painted round the
// hero, until the marker moves on to the shrine.
bool ClearThePass(PlayDriver& d, Point2 rocks, Point2& shrine, long long& openGroundBomb) {
    const Point2 standOff{rocks.x, rocks.y + kBombStandOff};
    if (!d.WalkTo(standOff, 0.4)) return false;
    if (!d.WaitUntil([](const GameState& s) { return s.skill == "boom"; }, kStageFrames, "the bombs in hand"))
        return false;
    // The first a few steps short of the western rock, out of its reach and
    // the hero's, on the pass's open ground.
    if (!BombGoesOff(d, {rocks.x - 1.3, rocks.y + kOpenGroundShort}, openGroundBomb)) return false;
    const Point2 targets[] = {rocks, {rocks.x - 1.3, rocks.y}, {rocks.x + 1.3, rocks.y}};
    for (int k = 0; k < kMostBombs; ++k) {
        Point2 way;
        if (WayMarker(d.State(), way) && GroundDistance(way, rocks) > 0.3) {
            shrine = way;
            return true;
        }
        Point2 hero;
        if (!d.HeroAt(hero)) return false;
        bool near = false;
        for (const GameCharacter& c : d.State().characters)
            near = near || (c.name == "rockling" && Stands(&c) && GroundDistance(Ground(c.at), hero) < kCircleRadius + 0.5);
        if (near) {
            if (!d.Paint(CircleStroke(hero, kCircleRadius))) return false;
            continue;
        }
        // Each drop steps the hero back from the rocks (the key held away
        // from them), and the rocklings shove him: back to the stand-off
        // once he has strayed, so the rocks stay well inside the window. A
        // walk the rocklings hold up leaves him where he is.
        if (GroundDistance(hero, standOff) > 0.5) {
            static_cast<void>(d.WalkTo(standOff, 0.4));
            if (!d.Running()) return false;
        }
        if (!d.UseAt(targets[k % 3]) || !d.Step(kBombFrames)) return false;
    }
    return NextWayMarker(d, rocks, shrine, "the pass opened");
}

} // namespace

bool ClosingShows(const GameState& s) { return s.dialogue && s.AnswerHolding(kTheEnd) && s.AnswerHolding(kLeave); }

bool Welcome(PlayDriver& d) {
    if (!d.WaitUntil([](const GameState& s) { return s.dialogue && s.answers.size() == 1; }, kStageFrames,
                     "the welcome"))
        return false;
    return d.Choose(d.State().answers[0].text) &&
           d.WaitUntil([](const GameState& s) { return !s.dialogue; }, 10, "the welcome's end");
}

bool NewGameWelcomed(PlayDriver& d) { return d.ToMainMenu() && d.NewGame() && Welcome(d); }

bool ElderGift(PlayDriver& d) {
    return d.TalkTo("elder") && d.Choose("Teach me") &&
           d.WaitUntil([](const GameState& s) { return s.AnswerHolding("I will try") != nullptr; }, 20,
                       "the elder's lesson") &&
           d.Choose("I will try") &&
           d.WaitUntil([](const GameState& s) { return !s.dialogue; }, 10, "the gift's end");
}

bool WalkTheRoad(PlayDriver& d, RoadFrames& at) {
    at.gift = d.Frame();
    Point2 gate, sluice, stone, lampWalk, pouch, pass, rocks, shrine;
    if (!NextWayMarker(d, {-100, -100}, gate, "the gold marker") || !d.WalkTo(gate)) return false;
    if (!NextWayMarker(d, gate, sluice, "the marker past the gate") || !d.WalkTo(sluice)) return false;
    at.sluice = d.Frame();
    if (!NextWayMarker(d, sluice, stone, "the stone in the sluice") || !ShoveTheStone(d, stone)) return false;
    if (!NextWayMarker(d, stone, lampWalk, "the marker past the sluice") || !d.WalkTo(lampWalk)) return false;
    at.lampWalk = d.Frame();
    if (!NextWayMarker(d, lampWalk, pouch, "the flare pouch") || !d.WalkTo(pouch, 0.3)) return false;
    at.marksman = d.Frame();
    if (!FellTheMarksman(d)) return false;
    at.stones = d.Frame();
    if (!SprayTheStones(d)) return false;
    if (!NextWayMarker(d, pouch, pass, "the marker to the high pass") || !d.WalkTo(pass)) return false;
    at.pass = d.Frame();
    if (!NextWayMarker(d, pass, rocks, "the rocks of the pass") || !ClearThePass(d, rocks, shrine, at.openGroundBomb))
        return false;
    // The shrine's ground begins a unit short of the marker's stone.
    if (!d.WalkTo(shrine, kShrineReach) && !ClosingShows(d.State())) return false;
    if (!d.WaitUntil(ClosingShows, kStageFrames, "the closing at the shrine")) return false;
    at.shrine = d.Frame();
    return true;
}

bool ExamineShrine(PlayDriver& d) {
    // The shrine's stone stands north of where the hero came to it: right
    // clicked ever further north until it answers.
    const auto answers = [](const GameState& s) { return s.dialogue && s.AnswerHolding(kLeave) != nullptr; };
    for (double north : {1.0, 1.5, 2.0, 2.5}) {
        Point2 hero;
        if (!d.HeroAt(hero)) return d.Fail("no hero");
        const std::optional<Pixel> stone = d.Pointer({hero.x, hero.y - north});
        if (!stone || !d.RightClick(*stone)) return false;
        for (int still = 0, frames = 0; !answers(d.State()) && still < PlayDriver::kStillFrames && frames < kStageFrames;
             ++frames) {
            Point2 was = hero;
            if (!d.Step() || !d.HeroAt(hero)) return false;
            still = GroundDistance(hero, was) < 0.01 ? still + 1 : 0;
        }
        if (answers(d.State())) return true;
    }
    return d.Fail("the shrine, right clicked north of the hero, gave no answers");
}

bool ShrineAnswers(PlayDriver& d) {
    const auto answers = [](const GameState& s) { return s.dialogue && s.AnswerHolding(kLeave) != nullptr; };
    return d.WaitUntil(answers, PlayDriver::kStillFrames, "the shrine's answers") || ExamineShrine(d);
}
