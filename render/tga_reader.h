// A reader of the TGA files textures come in: true colour, uncompressed
// (type 2) or run-length (type 10), 24 or 32 bits, with no image ID, no
// colour map and origin (0, 0). It decodes a whole file held in memory into
// red-green-blue(-alpha) rows in the order stored (the texture uploads them
// as they are). Every size the header declares is checked against the data
// and against the largest side before anything is allocated for it, so a
// short file that declares a huge image costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct TgaImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;                   // 24 or 32
    std::unique_ptr<std::uint8_t[]> pixels; // width * height * bitsPerPixel / 8 bytes
};

// The caption of the boxes of every texture that does not read.
constexpr const char* kTextureError = "Texture Loading Error";

// Why a file was refused: the texture library's message box text and caption.
struct TgaFault {
    const char* text;
    const char* caption;
};

// Null when the image was decoded, else the fault (out is then unspecified).
const TgaFault* DecodeTGA(const std::uint8_t* data, std::size_t size, int maxSide, TgaImage& out);
// The longest file a TGA of sides up to maxSide can be, headers included.
std::size_t MaxTGAFileBytes(int maxSide);
