// Test doubles of the session: a session that journals its notifications and
// whose connection answers a test sets, a transport whose events, clock and
// answers a test scripts, and pumping of real sessions on 127.0.0.1 in turn
// until a condition holds or a generous bound passes.
#pragma once

#include "net/dplay_universe.h"
#include "net/session_packets.h"
#include "platform/msgbox.h"
#include "platform/net_transport.h"
#include "platform/timer.h"
#include "tests/net/fake_transport.h"
#include "tests/world/replication_fixtures.h"
#include "world/replication/view_handler.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline const NetGuid kTestApplication = {0x4B, 0x65, 0x73, 0x74, 0x54, 0x65, 0x73, 0x74,
                                         0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

class TestSession : public CDPlayUniverse {
public:
    explicit TestSession(const NetGuid& application = kTestApplication) : CDPlayUniverse(application) {
        SessionOptions options;
        options.timeoutMinimumMs = 2000;
        options.timeoutMaximumMs = 5000;
        SetOptions(options);
    }
    ~TestSession() override { Close(); }

    using CDPlayUniverse::EnumerateHostsOn;
    using CDPlayUniverse::HostOn;
    using CDPlayUniverse::JoinOn;

    // "joined 1", "left 1", "terminated <code>", "accept <data>" in order.
    std::vector<std::string> journal;
    std::vector<std::thread::id> threads;
    bool accept = true;
    std::vector<std::uint8_t> enumResponse;

    int HostPort() const { return BoundAddress().port; }

protected:
    void GetEnumResponse(std::vector<std::uint8_t>& reply) override { reply = enumResponse; }
    bool AcceptConnection(const std::vector<std::uint8_t>& data) override {
        journal.push_back("accept " + std::string(data.begin(), data.end()));
        return accept;
    }
    void OnPlayerJoined(int id) override { Note("joined " + std::to_string(id)); }
    void OnPlayerLeft(int id) override { Note("left " + std::to_string(id)); }
    void OnSessionTerminated(const std::vector<std::uint8_t>&) override {
        char code[16];
        std::snprintf(code, sizeof code, "0x%X", TerminationCode());
        Note(std::string("terminated ") + code);
    }

private:
    void Note(const std::string& what) {
        journal.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

inline bool Contains(const std::vector<std::string>& list, const std::string& item) {
    for (const std::string& s : list)
        if (s == item) return true;
    return false;
}

inline std::vector<std::uint8_t> Bytes8(const std::string& s) { return {s.begin(), s.end()}; }

// Updates every session in turn (a frame of 0.02 s) until done() holds,
// giving the packets a millisecond between rounds; false only when a minute
// passes first, the sign of a hang rather than of a slow machine.
inline bool PumpUntil(std::initializer_list<CDPlayUniverse*> sessions, const std::function<bool()>& done) {
    const double until = PlatformMilliseconds() + 60000.0;
    while (PlatformMilliseconds() < until) {
        for (CDPlayUniverse* s : sessions) s->Update(0.02f);
        if (done()) return true;
        PlatformSleep(1);
    }
    return false;
}

inline NetAddress Loopback(int port) {
    NetAddress a;
    EXPECT_TRUE(PlatformResolveNetAddress("127.0.0.1", static_cast<std::uint16_t>(port), a));
    return a;
}

// Fixture: the replication fixture's clock and journals, and the sessions'
// boxes cleared.
class SessionTest : public ReplicationTest {
protected:
    // A fake-transport host whose connection 1 has joined as player 1 (its
    // join has run).
    void JoinFakePlayer(TestSession& host, const std::shared_ptr<FakeNet>& net) {
        ASSERT_TRUE(host.HostOn(std::make_unique<FakeTransport>(net), "fake"));
        net->Queue(NetEventKind::Connect, 1);
        net->Queue(NetEventKind::Receive, 1, 1, SessionPacket::BuildConnect(kTestApplication, {}));
        host.Update(0.0f);
        ASSERT_TRUE(host.GetHandler(0));
        ASSERT_EQ(host.journal, std::vector<std::string>{"joined 1"});
    }
};
