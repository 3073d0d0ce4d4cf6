/*
 * Builds bitmaps in memory, decodes them and compares the result with known pixels or an expected
 * refusal. Bmp24 from the fixtures supplies the ordinary 24-bit file, and Bmp assembles the
 * unusual ones from raw parts. Decoded pixels are expected as tightly packed RGB with the bottom
 * row first, whatever order the file stores, and the lookup helper relies on that layout.
 */
#include "render/bmp_reader.h"
#include "tests/render/image_fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The default limit of 8192 is what makes the 9000-wide file below too wide.
BmpResult Decode(const std::string& file, BmpImage& out, int maxSide = 8192) {
    return DecodeBMP(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), maxSide, out);
}

RGBA Rgb(const BmpImage& img, int x, int y) { // y from the bottom row
    // Rows have no padding here: with width 30, pixel (2, 1) starts at byte (30 + 2) * 3 = 96.
    const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
    return {p[0], p[1], p[2], 255};
}

// Pattern varies its alpha, which a 24-bit file does not store, so expected colours are forced to
// 255 before comparing.
RGBA Opaque(RGBA c) { return {c.r, c.g, c.b, 255}; }

// A bitmap with any header size, depth, compression, colour table or masks;
// rows are given as stored.
std::string Bmp(std::uint32_t infoSize, int width, int height, int bits, std::uint32_t compression,
                const std::string& extra, const std::vector<std::string>& rows) {
    std::string pixels;
    // Rows must already include their padding to a multiple of 4 bytes. Their number is not
    // checked against height, so a file with missing rows can be built.
    for (const std::string& r : rows) pixels += r;
    std::string info;
    // The 12-byte header has 16-bit sizes and no compression field, so that argument is ignored
    // here.
    if (infoSize == 12) {
        Put32(info, 12);
        Put16(info, static_cast<unsigned>(width));
        Put16(info, static_cast<unsigned>(height));
        Put16(info, 1);
        Put16(info, static_cast<unsigned>(bits));
    } else {
        Put32(info, infoSize);
        Put32(info, static_cast<std::uint32_t>(width));
        // A negative height marks a top-down file and is stored in two's complement: -2 becomes
        // 0xFFFFFFFE.
        Put32(info, static_cast<std::uint32_t>(height));
        Put16(info, 1);
        Put16(info, static_cast<unsigned>(bits));
        Put32(info, compression);
        // The fields above fill 20 bytes; the rest, including the number of colours used, becomes
        // zero. An infoSize below 20 would cut fields off.
        info.resize(infoSize, '\0');
    }
    std::string s = "BM";
    // The pixels follow the 14-byte file header, the info header and the table or masks: the 8-bit
    // case below gives 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + extra.size());
    Put32(s, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(s, 0);
    Put32(s, offset);
    return s + info + extra + pixels;
}

} // namespace

TEST(BmpReader, TwentyFourBitRowsWithPaddingComeOutTightlyPacked) {
    BmpImage img;
    ASSERT_EQ(Decode(Bmp24(30, 3, Pattern), img), BmpResult::Ok); // 90-byte rows padded to 92
    ASSERT_EQ(img.width, 30);
    ASSERT_EQ(img.height, 3);
    // 270 bytes, against 276 in the file, shows that the two padding bytes of each row are gone.
    ASSERT_EQ(img.rgb.size(), 30u * 3 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(Rgb(img, x, y), Opaque(Pattern(x, y))) << x << "," << y;
}

TEST(BmpReader, DepthsHeadersAndRowOrders) {
    // Colour table entries are blue, green, red, reserved.
    std::string table;
    const RGBA colours[4] = {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255},
                             {100, 110, 120, 255}};
    for (const RGBA& c : colours) table += std::string{char(c.b), char(c.g), char(c.r), 0};

    struct Case {
        const char* what;
        std::string file;
        int width, height;
        // For the top-down case this list starts with the second stored row, and the height beside
        // it is the positive one expected after decoding.
        std::vector<RGBA> bottomUp; // expected, bottom row first
    };
    // The 12-byte header's colour table has three bytes an entry, with no reserved byte.
    std::string core3;
    for (const RGBA& c : colours) core3 += std::string{char(c.b), char(c.g), char(c.r)};
    // These masks put red first, the reverse of the plain 32-bit order, so the same bytes 11 22 33
    // must give red 0x11 here and red 0x33 without masks.
    std::string masks;
    Put32(masks, 0x000000FF); // red in the low byte
    Put32(masks, 0x0000FF00);
    Put32(masks, 0x00FF0000);
    // Packed indices run from the high bits down: 0x12 0x30 gives 1, 2, 3 with the last nibble
    // unused, and 0xA5 0x80 gives 1 0 1 0 0 1 0 1 and then 1 0. The 16-bit values are
    // little-endian, so 00 7C is 0x7C00, full red, and 31 must widen to 255. The V5 bytes are
    // octal escapes for 7, 8 and 9.
    std::vector<Case> cases = {
        {"8-bit", Bmp(40, 3, 2, 8, 0, table + std::string(252 * 4, '\0'),
                      {std::string("\0\1\2\0", 4), std::string("\3\2\1\0", 4)}),
         3, 2, {colours[0], colours[1], colours[2], colours[3], colours[2], colours[1]}},
        {"4-bit, 4 colours used", [&] {
             std::string f = Bmp(40, 3, 1, 4, 0, table, {std::string("\x12\x30\0\0", 4)});
             // Byte 32 of the info header. Left at 0 it would mean the full 16 entries for 4 bits,
             // but the table holds only 4.
             f[14 + 32] = 4; // colours used
             return f;
         }(),
         3, 1, {colours[1], colours[2], colours[3]}},
        {"1-bit", Bmp(40, 10, 1, 1, 0, table.substr(0, 8), {std::string("\xA5\x80\0\0", 4)}),
         10, 1, {colours[1], colours[0], colours[1], colours[0], colours[0], colours[1],
                 colours[0], colours[1], colours[1], colours[0]}},
        {"16-bit 5-5-5", Bmp(40, 2, 1, 16, 0, "", {std::string("\x00\x7C\x1F\x00", 4)}),
         2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}}},
        {"32-bit bit fields", Bmp(40, 1, 1, 32, 3, masks, {std::string("\x11\x22\x33\x44", 4)}),
         1, 1, {{0x11, 0x22, 0x33, 255}}},
        {"32-bit plain", Bmp(40, 1, 1, 32, 0, "", {std::string("\x11\x22\x33\x44", 4)}),
         1, 1, {{0x33, 0x22, 0x11, 255}}},
        {"core header", Bmp(12, 2, 1, 8, 0, core3 + std::string(252 * 3, '\0'),
                            {std::string("\3\0\0\0", 4)}),
         2, 1, {colours[3], colours[0]}},
        {"top-down", Bmp(40, 1, -2, 24, 0, "",
                         {std::string("\1\2\3\0", 4), std::string("\4\5\6\0", 4)}),
         1, 2, {{6, 5, 4, 255}, {3, 2, 1, 255}}},
        {"V5 header", Bmp(124, 1, 1, 24, 0, "", {std::string("\7\10\11\0", 4)}),
         1, 1, {{9, 8, 7, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpImage img;
        ASSERT_EQ(Decode(c.file, img), BmpResult::Ok);
        // The sizes are asserted first because Rgb computes its index from img.width, and a wrong
        // size could send it outside the pixels.
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(Rgb(img, i % c.width, i / c.width), c.bottomUp[static_cast<std::size_t>(i)])
                << "pixel " << i;
    }
}

TEST(BmpReader, RefusesWhatItCannotReadWithoutReadingPastTheData) {
    const std::string good = Bmp24(4, 4, Pattern);
    // Overwrites one little-endian field of the valid file, so a refusal can be traced to that
    // field. Offsets count from the file's start: 10 is the pixel offset, 14 the info size, 18 the
    // width, 22 the height and 30 the compression.
    auto withU32 = [&](std::size_t at, std::uint32_t v) {
        std::string f = good;
        std::string b;
        Put32(b, v);
        f.replace(at, 4, b);
        return f;
    };
    // Several values sit where arithmetic could go wrong: 14 + 0xFFFFFFFF wraps to 13 in 32 bits,
    // and 0x80000000 is the most negative height, which has no positive counterpart in 32 bits.
    // The last case has 2 table entries where 8 bits call for 256.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not BM", "XY" + good.substr(2)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"cut in the header", good.substr(0, 30)},
        {"pixel offset past the end", withU32(10, 0x7FFFFFF0)},
        {"info size past the end", withU32(14, 0xFFFFFFFF)},
        {"zero width", withU32(18, 0)},
        {"wider than allowed", withU32(18, 9000)},
        {"huge height", withU32(22, 0x80000000)},
        {"run-length", withU32(30, 1)},
        {"2-bit", [&] { std::string f = good; f[28] = 2; return f; }()},
        {"colour table past the end", Bmp(40, 1, 1, 8, 0, std::string(8, '\0'), {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpImage img;
        EXPECT_EQ(Decode(c.file, img), BmpResult::Invalid);
    }
    BmpImage img;
    // A file that cannot be opened has its own result, distinct from the Invalid given for bad
    // contents.
    EXPECT_EQ(ReadBMPFile("/nonexistent/none.bmp", 8192, img), BmpResult::CannotOpen);
}
