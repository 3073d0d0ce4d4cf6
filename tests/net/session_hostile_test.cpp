// Hostile peers: raw ENet clients that skip the session's rules. The host
// must keep running, give them nothing and stay within its bounds.
#include "tests/net/session_fixtures.h"

#include <enet/enet.h>

#include <random>

namespace {

// A bare ENet client that sends whatever a test gives it.
class RawClient {
public:
    // Connecting here just queues the request; the handshake advances when Service runs and the
    // host updates. A failed host creation leaves both pointers null.
    explicit RawClient(int port) {
        m_host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress to;
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(port);
        m_peer = m_host ? enet_host_connect(m_host, &to, 2, 0) : nullptr;
        if (m_peer) enet_peer_timeout(m_peer, 0, 2000, 5000);
    }
    // Destroying the ENet host sends the other end no disconnect, so a session still connected
    // would notice through its timeout.
    ~RawClient() {
        if (m_host) enet_host_destroy(m_host);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Services the client; notes its connect and disconnect.
    void Service() {
        ENetEvent e;
        // The zero timeout keeps this from blocking, so client and host can take turns on one
        // thread.
        while (m_host && enet_host_service(m_host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
                // The data is the number the other end passed when disconnecting; a connection
                // that timed out gives 0.
                code = e.data;
            }
            // A received packet belongs to the receiver and would leak if it were not destroyed.
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    }
    bool Send(int channel, const std::vector<std::uint8_t>& bytes) {
        ENetPacket* p = enet_packet_create(bytes.empty() ? nullptr : bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(m_peer, static_cast<enet_uint8>(channel), p) < 0) {
            // ENet takes ownership of the packet when the send succeeds; after a failure it is
            // still the caller's.
            enet_packet_destroy(p);
            return false;
        }
        return true;
    }

    // Reliable commands not yet acknowledged, and the times ENet has had to
    // send one again because no acknowledgement came.
    bool AllAcknowledged() const { return enet_list_empty(&m_peer->sentReliableCommands) && enet_list_empty(&m_peer->outgoingCommands); }
    std::uint32_t Resent() const { return m_peer->packetsLost; }

    bool connected = false;
    bool disconnected = false;
    std::uint32_t code = 0;

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
};

// Each round updates the host first, then services the clients inside the condition, so done()
// sees the results of both.
bool PumpRaw(TestSession& host, std::vector<RawClient*> raws, const std::function<bool()>& done) {
    return PumpUntil({&host}, [&] {
        for (RawClient* r : raws) r->Service();
        return done();
    });
}

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, int minSize, int maxSize) {
    std::vector<std::uint8_t> bytes(std::uniform_int_distribution<int>(minSize, maxSize)(random));
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

} // namespace

TEST_F(SessionTest, PeersThatSkipOrBreakTheConnectPacketAreDroppedWithoutASlot) {
    TestSession host;
    SessionOptions options;
    options.timeoutMinimumMs = 2000;
    options.timeoutMaximumMs = 5000;
    // The silent client sends nothing, so this short limit is what ends its wait.
    options.connectDataTimeoutMs = 300;
    host.SetOptions(options);
    ASSERT_TRUE(host.Host("127.0.0.1", 0, "Hostile"));
    std::mt19937 random(7);

    RawClient silent(host.HostPort()), garbage(host.HostPort()), early(host.HostPort());
    // ENet refuses to send on a peer that is not yet connected, so the sends wait for all three
    // handshakes.
    ASSERT_TRUE(PumpRaw(host, {&silent, &garbage, &early},
                        [&] { return silent.connected && garbage.connected && early.connected; }));
    garbage.Send(1, RandomBytes(random, 1, 200));
    early.Send(0, Bytes8("replication before the connect packet"));
    early.Send(0, {});
    ASSERT_TRUE(PumpRaw(host, {&silent, &garbage, &early},
                        [&] { return silent.disconnected && garbage.disconnected && early.disconnected; }));
    for (RawClient* r : {&silent, &garbage, &early}) EXPECT_EQ(r->code, CDPlayUniverse::kHostRejectedConnection);
    // The fixture journals accept calls too, so an empty journal shows that neither
    // AcceptConnection nor a join notification ran.
    EXPECT_TRUE(host.journal.empty());
    EXPECT_FALSE(host.GetHandler(0));
    EXPECT_TRUE(host.IsActive());
}

TEST_F(SessionTest, APlayerSendingEmptyOversizedRandomAndFloodingPacketsLeavesTheHostRunning) {
    TestSession host;
    ASSERT_TRUE(host.Host("127.0.0.1", 0, "Hostile"));
    RawClient raw(host.HostPort());
    ASSERT_TRUE(PumpRaw(host, {&raw}, [&] { return raw.connected; }));
    raw.Send(1, SessionPacket::BuildConnect(kTestApplication, {}));
    ASSERT_TRUE(PumpRaw(host, {&raw}, [&] { return host.GetHandler(0) != nullptr; }));

    std::mt19937 random(11);
    int rejectedAtLeast = 0;
    // These are left out of rejectedAtLeast; the exact comparison below would fail if they were
    // counted.
    for (int i = 0; i < 200; ++i) raw.Send(0, {});
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bytes = RandomBytes(random, 2, 64);
        bytes[0] = 0;
        // The cast wraps at 256, so i = 256 to 299 repeat views 0 to 43. The minimum size of 2
        // keeps both writes in range.
        bytes[1] = static_cast<std::uint8_t>(i); // an Update for a view that is not there
        raw.Send(0, bytes);
        ++rejectedAtLeast;
    }
    for (int i = 0; i < 5000; ++i) raw.Send(0, {0, 1, 2});
    rejectedAtLeast += 5000;
    for (int i = 0; i < 20; ++i) raw.Send(1, RandomBytes(random, 1, 64)); // control packets after the welcome
    // The queue bound is checked after each host update, so a breach during the burst fails the
    // test, not just one left at the end.
    ASSERT_TRUE(PumpRaw(host, {&raw}, [&] {
        CViewHandler* handler = host.GetHandler(0);
        EXPECT_LE(handler->IncomingCount(), CDPlayUniverse::kMaxIncomingMessages);
        return handler->RejectedMessages() >= rejectedAtLeast;
    }));
    // The wait ends at 5300 or more (300 + 5000); equality rules out extras. Channel 0 is reliable
    // and ordered, so the empty packets sent first have arrived by now.
    EXPECT_EQ(host.GetHandler(0)->RejectedMessages(), rejectedAtLeast) << "empty packets reached no handler";
    EXPECT_FALSE(raw.disconnected) << "a burst waits in the transport; it does not cost the connection";
    EXPECT_EQ(host.journal, std::vector<std::string>{"joined 1"});

    // A packet above the largest message never arrives: the host refuses its
    // pieces, so the sender has to send them again; the host goes on.
    ASSERT_TRUE(PumpRaw(host, {&raw}, [&] { return raw.AllAcknowledged(); }));
    // With the earlier traffic acknowledged, a rise above this baseline comes from the large
    // packet.
    const std::uint32_t resent = raw.Resent();
    raw.Send(0, std::vector<std::uint8_t>(8192, 0));
    ASSERT_TRUE(PumpRaw(host, {&raw}, [&] { return raw.Resent() > resent; }));
    ASSERT_TRUE(host.GetHandler(0));
    EXPECT_EQ(host.GetHandler(0)->RejectedMessages(), rejectedAtLeast);
    EXPECT_TRUE(host.IsActive());
}
