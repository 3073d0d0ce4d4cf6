/*
 * Turns view traffic into flat byte blocks and back. The Build functions allocate header and
 * payload as one zeroed block, copy the payload in, then fill the header through PutField.
 * ReadViewIndex and ReadMakerIndex both start from ReadCode, whose value decides where the other
 * fields lie, and check the size before reading further. NetMessage carries the bytes and frees
 * them only when it allocated them.
 */
#include "world/replication/view_message.h"

#include <cmath>
#include <cstring>

NetMessage::NetMessage(int size) {
    if (size <= 0) return;
    data = new std::uint8_t[static_cast<std::size_t>(size)]();
    this->size = size;
    m_owned = true;
}

// For a size of 0 or less the delegated constructor leaves the message empty, so bytes is not read
// and may be null.
NetMessage::NetMessage(const void* bytes, int size) : NetMessage(size) {
    if (this->size > 0) std::memcpy(data, bytes, static_cast<std::size_t>(size));
}

NetMessage::~NetMessage() {
    if (m_owned) delete[] data;
}

NetMessage::NetMessage(BorrowTag, std::uint8_t* bytes, int size) {
    if (size <= 0) return;
    data = bytes;
    this->size = size;
}

// The result is constructed directly in the caller's object, so this works although NetMessage
// cannot be copied.
NetMessage NetMessage::Borrow(std::uint8_t* bytes, int size) { return NetMessage(BorrowTag{}, bytes, size); }

namespace ViewMessage {

std::uint16_t GetField(const std::uint8_t* at) {
    // Bytes 0x34, 0x12 give 0x34 | 0x1200 = 0x1234.
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void PutField(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::int16_t Hundredths(float value) {
    const double scaled = static_cast<double>(value) * 100.0;
    // NaN fails both range tests below and would reach the cast, which is undefined for values the
    // target type cannot hold. In range, 1.239 becomes 123 and -1.239 becomes -123; 400 scales to
    // 40000 and is held at 32767.
    if (std::isnan(scaled)) return 0;
    if (scaled <= -32768.0) return -32768;
    if (scaled >= 32767.0) return 32767;
    return static_cast<std::int16_t>(std::trunc(scaled));
}

bool ReadCode(const NetMessage& message, std::uint16_t& code) {
    if (message.size < 2) return false;
    code = GetField(message.data);
    return true;
}

bool ReadViewIndex(const NetMessage& message, std::uint16_t& index) {
    std::uint16_t code = 0;
    if (!ReadCode(message, code)) return false;
    if (code > kLastViewIndex) {
        if (message.size < 4) return false;
        index = GetField(message.data + 2);
        return true;
    }
    index = code;
    return true;
}

bool ReadMakerIndex(const NetMessage& message, std::uint16_t& makerIndex) {
    std::uint16_t code = 0;
    if (!ReadCode(message, code) || code != kCreateCode || message.size < 6) return false;
    makerIndex = GetField(message.data + 4);
    return true;
}

namespace {

// A block of header + payload bytes with the payload copied behind the header.
std::unique_ptr<NetMessage> WithHeader(int header, const NetMessage* payload) {
    const int payloadSize = payload ? payload->size : 0;
    auto message = std::make_unique<NetMessage>(header + payloadSize);
    // The guard also keeps memcpy away from the null data of an empty payload.
    if (payloadSize > 0) std::memcpy(message->data + header, payload->data, static_cast<std::size_t>(payloadSize));
    return message;
}

} // namespace

std::unique_ptr<NetMessage> BuildCreate(std::uint16_t viewIndex, std::uint16_t makerIndex, const NetMessage* payload) {
    auto message = WithHeader(kCreateHeader, payload);
    PutField(message->data, kCreateCode);
    PutField(message->data + 2, viewIndex);
    PutField(message->data + 4, makerIndex);
    return message;
}

std::unique_ptr<NetMessage> BuildDelete(std::uint16_t viewIndex, const NetMessage* payload) {
    auto message = WithHeader(kDeleteHeader, payload);
    PutField(message->data, kDeleteCode);
    PutField(message->data + 2, viewIndex);
    return message;
}

std::unique_ptr<NetMessage> BuildUpdate(std::uint16_t viewIndex, const NetMessage* payload) {
    auto message = WithHeader(kUpdateHeader, payload);
    PutField(message->data, viewIndex);
    message->replaceable = payload && payload->replaceable;
    return message;
}

} // namespace ViewMessage
