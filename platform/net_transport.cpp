#include "platform/net_transport.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// ENet is set up once for the program; its clean-up does nothing on Linux.
bool InitializeEnet() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

ENetAddress ToEnet(const NetAddress& a) {
    ENetAddress e;
    e.host = a.host;
    e.port = a.port;
    return e;
}

NetAddress FromEnet(const ENetAddress& e) {
    NetAddress a;
    a.host = e.host;
    a.port = e.port;
    return a;
}

class CEnetTransport;

// The transport whose Service runs on this thread; ENet's intercept hook has
// no context of its own.
thread_local CEnetTransport* t_servicing = nullptr;

std::atomic<NetClock> g_netClock{nullptr};

// ENet keeps one clock for the program: a set clock is handed to it before
// every call that reads it.
void SyncEnetClock() {
    if (const NetClock clock = g_netClock.load()) enet_time_set(clock());
}

// ENet lowers a connection's packet throttle while round trips grow, down to
// dropping every unreliable packet; the session paces itself instead, so
// the throttle only ever rises.
constexpr enet_uint32 kThrottleAcceleration = 2;
constexpr enet_uint32 kThrottleDeceleration = 0;

// The longest wait before a reliable command of a connection is sent again.
// ENet doubles the wait after each loss, without bound: on a link that loses
// a third of its datagrams a few losses in a row leave a command (and every
// packet behind it on its channel) waiting for tens of seconds, and ENet
// soon gives the connection up. Held to this, a lossy link keeps trying
// about once a second, and only a link that stays silent for the
// connection's longest timeout is given up.
constexpr enet_uint32 kMaxResendWaitMs = 1000;

void HoldResendWaits(ENetPeer* peer) {
    if (peer->state != ENET_PEER_STATE_CONNECTED) return;
    ENetList* sent = &peer->sentReliableCommands;
    for (ENetListNode* node = sent->sentinel.next; node != &sent->sentinel; node = node->next) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(node);
        if (command->roundTripTimeout > kMaxResendWaitMs) command->roundTripTimeout = kMaxResendWaitMs;
        const enet_uint32 due = command->sentTime + command->roundTripTimeout;
        if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
    }
    ENetList* waiting = &peer->outgoingCommands;
    for (ENetListNode* node = waiting->sentinel.next; node != &waiting->sentinel; node = node->next) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(node);
        if (command->roundTripTimeout > kMaxResendWaitMs) command->roundTripTimeout = kMaxResendWaitMs;
    }
}

// Each end sets its own side of a connection once it is made: the
// handshake checks that the throttle both ends agreed on is the one asked
// for, and enet_peer_throttle_configure would also send a command.
void SetThrottle(ENetPeer* peer) {
    peer->packetThrottleAcceleration = kThrottleAcceleration;
    peer->packetThrottleDeceleration = kThrottleDeceleration;
}

class CEnetTransport final : public CNetTransport {
public:
    explicit CEnetTransport(const NetTransportSettings& settings) : m_settings(settings) {}

    ~CEnetTransport() override { DestroyHost(); }

    bool MakeHost(bool listen) {
        ENetAddress address = ToEnet(m_settings.address);
        m_host = enet_host_create(listen ? &address : nullptr, static_cast<size_t>(m_settings.maxPeers),
                                  static_cast<size_t>(m_settings.channels), 0, 0);
        if (!m_host) return false;
        m_host->maximumPacketSize = static_cast<size_t>(m_settings.maxPacketSize);
        m_host->maximumWaitingData = static_cast<size_t>(m_settings.maxWaitingBytes);
        // Every datagram passes the hook: it counts them and keeps ours.
        m_host->intercept = &CEnetTransport::Intercept;
        if (m_settings.receiveBufferBytes > 0)
            enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, m_settings.receiveBufferBytes);
        m_bound = listen ? FromEnet(m_host->address) : NetAddress{};
        m_halfOpen.assign(m_host->peerCount, HalfOpen{});
        return true;
    }

    // The next event. ENet reads the socket until an event comes or, at
    // most, a few hundred datagrams; while no event comes and the socket
    // still holds datagrams, reading goes on, up to maxDatagramsPerRead
    // datagrams between two answers of false. So a caller that services until
    // false empties the socket, within that bound.
    bool Service(NetEvent& event) override {
        ReleaseCurrent();
        if (!m_host) return false;
        for (;;) {
            if (!m_datagrams.empty()) {
                m_currentDatagram = std::move(m_datagrams.front());
                m_datagrams.pop_front();
                event = NetEvent{};
                event.kind = NetEventKind::Datagram;
                event.from = m_currentDatagram.from;
                event.data = m_currentDatagram.bytes.data();
                event.size = static_cast<int>(m_currentDatagram.bytes.size());
                return true;
            }
            ENetEvent e;
            SyncEnetClock();
            t_servicing = this;
            const int readBefore = m_readThisTime;
            errno = 0;
            const int result = enet_host_service(m_host, &e, 0);
            const int error = errno;
            t_servicing = nullptr;
            HoldAllResendWaits();
            if (result > 0) {
                if (Translate(e, event)) return true;
                continue;
            }
            // ENet answers an error, though no call of the system failed,
            // when it meets a datagram too large for its buffer, which it
            // has taken off the socket: reading goes on past it, or whoever
            // sends such datagrams would keep the rest in the socket. (A
            // socket that would block is no failure: ENet goes on after it.)
            const bool tookTooLarge = result < 0 && (error == 0 || error == EAGAIN || error == EWOULDBLOCK);
            if (tookTooLarge) {
                ++m_readThisTime;
                ++m_datagramsRead;
            }
            if (!m_datagrams.empty()) continue;
            if ((result == 0 || tookTooLarge) && m_readThisTime < m_settings.maxDatagramsPerRead && SocketHasData()) {
                // ENet takes an empty datagram for the end of the socket
                // (having taken it off): a pass that read no other counts
                // it, so empty datagrams are held to the bound too.
                if (result == 0 && m_readThisTime == readBefore) {
                    ++m_readThisTime;
                    ++m_datagramsRead;
                }
                continue;
            }
            m_readThisTime = 0;
            return false;
        }
    }

    NetPeerId Connect(const NetAddress& address) override {
        if (!m_host) return kNoNetPeer;
        const ENetAddress to = ToEnet(address);
        SyncEnetClock();
        ENetPeer* peer = enet_host_connect(m_host, &to, static_cast<size_t>(m_settings.channels), 0);
        if (!peer) return kNoNetPeer;
        enet_peer_timeout(peer, 0, m_settings.timeoutMinimumMs, m_settings.timeoutMaximumMs);
        return Track(peer);
    }

    bool Send(NetPeerId id, int channel, const void* data, int size, NetDelivery delivery) override {
        ENetPeer* peer = Find(id);
        if (!peer || channel < 0 || channel >= m_settings.channels) return false;
        if (size < 1 || size > m_settings.maxPacketSize) return false;
        const enet_uint32 flags = delivery == NetDelivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
        ENetPacket* packet = enet_packet_create(data, static_cast<size_t>(size), flags);
        if (!packet) return false;
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) < 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    bool SendDatagram(const NetAddress& to, const void* data, int size) override {
        if (!m_host || size < 1 || size > m_settings.maxDatagramSize) return false;
        const ENetAddress address = ToEnet(to);
        ENetBuffer buffer;
        buffer.data = const_cast<void*>(data);
        buffer.dataLength = static_cast<size_t>(size);
        return enet_socket_send(m_host->socket, &address, &buffer, 1) == size;
    }

    void Disconnect(NetPeerId id, std::uint32_t code) override {
        if (ENetPeer* peer = Find(id)) enet_peer_disconnect(peer, code);
    }

    void Reset(NetPeerId id, std::uint32_t code) override {
        const auto it = m_peers.find(id);
        if (it == m_peers.end()) return;
        ENetPeer* peer = it->second;
        m_ids.erase(peer);
        m_peers.erase(it);
        SyncEnetClock();
        enet_peer_disconnect_now(peer, code);
    }

    void Flush() override {
        if (!m_host) return;
        SyncEnetClock();
        enet_host_flush(m_host);
        HoldAllResendWaits();
    }

    bool Restart() override {
        DestroyHost();
        return MakeHost(false);
    }

    int QueuedBytes(NetPeerId id) const override {
        const ENetPeer* peer = Find(id);
        if (!peer) return 0;
        std::size_t bytes = peer->reliableDataInTransit;
        const ENetListNode* end = &peer->outgoingCommands.sentinel;
        for (const ENetListNode* node = end->next; node != end; node = node->next) {
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(node);
            if (command->packet) bytes += command->fragmentLength;
        }
        return static_cast<int>(std::min<std::size_t>(bytes, 0x7FFFFFFF));
    }

    int RoundTripMs(NetPeerId id) const override {
        const ENetPeer* peer = Find(id);
        return peer ? static_cast<int>(peer->roundTripTime) : 0;
    }

    std::uint32_t NowMs() const override {
        const NetClock clock = g_netClock.load();
        return clock ? clock() : enet_time_get();
    }

    NetAddress BoundAddress() const override { return m_bound; }

    std::uint64_t DatagramsRead() const override { return m_datagramsRead; }

private:
    struct Datagram {
        NetAddress from;
        std::vector<std::uint8_t> bytes;
    };
    // The connect a place was last given to.
    struct HalfOpen {
        enet_uint32 connectId = 0;
        enet_uint32 host = 0;
        enet_uint16 port = 0;
        std::uint64_t order = 0;
    };

    void HoldAllResendWaits() {
        for (const auto& [id, peer] : m_peers) HoldResendWaits(peer);
    }

    bool SocketHasData() const {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        return enet_socket_wait(m_host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE);
    }

    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        CEnetTransport* self = t_servicing;
        if (!self || self->m_host != host) return 0;
        return self->Intercepted(host->receivedAddress, host->receivedData, host->receivedDataLength) ? 1 : 0;
    }

    // Counts every datagram read and keeps one of ours (bounded in size and
    // count); true when it was ours, kept or dropped, so ENet never reads it.
    // Before ENet reads a connect, room is made for it.
    bool Intercepted(const ENetAddress& from, const enet_uint8* data, size_t size) {
        ++m_readThisTime;
        ++m_datagramsRead;
        const std::string& prefix = m_settings.datagramPrefix;
        const bool ours = !prefix.empty() && size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
        if (!ours) {
            enet_uint32 connectId = 0;
            if (ReadConnect(data, size, connectId)) MakeRoomForConnect(from, connectId);
            return false;
        }
        if (size <= static_cast<size_t>(m_settings.maxDatagramSize) &&
            m_datagrams.size() < static_cast<size_t>(m_settings.maxPendingDatagrams))
            m_datagrams.push_back({FromEnet(from), std::vector<std::uint8_t>(data, data + size)});
        return true;
    }

    // Whether a datagram is a connect ENet would take up: addressed to no
    // connection (the protocol's highest peer id), uncompressed (this host
    // has no decompressor) and opening with a whole CONNECT command of a
    // channel count ENet accepts; its connection id as ENet keeps it.
    static bool ReadConnect(const enet_uint8* data, size_t size, enet_uint32& connectId) {
        enet_uint16 header = 0;
        if (size < sizeof header) return false;
        std::memcpy(&header, data, sizeof header);
        header = ENET_NET_TO_HOST_16(header);
        const auto peerId =
            static_cast<enet_uint16>(header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
        if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID || (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return false;
        const size_t at = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
        ENetProtocolConnect connect;
        if (size < at + sizeof connect) return false;
        std::memcpy(&connect, data + at, sizeof connect);
        if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
        const enet_uint32 channels = ENET_NET_TO_HOST_32(connect.channelCount);
        if (channels < ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT || channels > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT) return false;
        connectId = connect.connectID;
        return true;
    }

    // Before ENet takes up a connect: past the bounds on connections whose
    // handshake is not complete, the oldest of the sender's address, or of
    // all, gives its place up. ENet gives the connect the first free place,
    // which is noted as this connect's with the order it came in.
    void MakeRoomForConnect(const ENetAddress& from, enet_uint32 connectId) {
        const int maxHalfOpen = m_settings.maxHalfOpen > 0 ? m_settings.maxHalfOpen : m_settings.maxPeers;
        int halfOpen = 0, ofAddress = 0;
        bool placeFree = false;
        ENetPeer* oldest = nullptr;
        ENetPeer* oldestOfAddress = nullptr;
        for (size_t i = 0; i < m_host->peerCount; ++i) {
            ENetPeer* peer = &m_host->peers[i];
            if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
                placeFree = true;
                continue;
            }
            if (peer->state == ENET_PEER_STATE_CONNECTING) continue;
            // The same connect again (its answer was lost): ENet answers it
            // from the place it holds.
            if (peer->address.host == from.host && peer->address.port == from.port && peer->connectID == connectId)
                return;
            if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) continue;
            ++halfOpen;
            if (!oldest || Since(*peer) < Since(*oldest)) oldest = peer;
            if (peer->address.host != from.host) continue;
            ++ofAddress;
            if (!oldestOfAddress || Since(*peer) < Since(*oldestOfAddress)) oldestOfAddress = peer;
        }
        ENetPeer* displaced = nullptr;
        if (ofAddress >= m_settings.maxHalfOpenPerAddress)
            displaced = oldestOfAddress;
        else if (halfOpen >= maxHalfOpen || !placeFree)
            displaced = oldest;
        if (displaced) {
            enet_peer_reset(displaced);
            placeFree = true;
        }
        if (!placeFree) return;
        for (size_t i = 0; i < m_host->peerCount; ++i) {
            if (m_host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) continue;
            m_halfOpen[i] = HalfOpen{connectId, from.host, from.port, ++m_connectsTaken};
            break;
        }
    }

    // When a connection whose handshake is not complete came, in the order
    // of connects; 0 (the oldest) for one not noted.
    std::uint64_t Since(const ENetPeer& peer) const {
        const HalfOpen& noted = m_halfOpen[static_cast<size_t>(&peer - m_host->peers)];
        const bool same = noted.connectId == peer.connectID && noted.host == peer.address.host && noted.port == peer.address.port;
        return same ? noted.order : 0;
    }

    // One ENet event as ours; false when it is to be skipped.
    bool Translate(const ENetEvent& e, NetEvent& event) {
        event = NetEvent{};
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto it = m_ids.find(e.peer);
            if (it == m_ids.end()) {
                // A connection someone else started.
                enet_peer_timeout(e.peer, 0, m_settings.timeoutMinimumMs, m_settings.timeoutMaximumMs);
                Track(e.peer);
                it = m_ids.find(e.peer);
            }
            SetThrottle(e.peer);
            event.kind = NetEventKind::Connect;
            event.peer = it->second;
            event.from = FromEnet(e.peer->address);
            return true;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto it = m_ids.find(e.peer);
            if (it == m_ids.end()) return false;
            event.kind = NetEventKind::Disconnect;
            event.peer = it->second;
            event.code = e.data;
            Forget(it);
            return true;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto it = m_ids.find(e.peer);
            if (it == m_ids.end() || e.packet->dataLength > static_cast<size_t>(m_settings.maxPacketSize)) {
                enet_packet_destroy(e.packet);
                return false;
            }
            m_current = e.packet;
            event.kind = NetEventKind::Receive;
            event.peer = it->second;
            event.channel = e.channelID;
            event.data = e.packet->data;
            event.size = static_cast<int>(e.packet->dataLength);
            return true;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        return false;
    }

    NetPeerId Track(ENetPeer* peer) {
        const NetPeerId id = m_nextId++;
        m_ids[peer] = id;
        m_peers[id] = peer;
        return id;
    }

    void Forget(std::unordered_map<ENetPeer*, NetPeerId>::iterator it) {
        m_peers.erase(it->second);
        m_ids.erase(it);
    }

    ENetPeer* Find(NetPeerId id) const {
        const auto it = m_peers.find(id);
        return it == m_peers.end() ? nullptr : it->second;
    }

    void ReleaseCurrent() {
        if (m_current) enet_packet_destroy(m_current);
        m_current = nullptr;
        m_currentDatagram.bytes.clear();
    }

    void DestroyHost() {
        ReleaseCurrent();
        m_datagrams.clear();
        m_readThisTime = 0;
        SyncEnetClock();
        for (const auto& [id, peer] : m_peers) enet_peer_disconnect_now(peer, 0);
        m_peers.clear();
        m_ids.clear();
        if (m_host) enet_host_destroy(m_host);
        m_host = nullptr;
        m_bound = NetAddress{};
    }

    NetTransportSettings m_settings;
    ENetHost* m_host = nullptr;
    NetAddress m_bound;
    NetPeerId m_nextId = 1;
    std::unordered_map<ENetPeer*, NetPeerId> m_ids;
    std::unordered_map<NetPeerId, ENetPeer*> m_peers;
    ENetPacket* m_current = nullptr;
    Datagram m_currentDatagram;
    std::deque<Datagram> m_datagrams;
    std::vector<HalfOpen> m_halfOpen; // by place
    std::uint64_t m_connectsTaken = 0;
    int m_readThisTime = 0; // datagrams read since Service last answered false
    std::uint64_t m_datagramsRead = 0;
};

} // namespace

bool PlatformResolveNetAddress(const std::string& name, std::uint16_t port, NetAddress& out) {
    if (!InitializeEnet()) return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!name.empty() && enet_address_set_host(&address, name.c_str()) != 0) return false;
    out = FromEnet(address);
    return true;
}

std::string FormatNetAddress(const NetAddress& address) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&address.host);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]) + ":" + std::to_string(address.port);
}

NetClock PlatformSetNetClock(NetClock clock) {
    const NetClock previous = g_netClock.exchange(clock);
    SyncEnetClock();
    return previous;
}

std::unique_ptr<CNetTransport> PlatformCreateNetTransport(const NetTransportSettings& settings) {
    if (!InitializeEnet() || settings.maxPeers < 1 || settings.channels < 1 ||
        settings.channels > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT)
        return nullptr;
    auto transport = std::make_unique<CEnetTransport>(settings);
    if (!transport->MakeHost(settings.listen)) return nullptr;
    return transport;
}
