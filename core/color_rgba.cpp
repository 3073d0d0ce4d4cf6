#include "core/color_rgba.h"

#include "platform/gl.h"

#include <initializer_list>

void ColorRGBA::Apply() const { glColor4f(r, g, b, a); }

ColorRGBA& ColorRGBA::Clamp(float lo, float hi) {
    for (float* c : {&r, &g, &b, &a}) {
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
        packed |= static_cast<std::uint32_t>(static_cast<double>(c) * 255.0) << shift;
        shift += 8;
    }
    return packed;
}

namespace {

float HueChannel(float p, float q, float t) {
    if (t < 0.0f) t += 1.0f;
    else if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

} // namespace

ColorRGBA& ColorRGBA::FromHSL(const ColorRGBA& hsla) {
    const float h = hsla.r, s = hsla.g, l = hsla.b;
    a = hsla.a;
    if (s < 0.001f) {
        r = g = b = l;
        return *this;
    }
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    r = HueChannel(p, q, h + 1.0f / 3.0f);
    g = HueChannel(p, q, h);
    b = HueChannel(p, q, h - 1.0f / 3.0f);
    return *this;
}
