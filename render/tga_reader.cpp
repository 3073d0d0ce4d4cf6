#include "render/tga_reader.h"

#include "core/kest_assert.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr const char* kTgaError = "TGA Loading Error";
constexpr const char* kRleError = "RLE TGA Decompression Error";

const TgaFault kNoHeader{"Could not read file header", kTextureError};
const TgaFault kWrongType{"TGA file must be type 2 or type 10.", "Invalid Image"};
const TgaFault kNoInfo{"Could not read info header", kTgaError};
const TgaFault kBadInfo{"Invalid texture information", kTgaError};
const TgaFault kShortImage{"Could not read image data", kTgaError};
const TgaFault kNoMemory{"Could not allocate memory for image", kTgaError};
const TgaFault kNoRleHeader{"Could not read RLE header", kRleError};
const TgaFault kShortRun{"Could not read from file", kRleError};
const TgaFault kShortRaw{"Could not read image data", kRleError};
const TgaFault kTooManyPixels{"Too many pixels read", kRleError};

constexpr std::uint8_t kPlain[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kRunLength[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::size_t kHeaderBytes = 18;

// Stored blue-green-red(-alpha) becomes red-green-blue(-alpha).
void PutPixel(std::uint8_t* to, const std::uint8_t* from, std::size_t step) {
    std::memcpy(to, from, step);
    std::swap(to[0], to[2]);
}

// Walks the packets, storing their pixels when pixels is not null. Walked
// once without storing first, so the buffer is made only for a file that
// holds every pixel it declares, and each fault is the one its read meets.
const TgaFault* DecodeRunLength(const std::uint8_t* data, std::size_t size, std::size_t step,
                                std::size_t total, std::uint8_t* pixels) {
    std::size_t at = 0, written = 0;
    while (written < total) {
        if (at >= size) return &kNoRleHeader;
        const std::uint8_t h = data[at++];
        const bool run = h >= 128;
        const std::size_t count = run ? h - 127u : h + 1u;
        // Checked before anything is stored, so no packet writes past the end.
        if (count > total - written) return &kTooManyPixels;
        if (run) {
            if (size - at < step) return &kShortRun;
            for (std::size_t i = 0; pixels && i < count; ++i) PutPixel(pixels + (written + i) * step, data + at, step);
            at += step;
        } else {
            if ((size - at) / step < count) return &kShortRaw;
            for (std::size_t i = 0; pixels && i < count; ++i)
                PutPixel(pixels + (written + i) * step, data + at + i * step, step);
            at += count * step;
        }
        written += count;
    }
    return nullptr;
}

} // namespace

std::size_t MaxTGAFileBytes(int maxSide) {
    const std::size_t side = maxSide > 0 ? static_cast<std::size_t>(maxSide) : 0;
    const std::size_t pixels = side * side;
    // Raw packets of one pixel cost a header byte each; a TGA 2.0 footer and
    // extension area may follow the image.
    return kHeaderBytes + pixels * 4 + pixels + 65536;
}

const TgaFault* DecodeTGA(const std::uint8_t* data, std::size_t size, int maxSide, TgaImage& out) {
    if (size < 12) return &kNoHeader;
    const bool plain = std::memcmp(data, kPlain, 12) == 0;
    if (!plain && std::memcmp(data, kRunLength, 12) != 0) return &kWrongType;
    if (size < kHeaderBytes) return &kNoInfo;
    const int width = data[12] | (data[13] << 8);
    const int height = data[14] | (data[15] << 8);
    const int bits = data[16];
    if (width == 0 || height == 0 || (bits != 24 && bits != 32) || width > maxSide || height > maxSide)
        return &kBadInfo;

    const std::size_t step = static_cast<std::size_t>(bits / 8);
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint8_t* body = data + kHeaderBytes;
    const std::size_t bodyBytes = size - kHeaderBytes;
    // A file that does not hold every pixel it declares fails as its first
    // short read would, before the buffer is made.
    if (plain && bodyBytes / step < total) return &kShortImage;
    if (!plain)
        if (const TgaFault* fault = DecodeRunLength(body, bodyBytes, step, total, nullptr)) return fault;

    out.width = width;
    out.height = height;
    out.bitsPerPixel = bits;
    // Every byte is written before anyone reads it, so the buffer is not cleared.
    out.pixels.reset(new (std::nothrow) std::uint8_t[total * step]);
    if (!out.pixels) return &kNoMemory;
    if (!plain) return DecodeRunLength(body, bodyBytes, step, total, out.pixels.get());
    // The body was found to hold every pixel above; the copy reads that far.
    KEST_ASSERT(total <= bodyBytes / step);
    for (std::size_t i = 0; i < total; ++i) PutPixel(out.pixels.get() + i * step, body + i * step, step);
    return nullptr;
}
