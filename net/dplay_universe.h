// The session object: the replication registry that carries its messages
// between two ends over UDP. It is either the server (this end hosts and is
// authoritative) or the client (this end joined a host), never both, and it
// owns that transport object. The game builds one per running game and per
// editor but never opens a session, so in the game both objects stay empty:
// Send returns at once and Update only advances the connection monitor.
// Hosting, joining and host enumeration exist for the tests and the probes.
//
// It runs on ENet, through the transport of platform/net_transport.h; there
// is no DirectPlay here. The class keeps the name CDPlayUniverse, after the
// session object the game was first written on, because the game's session
// of a world (CWorldUniverse) is one and its error box is captioned
// "CDPlayUniverse Error".
//
// Threads: everything runs on the main thread. Update first services the
// transport without waiting and hands each event to the server's or the
// client's message handler; those keep to the host-list, connect,
// termination and player locks as the handlers of a threaded transport must,
// and hand received messages to the registry through DeliverMessage. Player
// notifications run later in the same Update, in the order the events came.
//
// Received packets are outside input. A connection gets a player slot only
// once its first control packet (the application identifier and its connect
// data) has been accepted; until then its replication packets reach no
// handler. A host refuses at once, with a reset that frees the connection's
// place the moment it is refused, a connection that cannot take the slot:
// one that comes while the slot is taken, sends a bad or refused connect
// packet, sends replication data before it is admitted, or sends no connect
// packet within connectDataTimeoutMs, or is the oldest of more than
// kMaxPendingConnections waiting; so silent or hostile connections that come
// back as soon as they are dropped never hold the places a player needs.
// Connections whose handshake never completes never reach the session: the
// transport bounds the places they hold, per address and in all, and keeps
// the rest for completed ones. What peers send wrong is counted and logged
// (CPeerFaultLog), never shown in a box, which would stop the host's frame;
// a player's log is kept by its address (its host), so a peer that leaves
// and joins again goes on under the same limit of a line a second a kind.
// The sender of a message is the transport's connection, never a field of
// the packet. Empty and oversized packets are ignored; a handler's incoming
// queue is bounded, and while it is full the transport keeps the rest
// (acknowledging nothing more, so the sender slows down) until the next
// frame drains it. Each frame reads the transport's socket until it is
// empty, within the transport's bound.
//
// Updates a newer one replaces (NetMessage::replaceable) travel unreliable
// and sequenced, Creates and Deletes reliable and in order with them. The
// connection monitor halves a handler's rate, never below kLeastRate, while
// the transport's unacknowledged bytes back up, and opens it again once they
// do not. A client whose handler was asked for more views than a game holds
// ends its session with a message.
#pragma once

#include "net/session_packets.h"
#include "platform/lock.h"
#include "platform/net_transport.h"
#include "world/replication/peer_faults.h"
#include "world/replication/view_handler.h"
#include "world/replication/view_registry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// One answer of a host enumeration.
struct HostEntry {
    std::string sessionName;
    bool passwordRequired = false;
    int maxPlayers = 0;
    int currentPlayers = 0;
    NetGuid instance{};
    int latencyMs = 0;
    NetAddress address;
    std::vector<std::uint8_t> replyData;
};

struct PlayerEvent {
    bool joined = false;
    int playerId = 0;
    int slot = 0;
    std::uint32_t reason = 0; // a left player's disconnect code
    std::uint32_t address = 0; // the player's address (its host, network order)
};

struct PlayerSlot {
    bool used = false;
    int playerId = 0;
};

// What the monitor measures of one connection.
struct ConnectionRecord {
    int latency = 0;            // milliseconds
    int sendQueueBytes = 0;     // in the transport, not yet acknowledged
    int handlerQueuedBytes = 0; // in the view handler's outgoing queue
    int throughput = 0;         // bytes per second
    int rate = 600;             // the last nonzero rate the view handler reported
    float elapsed = 0.0f;       // seconds since the last throughput measurement
    int bytesSent = 0;          // since the last throughput measurement
};

// Settings of the sessions this object opens; tests shorten the waits.
struct SessionOptions {
    // A connection that hears nothing back is dropped after between these.
    std::uint32_t timeoutMinimumMs = 5000;
    std::uint32_t timeoutMaximumMs = 30000;
    // A connection that sends no connect packet within this is dropped.
    std::uint32_t connectDataTimeoutMs = 5000;
    // How long a host enumeration takes answers.
    std::uint32_t enumerationMs = 2000;
    // The views a client makes from its host's Creates at most.
    int maxReceivedViews = CViewHandler::kMaxReceivedViews;
};

class CDPlayUniverse : public CViewRegistry {
public:
    // The code of a refused connection; the client's session ends with it.
    static constexpr std::uint32_t kHostRejectedConnection = 0x80158260;
    // The code shown when the transport cannot be made again.
    static constexpr std::uint32_t kTransportFailed = 0x80004005;
    static constexpr int kPlayerSlots = 1;
    static constexpr float kMonitorInterval = 0.05f;
    static constexpr int kOpenRate = 40000;  // bytes per second
    static constexpr int kLeastRate = 2000;  // a backed-up connection's floor
    static constexpr int kBackedUpQueue = 150;
    // Received packets: the largest message, and what one handler's incoming
    // queue holds between two frames.
    static constexpr int kMaxMessageSize = 4096;
    static constexpr int kMaxIncomingMessages = 1024;
    static constexpr int kMaxIncomingBytes = 256 * 1024;
    // Events one Update takes from the transport at most.
    static constexpr int kMaxEventsPerUpdate = 4096;
    static constexpr int kMaxHosts = 64;
    // Connections a host keeps: the player's and those not yet accepted,
    // with room for many that will be refused. Of those not yet accepted it
    // keeps the newest kMaxPendingConnections: an honest joiner sends its
    // connect packet within a round trip, so a crowd that keeps connecting
    // and says nothing ages out first.
    static constexpr int kHostConnections = 64;
    static constexpr int kMaxPendingConnections = 16;
    // Before any of that, while a connection's handshake is not complete,
    // the transport holds those of one address to kMaxHalfOpenPerAddress
    // and all of them to kMaxHalfOpenConnections, the newest displacing the
    // oldest: the other places stay for completed connections.
    static constexpr int kMaxHalfOpenConnections = kHostConnections / 2;
    static constexpr int kMaxHalfOpenPerAddress = 16;
    // The addresses whose players' fault logs the host keeps after they
    // leave, the least recently joined given up first.
    static constexpr std::size_t kMaxFaultAddresses = 256;

    explicit CDPlayUniverse(const NetGuid& applicationId);
    ~CDPlayUniverse() override;

    // Hands a message to the connection of a player slot (reliable and in
    // order, or sequenced when it is replaceable); a failed send is dropped.
    // Does not take the message.
    void Send(const NetMessage& message, int slot) override;

    // Once a frame: the transport's events, the monitor, the view handlers,
    // queued player events and a session end.
    void Update(float dt);
    void MonitorConnections(float dt);
    void UpdateConnectionRecord(int slot, float interval, int latency, int queuedBytes);
    // After a disconnect: every connection dropped, every handler removed,
    // the transport made anew; false without an open session.
    bool Reset();
    // Resets and releases the transport; false without one.
    bool Close();
    // "CDPlayUniverse Error": the text, with a nonzero code "text:\n\n  0xCODE".
    static void ShowError(const std::string& text, std::uint32_t code);

    // Opening. Host listens on an address and port (0: the system picks;
    // BoundAddress tells which). Join connects with optional connect data
    // (at most SessionPacket::kMaxConnectData bytes) and makes this end the
    // client. EnumerateHosts asks one address for sessions of this
    // application; answers fill the host list while the enumeration runs.
    void SetOptions(const SessionOptions& options) { m_options = options; }
    bool Host(const std::string& address, int port, const std::string& sessionName);
    bool Join(const std::string& address, int port, const std::vector<std::uint8_t>& connectData = {});
    bool EnumerateHosts(const std::string& address, int port);

    bool IsActive() const { return m_active; }
    bool HasServerObject() const { return m_object == Object::Server; }
    bool HasClientObject() const { return m_object == Object::Client; }
    NetAddress BoundAddress() const;
    int LocalPlayerId() const;
    bool IsEnumerating() const { return m_enumerating; }
    std::vector<HostEntry> HostList() const;
    void ClearHostList();
    bool Terminated() const;
    // The code the last session end came with (kept after the end is handled).
    std::uint32_t TerminationCode() const;
    PlayerSlot Player(int slot) const;
    const ConnectionRecord& Record(int slot) const { return m_records[static_cast<std::size_t>(slot)]; }
    float MonitorTimer() const { return m_monitorTimer; }
    const NetGuid& ApplicationId() const { return m_applicationId; }
    // What connections sent wrong before they were admitted or besides the
    // replication messages (the handlers count theirs).
    const CPeerFaultLog& PeerFaults() const { return m_peerFaults; }
    // Datagrams the transport has read so far.
    std::uint64_t DatagramsRead() const { return m_transport ? m_transport->DatagramsRead() : 0; }

protected:
    // The reply data of an enumeration answer; empty here.
    virtual void GetEnumResponse(std::vector<std::uint8_t>& reply);
    // Whether a connection with this connect data may join; true here. Not
    // asked for a connection without connect data.
    virtual bool AcceptConnection(const std::vector<std::uint8_t>& connectData);
    virtual void OnPlayerJoined(int playerId);
    virtual void OnPlayerLeft(int playerId);
    virtual void OnSessionTerminated(const std::vector<std::uint8_t>& terminationData);

    // Opening on a transport made elsewhere (tests hand in their own). A
    // null transport for JoinOn and EnumerateHostsOn means the client
    // object this session already has, or a new one.
    bool HostOn(std::unique_ptr<CNetTransport> transport, const std::string& sessionName);
    bool JoinOn(std::unique_ptr<CNetTransport> transport, const NetAddress& host,
                const std::vector<std::uint8_t>& connectData);
    bool EnumerateHostsOn(std::unique_ptr<CNetTransport> transport, const NetAddress& host);
    // The settings of the transport Host (listen) and Join make, for a
    // caller that wraps that transport before handing it in.
    NetTransportSettings TransportSettings(bool listen, const NetAddress& address) const;

private:
    enum class Object { None, Server, Client };

    // A connection of the server.
    struct Peer {
        bool player = false;         // accepted, with a slot; else pending
        std::uint32_t connectedMs = 0;
        int playerId = 0;
        int slot = -1;
        std::uint32_t address = 0;   // the other end's host
    };
    // What the players of one address sent wrong, kept while none of them
    // is joined.
    struct AddressFaults {
        std::uint32_t address = 0;
        CPeerFaultLog log{"View Handler Error", ""};
        std::uint64_t lastJoin = 0;
        bool joined = false;
    };
    struct SlotPeer {
        NetPeerId peer = kNoNetPeer;
        int playerId = 0;
    };
    struct Incoming {
        int messages = 0;
        int bytes = 0;
    };

    bool EnsureClientObject(std::unique_ptr<CNetTransport> transport);
    void ServiceTransport();
    bool IncomingRoomLeft() const;
    bool Deliver(const std::uint8_t* data, int size, int slot);
    void RunPlayerEvents();
    // A joining player's handler takes its address's log; a leaving one's
    // gives it back. Logs of addresses with no player joined are flushed.
    void TakeAddressFaults(int slot, std::uint32_t address);
    void KeepAddressFaults(int slot, std::uint32_t address);
    void FlushAddressFaults();
    void RunTermination();
    void EndOverflowedSession();
    float FaultClock() const;

    // The server's message handler and its steps (dplay_handlers.cpp).
    void ServerMessageHandler(const NetEvent& event);
    void OnConnectionRequest(NetPeerId id, Peer& peer, const std::uint8_t* data, int size);
    void OnCreatePlayer(NetPeerId id, Peer& peer);
    void OnDestroyPlayer(const Peer& peer, std::uint32_t reason);
    void OnServerReceive(NetPeerId id, const Peer& peer, const std::uint8_t* data, int size);
    void OnEnumHostsQuery(const NetEvent& event);
    void Refuse(NetPeerId id, const char* why);
    void DropSilentPeers();
    NetPeerId PeerOfSlot(int slot) const;

    // The client's message handler and its steps.
    void ClientMessageHandler(const NetEvent& event);
    void OnConnectComplete(std::uint32_t playerId);
    void OnClientReceive(const std::uint8_t* data, int size);
    void OnEnumHostsResponse(const NetEvent& event);
    void OnTerminateSession(std::uint32_t code, const std::vector<std::uint8_t>& data);

    SessionOptions m_options;
    Object m_object = Object::None;
    std::unique_ptr<CNetTransport> m_transport;
    bool m_active = false;
    NetGuid m_applicationId;

    // Client.
    std::vector<HostEntry> m_hostList;
    mutable CLock m_hostListLock;
    bool m_enumerating = false;
    std::uint32_t m_enumerationStartMs = 0;
    int m_localPlayerId = 0;
    mutable CLock m_connectLock;
    bool m_terminated = false;
    std::uint32_t m_terminationCode = 0;
    std::vector<std::uint8_t> m_terminationData;
    mutable CLock m_terminationLock;
    NetPeerId m_serverPeer = kNoNetPeer;
    std::vector<std::uint8_t> m_connectData;
    bool m_connected = false;
    // Messages that came before the host's welcome, in order (channels are
    // ordered apart, so they may overtake it); bounded like a handler's queue.
    std::vector<std::vector<std::uint8_t>> m_early;
    int m_earlyBytes = 0;

    // Server.
    std::string m_sessionName;
    NetGuid m_instance{};
    int m_nextPlayerId = 1;
    std::vector<std::pair<NetPeerId, Peer>> m_peers;
    std::deque<PlayerEvent> m_playerEvents;
    PlayerSlot m_players[kPlayerSlots];
    SlotPeer m_slotPeers[kPlayerSlots];
    mutable CLock m_playerLock;

    CPeerFaultLog m_peerFaults{"CDPlayUniverse Error", ""};
    std::vector<AddressFaults> m_addressFaults;
    std::uint64_t m_joins = 0;

    ConnectionRecord m_records[kPlayerSlots];
    Incoming m_incoming[kPlayerSlots];
    float m_monitorTimer = 0.0f;
};
