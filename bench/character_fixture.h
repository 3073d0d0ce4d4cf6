// What the character benchmarks share: a replication registry standing for
// the game's own session (so no character is steered as a replica), setting
// an attribute's base as a character file does, the fighters of two enemy
// factions, the walkers the controller benchmarks steer, and their timing
// of the worst frame.
#pragma once

#include "characters/character.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace benchchar {

class LocalRegistry : public CViewRegistry {
public:
    void Send(const NetMessage&, int) override {}
};

inline void Set(CCharacter& c, const char* name, double base) {
    CStat& stat = c.Attributes().Insert(name);
    stat.base = base;
    stat.dirty = true;
}

// The world's i-th fighter: even ones of faction 1 against 2, odd ones the
// other way round, with close combat's attributes at 1 and that health.
inline CCharacter* MakeFighter(CKestWorld& world, int i, double health) {
    auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    const bool red = i % 2 == 0;
    c->FactionPart().bits = red ? 1 : 2;
    c->CombatSensor().enemyMask = red ? 2 : 1;
    for (const char* name : {"ccrange", "ccdamage", "ccspeed", "attract", "item range"}) Set(*c, name, 1.0);
    Set(*c, "health", health);
    return c;
}

// A character of that faction standing on the ground at (x, y), with
// health, speed and rot_speed at 10.
inline CCharacter* MakeWalker(CKestWorld& world, float x, float y, std::int32_t faction) {
    auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    c->SetPosition(x, y);
    c->SetZ(world.GroundHeight(x, y));
    c->FactionPart().bits = faction;
    for (const char* name : {"health", "speed", "rot_speed"}) Set(*c, name, 10.0);
    return c;
}

// The thread's processor time in milliseconds: a frame's cost without the
// time other processes of a busy machine take the core away.
inline double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One frame an iteration, the slowest in processor time as "worst_ms".
template <typename Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
    double worst = 0.0;
    for (auto _ : state) {
        const double start = ThreadMilliseconds();
        frame();
        worst = std::max(worst, ThreadMilliseconds() - start);
    }
    state.counters["worst_ms"] = worst;
}

} // namespace benchchar
