/*
 * Checks the byte layout of view messages, by reading hand-written bytes and by comparing built
 * messages byte for byte. The first two bytes, low byte first, hold a code: 0xFFFE for a create,
 * 0xFFFF for a delete, and for an update the view index itself. A create goes on with a view index
 * and a maker index, a delete with a view index. The last test covers who owns a NetMessage's
 * bytes.
 */
#include "replication_fixtures.h"

#include "world/replication/view_message.h"

#include <gtest/gtest.h>

namespace {

// Values read are 16 bits wide, 0 to 0xFFFF, so -1 in an int column can't be mistaken for one.
constexpr int kFails = -1;

struct ReaderCase {
    Bytes bytes;
    int code;  // kFails when ReadCode fails
    int index; // kFails when ReadViewIndex fails
    int maker; // kFails when ReadMakerIndex fails
};

TEST(ViewMessage, ReadersOnMessagesOfZeroToSixBytes) {
    const ReaderCase cases[] = {
        {{}, kFails, kFails, kFails},
        {{0x05}, kFails, kFails, kFails},
        // Updates: the code is the index.
        {{0x05, 0x01}, 0x0105, 0x0105, kFails},
        {{0xFD, 0xFF, 0x11}, 0xFFFD, 0xFFFD, kFails},
        {{0x00, 0x00, 0xFE, 0xFF, 0x03, 0x00}, 0, 0, kFails},
        // Create: the index needs 4 bytes, the maker index 6.
        {{0xFE, 0xFF}, 0xFFFE, kFails, kFails},
        {{0xFE, 0xFF, 0x07}, 0xFFFE, kFails, kFails},
        {{0xFE, 0xFF, 0x07, 0x01}, 0xFFFE, 0x0107, kFails},
        {{0xFE, 0xFF, 0x07, 0x01, 0x02}, 0xFFFE, 0x0107, kFails},
        {{0xFE, 0xFF, 0x07, 0x01, 0x02, 0x03}, 0xFFFE, 0x0107, 0x0302},
        // Delete: never a maker index.
        {{0xFF, 0xFF, 0x09}, 0xFFFF, kFails, kFails},
        {{0xFF, 0xFF, 0x09, 0x00}, 0xFFFF, 9, kFails},
        {{0xFF, 0xFF, 0x09, 0x00, 0x02, 0x00}, 0xFFFF, 9, kFails},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        auto m = MessageOf(c.bytes);
        // No row expects 0xABCD, so finding it afterwards shows that the reader wrote nothing.
        std::uint16_t code = 0xABCD, index = 0xABCD, maker = 0xABCD;
        const bool codeRead = ViewMessage::ReadCode(*m, code);
        const bool indexRead = ViewMessage::ReadViewIndex(*m, index);
        const bool makerRead = ViewMessage::ReadMakerIndex(*m, maker);
        // A failing reader leaves its output alone.
        EXPECT_EQ(codeRead ? code : kFails, c.code);
        if (!codeRead) {
            EXPECT_EQ(code, 0xABCD);
        }
        EXPECT_EQ(indexRead ? index : kFails, c.index);
        if (!indexRead) {
            EXPECT_EQ(index, 0xABCD);
        }
        EXPECT_EQ(makerRead ? maker : kFails, c.maker);
        if (!makerRead) {
            EXPECT_EQ(maker, 0xABCD);
        }
    }
}

TEST(ViewMessage, BuildersPutTheHeaderBeforeThePayload) {
    const NetMessage payload(Bytes{0xAA, 0xBB}.data(), 2);
    // The four header bytes after the code all differ, so swapped fields or byte order would show:
    // 0x0102 goes out as 02 01.
    EXPECT_EQ(BytesOf(*ViewMessage::BuildCreate(0x0102, 0x0304, &payload)),
              (Bytes{0xFE, 0xFF, 0x02, 0x01, 0x04, 0x03, 0xAA, 0xBB}));
    EXPECT_EQ(BytesOf(*ViewMessage::BuildDelete(0x0102, nullptr)), (Bytes{0xFF, 0xFF, 0x02, 0x01}));
    // 0xFFFD is the highest index an update can carry, since the next two values are the create
    // and delete codes.
    EXPECT_EQ(BytesOf(*ViewMessage::BuildUpdate(0xFFFD, &payload)), (Bytes{0xFD, 0xFF, 0xAA, 0xBB}));
}

TEST(NetMessage, OwnedBytesAreZeroedAndBorrowedOnesAreNotFreed) {
    NetMessage owned(3);
    EXPECT_TRUE(owned.OwnsData());
    EXPECT_EQ(BytesOf(owned), (Bytes{0, 0, 0}));
    const NetMessage empty(0);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_FALSE(empty.OwnsData());
    {
        // Points into owned's buffer, one byte in. The block ends its life before the write to
        // owned below.
        const NetMessage borrowed = NetMessage::Borrow(owned.data + 1, 2);
        EXPECT_FALSE(borrowed.OwnsData());
        EXPECT_EQ(borrowed.data, owned.data + 1);
        EXPECT_EQ(NetMessage::Borrow(owned.data, 0).data, nullptr);
    }
    owned.data[1] = 7; // still ours after the borrowed payload went
    EXPECT_EQ(BytesOf(owned), (Bytes{0, 7, 0}));
}

} // namespace
