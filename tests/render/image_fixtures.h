// Builders of small TGA and BMP files for the texture tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct RGBA {
    std::uint8_t r, g, b, a;
    bool operator==(const RGBA&) const = default;
};

// A distinct colour for every pixel, so a sheared or flipped upload shows.
inline RGBA Pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 7 + 3), static_cast<std::uint8_t>(y * 13 + 5),
            static_cast<std::uint8_t>((x * 31 + y * 17) & 0xFF),
            static_cast<std::uint8_t>(255 - x - y)};
}

inline void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The 18-byte TGA header: no image ID, no colour map, origin (0, 0).
inline std::string TgaHeader(int type, int width, int height, int bits) {
    std::string s(12, '\0');
    s[2] = static_cast<char>(type);
    Put16(s, static_cast<unsigned>(width));
    Put16(s, static_cast<unsigned>(height));
    s += static_cast<char>(bits);
    s += '\0';
    return s;
}

// Stored order: blue, green, red(, alpha).
inline std::string TgaPixel(const RGBA& p, int bits) {
    std::string s{static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
    if (bits == 32) s += static_cast<char>(p.a);
    return s;
}

template <typename F>
std::string Tga(int width, int height, int bits, F colour) {
    std::string s = TgaHeader(2, width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s += TgaPixel(colour(x, y), bits);
    return s;
}

// A bottom-up 24-bit BITMAPINFOHEADER bitmap; row 0 of colour is the bottom.
template <typename F>
std::string Bmp24(int width, int height, F colour) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string s = "BM";
    Put32(s, static_cast<std::uint32_t>(54 + stride * height));
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, static_cast<std::uint32_t>(height));
    Put16(s, 1);
    Put16(s, 24);
    for (int i = 0; i < 6; ++i) Put32(s, 0);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const RGBA p = colour(x, y);
            row += static_cast<char>(p.b);
            row += static_cast<char>(p.g);
            row += static_cast<char>(p.r);
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        s += row;
    }
    return s;
}

} // namespace fixture
