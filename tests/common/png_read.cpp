/*
 * Walks a PNG held in memory chunk by chunk, gathers the compressed image data and unpacks it into
 * plain RGB rows. The size is read separately, and the caller passes it to the decoder, which uses
 * it to judge the length of the unpacked data.
 */
#include "tests/common/png_read.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

std::uint32_t U32BE(const std::string& s, size_t at) {
    // Each char goes through unsigned char first, or a byte of 0x80 and above could be
    // sign-extended and spoil the higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

} // namespace

bool PngSize(const std::string& png, std::uint32_t& width, std::uint32_t& height) {
    if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return false;
    width = U32BE(png, 16);
    height = U32BE(png, 20);
    return true;
}

std::vector<std::uint8_t> DecodeRgb(const std::string& png, int width, int height) {
    std::string idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = U32BE(png, at);
        if (at + 12 + n > png.size()) return {};
        const std::string body = png.substr(at + 4, 4 + n);
        // The CRC covers the chunk's type and data but not its length, so body starts 4 bytes into
        // the chunk.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        EXPECT_EQ(U32BE(png, at + 8 + n), static_cast<std::uint32_t>(crc)) << body.substr(0, 4);
        if (body.compare(0, 4, "IDAT") == 0) idat += body.substr(4);
        at += 12 + n;
    }
    const size_t row = static_cast<size_t>(width) * 3;
    std::string raw((row + 1) * height + 1, '\0'); // one spare byte tells a longer stream
    uLongf rawSize = raw.size();
    // Each row carries a filter byte in front: a 2 by 2 image must unpack to (6 + 1) * 2 = 14
    // bytes.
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
