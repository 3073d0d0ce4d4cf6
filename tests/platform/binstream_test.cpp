/*
 * Checks the binary stream helpers by writing values into string streams and reading them back, or
 * by feeding them bytes made by hand. The format carries no type tags, so a reader must ask for
 * the same kinds in the same order as the writer. Failure shows only in the returned bool, and the
 * refused reads checked for it leave the caller's variable as it was.
 */
#include "platform/binstream.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

TEST(BinStream, RoundTripsEveryKindLittleEndian) {
    std::ostringstream out;
    ASSERT_TRUE(bin::WriteU8(out, 0xAB));
    ASSERT_TRUE(bin::WriteI16(out, -2));
    ASSERT_TRUE(bin::WriteU32(out, 0x01020304));
    ASSERT_TRUE(bin::WriteI64(out, -5));
    ASSERT_TRUE(bin::WriteF32(out, 1.5f));
    ASSERT_TRUE(bin::WriteF64(out, -0.25));
    ASSERT_TRUE(bin::WriteString(out, "hi"));
    ASSERT_TRUE(bin::WriteBool(out, true));
    const std::string bytes = out.str();
    // As 16 bits -2 is 0xFFFE, so its low byte FE comes first; 0x01020304 likewise starts with 04.
    EXPECT_EQ(bytes.substr(0, 7), std::string("\xAB\xFE\xFF\x04\x03\x02\x01", 7));
    // The 3 is "hi" and its closing zero byte.
    EXPECT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 4 + 8 + 3 + 1);

    std::istringstream in(bytes);
    std::uint8_t u8; std::int16_t i16; std::uint32_t u32; std::int64_t i64; float f; double d; std::string s; bool b;
    // && runs left to right, which keeps the reads in the order of the writes.
    ASSERT_TRUE(bin::ReadU8(in, u8) && bin::ReadI16(in, i16) && bin::ReadU32(in, u32) && bin::ReadI64(in, i64) &&
                bin::ReadF32(in, f) && bin::ReadF64(in, d) && bin::ReadString(in, s) && bin::ReadBool(in, b));
    EXPECT_EQ(u8, 0xAB); EXPECT_EQ(i16, -2); EXPECT_EQ(u32, 0x01020304u); EXPECT_EQ(i64, -5);
    EXPECT_EQ(f, 1.5f); EXPECT_EQ(d, -0.25); EXPECT_EQ(s, "hi"); EXPECT_TRUE(b);
    EXPECT_EQ(bin::BytesLeft(in), 0u);
}

TEST(BinStream, AStringHoldingAZeroByteEndsThereAndTheRecordStaysInStep) {
    // A record's string ends at its first zero byte; a script can make a
    // text holding one, and what follows the string must still read.
    std::ostringstream out;
    // The length 5 is needed: without it the std::string would itself stop at the zero byte.
    ASSERT_TRUE(bin::WriteString(out, std::string("ab\0cd", 5)));
    ASSERT_TRUE(bin::WriteU32(out, 7));
    EXPECT_EQ(out.str(), std::string("ab\0\x07\0\0\0", 7));
    std::istringstream in(out.str());
    std::string s;
    std::uint32_t v = 0;
    ASSERT_TRUE(bin::ReadString(in, s) && bin::ReadU32(in, v));
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(v, 7u);
}

TEST(BinStream, ShortStreamsFailAndLeaveTheOutputAlone) {
    struct Case { const char* name; std::string bytes; };
    for (const Case& c : {Case{"empty", ""}, Case{"one byte", "\x01"}, Case{"three bytes", "abc"}}) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        std::uint32_t v = 77;
        EXPECT_FALSE(bin::ReadU32(in, v));
        EXPECT_EQ(v, 77u);
    }
    std::istringstream unterminated(std::string("abc", 3));
    std::string s = "keep";
    EXPECT_FALSE(bin::ReadString(unterminated, s));
    EXPECT_EQ(s, "keep");

    // The closing zero is there, so it is the limit of 5 that refuses these ten characters.
    std::istringstream tooLong(std::string(10, 'x') + '\0');
    EXPECT_FALSE(bin::ReadString(tooLong, s, 5));
}

TEST(BinStream, CountsBeyondTheBytesLeftAreRefused) {
    std::ostringstream out;
    bin::WriteU32(out, 3);
    // Three items of 4 bytes need exactly the 12 that follow, the largest count that still fits.
    out << std::string(12, '\0');
    std::istringstream fits(out.str());
    std::uint32_t n = 0;
    EXPECT_TRUE(bin::ReadCount(fits, n, 4));
    EXPECT_EQ(n, 3u);

    std::ostringstream hostile;
    // Four bytes follow, far fewer than 4294967295 items of one byte each.
    bin::WriteU32(hostile, 0xFFFFFFFF);
    hostile << "abcd";
    std::istringstream in(hostile.str());
    n = 9;
    EXPECT_FALSE(bin::ReadCount(in, n, 1));
    EXPECT_EQ(n, 9u);
}

TEST(BinStream, WritersReportAFailedStream) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(bin::WriteU32(out, 1));
    EXPECT_FALSE(bin::WriteString(out, "x"));
    EXPECT_FALSE(bin::WriteF64(out, 1.0));
    // A fresh stream, so the refusal comes from the count, one more than 32 bits can hold.
    std::ostringstream big;
    EXPECT_FALSE(bin::WriteCount(big, static_cast<std::size_t>(std::numeric_limits<std::uint32_t>::max()) + 1));
}
