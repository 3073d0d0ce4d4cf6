// Cost of the faction-watching controllers on one core: 200 NPCs under
// "range faction" and 200 under "wait for faction" around 20 targets in one
// world of 64 by 64, each controller updated once a frame (no physics, no
// character update). Decisions and checks scan the world's characters for
// the nearest target (and, for the range kind, the avoided faction), spread
// over frames by their random phase. The targets stand still, so every
// decision finds the same target; the waiting NPCs never wake (none is hurt
// and the range is small), so they keep checking.
//
// Reported: the mean time of a frame (the benchmark's time), the worst
// frame seen after the first ("worst_ms", processor time of the thread) and
// the first frame, in which every
// controller decides at once ("first_ms"). Targets: mean under 0.5 ms, worst
// under 2 ms.
#include "character_fixture.h"

#include "characters/character.h"
#include "controllers/internal/faction_controllers.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "world/faction_file.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kEach = 200;
constexpr int kTargets = 20;
constexpr float kStep = 1.0f / 60.0f;

using benchchar::LocalRegistry;

struct Crowd {
    Crowd() {
        SetMessageBoxLogMode(true);
        KestSeedRandom(11);
        Factions().Clear();
        Factions().Add("hero", 1);
        Factions().Add("band", 2);
        registry.RegisterContext(&world);
        world.NewLevel(64, 64);
        for (int i = 0; i < kTargets; ++i)
            benchchar::MakeWalker(world, 8.0f + 12.0f * static_cast<float>(i % 5),
                                  8.0f + 14.0f * static_cast<float>(i / 5), 1);
        for (int i = 0; i < 2 * kEach; ++i) {
            CCharacter* c = benchchar::MakeWalker(world, 2.0f + 3.0f * static_cast<float>(i % 20),
                                                  2.0f + 3.0f * static_cast<float>(i / 20), 2);
            CController* controller = nullptr;
            if (i % 2 == 0) {
                auto* range = new CRangeFactionController(c);
                range->ParseParameters("*faction = \"hero\"; *min_dist = 8; *max_dist = 15; *avoid_faction = \"band\";"
                                       " *predict_dist = 20; *juke = 1;",
                                       "inline");
                controller = range;
            } else {
                auto* wait = new CWaitForFactionController(c);
                wait->ParseParameters("*faction = \"hero\"; *range = 0.5; *control = \"stun\";", "inline");
                controller = wait;
            }
            c->PushController(controller);
            npcs.push_back(c);
        }
    }

    void Frame() {
        for (CCharacter* c : npcs) c->Controllers().back()->Update(kStep);
    }

    LocalRegistry registry;
    CKestWorld world;
    std::vector<CCharacter*> npcs;
};

void BM_FactionControllersFrame(benchmark::State& state) {
    Crowd crowd;
    // The first frame, in which every controller decides or checks at once
    // (their timers start at -1), is the start of a level: timed apart.
    const double first = benchchar::ThreadMilliseconds();
    crowd.Frame();
    state.counters["first_ms"] = benchchar::ThreadMilliseconds() - first;
    benchchar::TimeFrames(state, [&] { crowd.Frame(); });
}
BENCHMARK(BM_FactionControllersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
