// The scripted player of the demo road that the end-to-end runs share: a
// player who knows the road, at a fixed step of 0.05 s, told as input-script
// lines (tests/app/e2e_support.h), and the road it plays from the welcome
// and the elder's gift through the sluice, the lamp walk, the stones and the
// high pass to the closing at the shrine. Each run owns its player; the
// lines it makes go into that run's KEST_INPUT script.
#pragma once

#include "core/math_constants.h"
#include "tests/app/e2e_support.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// A scripted player of the road at a fixed step of 0.05 s: it keeps a clock
// in game seconds from the game's start and where it believes the hero
// stands, and turns what it does (clicks on answers, walks by right click,
// painted strokes, held keys) into input lines. World points go to the
// window through the camera that follows the hero (tilted 23 degrees, a
// field of 45, kept 10 high over the hero's ground).
class RoadPlayer {
public:
    static constexpr double kStep = 0.05;
    struct Point {
        double x, y;
    };

    int Frame() const { return kGameStart + static_cast<int>(std::lround(m_time / kStep)); }
    void Wait(double seconds) { m_time += seconds; }
    void Place(double x, double y) { m_hero = {x, y}; }
    const std::string& Lines() const { return m_lines; }
    Point Hero() const { return m_hero; }

    // The dialogue's answer n (from the top).
    void Answer(int n = 0) { Click(ClickAt(Frame(), {kFirstAnswer.x, kFirstAnswer.y + kAnswerStep * n})); }
    void RightClick(Point at) { Click(RightClickAt(Frame(), Window(at))); }
    // Walks by right click and waits till the hero stands there.
    void WalkTo(Point at, double settle = 2.2) {
        const double d = std::hypot(at.x - m_hero.x, at.y - m_hero.y);
        RightClick(at);
        m_time += d / 2.6 + settle;
        m_hero = at;
    }
    // Holds a key for `seconds`; the hero moves (dx, dy) a second.
    void Hold(const char* key, double seconds, double dx = 0.0, double dy = 0.0) {
        m_lines += KeyDown(Frame(), key);
        m_time += seconds;
        m_lines += KeyUp(Frame(), key);
        m_hero = {m_hero.x + 3.0 * dx * seconds, m_hero.y + 3.0 * dy * seconds};
    }
    // A painted stroke through world points: the left button goes down on
    // the first and rests there while the brush is raised, then the pointer
    // follows them a point a frame.
    void Stroke(const std::vector<Point>& points) {
        int f = Frame();
        Move(f, points[0]);
        Add(f, "buttondown left");
        f += 8;
        for (std::size_t i = 1; i < points.size(); ++i) Move(f + static_cast<int>(i), points[i]);
        const int end = f + static_cast<int>(points.size()) + 1;
        Add(end, "buttonup left");
        m_time = (end + 1 - kGameStart) * kStep;
    }
    // The skill in hand used at a world point from where the hero stands: a
    // key pointing away from it, held through the click, keeps the hero from
    // walking there.
    void Use(Point at) {
        const int f = Frame();
        const double dx = at.x - m_hero.x, dy = at.y - m_hero.y;
        const char* key = std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? "A" : "D") : (dy > 0 ? "W" : "S");
        m_lines += KeyDown(f, key) + RightClickAt(f, Window(at)) + KeyUp(f + 1, key);
        m_time = (f + 2 - kGameStart) * kStep;
    }
    // The right button held for `seconds`, the pointer swept round the hero.
    void Sweep(double seconds) {
        int f = Frame();
        Move(f, {m_hero.x + 0.2, m_hero.y});
        Add(++f, "buttondown right");
        const int n = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 2; i < n; ++i) {
            const double a = kTwoPi * i * kStep / 2.0;
            Move(f + i, {m_hero.x + 3.0 * std::cos(a), m_hero.y + 3.0 * std::sin(a)});
        }
        Add(f + n, "buttonup right");
        m_time = (f + n + 1 - kGameStart) * kStep;
    }

    static std::vector<Point> Circle(Point c, double r) {
        std::vector<Point> points;
        for (int k = 0; k <= 48; ++k) {
            const double a = kTwoPi * 1.15 * k / 48;
            points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        return points;
    }
    // From the centre outward in three turns, ending at angle `end`.
    static std::vector<Point> Spiral(Point c, double r, double end) {
        std::vector<Point> points;
        const double start = end - kTwoPi * 3.0;
        for (int k = 0; k <= 130; ++k) {
            const double a = start + kTwoPi * 3.0 * k / 130, d = r * k / 130;
            points.push_back({c.x + d * std::cos(a), c.y + d * std::sin(a)});
        }
        return points;
    }
    static std::vector<Point> Line(Point a, Point b) {
        std::vector<Point> points;
        for (int k = 0; k <= 24; ++k) points.push_back({a.x + (b.x - a.x) * k / 24, a.y + (b.y - a.y) * k / 24});
        return points;
    }

private:
    // A click's lines, which take two frames.
    void Click(const std::string& lines) {
        m_lines += lines;
        m_time += 2 * kStep;
    }
    void Add(int frame, const std::string& event) {
        m_lines += std::to_string(frame) + " " + event + "\n";
    }
    void Move(int frame, Point at) {
        const Spot spot = Window(at);
        Add(frame, "move " + std::to_string(spot.x) + " " + std::to_string(spot.y));
    }
    // Where a world point on the hero's level shows in the window.
    Spot Window(Point at) const {
        const double tilt = 23.0 * kPi / 180.0, fov = 45.0 * kPi / 180.0;
        const double dz = 5.0 / std::tan(0.5 * fov) + 1.0;
        const double nearD = std::tan(tilt - 0.5 * fov) * dz, midD = std::tan(tilt) * dz - nearD;
        const double farD = std::tan(tilt + 0.5 * fov) * dz - nearD - midD;
        const double ex = m_hero.x, ey = m_hero.y + nearD + 0.5 * midD + 0.5 * farD;
        const double rx = at.x - ex, ry = at.y - ey, rz = -dz;
        const double zc = -std::sin(tilt) * ry - std::cos(tilt) * rz;
        const double yc = -std::cos(tilt) * ry + std::sin(tilt) * rz;
        const double fy = 1.0 / std::tan(0.5 * fov), fx = fy / (800.0 / 600.0);
        return {static_cast<int>(std::lround(400.0 * (1.0 + fx * rx / zc))),
                static_cast<int>(std::lround(300.0 * (1.0 - fy * yc / zc)))};
    }
    double m_time = 0.0;
    Point m_hero{24.0, 24.0};
    std::string m_lines;
};

// The welcome answered, the elder right clicked and asked to teach: his
// gift (the game begins at the village, the hero by the elder).
inline void WelcomeAndGift(RoadPlayer& p) {
    p.Wait(3.3);
    p.Answer();
    p.Wait(0.3);
    p.RightClick({26, 25.6});
    p.Wait(0.6);
    p.Answer();
    p.Wait(0.5);
    p.Answer();
}

// The frames at which a walk of the road (RoadWalk) reaches its stages.
struct RoadStages {
    int gift, sluice, lampWalk, marksman, stones, pass, bombs, shrine;
};

// The road from the elder's gift to the shrine, played as a player who
// knows it would: up to the old gate and the sluice; the stone that jams the
// sluice shoved clear with a painted spiral; on to the lamp walk at dusk and
// the flare pouch; a flare thrown at the marksman in the dark and bolts
// painted at him; the stones that stir east of the road sprayed; through
// the rockfall of the high pass, its rocks bombed out of the way (a circle
// painted twice to burst the rocklings), and on to the shrine, whose closing
// is showing when it returns.
inline RoadStages RoadWalk(RoadPlayer& p) {
    RoadStages at{};
    at.gift = p.Frame();
    p.Wait(0.5);
    p.WalkTo({26.5, 19.0});
    p.WalkTo({24.6, 15.6});
    at.sluice = p.Frame();
    p.Wait(4.0);
    p.Stroke(RoadPlayer::Spiral({26.6, 14.4}, 3.6, -kPi / 2.0));
    p.Wait(4.0);
    p.WalkTo({24.2, 11.0});
    at.lampWalk = p.Frame();
    p.Wait(1.5);
    p.WalkTo({24.1, 9.9});
    p.Wait(5.0);
    p.Use({27.5, 9.9});
    p.Wait(1.0);
    for (double dy : {0.0, -0.35, 0.35, -0.7, 0.7, 0.0, -0.35, 0.35}) {
        const RoadPlayer::Point hero = p.Hero();
        p.Stroke(RoadPlayer::Line({hero.x + 0.8, hero.y}, {hero.x + 7.2, 9.8 + dy}));
        p.Wait(0.8);
    }
    at.marksman = p.Frame();
    p.Wait(3.0);
    // The stones come from the east and knock the hero west, towards the
    // pond's basin beside the lamp walk: they are fought from the road's
    // eastern side, and the hero steps back to its middle after.
    p.Hold("D", 0.6, 1, 0);
    p.Sweep(22.0);
    at.stones = p.Frame();
    p.Wait(1.0);
    p.Hold("A", 0.6, -1, 0);
    p.Hold("S", 1.2, 0, 1);
    p.Wait(1.0);
    p.Hold("W", 2.5, 0, -1);
    p.Place(24, 7.8);
    at.pass = p.Frame();
    p.Wait(5.0);
    p.Hold("S", 0.6, 0, 1);
    p.Wait(0.5);
    const RoadPlayer::Point rocks[] = {{24, 5.4}, {22.5, 5.5}, {25.5, 5.6}, {24, 5.4}, {23, 5.5}, {25, 5.5}};
    for (int k = 0; k < 6; ++k) {
        p.Use(rocks[k]);
        p.Wait(2.5);
        if (k == 1 || k == 3) {
            p.Stroke(RoadPlayer::Circle(p.Hero(), 2.6));
            p.Wait(0.5);
        }
    }
    at.bombs = p.Frame();
    for (int k = 0; k < 2; ++k) {
        p.Stroke(RoadPlayer::Circle(p.Hero(), 2.6));
        p.Wait(0.5);
    }
    p.Hold("W", 4.0);
    p.Place(24, 4.1);
    at.shrine = p.Frame();
    p.Wait(4.0);
    return at;
}
