// Reading back the PNGs the program writes (screenshots): the 8-bit RGB,
// filter-0 images of platform/automation.h, checked chunk by chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Width and height from the header chunk; false when there is none.
bool PngSize(const std::string& png, std::uint32_t& width, std::uint32_t& height);
// The pixels, rows top-down, 3 bytes a pixel; empty on any fault (a bad CRC
// also fails the calling test).
std::vector<std::uint8_t> DecodeRgb(const std::string& png, int width, int height);
