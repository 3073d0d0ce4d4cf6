/*
 * Connects to a Unix stream socket and carries text over it line by line, buffering input because
 * one read may bring part of a line or several. Connect and every failed transfer go through
 * Close, which puts the channel back in its starting state. ReadLine then returns false until
 * Connect succeeds again.
 */
#include "platform/control_channel.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

CControlChannel::~CControlChannel() { Close(); }

bool CControlChannel::Connect(const std::string& path, std::string* error) {
    Close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the field is refused too, since the copy below also needs a byte for the
    // closing null.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        if (error) *error = "the path is empty or too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is read before close, which could overwrite it.
        if (error) *error = std::strerror(errno);
        if (s >= 0) close(s);
        return false;
    }
    m_socket = s;
    return true;
}

bool CControlChannel::ReadLine(std::string& line) {
    for (;;) {
        // Buffered lines go out first: when one read brings two whole lines, the second call
        // returns without reading.
        if (const std::size_t end = m_pending.find('\n'); end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (m_socket < 0) return false;
        char buffer[4096];
        const ssize_t n = read(m_socket, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Close also clears the buffer, so a last line without its line feed is dropped.
            Close();
            return false;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

bool CControlChannel::Write(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        if (m_socket < 0) return false;
        // MSG_NOSIGNAL makes a vanished peer an EPIPE error instead of a SIGPIPE.
        const ssize_t n = send(m_socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Close();
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void CControlChannel::Close() {
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
    m_pending.clear();
}
