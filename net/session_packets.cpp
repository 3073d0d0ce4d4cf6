/*
 * Turns the session's control packets and enumeration datagrams into bytes and back. The Build
 * functions append fields through Writer; the Read functions take them in the same order through
 * Reader, so a change to one side needs the same change to the other and to the size constants.
 * Each Read function decodes into locals and assigns its output after the last check, which is how
 * a refused packet leaves the caller's values alone.
 */
#include "net/session_packets.h"

#include <cstring>

namespace SessionPacket {
namespace {

// Integers are split by shifts, not copied from memory, so the byte order does not depend on the
// machine.
class Writer {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    // The low half goes first, and U16 does the same with its bytes: 0x11223344 is written as 44
    // 33 22 11.
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Guid(const NetGuid& g) { Bytes(g.data(), g.size()); }
    // The prefix and kind that open an enumeration datagram.
    void EnumHead(std::uint8_t kind) {
        Bytes(kEnumPrefix.data(), kEnumPrefix.size());
        U8(kind);
    }
    // Gives a reference so callers can pad the block or move it out; after the move the Writer is
    // spent.
    std::vector<std::uint8_t>& Result() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads fields from a block; every read fails once the block is used up.
class Reader {
public:
    // A null block or a size of 0 or less counts as empty, so the reads never touch the pointer.
    Reader(const std::uint8_t* data, int size) : m_data(data), m_left(data && size > 0 ? size : 0) {}

    bool U8(std::uint8_t& v) {
        if (m_left < 1) return false;
        v = *m_data;
        Skip(1);
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (m_left < 2) return false;
        v = static_cast<std::uint16_t>(m_data[0] | m_data[1] << 8);
        Skip(2);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (m_left < 4) return false;
        // Each byte is widened to 32 bits before its shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        v = static_cast<std::uint32_t>(m_data[0]) | static_cast<std::uint32_t>(m_data[1]) << 8 |
            static_cast<std::uint32_t>(m_data[2]) << 16 | static_cast<std::uint32_t>(m_data[3]) << 24;
        Skip(4);
        return true;
    }
    // A refused read does not move the position. Size 0 succeeds without memcpy, as either pointer
    // may then be null.
    bool Bytes(void* out, int size) {
        if (size < 0 || m_left < size) return false;
        if (size > 0) std::memcpy(out, m_data, static_cast<std::size_t>(size));
        Skip(size);
        return true;
    }
    bool Guid(NetGuid& g) { return Bytes(g.data(), static_cast<int>(g.size())); }
    bool Prefix(const std::string& prefix) {
        const int n = static_cast<int>(prefix.size());
        // The length is tested first, so the comparison cannot run past the block.
        if (m_left < n || std::memcmp(m_data, prefix.data(), prefix.size()) != 0) return false;
        Skip(n);
        return true;
    }
    int Left() const { return m_left; }

private:
    void Skip(int n) {
        m_data += n;
        m_left -= n;
    }
    const std::uint8_t* m_data;
    int m_left;
};

} // namespace

std::vector<std::uint8_t> BuildConnect(const NetGuid& application, const std::vector<std::uint8_t>& connectData) {
    Writer w;
    w.U8(kConnect);
    w.Guid(application);
    w.Bytes(connectData.data(), connectData.size());
    return std::move(w.Result());
}

bool ReadConnect(const std::uint8_t* data, int size, NetGuid& application, std::vector<std::uint8_t>& connectData) {
    Reader r(data, size);
    std::uint8_t kind = 0;
    NetGuid guid;
    // Left is read after the kind and identifier are taken, so it counts connect data alone. The
    // largest packet accepted is 17 + 1024 = 1041 bytes.
    if (!r.U8(kind) || kind != kConnect || !r.Guid(guid) || r.Left() > kMaxConnectData) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(r.Left()));
    // Needs no test, since it asks for exactly what is left.
    r.Bytes(bytes.data(), r.Left());
    application = guid;
    connectData = std::move(bytes);
    return true;
}

std::vector<std::uint8_t> BuildWelcome(std::uint32_t playerId) {
    Writer w;
    w.U8(kWelcome);
    w.U32(playerId);
    return std::move(w.Result());
}

bool ReadWelcome(const std::uint8_t* data, int size, std::uint32_t& playerId) {
    Reader r(data, size);
    std::uint8_t kind = 0;
    std::uint32_t id = 0;
    // The exact size refuses trailing bytes as well as a short packet.
    if (size != kWelcomeSize || !r.U8(kind) || kind != kWelcome || !r.U32(id)) return false;
    playerId = id;
    return true;
}

std::vector<std::uint8_t> BuildEnumQuery(const EnumQuery& query) {
    Writer w;
    w.EnumHead(kEnumQuery);
    w.Guid(query.application);
    w.U32(query.echo);
    w.U16(query.maxReply);
    // The fields take 4 + 1 + 16 + 4 + 2 = 27 bytes, and 604 zeros bring the datagram to 631, the
    // size of the largest answer.
    w.Result().resize(kEnumQuerySize, 0);
    return std::move(w.Result());
}

bool ReadEnumQuery(const std::uint8_t* data, int size, EnumQuery& query) {
    Reader r(data, size);
    std::uint8_t kind = 0;
    EnumQuery q;
    if (size != kEnumQuerySize || !r.Prefix(kEnumPrefix) || !r.U8(kind) || kind != kEnumQuery ||
        !r.Guid(q.application) || !r.U32(q.echo) || !r.U16(q.maxReply))
        return false;
    query = q;
    return true;
}

std::vector<std::uint8_t> BuildEnumAnswer(const EnumAnswer& answer) {
    // A name may have exactly 64 bytes, but a reply at most 511. These limits also let the lengths
    // fit the u8 and u16 written below without loss.
    if (answer.name.size() > static_cast<std::size_t>(kMaxSessionName) ||
        answer.reply.size() >= static_cast<std::size_t>(kEnumReplyLimit))
        return {};
    Writer w;
    w.EnumHead(kEnumAnswer);
    w.Guid(answer.application);
    w.Guid(answer.instance);
    w.U32(answer.echo);
    w.U32(answer.flags);
    w.U32(answer.maxPlayers);
    w.U32(answer.currentPlayers);
    w.U8(static_cast<std::uint8_t>(answer.name.size()));
    w.Bytes(answer.name.data(), answer.name.size());
    w.U16(static_cast<std::uint16_t>(answer.reply.size()));
    w.Bytes(answer.reply.data(), answer.reply.size());
    return std::move(w.Result());
}

bool ReadEnumAnswer(const std::uint8_t* data, int size, EnumAnswer& answer) {
    if (size > kEnumAnswerMaxSize) return false;
    Reader r(data, size);
    std::uint8_t kind = 0, nameLength = 0;
    std::uint16_t replyLength = 0;
    EnumAnswer a;
    // The tests run left to right and stop at the first failure, so nameLength is compared only
    // once it has been read, and the resize below is at most 64 bytes.
    if (!r.Prefix(kEnumPrefix) || !r.U8(kind) || kind != kEnumAnswer || !r.Guid(a.application) ||
        !r.Guid(a.instance) || !r.U32(a.echo) || !r.U32(a.flags) || !r.U32(a.maxPlayers) ||
        !r.U32(a.currentPlayers) || !r.U8(nameLength) || nameLength > kMaxSessionName)
        return false;
    a.name.resize(nameLength);
    // The reply must fill the rest exactly. A 5-byte name and a 10-byte reply make 54 + 5 + 2 + 10
    // = 71 bytes; with 72, 11 are left and the answer is refused.
    if (!r.Bytes(a.name.data(), nameLength) || !r.U16(replyLength) || replyLength >= kEnumReplyLimit ||
        r.Left() != replyLength)
        return false;
    a.reply.resize(replyLength);
    r.Bytes(a.reply.data(), replyLength);
    answer = std::move(a);
    return true;
}

} // namespace SessionPacket
