/*
 * Converts colours between float channels, packed bytes and hue, saturation and lightness. Hue
 * runs once round the wheel from 0 to 1, in six sectors of a sixth each, and both directions of
 * the conversion rely on that scale.
 */
#include "core/color_rgba.h"

#include <algorithm>
#include <initializer_list>

ColorRGBA& ColorRGBA::Clamp(float lo, float hi) {
    for (float* c : {&r, &g, &b, &a}) {
        // Negated so that a NaN, which fails every comparison, also lands on lo.
        if (!(*c >= lo)) *c = lo;
        else if (*c > hi) *c = hi;
    }
    return *this;
}

ColorRGBA& ColorRGBA::SetPacked(std::uint32_t packed) {
    r = static_cast<float>(packed & 0xFF) / 255.0f;
    g = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
    a = static_cast<float>((packed >> 24) & 0xFF) / 255.0f;
    return *this;
}

std::uint32_t ColorRGBA::PackedRGB() const {
    std::uint32_t packed = 0;
    int shift = 0;
    for (float c : {r, g, b}) {
        if (!(c >= 0.0f)) c = 0.0f;
        else if (c > 1.0f) c = 1.0f;
        // Truncates, not rounds: 0.5 gives 127.5 and is stored as 127.
        packed |= static_cast<std::uint32_t>(static_cast<double>(c) * 255.0) << shift;
        shift += 8;
    }
    return packed;
}

namespace {

float HueChannel(float p, float q, float t) {
    // One wrap is enough, because the caller shifts a hue in 0..1 by at most a third.
    if (t < 0.0f) t += 1.0f;
    else if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

} // namespace

ColorRGBA& ColorRGBA::FromHSL(const ColorRGBA& hsla) {
    // Copied out before any channel is written, so hsla may be this very colour.
    const float h = hsla.r, s = hsla.g, l = hsla.b;
    a = hsla.a;
    if (s < 0.001f) {
        r = g = b = l;
        return *this;
    }
    // q is the highest channel and p the lowest. Hue 0, saturation 1 and lightness 0.5 give q = 1
    // and p = 0, which comes out as pure red.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    r = HueChannel(p, q, h + 1.0f / 3.0f);
    g = HueChannel(p, q, h);
    b = HueChannel(p, q, h - 1.0f / 3.0f);
    return *this;
}

ColorRGBA ColorHSLA::FromRGBA(const ColorRGBA& rgba) {
    const float hi = std::max({rgba.r, rgba.g, rgba.b});
    const float lo = std::min({rgba.r, rgba.g, rgba.b});
    ColorRGBA hsla;
    hsla.a = rgba.a;
    hsla.b = (hi + lo) * 0.5f;
    // Leaving here keeps the divisions below from a zero span, and for white from a zero divisor.
    if (lo > hi - 0.001f) {
        hsla.r = 0.0f;
        hsla.g = 0.0f;
        return hsla;
    }
    const float span = hi - lo;
    hsla.g = hsla.b >= 0.5f ? span / (2.0f - hi - lo) : span / (hi + lo);
    // Where two channels share the top, the later one's sector counts.
    float hue = 0.0f;
    if (rgba.r == hi) hue = (rgba.g - rgba.b) / span;
    if (rgba.g == hi) hue = (rgba.b - rgba.r) / span + 2.0f;
    if (rgba.b == hi) hue = (rgba.r - rgba.g) / span + 4.0f;
    hue /= 6.0f;
    if (hue < 0.0f) hue += 1.0f;
    if (hue > 1.0f) hue -= 1.0f;
    hsla.r = hue;
    return hsla;
}
