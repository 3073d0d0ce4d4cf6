// The network transport under the game's session: a UDP host with
// connections (reliable, ordered channels) and, beside them, plain datagrams
// for host enumeration. Built on ENet; no ENet type leaves platform/.
//
// The session owns its transport and drives it from the main thread: Service
// hands out one event at a time without waiting, so the session's message
// handlers run inside its per-frame update. Servicing until no event is left
// reads the socket until it is empty (at most maxDatagramsPerRead datagrams),
// so a flood of datagrams costs the host bounded work a frame instead of
// crowding the connections' datagrams out of the system's buffer.
// Connections are named by ids the transport hands out from 1 upward and
// never reuses, so a stale id names no connection. Received bytes are outside
// input: the transport bounds their sizes and the datagrams it keeps, and
// the places connections hold before their handshake completes (the
// session never hears of those); the session checks their contents.
//
// The transports' clock is the system's, or one a test sets
// (PlatformSetNetClock): the connections' retransmissions and timeouts then
// follow the test's frames, never the wall clock.
//
// CNetTransport is an interface so the session's monitor and reset can be
// tested with a transport of the test's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// An IPv4 address and port; host in network byte order, as sockets keep it.
struct NetAddress {
    std::uint32_t host = 0;
    std::uint16_t port = 0;
    bool operator==(const NetAddress&) const = default;
};

// A dotted address or a host name ("" means any address); false when it
// cannot be resolved.
bool PlatformResolveNetAddress(const std::string& name, std::uint16_t port, NetAddress& out);
// "a.b.c.d:port".
std::string FormatNetAddress(const NetAddress& address);

using NetPeerId = std::uint32_t;

// How a packet travels on its connection's channel.
enum class NetDelivery {
    // Arrives, in order with the channel's other reliable packets.
    Reliable,
    // May be lost, and is never sent again: for state a newer packet
    // replaces. It arrives after every reliable packet sent before it on the
    // channel, and is dropped once a newer packet of the channel has arrived.
    Sequenced,
};
constexpr NetPeerId kNoNetPeer = 0;

enum class NetEventKind { Connect, Disconnect, Receive, Datagram };

struct NetEvent {
    NetEventKind kind = NetEventKind::Receive;
    NetPeerId peer = kNoNetPeer;        // Connect, Disconnect, Receive
    int channel = 0;                    // Receive
    const std::uint8_t* data = nullptr; // Receive, Datagram: valid until the next Service
    int size = 0;
    std::uint32_t code = 0;             // Disconnect: the other side's code, 0 after a timeout
    NetAddress from;                    // Datagram: its sender; Connect: the other end
};

struct NetTransportSettings {
    // A host that others connect to listens on address (port 0: the system
    // picks one; BoundAddress tells which). Otherwise it listens nowhere.
    bool listen = false;
    NetAddress address;
    int maxPeers = 1;
    int channels = 2;
    // Larger packets are neither sent nor received.
    int maxPacketSize = 4096;
    // Bytes one connection may have received and not yet handed out.
    int maxWaitingBytes = 256 * 1024;
    // A connection that hears nothing back is dropped after between these.
    std::uint32_t timeoutMinimumMs = 5000;
    std::uint32_t timeoutMaximumMs = 30000;
    // Connections someone else started whose handshake is not complete (the
    // host has answered their connect and waits for the acknowledgement):
    // those of one address (its host, whatever its port) hold at most
    // maxHalfOpenPerAddress places, all of them together at most maxHalfOpen
    // (0: every place). A connect past either bound, or one that finds no
    // place free, takes the place of the oldest such connection, of its
    // address or of all; the one it displaces hears nothing. So connects
    // whose handshake is never completed, however many and from however
    // many sockets, hold a bounded share of the places and never those of
    // completed connections, while an honest peer, which completes its
    // handshake within a round trip, is the newest when it comes.
    int maxHalfOpen = 0;
    int maxHalfOpenPerAddress = 16;
    // Datagrams starting with this prefix are Datagram events; all others
    // belong to the connection protocol. Empty: no datagrams.
    std::string datagramPrefix;
    // Larger datagrams are dropped, and so are those beyond the count kept
    // between two drains of Service.
    int maxDatagramSize = 1024;
    int maxPendingDatagrams = 64;
    // Datagrams one read of the socket takes at most; the rest waits for the
    // next read.
    int maxDatagramsPerRead = 16384;
    // The system's receive buffer asked for, bytes (the system may grant
    // less): what arrives between two reads waits there.
    int receiveBufferBytes = 4 * 1024 * 1024;
};

class CNetTransport {
public:
    virtual ~CNetTransport() = default;

    // The next event, without waiting; false when there is none and the
    // socket is empty (or maxDatagramsPerRead datagrams were read since the
    // last false). Sends what was queued as it goes.
    virtual bool Service(NetEvent& event) = 0;
    // Starts a connection; its Connect or Disconnect event follows.
    virtual NetPeerId Connect(const NetAddress& address) = 0;
    // Queues a packet on a channel of a connection; false (and nothing
    // queued) for an unknown connection, a bad channel or a size outside
    // 1 .. maxPacketSize.
    virtual bool Send(NetPeerId peer, int channel, const void* data, int size,
                      NetDelivery delivery = NetDelivery::Reliable) = 0;
    // One datagram of at most maxDatagramSize bytes.
    virtual bool SendDatagram(const NetAddress& to, const void* data, int size) = 0;
    // Ends a connection gracefully; the other side sees the code. No event
    // of this connection follows but its Disconnect.
    virtual void Disconnect(NetPeerId peer, std::uint32_t code) = 0;
    // Ends a connection at once: the other side is told the code once (it
    // may not hear it), the connection's place is free now, and no event of
    // it follows.
    virtual void Reset(NetPeerId peer, std::uint32_t code) = 0;
    // Sends what is queued now.
    virtual void Flush() = 0;
    // Drops every connection at once (the other sides see code 0) and makes
    // the host anew, listening nowhere; false when that fails.
    virtual bool Restart() = 0;
    // Bytes of a connection handed to Send and not yet acknowledged.
    virtual int QueuedBytes(NetPeerId peer) const = 0;
    // The connection's mean round trip in milliseconds.
    virtual int RoundTripMs(NetPeerId peer) const = 0;
    // The transport's clock in milliseconds.
    virtual std::uint32_t NowMs() const = 0;
    // Where the host listens (port filled in), or a zero address.
    virtual NetAddress BoundAddress() const = 0;
    // Datagrams read from the socket so far, the session's own and others'.
    virtual std::uint64_t DatagramsRead() const = 0;
};

// Replaces the transports' clock (milliseconds; tests step it with their
// frames); none restores the system's. Answers the clock it replaced. Every
// transport of the program shares it.
using NetClock = std::uint32_t (*)();
NetClock PlatformSetNetClock(NetClock clock);

// An ENet host with these settings, or none when it cannot be made (the
// address is taken, the system refuses a socket).
std::unique_ptr<CNetTransport> PlatformCreateNetTransport(const NetTransportSettings& settings);
