/*
 * Runs one end of a network session, as host or as client, over a transport that it owns. Host and
 * Join check their arguments and set up the state; after that Update drives everything: it takes
 * in transport events, lets the handlers work, and only then runs the joins, departures and
 * terminations those events queued. Reset ends a session but keeps the role and the transport,
 * while Close gives up both. Player slots, the host list, the local player id and the termination
 * state each have their own lock, and some paths take the player lock twice, so it has to be
 * re-entrant.
 */
#include "net/dplay_universe.h"

#include "platform/msgbox.h"
#include "world/replication/view_handler.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

CDPlayUniverse::CDPlayUniverse(const NetGuid& applicationId) : m_applicationId(applicationId) {}

// Close does nothing if it has already run. From here it reaches this class's own empty hooks,
// since a derived part is already destroyed; a derived class that wants its hooks called has to
// close first.
CDPlayUniverse::~CDPlayUniverse() { Close(); }

// The defaults add nothing to an enumeration answer and accept every connection; AcceptConnection
// is asked only when the connect data is not empty.
void CDPlayUniverse::GetEnumResponse(std::vector<std::uint8_t>& reply) { reply.clear(); }
bool CDPlayUniverse::AcceptConnection(const std::vector<std::uint8_t>&) { return true; }
void CDPlayUniverse::OnPlayerJoined(int) {}
void CDPlayUniverse::OnPlayerLeft(int) {}
void CDPlayUniverse::OnSessionTerminated(const std::vector<std::uint8_t>&) {}

// Game messages travel on channel 0; channel 1 carries the connect packet and the welcome. A
// message is dropped silently while the session is inactive, before the client has its welcome, or
// when the slot's join has not run yet.
void CDPlayUniverse::Send(const NetMessage& message, int slot) {
    if (!m_active || !m_transport) return;
    const NetDelivery delivery = message.replaceable ? NetDelivery::Sequenced : NetDelivery::Reliable;
    if (m_object == Object::Server) {
        CLockGuard guard(m_playerLock);
        const NetPeerId peer = PeerOfSlot(slot);
        // Only bytes the transport took are counted, since UpdateConnectionRecord works out the
        // throughput from them.
        if (peer != kNoNetPeer && m_transport->Send(peer, 0, message.data, message.size, delivery))
            m_records[slot].bytesSent += message.size;
    } else if (m_serverPeer != kNoNetPeer && m_connected) {
        if (m_transport->Send(m_serverPeer, 0, message.data, message.size, delivery))
            m_records[0].bytesSent += message.size;
    }
}

// The order matters: messages taken in first reach their handlers in the same frame, handlers are
// added or removed only after UpdateHandlers has finished with them, and the flush comes last so
// that it covers what the earlier steps sent.
void CDPlayUniverse::Update(float dt) {
    ServiceTransport();
    MonitorConnections(dt);
    UpdateHandlers(dt);
    // Deliver only ever adds to these counts. Without this restart IncomingRoomLeft would at some
    // point stay false and the transport would no longer be serviced.
    std::fill(std::begin(m_incoming), std::end(m_incoming), Incoming{});
    if (m_object == Object::Server) {
        RunPlayerEvents();
        m_peerFaults.Flush(FaultClock());
        FlushAddressFaults();
    }
    if (m_object == Object::Client) {
        EndOverflowedSession();
        RunTermination();
    }
    if (m_transport) m_transport->Flush();
}

// The host has shared more than a game holds: this end leaves, saying why,
// and its session ends as if the host had ended it.
void CDPlayUniverse::EndOverflowedSession() {
    if (!m_active) return;
    const CViewHandler* handler = GetHandler(0);
    if (!handler || !handler->Overflowed()) return;
    ShowError("The host shared more than " + std::to_string(handler->MaxReceivedViews()) +
                  " objects, more than a game holds; the session was ended.",
              0);
    if (m_serverPeer != kNoNetPeer) m_transport->Reset(m_serverPeer, 0);
    // With no server peer, ClientMessageHandler ignores whatever still arrives from that
    // connection. The termination noted next is carried out by RunTermination in this same Update.
    m_serverPeer = kNoNetPeer;
    OnTerminateSession(0, {});
}

// Seconds within a day, wrapped so that a float still resolves them to under a hundredth:
// 90,000,000 ms leaves 3,600,000 ms, which is 3600.0.
float CDPlayUniverse::FaultClock() const {
    return m_transport ? static_cast<float>(m_transport->NowMs() % 86400000u) / 1000.0f : 0.0f;
}

// Runs joins and departures in the order they happened, so a slot freed and taken again in one
// frame loses its old handler before it gets the new one.
void CDPlayUniverse::RunPlayerEvents() {
    CLockGuard guard(m_playerLock);
    while (!m_playerEvents.empty()) {
        // A copy, because pop_front destroys the element.
        const PlayerEvent event = m_playerEvents.front();
        m_playerEvents.pop_front();
        if (event.joined) {
            AddHandler(event.slot);
            TakeAddressFaults(event.slot, event.address);
            // Opens the slot for traffic, so it follows AddHandler. If player 7 leaves and player
            // 8 is admitted to the same slot, the slot still says 7 until this line; PeerOfSlot
            // and OnServerReceive see the mismatch and pass nothing either way.
            m_players[event.slot].playerId = event.playerId;
            OnPlayerJoined(event.playerId);
        } else {
            // Has to come before RemoveHandler, because the log is copied out of the handler.
            KeepAddressFaults(event.slot, event.address);
            RemoveHandler(event.slot);
            OnPlayerLeft(event.playerId);
        }
    }
}

// Gives a joining player's handler the fault log kept for its address, so reconnecting does not
// start a fresh one. An unknown address gets an entry that begins with the new handler's own log.
void CDPlayUniverse::TakeAddressFaults(int slot, std::uint32_t address) {
    CViewHandler* handler = GetHandler(slot);
    if (!handler) return;
    auto it = std::find_if(m_addressFaults.begin(), m_addressFaults.end(),
                           [&](const AddressFaults& a) { return a.address == address; });
    if (it == m_addressFaults.end()) {
        if (m_addressFaults.size() >= kMaxFaultAddresses) {
            // The address joined least recently, none of its players here.
            auto oldest = m_addressFaults.end();
            for (auto a = m_addressFaults.begin(); a != m_addressFaults.end(); ++a)
                if (!a->joined && (oldest == m_addressFaults.end() || a->lastJoin < oldest->lastJoin)) oldest = a;
            // Every kept address has a player here, so none can be dropped; the handler goes on
            // with its own log, which will not be kept.
            if (oldest == m_addressFaults.end()) return;
            m_addressFaults.erase(oldest);
        }
        AddressFaults fresh;
        fresh.address = address;
        fresh.log = handler->Faults();
        m_addressFaults.push_back(std::move(fresh));
        it = m_addressFaults.end() - 1;
    }
    it->joined = true;
    // A running count of joins rather than a time, so no two joins tie when the oldest is looked
    // for.
    it->lastJoin = ++m_joins;
    handler->Faults() = it->log;
}

void CDPlayUniverse::KeepAddressFaults(int slot, std::uint32_t address) {
    // A reset has removed the handler already: its last faults go with it.
    CViewHandler* handler = GetHandler(slot);
    for (AddressFaults& a : m_addressFaults) {
        if (a.address != address) continue;
        if (handler) a.log = handler->Faults();
        a.joined = false;
    }
}

// Entries marked joined are skipped because the live copy of their log is in the handler.
void CDPlayUniverse::FlushAddressFaults() {
    const float now = ViewHandlerNow();
    for (AddressFaults& a : m_addressFaults)
        if (!a.joined) a.log.Flush(now);
}

// OnTerminateSession only records the end, because it can be called while transport events are
// still being handled. Here the handlers have finished, so Reset can remove them.
void CDPlayUniverse::RunTermination() {
    CLockGuard guard(m_terminationLock);
    if (!m_terminated) return;
    Reset();
    OnSessionTerminated(m_terminationData);
    // Cleared after the hook, which is handed the data by reference and still counts as part of
    // the termination.
    m_terminated = false;
    m_terminationData.clear();
}

// Takes at most one sample per call. The timer is capped at two intervals, so a long stall is
// followed by a couple of catch-up samples and not a burst.
void CDPlayUniverse::MonitorConnections(float dt) {
    if (m_monitorTimer > kMonitorInterval) {
        if (m_object == Object::Server && m_transport) {
            CLockGuard guard(m_playerLock);
            for (int slot = 0; slot < kPlayerSlots; ++slot) {
                if (!m_players[slot].used) continue;
                const NetPeerId peer = m_slotPeers[slot].peer;
                UpdateConnectionRecord(slot, kMonitorInterval, m_transport->RoundTripMs(peer),
                                       m_transport->QueuedBytes(peer));
            }
        } else if (m_object == Object::Client && m_transport && m_serverPeer != kNoNetPeer) {
            UpdateConnectionRecord(0, kMonitorInterval, m_transport->RoundTripMs(m_serverPeer),
                                   m_transport->QueuedBytes(m_serverPeer));
        }
        m_monitorTimer -= kMonitorInterval;
    }
    m_monitorTimer = std::min(m_monitorTimer + dt, 2.0f * kMonitorInterval);
}

// Refreshes a slot's statistics and sets its handler's sending rate from how far the transport's
// queue has backed up.
void CDPlayUniverse::UpdateConnectionRecord(int slot, float interval, int latency, int queuedBytes) {
    if (slot < 0 || slot >= kPlayerSlots) return;
    ConnectionRecord& record = m_records[slot];
    record.latency = latency;
    record.sendQueueBytes = queuedBytes;
    record.handlerQueuedBytes = GetHandlerQueuedBytes(slot);
    record.elapsed += interval;
    if (record.elapsed >= 1.0f) {
        // With 3000 bytes sent over 1.25 seconds this gives 2400 a second, and the 0.25 left over
        // counts towards the next period.
        record.throughput = static_cast<int>((1.0 / record.elapsed) * record.bytesSent);
        record.elapsed -= 1.0f;
        record.bytesSent = 0;
    }
    const int rate = GetHandlerRate(slot);
    if (rate != 0) record.rate = rate;
    const auto queued = static_cast<unsigned>(queuedBytes);
    // Two conditions: the queue is over a fixed size and also holds more than a fifteenth of a
    // second of traffic. At a throughput of 30000, that second limit is passed above 2000 queued
    // bytes.
    const bool backedUp = queued > static_cast<unsigned>(kBackedUpQueue) &&
                          15u * queued > static_cast<unsigned>(record.throughput);
    // Backing off halves the rate but never stops the connection: what is
    // sent must still get through a lossy link for it to clear.
    SetHandlerRate(slot, backedUp ? std::max(kLeastRate, (rate > 0 ? rate : kOpenRate) / 2) : kOpenRate);
}

// Returns false when no session is active, which makes repeated calls harmless. Clearing m_active
// first makes Send drop anything sent during the teardown.
bool CDPlayUniverse::Reset() {
    if (m_object == Object::None || !m_transport || !m_active) return false;
    m_active = false;
    if (m_object == Object::Server) {
        // Closing the host destroys every remote player: their left events
        // run at the next Update.
        CLockGuard guard(m_playerLock);
        // OnDestroyPlayer takes the player lock again and leaves m_peers alone, so the list can be
        // walked here and cleared afterwards.
        for (auto& [id, peer] : m_peers)
            if (peer.player) OnDestroyPlayer(peer, 0);
        m_peers.clear();
    } else {
        m_serverPeer = kNoNetPeer;
        m_connected = false;
        m_early.clear();
        m_earlyBytes = 0;
    }
    if (!m_transport->Restart()) {
        ShowError(m_object == Object::Server ? "Failed Initializing DPlay Server After Disconnecting."
                                             : "Failed Initializing DPlay Client After Disconnecting.",
                  kTransportFailed);
        return false;
    }
    const int handlers = GetHandlerCount();
    for (int slot = 0; slot < handlers; ++slot) RemoveHandler(slot);
    std::fill(std::begin(m_incoming), std::end(m_incoming), Incoming{});
    if (m_object == Object::Server) OnPlayerLeft(0);
    return true;
}

bool CDPlayUniverse::Close() {
    if (m_object == Object::None) return false;
    // Needs both the role and the transport, so it runs before either is given up.
    Reset();
    m_transport.reset();
    if (m_object == Object::Client) {
        ClearHostList();
        m_enumerating = false;
        CLockGuard guard(m_terminationLock);
        // A termination still waiting is dropped here, and OnSessionTerminated is not called for
        // it.
        m_terminated = false;
        m_terminationData.clear();
    }
    m_active = false;
    m_object = Object::None;
    return true;
}

// A code of 0 shows the text alone. Any other is added in hexadecimal, 26 as 0x1A, and the whole
// is cut to fit the buffer.
void CDPlayUniverse::ShowError(const std::string& text, std::uint32_t code) {
    std::string shown = text;
    if (code != 0) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s:\n\n  0x%X", text.c_str(), static_cast<unsigned>(code));
        shown = buffer;
    }
    ShowMessageBox(shown, "CDPlayUniverse Error", MB_OK);
}

NetTransportSettings CDPlayUniverse::TransportSettings(bool listen, const NetAddress& address) const {
    NetTransportSettings settings;
    settings.listen = listen;
    settings.address = address;
    settings.maxPeers = listen ? kHostConnections : 1;
    settings.maxHalfOpen = kMaxHalfOpenConnections;
    settings.maxHalfOpenPerAddress = kMaxHalfOpenPerAddress;
    settings.channels = 2;
    // The larger of the two, so that a connect packet with full connect data fits as well as the
    // largest game message.
    settings.maxPacketSize = std::max(kMaxMessageSize, SessionPacket::kConnectHeader + SessionPacket::kMaxConnectData);
    settings.maxWaitingBytes = kMaxIncomingBytes;
    settings.timeoutMinimumMs = m_options.timeoutMinimumMs;
    settings.timeoutMaximumMs = m_options.timeoutMaximumMs;
    settings.datagramPrefix = SessionPacket::kEnumPrefix;
    // OnEnumHostsQuery sends no answer longer than its query, so the query's size serves for both.
    settings.maxDatagramSize = SessionPacket::kEnumQuerySize;
    return settings;
}

bool CDPlayUniverse::Host(const std::string& address, int port, const std::string& sessionName) {
    if (m_active || m_object == Object::Client) return false;
    NetAddress where;
    // Port 0 is accepted here but not by Join. The range is checked before the cast, which would
    // otherwise turn 65616 into 80.
    if (port < 0 || port > 0xFFFF || !PlatformResolveNetAddress(address, static_cast<std::uint16_t>(port), where)) {
        ShowError("Failed Resolving Host Address.", 0);
        return false;
    }
    std::unique_ptr<CNetTransport> transport = PlatformCreateNetTransport(TransportSettings(true, where));
    if (!transport) {
        ShowError("Failed Hosting DPlay Session.", kTransportFailed);
        return false;
    }
    return HostOn(std::move(transport), sessionName);
}

// Refuses an object that is already a client, until Close clears the role.
bool CDPlayUniverse::HostOn(std::unique_ptr<CNetTransport> transport, const std::string& sessionName) {
    if (!transport || m_active || m_object == Object::Client) return false;
    m_transport = std::move(transport);
    m_object = Object::Server;
    SetServer(true);
    m_sessionName = sessionName.substr(0, SessionPacket::kMaxSessionName);
    std::random_device random;
    // A new identity for each hosting; clients use it to list a session once however many answers
    // arrive.
    for (std::uint8_t& b : m_instance) b = static_cast<std::uint8_t>(random());
    m_active = true;
    return true;
}

// Enumerating and joining share one transport: a given one replaces the current one, and one is
// created only if there is none.
bool CDPlayUniverse::EnsureClientObject(std::unique_ptr<CNetTransport> transport) {
    if (m_object == Object::Server) return false;
    if (transport) {
        m_transport = std::move(transport);
    } else if (!m_transport) {
        m_transport = PlatformCreateNetTransport(TransportSettings(false, NetAddress{}));
        if (!m_transport) {
            ShowError("Failed Initializing DPlay Client.", kTransportFailed);
            return false;
        }
    }
    m_object = Object::Client;
    return true;
}

bool CDPlayUniverse::Join(const std::string& address, int port, const std::vector<std::uint8_t>& connectData) {
    NetAddress where;
    if (port < 1 || port > 0xFFFF || !PlatformResolveNetAddress(address, static_cast<std::uint16_t>(port), where)) {
        ShowError("Failed Resolving Host Address.", 0);
        return false;
    }
    return JoinOn(nullptr, where, connectData);
}

// True means only that the attempt has started. The connect data is kept because it is sent when
// the transport reports the connection, and m_connected waits for the host's welcome; game
// messages arriving before that are held in m_early.
bool CDPlayUniverse::JoinOn(std::unique_ptr<CNetTransport> transport, const NetAddress& host,
                            const std::vector<std::uint8_t>& connectData) {
    if (m_active || connectData.size() > static_cast<std::size_t>(SessionPacket::kMaxConnectData)) return false;
    if (!EnsureClientObject(std::move(transport))) return false;
    m_serverPeer = m_transport->Connect(host);
    if (m_serverPeer == kNoNetPeer) {
        ShowError("Failed Connecting DPlay Client.", kTransportFailed);
        return false;
    }
    SetServer(false);
    m_connectData = connectData;
    m_connected = false;
    m_early.clear();
    m_earlyBytes = 0;
    m_active = true;
    return true;
}

bool CDPlayUniverse::EnumerateHosts(const std::string& address, int port) {
    NetAddress where;
    if (port < 1 || port > 0xFFFF || !PlatformResolveNetAddress(address, static_cast<std::uint16_t>(port), where)) {
        ShowError("Failed Resolving Host Address.", 0);
        return false;
    }
    return EnumerateHostsOn(nullptr, where);
}

// Works without an active session. Each query restarts the time window, and hosts found earlier
// stay listed until ClearHostList.
bool CDPlayUniverse::EnumerateHostsOn(std::unique_ptr<CNetTransport> transport, const NetAddress& host) {
    if (!EnsureClientObject(std::move(transport))) return false;
    SessionPacket::EnumQuery query;
    query.application = m_applicationId;
    // The host sends this time back, so the latency is the arrival time less the echo: sent at
    // 1000 and answered at 1045 gives 45 ms.
    query.echo = m_transport->NowMs();
    const std::vector<std::uint8_t> bytes = SessionPacket::BuildEnumQuery(query);
    if (!m_transport->SendDatagram(host, bytes.data(), static_cast<int>(bytes.size()))) return false;
    m_enumerating = true;
    m_enumerationStartMs = query.echo;
    return true;
}

NetAddress CDPlayUniverse::BoundAddress() const { return m_transport ? m_transport->BoundAddress() : NetAddress{}; }

int CDPlayUniverse::LocalPlayerId() const {
    CLockGuard guard(m_connectLock);
    return m_localPlayerId;
}

// Returns a copy, so the caller can go through it without the lock.
std::vector<HostEntry> CDPlayUniverse::HostList() const {
    CLockGuard guard(m_hostListLock);
    return m_hostList;
}

void CDPlayUniverse::ClearHostList() {
    CLockGuard guard(m_hostListLock);
    m_hostList.clear();
}

bool CDPlayUniverse::Terminated() const {
    CLockGuard guard(m_terminationLock);
    return m_terminated;
}

// Neither RunTermination nor Close clears the code, so it can still be read after the session has
// ended.
std::uint32_t CDPlayUniverse::TerminationCode() const {
    CLockGuard guard(m_terminationLock);
    return m_terminationCode;
}

// An index out of range gives an empty slot. A slot is marked used at admission, but its player id
// is set only when the join runs.
PlayerSlot CDPlayUniverse::Player(int slot) const {
    CLockGuard guard(m_playerLock);
    return slot >= 0 && slot < kPlayerSlots ? m_players[slot] : PlayerSlot{};
}
