/*
 * Turns a bitmap file's bytes into tightly packed RGB rows. DecodeBMP reads the header, then the
 * channel masks or palette, then checks that all pixel rows lie inside the data, and only then
 * writes the image, so a refused file leaves out untouched. ReadBMPFile loads the bytes under a
 * size limit and passes them to DecodeBMP.
 */
#include "render/bmp_reader.h"

#include "platform/read_file.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr std::uint32_t kRGB = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Both readers assemble little-endian values byte by byte, so neither the machine's byte order nor
// the alignment of p matters. The caller checks the range.
std::uint32_t U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// One channel described by a bit mask, scaled to 0..255.
struct Channel {
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t mask) {
        // A zero mask keeps bits at 0, which makes Take answer 0 for that channel.
        if (!mask) return;
        shift = std::countr_zero(mask);
        // Counts only the lowest unbroken run of ones: 0x03E0 gives shift 5 and 5 bits.
        bits = std::countr_one(mask >> shift);
    }
    std::uint8_t Take(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        // 64 bits wide, because a mask may cover all 32 bits and the product with 255 would
        // overflow 32.
        const std::uint64_t top = (std::uint64_t(1) << bits) - 1;
        const std::uint64_t v = (pixel >> shift) & top;
        // Adding half of top rounds to nearest: with 5 bits, 31 gives 255 and 16 gives (4080 + 15)
        // / 31 = 132.
        return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
    }
};

} // namespace

BmpResult DecodeBMP(const std::uint8_t* data, std::size_t size, int maxSide, BmpImage& out) {
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return BmpResult::Invalid;
    const std::size_t pixelOffset = U32(data + 10);
    const std::size_t infoSize = U32(data + 14);
    // The first check guarantees size is at least 26, so the subtraction cannot wrap. Passing here
    // also keeps the end of the header within the data.
    if (infoSize < 12 || infoSize > size - 14) return BmpResult::Invalid;
    const std::uint8_t* info = data + 14;

    std::int64_t width, height;
    std::uint32_t bpp, compression = kRGB, colorsUsed = 0;
    std::size_t paletteEntry = 4;
    std::uint32_t masks[3] = {0, 0, 0};
    bool haveMasks = false;
    if (infoSize == 12) {
        // The 12-byte header has 16-bit sides and palette entries of three bytes, without the
        // fourth padding byte.
        width = U16(info + 4);
        height = static_cast<std::int16_t>(U16(info + 6));
        bpp = U16(info + 10);
        paletteEntry = 3;
    } else {
        if (infoSize < 40) return BmpResult::Invalid;
        width = static_cast<std::int32_t>(U32(info + 4));
        height = static_cast<std::int32_t>(U32(info + 8));
        bpp = U16(info + 14);
        compression = U32(info + 16);
        colorsUsed = U32(info + 32);
        // Headers this long carry the masks inside, so none are looked for after them.
        if (infoSize >= 52) {
            for (int i = 0; i < 3; ++i) masks[i] = U32(info + 40 + 4 * i);
            haveMasks = true;
        }
    }
    const bool topDown = height < 0;
    // Held in 64 bits, so negating the lowest 32-bit value does not overflow.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return BmpResult::Invalid;

    // Bit-field masks follow a plain 40-byte header.
    std::size_t tableAt = 14 + infoSize;
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bpp != 16 && bpp != 32) return BmpResult::Invalid;
        if (!haveMasks) {
            // The alpha variant stores a fourth mask, which is stepped over but not used.
            const std::size_t n = compression == kAlphaBitFields ? 16 : 12;
            if (size - tableAt < n) return BmpResult::Invalid;
            for (int i = 0; i < 3; ++i) masks[i] = U32(data + tableAt + 4 * i);
            tableAt += n;
        }
    } else if (compression == kRGB) {
        if (bpp == 16) {
            masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
        } else if (bpp == 32) {
            masks[0] = 0xFF0000; masks[1] = 0x00FF00; masks[2] = 0x0000FF;
        } else if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
            return BmpResult::Invalid;
        }
    } else {
        return BmpResult::Invalid; // run-length and embedded JPEG/PNG bitmaps
    }

    std::vector<std::uint8_t> palette; // RGB triples
    if (bpp <= 8) {
        const std::size_t most = std::size_t(1) << bpp;
        // Zero means a full table, and larger counts are cut to what the depth can index.
        const std::size_t count = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
        if (tableAt > size || (size - tableAt) / paletteEntry < count) return BmpResult::Invalid;
        // Sized for every possible index, the rest black: a 4-bit file with 10 colours reads 10
        // entries and indices 10 to 15 give black, so the pixel loop needs no index check.
        palette.resize(most * 3, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = data + tableAt + i * paletteEntry;
            palette[i * 3 + 0] = e[2];
            palette[i * 3 + 1] = e[1];
            palette[i * 3 + 2] = e[0];
        }
    }

    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes.
    const std::size_t stride = (w * bpp + 31) / 32 * 4;
    // Dividing avoids an overflowing product of stride and h. The last row must have its padding
    // too.
    if (pixelOffset > size || (size - pixelOffset) / stride < h) return BmpResult::Invalid;

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgb.assign(w * h * 3, 0);
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* src = data + pixelOffset + row * stride;
        // Bottom-up files store the bottom row first, which is where it goes.
        std::uint8_t* dst = out.rgb.data() + (topDown ? h - 1 - row : row) * w * 3;
        for (std::size_t x = 0; x < w; ++x, dst += 3) {
            switch (bpp) {
            case 1: case 4: case 8: {
                const std::size_t bit = x * bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 reads byte 1 with
                // shift 4, and x = 3 the same byte with shift 0.
                const unsigned shift = 8 - bpp - bit % 8;
                const std::size_t index = (src[bit / 8] >> shift) & ((1u << bpp) - 1);
                dst[0] = palette[index * 3 + 0];
                dst[1] = palette[index * 3 + 1];
                dst[2] = palette[index * 3 + 2];
                break;
            }
            case 24:
                dst[0] = src[x * 3 + 2];
                dst[1] = src[x * 3 + 1];
                dst[2] = src[x * 3 + 0];
                break;
            default: {
                const std::uint32_t pixel = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
                dst[0] = red.Take(pixel);
                dst[1] = green.Take(pixel);
                dst[2] = blue.Take(pixel);
                break;
            }
            }
        }
    }
    return BmpResult::Ok;
}

BmpResult ReadBMPFile(const std::string& path, int maxSide, BmpImage& out) {
    // The largest file a bitmap of the accepted size can need, with headers.
    const double most = 4.0 * maxSide * maxSide + 4096.0 + 1024.0 + 4.0 * maxSide;
    if (!PlatformIsRegularFile(path)) return BmpResult::CannotOpen;
    std::string bytes;
    if (!PlatformReadFile(path, bytes, static_cast<std::size_t>(most))) return BmpResult::Invalid;
    return DecodeBMP(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), maxSide, out);
}
