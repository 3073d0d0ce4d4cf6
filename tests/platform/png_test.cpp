#include "platform/automation.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

std::uint32_t U32BE(const std::string& s, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Decodes an 8-bit RGB, filter-0 PNG as the writer makes it, checking every
// chunk's CRC; rows come back top-down, 3 bytes a pixel. Empty on any fault.
std::vector<std::uint8_t> DecodeRgb(const std::string& png, int width, int height) {
    std::string idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = U32BE(png, at);
        if (at + 12 + n > png.size()) return {};
        const std::string body = png.substr(at + 4, 4 + n);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        EXPECT_EQ(U32BE(png, at + 8 + n), static_cast<std::uint32_t>(crc)) << body.substr(0, 4);
        if (body.compare(0, 4, "IDAT") == 0) idat += body.substr(4);
        at += 12 + n;
    }
    const size_t row = static_cast<size_t>(width) * 3;
    std::string raw((row + 1) * height + 1, '\0'); // one spare byte tells a longer stream
    uLongf rawSize = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        rawSize != (row + 1) * height)
        return {};
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        if (raw[y * (row + 1)] != 0) return {};
        rgb.insert(rgb.end(), raw.begin() + y * (row + 1) + 1, raw.begin() + (y + 1) * (row + 1));
    }
    return rgb;
}

} // namespace

TEST(WritePNG, WritesSignatureHeaderAndEnd) {
    TempDir dir;
    std::vector<std::uint8_t> rgb(4 * 2 * 3, 0x80);
    ASSERT_TRUE(WritePNG(dir.File("a.png"), 4, 2, rgb));
    std::string png = TempDir::Read(dir.File("a.png"));
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x04\0\0\0\x02", 8));
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    EXPECT_FALSE(WritePNG(dir.File("b.png"), 4, 2, std::vector<std::uint8_t>(5)));
}

TEST(WritePNG, PixelsComeBackFromTheCompressedImage) {
    TempDir dir;
    // A frame-sized image: black with a gradient band and some noise, so both
    // long runs and incompressible rows go through the compressor.
    const int w = 800, h = 600;
    std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
    std::uint32_t seed = 1;
    for (int y = 200; y < 260; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            seed = seed * 1103515245u + 12345u;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(seed >> 16);
        }
    ASSERT_TRUE(WritePNG(dir.File("frame.png"), w, h, rgb));
    const std::string png = TempDir::Read(dir.File("frame.png"));
    EXPECT_EQ(DecodeRgb(png, w, h), rgb);
    // Uncompressed the frame is 1.4 MB; its black part must pack to almost nothing.
    EXPECT_LT(png.size(), 200'000u);

    const std::vector<std::uint8_t> black(static_cast<size_t>(w) * h * 3, 0);
    ASSERT_TRUE(WritePNG(dir.File("black.png"), w, h, black));
    const std::string blackPng = TempDir::Read(dir.File("black.png"));
    EXPECT_EQ(DecodeRgb(blackPng, w, h), black);
    EXPECT_LT(blackPng.size(), 10'000u);
}
