// Test doubles of the session object of a game: a CWorldUniverse whose
// player notifications and joining a test reaches, a fixture with the
// character globals (the maximum light among them) and the world frame's
// variables, and a client joined through a scripted transport as player 5.
#pragma once

#include "net/game/character_net_proxy.h"
#include "net/game/world_universe.h"
#include "platform/random.h"
#include "tests/characters/character_fixtures.h"
#include "tests/common/action_world.h"
#include "tests/net/session_fixtures.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TestWorldUniverse : public CWorldUniverse {
public:
    TestWorldUniverse() : CWorldUniverse(nullptr) {
        SessionOptions options;
        options.timeoutMinimumMs = 2000;
        options.timeoutMaximumMs = 5000;
        SetOptions(options);
    }
    using CDPlayUniverse::HostOn;
    using CDPlayUniverse::JoinOn;
    using CWorldUniverse::OnPlayerJoined;
    using CWorldUniverse::OnPlayerLeft;
    using CWorldUniverse::OnSessionTerminated;
};

inline std::vector<CCharacter*> CharactersOf(CKestWorld& world) {
    std::vector<CCharacter*> out;
    for (CWorldCharacter* c : world.Characters()) out.push_back(dynamic_cast<CCharacter*>(c));
    return out;
}

// The parts' bytes one after another: a message or payload as a test spells it.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class GameSessionTest : public charfx::CharacterTest {
protected:
    static constexpr float kLightMax = 200.0f;

    void SetUp() override {
        CharacterTest::SetUp();
        charfx::SetFloatVar("ch_light_max", kLightMax);
        for (const char* name : {"col_time", "update_time"}) charfx::SetFloatVar(name, 0.0f);
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) charfx::SetNumberVar(name, 0.0);
        Now() = 1.0f;
        m_previousClock = SetViewHandlerClock([] { return Now(); });
        KestSeedRandom(3);
    }
    void TearDown() override {
        SetViewHandlerClock(m_previousClock);
        for (const char* name : {"col_time", "update_time", "gfx_outlines", "gfx_shadows", "gfx_highlights"})
            GlobalVars().Remove(name);
        CharacterTest::TearDown();
    }
    static float& Now() {
        static float now = 1.0f;
        return now;
    }

    // Two sessions over ENet on 127.0.0.1, each world a 20 by 20 field: the
    // host with its local player's character at the spawn point, the client
    // joined to it. False when either end could not start.
    static bool HostAndJoin(TestWorldUniverse& host, TestWorldUniverse& client, Vec2 spawn) {
        host.GetWorld().NewLevel("field", 20, 20);
        host.GetWorld().AddSpawnPoint(spawn.x, spawn.y);
        if (!host.Host("127.0.0.1", 0, "field")) return false;
        host.OnPlayerJoined(0);
        client.GetWorld().NewLevel("field", 20, 20);
        return client.Join("127.0.0.1", host.BoundAddress().port);
    }
    // One frame of dt seconds on the view handlers' clock, host then client.
    static void StepBoth(TestWorldUniverse& host, TestWorldUniverse& client, float dt) {
        Now() += dt;
        host.Update(dt);
        client.Update(dt);
    }

    // A client of a scripted host, welcomed as player 5, its world a level.
    void JoinAsPlayer5(TestWorldUniverse& client, const std::shared_ptr<FakeNet>& net) {
        client.GetWorld().NewLevel("field", 20, 20);
        ASSERT_TRUE(client.JoinOn(std::make_unique<FakeTransport>(net), Loopback(1), {}));
        net->Queue(NetEventKind::Connect, 1);
        net->Queue(NetEventKind::Receive, 1, 1, SessionPacket::BuildWelcome(5));
        client.Update(0.02f);
        ASSERT_EQ(client.LocalPlayerId(), 5);
        ASSERT_TRUE(client.GetHandler(0));
    }
    // A replication message from the host, handled in the client's next frame.
    static void Receive(TestWorldUniverse& client, const std::shared_ptr<FakeNet>& net, const Bytes& message) {
        net->Queue(NetEventKind::Receive, 1, 0, message);
        client.Update(0.02f);
    }
    static Bytes Create(int viewIndex, const Bytes& payload) {
        const NetMessage p(payload.data(), static_cast<int>(payload.size()));
        return BytesOf(*ViewMessage::BuildCreate(static_cast<std::uint16_t>(viewIndex), 0, &p));
    }
    static Bytes Update(int viewIndex, const Bytes& payload) {
        const NetMessage p(payload.data(), static_cast<int>(payload.size()));
        return BytesOf(*ViewMessage::BuildUpdate(static_cast<std::uint16_t>(viewIndex), &p));
    }
    static Bytes Delete(int viewIndex) { return BytesOf(*ViewMessage::BuildDelete(static_cast<std::uint16_t>(viewIndex), nullptr)); }

    TestActionWorld actionWorld;

private:
    ViewHandlerClock m_previousClock = nullptr;
};
