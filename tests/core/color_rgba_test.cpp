#include "core/color_rgba.h"
#include "core/vector.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

void ExpectColor(const ColorRGBA& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

} // namespace

TEST(ColorRGBA, DefaultsAndArithmetic) {
    ExpectColor(ColorRGBA(), 0, 0, 0, 1);
    ExpectColor(ColorRGBA(0.25f, 0.5f, 0.75f), 0.25f, 0.5f, 0.75f, 1);

    ColorRGBA c, d, out;
    c.Set(0.5f, 0.25f, 1.0f, 0.5f);
    d.Set(0.25f, 0.25f, 0.5f, 0.25f);
    c.Scaled(out, 2.0f);
    ExpectColor(out, 1.0f, 0.5f, 2.0f, 1.0f); // alpha scales too
    c.Sum(out, d);
    ExpectColor(out, 0.75f, 0.5f, 1.5f, 0.75f);
    ExpectColor(Vec4::Sum(c, d), 0.75f, 0.5f, 1.5f, 0.75f);
    ExpectColor(c.Subtract(d), 0.25f, 0.0f, 0.5f, 0.25f);

    c.SetPacked(0x80FF3300u); // bytes r=00 g=33 b=FF a=80
    ExpectColor(c, 0.0f, 0x33 / 255.0f, 1.0f, 0x80 / 255.0f);
}

TEST(ColorRGBA, ClampLimitsEveryChannel) {
    ColorRGBA c;
    c.Set(1.2f, -0.1f, 0.5f, 1.0f).Clamp(0.0f, 1.0f);
    ExpectColor(c, 1.0f, 0.0f, 0.5f, 1.0f);
    c.Set(std::numeric_limits<float>::quiet_NaN(), 2.0f, 0.0f, -5.0f).Clamp(0.25f, 0.75f);
    ExpectColor(c, 0.25f, 0.75f, 0.25f, 0.25f);
}

TEST(ColorRGBA, FromHSL) {
    struct Case {
        float h, s, l;
        float r, g, b;
    } cases[] = {
        {0.25f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f},
        {0.25f, 0.5f, 0.75f, 0.75f, 0.875f, 0.625f},
        {0.6f, 0.0005f, 0.3f, 0.3f, 0.3f, 0.3f},
        {0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
        {2.0f / 3.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.h);
        ColorRGBA hsla, c;
        hsla.Set(k.h, k.s, k.l, 0.4f);
        c.FromHSL(hsla);
        EXPECT_NEAR(c.r, k.r, 1e-6f);
        EXPECT_NEAR(c.g, k.g, 1e-6f);
        EXPECT_NEAR(c.b, k.b, 1e-6f);
        EXPECT_EQ(c.a, 0.4f);
        hsla.FromHSL(hsla); // converting in place reads before it writes
        EXPECT_NEAR(hsla.r, k.r, 1e-6f);
    }
}

// Greys, primaries and mixes; a hue that comes out negative wraps by one; a
// second channel at the top takes over the sector; alpha is copied.
TEST(ColorHSLA, FromRGBA) {
    struct Case {
        float r, g, b;
        float h, s, l;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.6f, 0.6f, 0.6f, 0.0f, 0.0f, 0.6f},
        {0.5f, 0.5004f, 0.5f, 0.0f, 0.0f, 0.5002f},          // within 0.001: grey
        {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f},
        {0.0f, 1.0f, 0.0f, 1.0f / 3.0f, 1.0f, 0.5f},
        {0.0f, 0.0f, 1.0f, 2.0f / 3.0f, 1.0f, 0.5f},
        {1.0f, 0.0f, 0.5f, 11.0f / 12.0f, 1.0f, 0.5f},        // (g - b) < 0 wraps
        {1.0f, 1.0f, 0.0f, 1.0f / 6.0f, 1.0f, 0.5f},          // red and green at the top
        {0.75f, 0.875f, 0.625f, 0.25f, 0.5f, 0.75f},          // lightness above 0.5
        {0.2f, 0.1f, 0.3f, 0.75f, 0.5f, 0.2f},                // lightness below 0.5
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.r << ", " << k.g << ", " << k.b);
        ColorRGBA rgba;
        rgba.Set(k.r, k.g, k.b, 0.3f);
        const ColorRGBA hsla = ColorHSLA::FromRGBA(rgba);
        EXPECT_NEAR(hsla.r, k.h, 1e-5f);
        EXPECT_NEAR(hsla.g, k.s, 1e-5f);
        EXPECT_NEAR(hsla.b, k.l, 1e-5f);
        EXPECT_EQ(hsla.a, 0.3f);
        // And back again, for the colours that are not near-greys.
        ColorRGBA back;
        back.FromHSL(hsla);
        if (hsla.g > 0.0f) {
            EXPECT_NEAR(back.r, k.r, 1e-5f);
            EXPECT_NEAR(back.g, k.g, 1e-5f);
            EXPECT_NEAR(back.b, k.b, 1e-5f);
        }
    }
}
