// The one colour record of the program: widgets, lights, materials, render
// states and decals all hold their colours in it. Where a colour is meant in
// hue, saturation and lightness, the same four floats carry h, s, l and alpha.
#pragma once

#include <cstdint>

struct ColorRGBA {
    ColorRGBA() = default;
    ColorRGBA(float red, float green, float blue) : r(red), g(green), b(blue) {}

    ColorRGBA& Set(float red, float green, float blue, float alpha) {
        r = red; g = green; b = blue; a = alpha;
        return *this;
    }

    // Each channel below lo (or not a number) becomes lo, one above hi becomes hi.
    ColorRGBA& Clamp(float lo, float hi);

    // this - other, alpha included.
    ColorRGBA Subtract(const ColorRGBA& other) const {
        ColorRGBA c;
        return c.Set(r - other.r, g - other.g, b - other.b, a - other.a);
    }

    // out = this * s and out = this + other, all four channels.
    void Scaled(ColorRGBA& out, float s) const { out.Set(r * s, g * s, b * s, a * s); }
    void Sum(ColorRGBA& out, const ColorRGBA& other) const {
        out.Set(r + other.r, g + other.g, b + other.b, a + other.a);
    }

    // Byte 0 (least significant) is red, then green, blue, alpha; each / 255.
    ColorRGBA& SetPacked(std::uint32_t packed);
    // The colorRGB form data files use: red in the low byte, then green and
    // blue, each channel held to 0..1 (not a number as 0) and truncated
    // from 0..255; alpha plays no part. SetPackedRGB reads the three low
    // bytes back (the top byte is ignored) with alpha 1.
    std::uint32_t PackedRGB() const;
    ColorRGBA& SetPackedRGB(std::uint32_t packed) { return SetPacked((packed & 0xFFFFFFu) | 0xFF000000u); }

    // Sets red, green and blue from the hue, saturation and lightness held in
    // hsla's first three channels (all in [0, 1]) and copies its alpha.
    ColorRGBA& FromHSL(const ColorRGBA& hsla);

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// The other way round: hue, saturation and lightness (each in [0, 1]) in a
// colour's first three channels, its alpha copied. Channels closer than
// 0.001 give a grey of hue 0 and saturation 0; a negative hue wraps by one.
struct ColorHSLA {
    static ColorRGBA FromRGBA(const ColorRGBA& rgba);
};
