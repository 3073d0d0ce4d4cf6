// Replication messages: NetMessage, the bytes of one message or payload, and
// ViewMessage, the wire format both ends of a connection share.
//
// A message is one block of bytes with 16-bit unsigned little-endian fields at
// the front; the first field tells the kind:
//   Create  0xFFFE, view index, maker index, then the view's Create payload
//   Delete  0xFFFF, view index, then the view's Delete payload
//   Update  view index (0 to 0xFFFD), then the view's Update payload
// The transport carries the size; payloads may be empty. View indices stay
// below 0xFFFE so that an Update can be told from Create and Delete.
//
// This is the format's one header: the view handler builds and reads messages
// with it, the session and tests use the same builders and readers.
#pragma once

#include <cstdint>
#include <memory>

// The bytes of one message or payload. A message made with a size or from
// bytes owns its block and frees it with itself; a borrowed payload, handed
// to a view's apply operations, points into a received message, owns nothing
// and is valid only during that call. Messages are not copied: owners hold
// them through std::unique_ptr.
struct NetMessage {
    NetMessage() = default;
    // size zeroed bytes of its own (none for a size of 0 or less).
    explicit NetMessage(int size);
    // Its own copy of size bytes.
    NetMessage(const void* bytes, int size);
    ~NetMessage();

    NetMessage(const NetMessage&) = delete;
    NetMessage& operator=(const NetMessage&) = delete;

    // A payload that points at size bytes of another message.
    static NetMessage Borrow(std::uint8_t* bytes, int size);

    bool OwnsData() const { return m_owned; }

    std::uint8_t* data = nullptr;
    int size = 0;
    // Whether a newer message of the same view replaces this one (a place, a
    // velocity, a heartbeat): such a message travels unreliable and
    // sequenced, so one that is lost holds back none after it. A view sets it
    // on an Update payload; the handler carries it over to the message.
    // Create and Delete messages always arrive.
    bool replaceable = false;

private:
    struct BorrowTag {};
    NetMessage(BorrowTag, std::uint8_t* bytes, int size);

    bool m_owned = false;
};

namespace ViewMessage {

constexpr std::uint16_t kCreateCode = 0xFFFE;
constexpr std::uint16_t kDeleteCode = 0xFFFF;
// The largest view index an Update can name.
constexpr std::uint16_t kLastViewIndex = 0xFFFD;

// Header sizes; the payload starts at these offsets.
constexpr int kCreateHeader = 6;
constexpr int kDeleteHeader = 4;
constexpr int kUpdateHeader = 2;

// 16-bit little-endian fields inside a block.
std::uint16_t GetField(const std::uint8_t* at);
void PutField(std::uint8_t* at, std::uint16_t value);
// A coordinate as the 16-bit hundredths views send: value x 100 truncated
// toward zero, held to the field's range (NaN sends 0).
std::int16_t Hundredths(float value);

// The readers fail without touching their output.
// The first field; fails below 2 bytes.
bool ReadCode(const NetMessage& message, std::uint16_t& code);
// The view index: the second field of a Create or Delete (which fails below
// 4 bytes), the code itself for an Update.
bool ReadViewIndex(const NetMessage& message, std::uint16_t& index);
// The third field; fails unless the message is a Create of 6 bytes or more.
bool ReadMakerIndex(const NetMessage& message, std::uint16_t& makerIndex);

// Whole messages around a payload (none means an empty payload); an Update
// is replaceable when its payload is.
std::unique_ptr<NetMessage> BuildCreate(std::uint16_t viewIndex, std::uint16_t makerIndex, const NetMessage* payload);
std::unique_ptr<NetMessage> BuildDelete(std::uint16_t viewIndex, const NetMessage* payload);
std::unique_ptr<NetMessage> BuildUpdate(std::uint16_t viewIndex, const NetMessage* payload);

} // namespace ViewMessage
