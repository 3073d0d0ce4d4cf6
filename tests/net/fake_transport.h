// A transport whose events a test or a fuzz target scripts: it hands out
// the queued events in order and records what the session sends, and its
// clock and answers are set from outside. The session owns the transport,
// so the caller keeps the shared state (FakeNet).
#pragma once

#include "platform/net_transport.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

// Test code fills the event queue and sets the answers here, and FakeTransport reads and writes
// the same object through a shared pointer. A Service call takes one event off the front, while
// sends, datagrams, disconnects and resets are appended to lists the test can inspect afterwards.
// Nothing reacts by itself: Connect and Disconnect queue no event, so the test queues whatever the
// session should see next.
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
        NetDelivery delivery;
    };
    std::deque<Event> events;
    std::vector<Sent> sent;
    std::vector<std::vector<std::uint8_t>> datagrams;
    std::vector<std::pair<NetPeerId, std::uint32_t>> disconnects;
    std::vector<std::pair<NetPeerId, std::uint32_t>> resets;
    int queuedBytes = 0;
    int roundTrip = 0;
    std::uint32_t now = 1000;
    bool sendWorks = true;
    bool restartWorks = true;
    int restarts = 0;
    // Connect returns this value and then adds one, so the first connection is peer 1 and events
    // scripted for it must carry 1.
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
        // The move must come before pop_front, which destroys the queued element.
        m_current = std::move(m_net->events.front());
        m_net->events.pop_front();
        event = NetEvent{};
        event.kind = m_current.kind;
        event.peer = m_current.peer;
        event.channel = m_current.channel;
        // Points into m_current rather than at a copy, so the bytes last only until the next call
        // that finds an event.
        event.data = m_current.bytes.data();
        event.size = static_cast<int>(m_current.bytes.size());
        event.code = m_current.code;
        event.from = m_current.from;
        return true;
    }
    NetPeerId Connect(const NetAddress&) override { return m_net->nextPeer++; }
    bool Send(NetPeerId peer, int channel, const void* data, int size, NetDelivery delivery) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        // Copies size bytes, so the record outlives the caller's buffer. A refused send leaves no
        // record.
        if (m_net->sendWorks) m_net->sent.push_back({peer, channel, {p, p + size}, delivery});
        return m_net->sendWorks;
    }
    bool SendDatagram(const NetAddress&, const void* data, int size) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_net->datagrams.emplace_back(p, p + size);
        return true;
    }
    void Disconnect(NetPeerId peer, std::uint32_t code) override { m_net->disconnects.emplace_back(peer, code); }
    void Reset(NetPeerId peer, std::uint32_t code) override { m_net->resets.emplace_back(peer, code); }
    void Flush() override {}
    bool Restart() override {
        // Counted whatever the answer: two calls with restartWorks false leave restarts at 2.
        ++m_net->restarts;
        return m_net->restartWorks;
    }
    int QueuedBytes(NetPeerId) const override { return m_net->queuedBytes; }
    int RoundTripMs(NetPeerId) const override { return m_net->roundTrip; }
    std::uint32_t NowMs() const override { return m_net->now; }
    NetAddress BoundAddress() const override { return {}; }
    std::uint64_t DatagramsRead() const override { return 0; }

private:
    std::shared_ptr<FakeNet> m_net;
    FakeNet::Event m_current;
};
