// A lossy link for the session tests: a relay on 127.0.0.1 between a host
// and the clients that join it through the relay's address. Each datagram
// either side sends is dropped with the link's probability or held for the
// link's delay plus or minus its jitter, drawn from a seeded random source,
// so datagrams may also arrive out of order. Time is the test's frame clock
// in milliseconds, handed to Step: the relay never reads the wall clock.
//
// The relay faces the clients with one socket and the host with one socket
// per client it has heard, so the host sees each client at an address of
// its own. Window thread only; the test owns the relay.
#pragma once

#include "platform/net_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

struct LinkSettings {
    double loss = 0.0;           // each datagram, each way
    std::uint32_t delayMs = 0;   // each way
    std::uint32_t jitterMs = 0;  // the delay varies by up to this either way
};

class CLossyRelay {
public:
    static constexpr int kMaxClients = 64;

    CLossyRelay(const NetAddress& host, const LinkSettings& link, std::uint32_t seed)
        : m_host(host), m_link(link), m_random(seed) {
        m_front = OpenSocket();
    }
    ~CLossyRelay() {
        if (m_front >= 0) close(m_front);
        for (const Client& c : m_clients) close(c.back);
    }
    CLossyRelay(const CLossyRelay&) = delete;
    CLossyRelay& operator=(const CLossyRelay&) = delete;

    bool Ok() const { return m_front >= 0; }
    // Where clients join.
    int Port() const { return LocalPort(m_front); }
    void SetLink(const LinkSettings& link) { m_link = link; }

    // Takes every datagram waiting on the relay's sockets, drops or holds
    // each, then sends those whose time has come, earliest first.
    void Step(std::uint32_t nowMs) {
        std::uint8_t buffer[65536];
        sockaddr_in from{};
        for (;;) {
            socklen_t size = sizeof from;
            const ssize_t n = recvfrom(m_front, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0) break;
            const int back = BackOf(from);
            if (back >= 0) Hold(nowMs, back, ToAddress(m_host), buffer, n);
        }
        for (const Client& c : m_clients) {
            for (;;) {
                const ssize_t n = recv(c.back, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0) break;
                Hold(nowMs, m_front, c.address, buffer, n);
            }
        }
        std::stable_sort(m_held.begin(), m_held.end(), [](const Held& a, const Held& b) { return a.due < b.due; });
        std::size_t sent = 0;
        while (sent < m_held.size() && static_cast<std::int32_t>(nowMs - m_held[sent].due) >= 0) {
            const Held& h = m_held[sent++];
            sendto(h.socket, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
            ++forwarded;
        }
        m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(sent));
    }

    std::uint64_t forwarded = 0;
    std::uint64_t dropped = 0;

private:
    struct Client {
        sockaddr_in address;
        int back;
    };
    struct Held {
        std::uint32_t due;
        int socket;
        sockaddr_in to;
        std::vector<std::uint8_t> bytes;
    };

    static int OpenSocket() {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0) return -1;
        const int bytes = 4 * 1024 * 1024;
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(s);
            return -1;
        }
        return s;
    }
    static int LocalPort(int s) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        if (s < 0 || getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
        return ntohs(address.sin_port);
    }
    static sockaddr_in ToAddress(const NetAddress& a) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = a.host;
        address.sin_port = htons(a.port);
        return address;
    }

    // The socket that faces the host for this client, made when first heard.
    int BackOf(const sockaddr_in& from) {
        for (const Client& c : m_clients)
            if (c.address.sin_addr.s_addr == from.sin_addr.s_addr && c.address.sin_port == from.sin_port) return c.back;
        if (static_cast<int>(m_clients.size()) >= kMaxClients) return -1;
        const int back = OpenSocket();
        if (back >= 0) m_clients.push_back({from, back});
        return back;
    }

    void Hold(std::uint32_t nowMs, int socket, const sockaddr_in& to, const std::uint8_t* bytes, ssize_t size) {
        if (std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_link.loss) {
            ++dropped;
            return;
        }
        const auto jitter = static_cast<std::int64_t>(m_link.jitterMs);
        const std::int64_t delay =
            static_cast<std::int64_t>(m_link.delayMs) + std::uniform_int_distribution<std::int64_t>(-jitter, jitter)(m_random);
        m_held.push_back({nowMs + static_cast<std::uint32_t>(std::max<std::int64_t>(delay, 0)), socket, to,
                          std::vector<std::uint8_t>(bytes, bytes + size)});
    }

    NetAddress m_host;
    LinkSettings m_link;
    std::mt19937 m_random;
    int m_front = -1;
    std::vector<Client> m_clients;
    std::vector<Held> m_held;
};
