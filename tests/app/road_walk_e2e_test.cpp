// The road's first walk, as a first-time player takes it: from New Game and
// the elder's gift north past the gold marker and the old gate to the
// sluice, by the W key held, by right clicks on the marker, or by way of
// the gem west of the road, steered closed loop (tests/app/play_driver.h).
// Nothing on the road hurts the hero. By the gem the pusher's rocks do: each
// hit comes from a rock in view while the pusher shows the foe's marker, and
// the number over the hero comes with its health or its brush's paint
// falling. No one else's number rises over the hero.
#include "tests/app/e2e_support.h"
#include "tests/app/play_driver.h"
#include "tests/app/road_steps.h"
#include "tests/app/steered_game.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sluice's ground begins this far north (its region's south edge).
constexpr double kSluiceY = 16.0;
// Frames a walk from the gift to the sluice may take.
constexpr int kWalkFrames = 600;
// A number rising from a character this near the hero shows over the hero.
constexpr double kOverTheHero = 1.0;

std::string PlaceText(const Point3& p) {
    std::ostringstream out;
    out.precision(3);
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// The hits of one frame that break the walk's checks, a line each. A hit
// on the hero breaks them on a walk that keeps to the road; off it (by the
// pusher's rocks west of the gate) a hit must come from a source in view
// while the one who shoves shows the foe's marker, and must show where the
// hero's own bars do: its health or the brush's paint, which soaks the hit
// first, falls with it. A hit on another character close enough that its
// number shows over the hero breaks them anywhere.
void CheckHits(const GameState& s, const GameState& before, bool offTheRoad, std::vector<std::string>& faults) {
    const GameCharacter* hero = s.Hero();
    const GameCharacter* heroBefore = before.Hero();
    if (!hero || !heroBefore) return;
    for (const GameDamage& hit : s.damage) {
        std::ostringstream line;
        line << "frame " << s.frame << ": " << hit.name << " took " << hit.amount << " from " << PlaceText(hit.from)
             << (hit.view ? "" : ", out of view") << ", the hero at " << PlaceText(hero->at);
        if (hit.name == "player") {
            line << ", the hero's health " << heroBefore->Left() << " to " << hero->Left() << ", paint " << before.paint
                 << " to " << s.paint;
            const bool shown = hero->Left() < heroBefore->Left() || s.paint < before.paint;
            const GameMarker* foe = s.Marker("foe");
            const bool marked = foe && foe->on == "pusher";
            if (!offTheRoad) line << ": on the road";
            if (!shown) line << ": neither health nor paint fell";
            if (!marked) line << ": the pusher unmarked";
            if (!offTheRoad || !hit.view || !shown || !marked) faults.push_back(line.str());
            continue;
        }
        const GameCharacter* hurt = s.Find(hit.name);
        if (hurt && std::hypot(hurt->at.x - hero->at.x, hurt->at.y - hero->at.y) < kOverTheHero) {
            line << ": its number over the hero";
            faults.push_back(line.str());
        }
    }
}

struct Walk {
    const char* name;
    // Whether the walk leaves the road for the gem west of it, where the
    // pusher's rocks reach.
    bool offTheRoad;
    // Walks the hero from the gift towards the sluice.
    std::function<bool(PlayDriver&)> go;
};

bool HeroAtTheSluice(const GameState& s) {
    const GameCharacter* hero = s.Hero();
    return hero && hero->at.y <= kSluiceY;
}

} // namespace

// From New Game, the welcome and the elder's gift, the hero walked north to
// the sluice, every frame asked and checked.
TEST(Road, TheWalkNorthFromNewGameToTheSluiceHurtsNoOne) {
    const Walk walks[] = {
        {"W held", false,
         [](PlayDriver& d) {
             if (!d.Game().Input("keydown W")) return d.Fail("the program took no W");
             const bool there = d.WaitUntil(HeroAtTheSluice, kWalkFrames, "the hero at the sluice, W held");
             return d.Game().Input("keyup W") && there;
         }},
        {"the gem picked up, then W held", true,
         [](PlayDriver& d) {
             if (!d.WalkTo({22.6, 20.2}, 0.3)) return false;
             if (!d.Step(60)) return false;
             if (!d.Game().Input("keydown W")) return d.Fail("the program took no W");
             const bool there = d.WaitUntil(HeroAtTheSluice, kWalkFrames, "the hero at the sluice, W held");
             return d.Game().Input("keyup W") && there;
         }},
        {"the gold marker followed", false,
         [](PlayDriver& d) {
             Point2 gate, sluice;
             return NextWayMarker(d, {-100, -100}, gate, "the gold marker") && d.WalkTo(gate) &&
                    NextWayMarker(d, gate, sluice, "the marker past the gate") && d.WalkTo(sluice) &&
                    d.WaitUntil(HeroAtTheSluice, kWalkFrames, "the hero at the sluice");
         }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        TempDir dir;
        std::filesystem::remove_all(GameFolder(dir) + "Data/saves/Tobrin");
        SteeredGame game(dir, {"KEST_FIXED_DT=0.05"});
        ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
        PlayDriver d(game);
        ASSERT_TRUE(d.ToMainMenu() && d.NewGame()) << d.Why();
        // Every frame from New Game on is checked, the welcome and the
        // gift's talk among them.
        std::vector<std::string> faults;
        GameState before = d.State();
        int heroHits = 0;
        d.Watch(true);
        d.OnEachFrame([&](const GameState& s) {
            CheckHits(s, before, walk.offTheRoad, faults);
            for (const GameDamage& hit : s.damage) heroHits += hit.name == "player";
            before = s;
        });
        ASSERT_TRUE(Welcome(d)) << d.Why();
        ASSERT_TRUE(ElderGift(d)) << d.Why();
        EXPECT_TRUE(walk.go(d)) << d.Why();
        d.OnEachFrame(nullptr);
        std::cout << walk.name << ": " << heroHits << " hits on the hero\n";
        EXPECT_TRUE(faults.empty()) << [&] {
            std::string text;
            for (const std::string& f : faults) text += f + "\n";
            return text;
        }();
        d.CloseStretch();
        EXPECT_TRUE(d.Faults().empty()) << (d.Faults().empty() ? std::string() : d.Faults().front());
        const GameRun run = game.Finish();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
    }
}
