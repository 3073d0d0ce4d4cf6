// Sessions of a game on a lossy link (tests/net/lossy_relay.h), stepped
// frame by frame on one clock: the view handlers, the transports (ENet's
// retransmissions, round trips and timeouts) and the relay all read the
// frame clock, so what a test sees follows its frames, never the wall clock
// or the machine's speed. The sessions use the game's own timeouts.
//
// WalkTheStops walks the host's hero, dressed as the bundled player (the
// client's copy dressed by the look the host sends), to places in turn and stands it still at each; a stop counts when,
// from one second after it for the next second, the client's copy is within
// a quarter unit of the place and slower than a unit a second.
#pragma once

#include "game_fixtures.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "tests/common/source_dir.h"
#include "tests/net/lossy_relay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct StopsSeen {
    int atRest = 0;
    bool sessionLived = true;
    float worstDistance = 0.0f; // over every stop's second second
};

class LinkTest : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        ClockMs() = 100000;
        m_previousNetClock = PlatformSetNetClock([] { return ClockMs(); });
        m_root = std::make_unique<InSourceDir>(); // the figure's textures are Data/ paths
        m_gravity = g_PhysicsGravity;
        g_PhysicsGravity = -9.81f; // the bundled globals' pull: characters stand on the ground
        charfx::SetStringVar("path_character", SourcePath("Data/characters/"));
        charfx::SetStringVar("path_model", SourcePath("Data/models/"));
    }
    void TearDown() override {
        g_PhysicsGravity = m_gravity;
        GlobalVars().Remove("path_model"); // the fixture's tear-down takes path_character
        m_root.reset();
        PlatformSetNetClock(m_previousNetClock);
        GameSessionTest::TearDown();
    }
    static std::uint32_t& ClockMs() {
        static std::uint32_t ms = 100000;
        return ms;
    }

    // A host whose local player's character stands at the spawn point on a
    // 20 by 20 field, and a client of it joined through a relay of the link.
    struct Linked {
        TestWorldUniverse host, client;
        std::unique_ptr<CLossyRelay> relay;
    };
    static std::unique_ptr<Linked> Link(const LinkSettings& link, std::uint32_t seed, Vec2 spawn) {
        auto linked = std::make_unique<Linked>();
        for (TestWorldUniverse* u : {&linked->host, &linked->client}) u->SetOptions(SessionOptions{});
        linked->host.GetWorld().NewLevel("field", 20, 20);
        linked->host.GetWorld().AddSpawnPoint(spawn.x, spawn.y);
        if (!linked->host.Host("127.0.0.1", 0, "field")) return nullptr;
        linked->host.OnPlayerJoined(0);
        linked->relay = std::make_unique<CLossyRelay>(linked->host.BoundAddress(), link, seed);
        linked->client.GetWorld().NewLevel("field", 20, 20);
        if (!linked->relay->Ok() || !linked->client.Join("127.0.0.1", linked->relay->Port())) return nullptr;
        return linked;
    }
    // What a test does to the link inside a frame: before the host's
    // update, after it, and after the client's.
    enum class FramePhase { BeforeHost, AfterHost, AfterClient };
    using FrameHook = std::function<void(Linked&, FramePhase)>;
    // One frame of dt seconds on every clock: the host's frame, the relay,
    // the client's frame, the relay.
    static void Frame(Linked& l, float dt, const FrameHook& hook = {}) {
        Now() += dt;
        ClockMs() += static_cast<std::uint32_t>(std::lround(dt * 1000.0f));
        if (hook) hook(l, FramePhase::BeforeHost);
        l.host.Update(dt);
        if (hook) hook(l, FramePhase::AfterHost);
        l.relay->Step(ClockMs());
        l.client.Update(dt);
        if (hook) hook(l, FramePhase::AfterClient);
        l.relay->Step(ClockMs());
    }
    // The client's copy of the character the host's player owns (owner 0).
    static CCharacter* HostsHeroOnClient(Linked& l) {
        for (CCharacter* c : CharactersOf(l.client.GetWorld()))
            if (c->CreationValue() == 0) return c;
        return nullptr;
    }

    // Joins over the link, dresses both ends' hero as the player and walks
    // it at 3 units a second from (5, 7.25) through the stops, in frames of
    // dt; the hook runs inside each frame.
    StopsSeen WalkTheStops(const LinkSettings& link, std::uint32_t seed, float dt, const std::vector<Vec2>& stops,
                           const FrameHook& hook = {}) {
        StopsSeen seen;
        const Vec2 start{5.0f, 7.25f};
        const std::unique_ptr<Linked> l = Link(link, seed, start);
        if (!l) {
            ADD_FAILURE() << "the session did not start";
            seen.sessionLived = false;
            return seen;
        }
        auto frame = [&] { Frame(*l, dt, hook); };
        CCharacter* hero = CharactersOf(l->host.GetWorld())[0];
        CCharacter* copy = nullptr;
        for (int i = 0; i < 3000 && !copy; ++i) {
            frame();
            copy = HostsHeroOnClient(*l);
        }
        if (!copy) {
            ADD_FAILURE() << "the host's hero never reached the client";
            seen.sessionLived = false;
            return seen;
        }
        // Dressed on the host after it was shared: the look follows.
        EXPECT_TRUE(hero->LoadNpcFile("player"));
        hero->ClearControllers();
        for (int i = 0; i < 3000 && copy->Profile().npcName != "player"; ++i) frame();
        EXPECT_EQ(copy->Profile().npcName, "player");
        Vec2 at = start;
        auto drive = [&](Vec2 velocity) {
            hero->SetPosition(at.x, at.y);
            hero->Body()->velocity = velocity;
            frame();
        };
        const int perSecond = static_cast<int>(std::lround(1.0f / dt));
        for (int i = 0; i < perSecond; ++i) drive({});
        for (const Vec2& stop : stops) {
            const Vec2 way = stop - at;
            const float length = std::sqrt(way.Dot(way));
            const Vec2 velocity = way.Scaled(3.0f / length);
            const Vec2 from = at;
            const int steps = static_cast<int>(std::lround(length / 3.0f / dt));
            for (int i = 1; i <= steps; ++i) {
                at = from + way.Scaled(static_cast<float>(i) / static_cast<float>(steps));
                drive(velocity);
            }
            at = stop;
            bool rested = true;
            for (int i = 1; i <= 2 * perSecond; ++i) {
                drive({});
                if (!l->client.IsActive() || !HostsHeroOnClient(*l)) {
                    seen.sessionLived = false;
                    return seen;
                }
                if (i <= perSecond) continue;
                const Vec2 off = copy->GetPosition2D() - stop;
                const float distance = std::sqrt(off.Dot(off));
                const float speed = std::sqrt(copy->Body()->velocity.Dot(copy->Body()->velocity));
                seen.worstDistance = std::max(seen.worstDistance, distance);
                if (distance > 0.25f || speed >= 1.0f) rested = false;
            }
            seen.atRest += rested;
        }
        return seen;
    }

private:
    NetClock m_previousNetClock = nullptr;
    std::unique_ptr<InSourceDir> m_root;
    float m_gravity = 0.0f;
};
