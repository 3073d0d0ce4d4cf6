// A small reader of Windows bitmap files. It gives every image as 24-bit RGB
// rows from the bottom row up (the order OpenGL takes texture rows in and
// the order bottom-up bitmaps store them), tightly packed.
//
// Read: BITMAPCOREHEADER and BITMAPINFOHEADER (with its V2 to V5 extensions);
// 1, 4 and 8 bits with a colour table, 16 and 32 bits plain or with bit
// fields, 24 bits; bottom-up or top-down. Run-length bitmaps are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes, bottom row first
};

enum class BmpResult { Ok, CannotOpen, Invalid };

// Decodes a whole file held in memory. Every size and offset is checked
// against the data before use; sides above maxSide are refused.
BmpResult DecodeBMP(const std::uint8_t* data, std::size_t size, int maxSide, BmpImage& out);
BmpResult ReadBMPFile(const std::string& path, int maxSide, BmpImage& out);
