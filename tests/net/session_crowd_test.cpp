// Crowds and floods at a host, over real sockets on 127.0.0.1 and stepped
// on the frame clock (link_fixtures.h): a dozen silent connections that
// come back as soon as they are given up never keep a player from joining
// within five seconds, connects whose handshake is never completed never
// keep one out for two, and 60,000 datagrams a second from peers that never
// joined leave the honest session whole.
#include "link_fixtures.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <random>
#include <vector>

namespace {

// A hostile peer on the system's ENet: it connects, then never services its
// connection again (so it acknowledges nothing, not even a disconnect) and
// gives it up for a fresh one every `period` frames. With dataFirst it sends
// replication data as soon as it is connected, before any connect packet.
class CChurner {
public:
    CChurner(int port, int period, bool dataFirst) : m_port(port), m_period(period), m_dataFirst(dataFirst) {}
    ~CChurner() {
        if (m_host) enet_host_destroy(m_host);
    }
    CChurner(const CChurner&) = delete;
    CChurner& operator=(const CChurner&) = delete;

    void Frame() {
        if (!m_host || ++m_age >= m_period) Renew();
        if (m_connected) return;
        ENetEvent e;
        while (enet_host_service(m_host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                m_connected = true;
                ++connections;
                if (m_dataFirst) {
                    const enet_uint8 update[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
                    enet_peer_send(e.peer, 0, enet_packet_create(update, sizeof update, ENET_PACKET_FLAG_RELIABLE));
                    enet_host_flush(m_host);
                }
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    }
    int connections = 0;

private:
    void Renew() {
        if (m_host) enet_host_destroy(m_host);
        m_host = enet_host_create(nullptr, 1, 2, 0, 0);
        m_age = 0;
        m_connected = false;
        if (!m_host) return;
        ENetAddress to;
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(m_port);
        enet_host_connect(m_host, &to, 2, 0);
    }

    int m_port;
    int m_period;
    bool m_dataFirst;
    ENetHost* m_host = nullptr;
    int m_age = 0;
    bool m_connected = false;
};

// A peer that starts connections and never completes one: it sends ENet
// connects of fresh connection ids from each of its sockets in turn, spread
// evenly over each period of the frame clock, and never answers the host.
// One socket sits on 127.0.0.1; more sit on addresses of their own,
// 127.0.0.2 upward.
class CHalfOpener {
public:
    CHalfOpener(int port, int sockets, int connectsPerPeriod, std::uint32_t periodMs, std::uint32_t startMs)
        : m_connects(connectsPerPeriod), m_periodMs(periodMs), m_startMs(startMs) {
        m_to.sin_family = AF_INET;
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_to.sin_port = htons(static_cast<std::uint16_t>(port));
        for (int i = 0; i < sockets; ++i) {
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(sockets == 1 ? 0 : 2 + i));
            if (s >= 0 && bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) m_sockets.push_back(s);
            else if (s >= 0) close(s);
        }
    }
    ~CHalfOpener() {
        for (int s : m_sockets) close(s);
    }
    CHalfOpener(const CHalfOpener&) = delete;
    CHalfOpener& operator=(const CHalfOpener&) = delete;

    bool Ok(int sockets) const { return static_cast<int>(m_sockets.size()) == sockets; }
    void Step(std::uint32_t nowMs) {
        const std::uint64_t due = static_cast<std::uint64_t>(nowMs - m_startMs) * m_connects / m_periodMs;
        for (; sent < due; ++sent) {
            struct {
                ENetProtocolHeader header;
                ENetProtocolConnect connect;
            } __attribute__((packed)) d{};
            d.header.peerID = htons(static_cast<std::uint16_t>(static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) |
                                                               static_cast<int>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
            d.header.sentTime = htons(static_cast<std::uint16_t>(nowMs));
            d.connect.header.command = static_cast<std::uint8_t>(static_cast<int>(ENET_PROTOCOL_COMMAND_CONNECT) |
                                                                 static_cast<int>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
            d.connect.header.channelID = 0xFF;
            d.connect.header.reliableSequenceNumber = htons(1);
            d.connect.incomingSessionID = 0xFF;
            d.connect.outgoingSessionID = 0xFF;
            d.connect.mtu = htonl(1392);
            d.connect.windowSize = htonl(65536);
            d.connect.channelCount = htonl(2);
            d.connect.packetThrottleInterval = htonl(5000);
            d.connect.packetThrottleAcceleration = htonl(2);
            d.connect.packetThrottleDeceleration = htonl(2);
            d.connect.connectID = static_cast<std::uint32_t>(sent + 1);
            const int s = m_sockets[sent % m_sockets.size()];
            sendto(s, &d, sizeof d, 0, reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to);
        }
    }
    std::uint64_t sent = 0;

private:
    std::vector<int> m_sockets;
    sockaddr_in m_to{};
    std::uint64_t m_connects;
    std::uint64_t m_periodMs;
    std::uint32_t m_startMs;
};

// No box from the session or its handlers: a box would stop the host.
int SessionBoxes() {
    int boxes = 0;
    for (const MessageBoxRecord& box : MessageBoxJournal())
        boxes += box.caption == "View Handler Error" || box.caption == "CDPlayUniverse Error";
    return boxes;
}

using SessionCrowdTest = LinkTest;

// Twelve silent peers each give up their connection for a new one every
// half second, for ten seconds before a player joins and while it does.
TEST_F(SessionCrowdTest, SilentPeersThatComeBackAtOnceNeverKeepAPlayerOutForFiveSeconds) {
    constexpr float kDt = 0.02f;
    TestWorldUniverse host, player;
    host.SetOptions(SessionOptions{});
    player.SetOptions(SessionOptions{});
    host.GetWorld().NewLevel("field", 20, 20);
    host.GetWorld().AddSpawnPoint(5.0f, 5.0f);
    ASSERT_TRUE(host.Host("127.0.0.1", 0, "field"));
    std::vector<std::unique_ptr<CChurner>> crowd;
    for (int i = 0; i < 12; ++i) crowd.push_back(std::make_unique<CChurner>(host.BoundAddress().port, 25, false));
    auto frame = [&] {
        Now() += kDt;
        ClockMs() += 20;
        enet_time_set(ClockMs());
        for (auto& c : crowd) c->Frame();
        host.Update(kDt);
        player.Update(kDt);
    };
    for (int i = 0; i < 500; ++i) frame();
    player.GetWorld().NewLevel("field", 20, 20);
    ASSERT_TRUE(player.Join("127.0.0.1", host.BoundAddress().port));
    int frames = 0;
    while (frames < 1500 && !(player.GetHandler(0) && host.GetWorld().Characters().size() == 1)) {
        frame();
        ++frames;
    }
    int comebacks = 0;
    for (auto& c : crowd) comebacks += c->connections;
    std::printf("[ crowd ] the player joined after %.2f s of frames; the silent peers connected %d times\n",
                static_cast<float>(frames) * kDt, comebacks);
    EXPECT_LE(static_cast<float>(frames) * kDt, 5.0f);
    EXPECT_TRUE(player.IsActive());
    EXPECT_GT(comebacks, 12 * 10) << "the crowd kept coming back";
    EXPECT_EQ(SessionBoxes(), 0);
}

// 64 connects every ten seconds whose handshake is never completed, from
// one socket or from 64 addresses: each holds a place until the host gives
// its answer up (some 15.6 s), so together they would hold every place the
// host has. A player who joins after twenty seconds of it is in within two
// seconds of frames.
TEST_F(SessionCrowdTest, ConnectsThatNeverCompleteTheirHandshakeNeverKeepAPlayerOutForTwoSeconds) {
    constexpr float kDt = 0.02f;
    for (const int sockets : {1, 64}) {
        SCOPED_TRACE(std::to_string(sockets) + " sockets");
        TestWorldUniverse host, player;
        host.SetOptions(SessionOptions{});
        player.SetOptions(SessionOptions{});
        host.GetWorld().NewLevel("field", 20, 20);
        host.GetWorld().AddSpawnPoint(5.0f, 5.0f);
        ASSERT_TRUE(host.Host("127.0.0.1", 0, "field"));
        CHalfOpener opener(host.BoundAddress().port, sockets, 64, 10000, ClockMs());
        ASSERT_TRUE(opener.Ok(sockets));
        auto frame = [&] {
            Now() += kDt;
            ClockMs() += 20;
            opener.Step(ClockMs());
            host.Update(kDt);
            player.Update(kDt);
        };
        for (int i = 0; i < 1000; ++i) frame();
        player.GetWorld().NewLevel("field", 20, 20);
        ASSERT_TRUE(player.Join("127.0.0.1", host.BoundAddress().port));
        int frames = 0;
        while (frames < 2500 && player.IsActive() && !(player.GetHandler(0) && host.GetWorld().Characters().size() == 1)) {
            frame();
            ++frames;
        }
        std::printf("[ half-open ] %d sockets sent %llu connects; the player %s after %.2f s of frames\n", sockets,
                    static_cast<unsigned long long>(opener.sent), player.GetHandler(0) ? "joined" : "gave up",
                    static_cast<float>(frames) * kDt);
        EXPECT_TRUE(player.GetHandler(0));
        EXPECT_LE(static_cast<float>(frames) * kDt, 2.0f);
        EXPECT_EQ(SessionBoxes(), 0);
    }
}

// The system's receive buffer must hold a frame of the flood for any host
// to read all of it; the test machine's limit is read, not assumed. Where
// it is smaller (Linux grants 208 KiB unless told otherwise) the kernel
// drops what does not fit, the honest peer's datagrams among them, and the
// session must live through that all the same.
int SystemReceiveBufferLimit() {
    std::ifstream in("/proc/sys/net/core/rmem_max");
    int bytes = 0;
    in >> bytes;
    return bytes;
}

// Through a link of 100 ± 20 ms, the host walks its hero to four places
// while unconnected sockets send it 60,000 datagrams of random bytes a
// second and four peers keep connecting and sending replication data before
// any connect packet. The session lives and the client's copy comes to
// rest at every stop; where the system's buffers hold a frame of the flood,
// the host reads all of it and refuses the eager peers.
TEST_F(SessionCrowdTest, SixtyThousandDatagramsASecondFromPeersThatNeverJoinedLeaveTheSessionWhole) {
    const bool buffered = SystemReceiveBufferLimit() >= 2 * 1024 * 1024;
    constexpr int kPerFrame = 1200; // 60,000 a second in frames of 0.02 s
    std::vector<int> flooders;
    for (int i = 0; i < 4; ++i) flooders.push_back(socket(AF_INET, SOCK_DGRAM, 0));
    std::vector<std::unique_ptr<CChurner>> eager;
    std::mt19937 random(3);
    std::uint64_t flooded = 0;
    std::uint64_t read = 0;
    int faults = 0;
    int port = 0;
    // A third of each frame's flood before the host's update, one after it
    // and one after the client's, so the client's datagrams meet the host's
    // socket in the thick of it.
    auto flood = [&](Linked& l, FramePhase phase) {
        if (port == 0) {
            port = l.host.BoundAddress().port;
            for (int i = 0; i < 4; ++i) eager.push_back(std::make_unique<CChurner>(port, 10, true));
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        std::uint8_t bytes[200];
        for (int i = 0; i < kPerFrame / 3; ++i) {
            const int size = 16 + static_cast<int>(random() % 184);
            for (int b = 0; b < size; ++b) bytes[b] = static_cast<std::uint8_t>(random());
            const int s = flooders[static_cast<std::size_t>(i) % flooders.size()];
            if (sendto(s, bytes, static_cast<std::size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0)
                ++flooded;
        }
        if (phase != FramePhase::BeforeHost) return;
        enet_time_set(ClockMs());
        for (auto& c : eager) c->Frame();
        read = l.host.DatagramsRead();
        faults = l.host.PeerFaults().Count("Refused a connection that sent data before it was admitted.");
    };
    const StopsSeen seen = WalkTheStops({0.0, 100, 20}, 5, 0.02f, {{12.5f, 7.25f}, {8.0f, 13.0f}, {14.0f, 14.5f}, {5.5f, 9.0f}}, flood);
    std::printf("[ flood ] %llu datagrams flooded, the host read %llu (its session's among them); %d of 4 stops at rest, "
                "session %s\n",
                static_cast<unsigned long long>(flooded), static_cast<unsigned long long>(read), seen.atRest,
                seen.sessionLived ? "lived" : "ended");
    EXPECT_TRUE(seen.sessionLived);
    EXPECT_EQ(seen.atRest, 4);
    if (buffered) {
        EXPECT_GE(read + kPerFrame, flooded) << "the host read the flood up to the last frame's";
        EXPECT_GT(faults, 0);
    }
    EXPECT_EQ(SessionBoxes(), 0);
    for (int s : flooders) close(s);
}

} // namespace
