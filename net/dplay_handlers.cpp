// The session's two message handlers: what the server and the client do with
// each transport event. Everything received here is outside input.
#include "net/dplay_universe.h"

#include "world/replication/view_handler.h"

#include <algorithm>

void CDPlayUniverse::ServiceTransport() {
    if (!m_transport) return;
    NetEvent event;
    for (int taken = 0; taken < kMaxEventsPerUpdate && IncomingRoomLeft() && m_transport->Service(event); ++taken) {
        if (m_object == Object::Server)
            ServerMessageHandler(event);
        else
            ClientMessageHandler(event);
    }
    if (m_object == Object::Server) DropSilentPeers();
    if (m_enumerating && m_transport->NowMs() - m_enumerationStartMs >= m_options.enumerationMs) m_enumerating = false;
}

// Whether every handler's incoming queue can take one more message of the
// largest size; when not, the transport keeps the rest until the next frame.
bool CDPlayUniverse::IncomingRoomLeft() const {
    for (const Incoming& queue : m_incoming)
        if (queue.messages >= kMaxIncomingMessages || queue.bytes > kMaxIncomingBytes - kMaxMessageSize) return false;
    return true;
}

// A copy of a received message for a slot's handler; false when the message
// is empty or oversized (ignored). A slot without a handler discards it.
bool CDPlayUniverse::Deliver(const std::uint8_t* data, int size, int slot) {
    if (size < 1 || size > kMaxMessageSize) return false;
    if (GetHandler(slot)) {
        m_incoming[slot].messages += 1;
        m_incoming[slot].bytes += size;
    }
    DeliverMessage(std::make_unique<NetMessage>(data, size), slot);
    return true;
}

// ---- Server ----------------------------------------------------------------

void CDPlayUniverse::ServerMessageHandler(const NetEvent& event) {
    auto it = std::find_if(m_peers.begin(), m_peers.end(), [&](const auto& p) { return p.first == event.peer; });
    switch (event.kind) {
    case NetEventKind::Connect: {
        bool slotFree = false;
        {
            CLockGuard guard(m_playerLock);
            for (const PlayerSlot& slot : m_players) slotFree = slotFree || !slot.used;
        }
        if (!m_active) {
            m_transport->Reset(event.peer, kHostRejectedConnection);
        } else if (!slotFree) {
            Refuse(event.peer, "Refused a connection: the player slot is taken.");
        } else if (it == m_peers.end()) {
            // m_peers is in the order connections came: the oldest waiting
            // one is the first not yet admitted.
            int pending = 0;
            for (const auto& [id, peer] : m_peers) pending += !peer.player;
            if (pending >= kMaxPendingConnections) {
                const auto oldest = std::find_if(m_peers.begin(), m_peers.end(), [](const auto& p) { return !p.second.player; });
                Refuse(oldest->first, "Refused the oldest connection not yet admitted: too many were waiting.");
            }
            Peer peer;
            peer.connectedMs = m_transport->NowMs();
            peer.address = event.from.host;
            m_peers.emplace_back(event.peer, peer);
        }
        break;
    }
    case NetEventKind::Disconnect:
        if (it == m_peers.end()) break;
        if (it->second.player) OnDestroyPlayer(it->second, event.code);
        m_peers.erase(it);
        break;
    case NetEventKind::Receive:
        if (it == m_peers.end()) break;
        if (!it->second.player) {
            if (event.channel == 1)
                OnConnectionRequest(event.peer, it->second, event.data, event.size);
            else
                Refuse(event.peer, "Refused a connection that sent data before it was admitted.");
        } else if (event.channel == 0) {
            OnServerReceive(event.peer, it->second, event.data, event.size);
        } else {
            m_peerFaults.Note("Ignored a control packet of an admitted player.", FaultClock());
        }
        break;
    case NetEventKind::Datagram:
        OnEnumHostsQuery(event);
        break;
    }
}

// The first control packet of a connection: the application identifier and
// the connect data. A malformed one, one of another application, refused
// connect data or a full player table drop the connection with the refusal
// code; connect data of none is accepted without asking.
void CDPlayUniverse::OnConnectionRequest(NetPeerId id, Peer& peer, const std::uint8_t* data, int size) {
    NetGuid application;
    std::vector<std::uint8_t> connectData;
    if (!SessionPacket::ReadConnect(data, size, application, connectData)) {
        Refuse(id, "Refused a connection whose connect packet does not read.");
        return;
    }
    if (application != m_applicationId) {
        Refuse(id, "Refused a connection of another application or build.");
        return;
    }
    if (!connectData.empty() && !AcceptConnection(connectData)) {
        Refuse(id, "Refused a connection whose connect data was not accepted.");
        return;
    }
    OnCreatePlayer(id, peer);
}

void CDPlayUniverse::OnCreatePlayer(NetPeerId id, Peer& peer) {
    CLockGuard guard(m_playerLock);
    int slot = 0;
    while (slot < kPlayerSlots && m_players[slot].used) ++slot;
    if (slot == kPlayerSlots) {
        Refuse(id, "Refused a connection: the player slot is taken.");
        return;
    }
    const int playerId = m_nextPlayerId++;
    m_players[slot].used = true;
    m_slotPeers[slot] = {id, playerId};
    peer.player = true;
    peer.playerId = playerId;
    peer.slot = slot;
    m_playerEvents.push_back({true, playerId, slot, 0, peer.address});
    const std::vector<std::uint8_t> welcome = SessionPacket::BuildWelcome(static_cast<std::uint32_t>(playerId));
    m_transport->Send(id, 1, welcome.data(), static_cast<int>(welcome.size()));
}

void CDPlayUniverse::OnDestroyPlayer(const Peer& peer, std::uint32_t reason) {
    CLockGuard guard(m_playerLock);
    m_playerEvents.push_back({false, peer.playerId, peer.slot, reason, peer.address});
    m_players[peer.slot].used = false;
    m_slotPeers[peer.slot] = SlotPeer{};
}

// A replication message of an accepted player. Until the player's join has
// run on the main thread its slot has no handler of its own.
void CDPlayUniverse::OnServerReceive(NetPeerId, const Peer& peer, const std::uint8_t* data, int size) {
    CLockGuard guard(m_playerLock);
    if (!m_players[peer.slot].used || m_players[peer.slot].playerId != peer.playerId) return;
    Deliver(data, size, peer.slot);
}

// A well-formed query of this application is answered with the session's
// description, never with more bytes than the query had.
void CDPlayUniverse::OnEnumHostsQuery(const NetEvent& event) {
    SessionPacket::EnumQuery query;
    if (!m_active || !SessionPacket::ReadEnumQuery(event.data, event.size, query) ||
        query.application != m_applicationId)
        return;
    SessionPacket::EnumAnswer answer;
    answer.application = m_applicationId;
    answer.instance = m_instance;
    answer.echo = query.echo;
    answer.maxPlayers = 1 + kPlayerSlots;
    {
        CLockGuard guard(m_playerLock);
        answer.currentPlayers = 1;
        for (const PlayerSlot& slot : m_players) answer.currentPlayers += slot.used;
    }
    answer.name = m_sessionName;
    std::vector<std::uint8_t> reply;
    GetEnumResponse(reply);
    if (!reply.empty() && reply.size() < query.maxReply && reply.size() < SessionPacket::kEnumReplyLimit)
        answer.reply = std::move(reply);
    const std::vector<std::uint8_t> bytes = SessionPacket::BuildEnumAnswer(answer);
    if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(event.size))
        m_transport->SendDatagram(event.from, bytes.data(), static_cast<int>(bytes.size()));
}

// A reset, not a polite disconnect: the connection's place is free at once,
// so a peer that comes back as soon as it is refused holds no place while
// it waits. The peer hears the code if its datagram gets through.
void CDPlayUniverse::Refuse(NetPeerId id, const char* why) {
    m_peerFaults.Note(why, FaultClock());
    m_transport->Reset(id, kHostRejectedConnection);
    m_peers.erase(std::remove_if(m_peers.begin(), m_peers.end(), [&](const auto& p) { return p.first == id; }),
                  m_peers.end());
}

// Connections that sent no connect packet in time are refused.
void CDPlayUniverse::DropSilentPeers() {
    const std::uint32_t now = m_transport->NowMs();
    std::vector<NetPeerId> silent;
    for (const auto& [id, peer] : m_peers)
        if (!peer.player && now - peer.connectedMs > m_options.connectDataTimeoutMs) silent.push_back(id);
    for (NetPeerId id : silent) Refuse(id, "Refused a connection that sent no connect packet in time.");
}

// The connection of a slot whose join has run, or none.
NetPeerId CDPlayUniverse::PeerOfSlot(int slot) const {
    if (slot < 0 || slot >= kPlayerSlots || !m_players[slot].used) return kNoNetPeer;
    return m_slotPeers[slot].playerId == m_players[slot].playerId ? m_slotPeers[slot].peer : kNoNetPeer;
}

// ---- Client ----------------------------------------------------------------

void CDPlayUniverse::ClientMessageHandler(const NetEvent& event) {
    if (event.kind == NetEventKind::Datagram) {
        OnEnumHostsResponse(event);
        return;
    }
    if (event.peer != m_serverPeer || m_serverPeer == kNoNetPeer) return;
    switch (event.kind) {
    case NetEventKind::Connect: {
        const std::vector<std::uint8_t> request = SessionPacket::BuildConnect(m_applicationId, m_connectData);
        m_transport->Send(m_serverPeer, 1, request.data(), static_cast<int>(request.size()));
        break;
    }
    case NetEventKind::Disconnect:
        m_serverPeer = kNoNetPeer;
        OnTerminateSession(event.code, {});
        break;
    case NetEventKind::Receive: {
        std::uint32_t playerId = 0;
        if (event.channel == 1 && !m_connected && SessionPacket::ReadWelcome(event.data, event.size, playerId))
            OnConnectComplete(playerId);
        else if (event.channel == 0)
            OnClientReceive(event.data, event.size);
        break;
    }
    case NetEventKind::Datagram:
        break;
    }
}

// The host's welcome: this end's player id. The handler of the host's
// messages exists from now on, and what came before it is handed on.
void CDPlayUniverse::OnConnectComplete(std::uint32_t playerId) {
    {
        CLockGuard guard(m_connectLock);
        m_localPlayerId = static_cast<int>(playerId);
    }
    m_connected = true;
    AddHandler(0);
    if (CViewHandler* handler = GetHandler(0)) handler->SetMaxReceivedViews(m_options.maxReceivedViews);
    std::vector<std::vector<std::uint8_t>> early;
    early.swap(m_early);
    m_earlyBytes = 0;
    for (const std::vector<std::uint8_t>& message : early) Deliver(message.data(), static_cast<int>(message.size()), 0);
}

void CDPlayUniverse::OnClientReceive(const std::uint8_t* data, int size) {
    if (size < 1 || size > kMaxMessageSize) return;
    if (m_connected) {
        Deliver(data, size, 0);
        return;
    }
    if (static_cast<int>(m_early.size()) >= kMaxIncomingMessages || m_earlyBytes + size > kMaxIncomingBytes) {
        // A host that floods before it welcomes this end is left.
        m_transport->Reset(m_serverPeer, 0);
        m_serverPeer = kNoNetPeer;
        OnTerminateSession(0, {});
        return;
    }
    m_early.emplace_back(data, data + size);
    m_earlyBytes += size;
}

// An answer of a running enumeration for this application; one entry per
// session instance, and a bounded list.
void CDPlayUniverse::OnEnumHostsResponse(const NetEvent& event) {
    SessionPacket::EnumAnswer answer;
    if (!m_enumerating || !SessionPacket::ReadEnumAnswer(event.data, event.size, answer) ||
        answer.application != m_applicationId)
        return;
    HostEntry entry;
    entry.sessionName = answer.name;
    entry.passwordRequired = (answer.flags & 0x80) != 0;
    entry.maxPlayers = static_cast<int>(std::min<std::uint32_t>(answer.maxPlayers, 0x7FFFFFFF));
    entry.currentPlayers = static_cast<int>(std::min<std::uint32_t>(answer.currentPlayers, 0x7FFFFFFF));
    entry.instance = answer.instance;
    entry.latencyMs = static_cast<int>(std::min<std::uint32_t>(m_transport->NowMs() - answer.echo, 0x7FFFFFFF));
    entry.address = event.from;
    entry.replyData = std::move(answer.reply);
    CLockGuard guard(m_hostListLock);
    const bool listed = std::any_of(m_hostList.begin(), m_hostList.end(),
                                    [&](const HostEntry& e) { return e.instance == entry.instance; });
    if (!listed && static_cast<int>(m_hostList.size()) < kMaxHosts) m_hostList.push_back(std::move(entry));
}

void CDPlayUniverse::OnTerminateSession(std::uint32_t code, const std::vector<std::uint8_t>& data) {
    CLockGuard guard(m_terminationLock);
    if (!data.empty()) m_terminationData = data;
    m_terminationCode = code;
    m_terminated = true;
}
