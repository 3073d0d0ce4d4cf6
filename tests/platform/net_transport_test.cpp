#include "platform/net_transport.h"
#include "platform/timer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Seen {
    NetEventKind kind;
    NetPeerId peer;
    int channel;
    std::string bytes;
    std::uint32_t code;
    NetAddress from;
};

// Services both transports in turn, collecting their events, until done()
// holds; false only when a minute passes first (a hang).
bool Pump(CNetTransport& a, std::vector<Seen>& seenA, CNetTransport& b, std::vector<Seen>& seenB,
          const std::function<bool()>& done) {
    const double until = PlatformMilliseconds() + 60000.0;
    auto drain = [](CNetTransport& t, std::vector<Seen>& seen) {
        NetEvent e;
        while (t.Service(e))
            seen.push_back({e.kind, e.peer, e.channel, std::string(e.data, e.data + e.size), e.code, e.from});
    };
    while (PlatformMilliseconds() < until) {
        drain(a, seenA);
        drain(b, seenB);
        if (done()) return true;
        PlatformSleep(1);
    }
    return false;
}

NetTransportSettings Loopback(bool listen) {
    NetTransportSettings s;
    s.listen = listen;
    EXPECT_TRUE(PlatformResolveNetAddress("127.0.0.1", 0, s.address));
    s.maxPeers = listen ? 4 : 1;
    s.maxPacketSize = 100;
    s.timeoutMinimumMs = 500;
    s.timeoutMaximumMs = 1000;
    s.datagramPrefix = "PFX";
    s.maxDatagramSize = 16;
    return s;
}

int Count(const std::vector<Seen>& seen, NetEventKind kind) {
    int n = 0;
    for (const Seen& s : seen) n += s.kind == kind;
    return n;
}

} // namespace

TEST(NetTransport, ConnectsSendsInOrderPerChannelAndDisconnectsWithItsCode) {
    auto host = PlatformCreateNetTransport(Loopback(true));
    auto client = PlatformCreateNetTransport(Loopback(false));
    ASSERT_TRUE(host && client);
    const NetAddress bound = host->BoundAddress();
    ASSERT_NE(bound.port, 0) << "port 0 lets the system choose, and the chosen port is read back";
    EXPECT_EQ(FormatNetAddress(bound), "127.0.0.1:" + std::to_string(bound.port));

    std::vector<Seen> h, c;
    const NetPeerId toHost = client->Connect(bound);
    ASSERT_NE(toHost, kNoNetPeer);
    ASSERT_TRUE(Pump(*host, h, *client, c, [&] {
        return Count(h, NetEventKind::Connect) == 1 && Count(c, NetEventKind::Connect) == 1;
    }));
    const NetPeerId toClient = h[0].peer;
    EXPECT_EQ(c[0].peer, toHost);

    // Refused sends queue nothing.
    const std::string big(101, 'x');
    EXPECT_FALSE(client->Send(toHost, 0, big.data(), 101));
    EXPECT_FALSE(client->Send(toHost, 0, "", 0));
    EXPECT_FALSE(client->Send(toHost, 2, "a", 1));
    EXPECT_FALSE(client->Send(toHost + 100, 0, "a", 1));

    for (int i = 0; i < 20; ++i) {
        const std::string text = std::to_string(i);
        ASSERT_TRUE(client->Send(toHost, i % 2, text.data(), static_cast<int>(text.size())));
    }
    ASSERT_TRUE(host->Send(toClient, 1, "back", 4));
    EXPECT_GT(client->QueuedBytes(toHost), 0);
    ASSERT_TRUE(Pump(*host, h, *client, c, [&] {
        return Count(h, NetEventKind::Receive) == 20 && Count(c, NetEventKind::Receive) == 1;
    }));
    std::vector<std::string> channel[2];
    for (const Seen& s : h)
        if (s.kind == NetEventKind::Receive) channel[s.channel].push_back(s.bytes);
    EXPECT_EQ(channel[0], (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "12", "14", "16", "18"}));
    EXPECT_EQ(channel[1], (std::vector<std::string>{"1", "3", "5", "7", "9", "11", "13", "15", "17", "19"}));
    EXPECT_EQ(c.back().bytes, "back");
    ASSERT_TRUE(Pump(*host, h, *client, c, [&] { return client->QueuedBytes(toHost) == 0; }))
        << "acknowledged bytes leave the queue";
    EXPECT_GE(client->RoundTripMs(toHost), 0);

    host->Disconnect(toClient, 0x80158260u);
    ASSERT_TRUE(Pump(*host, h, *client, c, [&] {
        return Count(h, NetEventKind::Disconnect) == 1 && Count(c, NetEventKind::Disconnect) == 1;
    }));
    EXPECT_EQ(c.back().code, 0x80158260u);
    EXPECT_FALSE(host->Send(toClient, 0, "a", 1)) << "an ended connection's id names nothing";

    // A new connection gets a new id, though ENet reuses its peer.
    const NetPeerId again = client->Connect(bound);
    EXPECT_NE(again, toHost);
    ASSERT_TRUE(Pump(*host, h, *client, c, [&] { return Count(h, NetEventKind::Connect) == 2; }));
    EXPECT_NE(h.back().peer, toClient);

    // Restart drops every connection and listens nowhere.
    ASSERT_TRUE(host->Restart());
    EXPECT_EQ(host->BoundAddress().port, 0);
    ASSERT_TRUE(Pump(*host, h, *client, c, [&] { return Count(c, NetEventKind::Disconnect) == 2; }));
}

TEST(NetTransport, DatagramsWithThePrefixAreEventsAndOthersNeverReachTheCaller) {
    auto host = PlatformCreateNetTransport(Loopback(true));
    auto sender = PlatformCreateNetTransport(Loopback(true));
    ASSERT_TRUE(host && sender);
    const NetAddress to = host->BoundAddress();
    EXPECT_TRUE(sender->SendDatagram(to, "PFXhello", 8));
    EXPECT_TRUE(sender->SendDatagram(to, "stranger", 8)) << "not ours: ENet reads and drops it";
    EXPECT_TRUE(sender->SendDatagram(to, "PFX", 3));
    EXPECT_FALSE(sender->SendDatagram(to, "PFX-far-too-long-datagram", 25));
    // The loopback hands the host its datagrams in the order they were sent:
    // once the last is in, the others have come or never will.
    EXPECT_TRUE(sender->SendDatagram(to, "PFXlast", 7));
    std::vector<Seen> h, s;
    ASSERT_TRUE(Pump(*host, h, *sender, s, [&] { return !h.empty() && h.back().bytes == "PFXlast"; }));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].kind, NetEventKind::Datagram);
    EXPECT_EQ(h[0].bytes, "PFXhello");
    EXPECT_EQ(h[0].from, sender->BoundAddress());
    EXPECT_EQ(h[1].bytes, "PFX");
    EXPECT_TRUE(s.empty());
}

namespace {

// Datagrams sent to a port on 127.0.0.1 from a plain socket of no session;
// false when one is not sent whole. The loopback puts each in the
// receiver's socket before sendto returns.
bool SendRaw(std::uint16_t port, const std::vector<std::string>& datagrams) {
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    if (sender < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    bool whole = true;
    for (const std::string& bytes : datagrams)
        whole = whole && sendto(sender, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                                sizeof to) == static_cast<ssize_t>(bytes.size());
    close(sender);
    return whole;
}

} // namespace

// ENet gives up a read of the socket at a datagram too large for its buffer
// (it has taken it off the socket). That must not end the drain: a sender of
// such datagrams would leave the rest in the socket each frame until it was
// full, and every connection's datagrams would be dropped.
TEST(NetTransport, ADatagramTooLargeForENetEndsNoDrain) {
    auto host = PlatformCreateNetTransport(Loopback(true));
    ASSERT_TRUE(host);
    constexpr int kPairs = 10;
    std::vector<std::string> datagrams;
    for (int i = 0; i < kPairs; ++i) {
        datagrams.emplace_back(6000, 'x');
        datagrams.push_back("PFX" + std::to_string(i));
    }
    ASSERT_TRUE(SendRaw(host->BoundAddress().port, datagrams));
    // One drain reads them all.
    std::vector<std::string> ours;
    NetEvent e;
    while (host->Service(e)) ours.emplace_back(e.data, e.data + e.size);
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(kPairs));
    EXPECT_EQ(ours.back(), "PFX" + std::to_string(kPairs - 1));
    EXPECT_EQ(host->DatagramsRead(), static_cast<std::uint64_t>(2 * kPairs)) << "the large ones are read too";
}

// ENet takes an empty datagram for the end of the socket (having taken it
// off) and reads on only when asked again: a flood of empty datagrams must
// be held to maxDatagramsPerRead like any other, or one drain would go on
// for as long as the flood outpaced it and the host's frame would not end.
TEST(NetTransport, EmptyDatagramsCountTowardTheBoundOfARead) {
    NetTransportSettings settings = Loopback(true);
    settings.maxDatagramsPerRead = 8;
    auto host = PlatformCreateNetTransport(settings);
    ASSERT_TRUE(host);
    std::vector<std::string> datagrams(20);
    datagrams.push_back("PFX");
    ASSERT_TRUE(SendRaw(host->BoundAddress().port, datagrams));
    // The first drain stops at the bound, short of ours; later drains read
    // on and find it.
    std::vector<int> ours;
    for (int drain = 0; drain < 5; ++drain) {
        NetEvent e;
        while (host->Service(e)) ours.push_back(drain);
    }
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_GE(ours[0], 2) << "twenty empty datagrams are more than two reads of eight";
}
