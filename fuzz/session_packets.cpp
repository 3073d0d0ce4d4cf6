// The session's own network packets (connect, welcome, enumeration query and
// answer): the first byte picks the reader, the rest is the packet. A packet
// that reads is built again from what was read and reads the same.
#include "fuzz/support/fuzz_support.h"

#include "net/session_packets.h"

#include <climits>

using namespace SessionPacket;

namespace {

// The packet is usually a builder's temporary, which lives only until the end of the caller's full
// expression, so a reader must copy what it wants to keep rather than point into the bytes.
bool Reads(const std::vector<std::uint8_t>& packet, auto read) {
    return read(packet.data(), static_cast<int>(packet.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    // The selector byte must exist before data[0] is read, and the rest must fit the int length
    // the readers take. A size of 1 passes and gives the reader an empty packet, n = 0.
    if (size == 0 || size - 1 > INT_MAX) return 0;
    const std::uint8_t* packet = data + 1;
    const int n = static_cast<int>(size - 1);
    // The remainder gives every byte value a reader: 6 picks the query, 7 the answer.
    switch (data[0] % 4) {
    case 0: {
        NetGuid application;
        std::vector<std::uint8_t> connectData;
        // A refused packet is a normal outcome and ends the input; only an accepted one owes the
        // round trip.
        if (!ReadConnect(packet, n, application, connectData)) break;
        NetGuid again;
        std::vector<std::uint8_t> againData;
        FUZZ_CHECK(Reads(BuildConnect(application, connectData), [&](const std::uint8_t* p, int k) {
            return ReadConnect(p, k, again, againData);
        }));
        // Fields are compared, not packet bytes, so an input laid out differently from what
        // BuildConnect writes still passes if its fields survive.
        FUZZ_CHECK(again == application && againData == connectData);
        break;
    }
    case 1: {
        std::uint32_t id = 0, again = 0;
        if (!ReadWelcome(packet, n, id)) break;
        FUZZ_CHECK(Reads(BuildWelcome(id), [&](const std::uint8_t* p, int k) { return ReadWelcome(p, k, again); }));
        FUZZ_CHECK(again == id);
        break;
    }
    case 2: {
        EnumQuery query, again;
        if (!ReadEnumQuery(packet, n, query)) break;
        FUZZ_CHECK(Reads(BuildEnumQuery(query), [&](const std::uint8_t* p, int k) { return ReadEnumQuery(p, k, again); }));
        // Members are compared one by one, so a field added to EnumQuery goes unchecked until it
        // is listed here.
        FUZZ_CHECK(again.application == query.application && again.echo == query.echo &&
                   again.maxReply == query.maxReply);
        break;
    }
    default: {
        EnumAnswer answer, again;
        if (!ReadEnumAnswer(packet, n, answer)) break;
        FUZZ_CHECK(Reads(BuildEnumAnswer(answer), [&](const std::uint8_t* p, int k) { return ReadEnumAnswer(p, k, again); }));
        FUZZ_CHECK(again.name == answer.name && again.reply == answer.reply && again.echo == answer.echo &&
                   again.flags == answer.flags && again.maxPlayers == answer.maxPlayers &&
                   again.currentPlayers == answer.currentPlayers && again.instance == answer.instance);
        break;
    }
    }
    return 0;
}
