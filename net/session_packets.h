// The session's own packets beside the replication messages: the control
// packets of a connection (channel 1) and the datagrams of host enumeration.
// This is their one header: the session builds and reads them with it, and so
// do the tests and the probes.
//
//   Connect  client -> host, its first control packet:
//            u8 1, the 16-byte application identifier, then the connect
//            data (0 to kMaxConnectData bytes; none means no connect data)
//   Welcome  host -> client, connect complete: u8 2, u32 the client's player id
//
//   Query    client -> host, a datagram of exactly kEnumQuerySize bytes:
//            "\xFFKEN", u8 1, the application identifier, u32 echo (the
//            client's clock), u16 the largest reply data the client takes,
//            then zero bytes up to the size
//   Answer   host -> client: "\xFFKEN", u8 2, the application identifier, the
//            session's instance identifier, u32 echo, u32 flags, u32 maximum
//            players, u32 current players, u8 name length, the name, u16
//            reply length, the reply data
//
// Integers are little-endian. An answer is never larger than a query, so a
// host answering queries sent in someone else's name sends no more bytes than
// it got. Every reader checks sizes and fails without touching its output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A 16-byte identifier in GUID layout.
using NetGuid = std::array<std::uint8_t, 16>;

namespace SessionPacket {

constexpr std::uint8_t kConnect = 1;
constexpr std::uint8_t kWelcome = 2;
constexpr int kMaxConnectData = 1024;
constexpr int kConnectHeader = 1 + 16;
constexpr int kWelcomeSize = 1 + 4;

std::vector<std::uint8_t> BuildConnect(const NetGuid& application, const std::vector<std::uint8_t>& connectData);
bool ReadConnect(const std::uint8_t* data, int size, NetGuid& application, std::vector<std::uint8_t>& connectData);
std::vector<std::uint8_t> BuildWelcome(std::uint32_t playerId);
bool ReadWelcome(const std::uint8_t* data, int size, std::uint32_t& playerId);

// Enumeration datagrams start with this; the transport hands such datagrams
// to the session and keeps all others for its connections.
inline const std::string kEnumPrefix = std::string("\xFF" "KEN", 4);
constexpr std::uint8_t kEnumQuery = 1;
constexpr std::uint8_t kEnumAnswer = 2;
constexpr int kMaxSessionName = 64;
// The reply data a client takes: fewer bytes than this.
constexpr int kEnumReplyLimit = 512;
constexpr int kEnumAnswerHeader = 4 + 1 + 16 + 16 + 4 * 4 + 1;
constexpr int kEnumAnswerMaxSize = kEnumAnswerHeader + kMaxSessionName + 2 + kEnumReplyLimit - 1;
constexpr int kEnumQuerySize = kEnumAnswerMaxSize;

struct EnumQuery {
    NetGuid application{};
    std::uint32_t echo = 0;
    std::uint16_t maxReply = kEnumReplyLimit;
};

struct EnumAnswer {
    NetGuid application{};
    NetGuid instance{};
    std::uint32_t echo = 0;
    std::uint32_t flags = 0;
    std::uint32_t maxPlayers = 0;
    std::uint32_t currentPlayers = 0;
    std::string name;                 // at most kMaxSessionName bytes
    std::vector<std::uint8_t> reply;  // fewer than kEnumReplyLimit bytes
};

std::vector<std::uint8_t> BuildEnumQuery(const EnumQuery& query);
bool ReadEnumQuery(const std::uint8_t* data, int size, EnumQuery& query);
// Empty when the name or the reply is too long.
std::vector<std::uint8_t> BuildEnumAnswer(const EnumAnswer& answer);
bool ReadEnumAnswer(const std::uint8_t* data, int size, EnumAnswer& answer);

} // namespace SessionPacket
