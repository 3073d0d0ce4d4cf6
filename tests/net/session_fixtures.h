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

// A transport whose events a test queues and whose answers it sets. The
// session owns the transport, so the test keeps the shared state.
struct FakeNet {
    struct Event {
        NetEventKind kind;
        NetPeerId peer;
        int channel;
        std::vector<std::uint8_t> bytes;
        std::uint32_t code;
        NetAddress from;
    };
    struct Sent {
        NetPeerId peer;
        int channel;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Event> events;
    std::vector<Sent> sent;
    std::vector<std::vector<std::uint8_t>> datagrams;
    std::vector<std::pair<NetPeerId, std::uint32_t>> disconnects;
    int queuedBytes = 0;
    int roundTrip = 0;
    std::uint32_t now = 1000;
    bool sendWorks = true;
    bool restartWorks = true;
    int restarts = 0;
    NetPeerId nextPeer = 1;

    void Queue(NetEventKind kind, NetPeerId peer, int channel = 0, std::vector<std::uint8_t> bytes = {},
               std::uint32_t code = 0, NetAddress from = {}) {
        events.push_back({kind, peer, channel, std::move(bytes), code, from});
    }
};

class FakeTransport final : public CNetTransport {
public:
    explicit FakeTransport(std::shared_ptr<FakeNet> net) : m_net(std::move(net)) {}

    bool Service(NetEvent& event) override {
        if (m_net->events.empty()) return false;
        m_current = std::move(m_net->events.front());
        m_net->events.pop_front();
        event = NetEvent{};
        event.kind = m_current.kind;
        event.peer = m_current.peer;
        event.channel = m_current.channel;
        event.data = m_current.bytes.data();
        event.size = static_cast<int>(m_current.bytes.size());
        event.code = m_current.code;
        event.from = m_current.from;
        return true;
    }
    NetPeerId Connect(const NetAddress&) override { return m_net->nextPeer++; }
    bool Send(NetPeerId peer, int channel, const void* data, int size) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        if (m_net->sendWorks) m_net->sent.push_back({peer, channel, {p, p + size}});
        return m_net->sendWorks;
    }
    bool SendDatagram(const NetAddress&, const void* data, int size) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_net->datagrams.emplace_back(p, p + size);
        return true;
    }
    void Disconnect(NetPeerId peer, std::uint32_t code) override { m_net->disconnects.emplace_back(peer, code); }
    void Flush() override {}
    bool Restart() override {
        ++m_net->restarts;
        return m_net->restartWorks;
    }
    int QueuedBytes(NetPeerId) const override { return m_net->queuedBytes; }
    int RoundTripMs(NetPeerId) const override { return m_net->roundTrip; }
    std::uint32_t NowMs() const override { return m_net->now; }
    NetAddress BoundAddress() const override { return {}; }

private:
    std::shared_ptr<FakeNet> m_net;
    FakeNet::Event m_current;
};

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
