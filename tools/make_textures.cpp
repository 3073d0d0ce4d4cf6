// Makes the game's procedural textures under Data/textures/: every entry of
// the table below is painted pixel by pixel and written as an uncompressed
// 32-bit TGA. The pictures depend on nothing but this file (noise from an
// integer hash, no random source), so a run gives the same bytes every time.
//
// To add a texture, write a painter and add a line to kTextures.
//
// Build and run with tools/make_textures.sh.
#include "platform/atomic_save.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Pixel {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f; // each 0..1
};

// Paints the pixel at (u, v), both 0..1 from the top left corner.
using Painter = Pixel (*)(float u, float v);

struct TextureEntry {
    const char* file;
    int size; // square, a power of two
    Painter paint;
};

// ------------------------------------------------------------- noise

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

float Lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f;
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Smooth value noise, 0..1, with cells of 1 unit.
float ValueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float tx = SmoothStep(0.0f, 1.0f, x - fx), ty = SmoothStep(0.0f, 1.0f, y - fy);
    const float top = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * tx;
    const float bottom =
        Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Two octaves of value noise at the given base frequency, 0..1.
float Noise2(float u, float v, float frequency, std::uint32_t seed) {
    return (ValueNoise(u * frequency, v * frequency, seed) * 2.0f +
            ValueNoise(u * frequency * 2.0f, v * frequency * 2.0f, seed + 1)) / 3.0f;
}

// ------------------------------------------------------------- painters

// A light grain in the colour channels, so the splat colour a land type
// gives shows through with a little texture.
Pixel Grain(float u, float v, float alpha, std::uint32_t seed) {
    const float grain = 0.78f + 0.22f * Noise2(u, v, 16.0f, seed);
    return {grain, grain, grain, std::clamp(alpha, 0.0f, 1.0f)};
}

// A soft round splat with a slightly ragged rim.
Pixel SplatRound(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float angle = std::atan2(dy, dx);
    const float rim = 0.40f + 0.05f * (ValueNoise(std::cos(angle) * 2.0f + 3.0f, std::sin(angle) * 2.0f + 3.0f, 11) - 0.5f);
    const float d = std::sqrt(dx * dx + dy * dy);
    return Grain(u, v, 1.0f - SmoothStep(rim * 0.45f, rim, d), 12);
}

// An irregular blotch: a few overlapping soft discs whose edge is eaten
// away by noise.
Pixel SplatBlotch(float u, float v) {
    struct Disc {
        float x, y, r;
    };
    static const Disc discs[] = {
        {0.50f, 0.50f, 0.24f}, {0.34f, 0.44f, 0.16f}, {0.64f, 0.36f, 0.14f},
        {0.60f, 0.64f, 0.17f}, {0.40f, 0.66f, 0.12f}, {0.46f, 0.30f, 0.11f},
    };
    float cover = 0.0f;
    for (const Disc& disc : discs) {
        const float d = std::hypot(u - disc.x, v - disc.y);
        cover = std::max(cover, 1.0f - SmoothStep(disc.r * 0.2f, disc.r * 1.15f, d));
    }
    const float edge = 0.55f + 0.9f * Noise2(u, v, 9.0f, 21);
    return Grain(u, v, SmoothStep(0.25f, 0.6f, cover * edge), 22);
}

// The shine mask of a splat: white, a soft round falloff in alpha broken
// into bright flecks, so a wet or glossy ground glints unevenly.
Pixel SplatShine(float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f);
    const float falloff = 1.0f - SmoothStep(0.10f, 0.45f, d);
    const float flecks = SmoothStep(0.45f, 0.80f, Noise2(u, v, 12.0f, 31));
    return {1.0f, 1.0f, 1.0f, falloff * (0.25f + 0.75f * flecks)};
}

// ------------------------------------------------------------- models

Pixel Opaque(float r, float g, float b) { return {r, g, b, 1.0f}; }

Pixel Mix(const Pixel& a, const Pixel& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Pixel Scale(const Pixel& p, float s) { return {p.r * s, p.g * s, p.b * s, p.a}; }

// One face of the crate: three horizontal planks with wood grain inside a
// darker frame, a diagonal brace and a nail at each corner of the frame.
Pixel CrateWood(float u, float v) {
    const float plank = v * 3.0f;
    const float seam = std::abs(plank - std::round(plank));
    const int row = static_cast<int>(std::floor(plank));
    const float grain = 0.5f + 0.5f * std::sin((u * 38.0f + Noise2(u, v, 5.0f, 41 + row) * 9.0f));
    Pixel wood = Opaque(0.62f, 0.43f, 0.24f);
    wood = Scale(wood, 0.82f + 0.18f * grain + 0.08f * (Noise2(u, v, 20.0f, 43) - 0.5f));
    wood = Scale(wood, 0.55f + 0.45f * SmoothStep(0.0f, 0.05f, seam));
    const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const float brace = std::abs(u - v);
    const Pixel frame = Scale(Opaque(0.50f, 0.33f, 0.17f), 0.85f + 0.15f * grain);
    if (edge < 0.11f) wood = Scale(frame, 0.6f + 0.4f * SmoothStep(0.0f, 0.02f, edge));
    else if (brace < 0.08f) wood = Scale(frame, 0.75f + 0.25f * SmoothStep(0.06f, 0.08f, 0.08f - brace + 0.06f));
    for (const float cu : {0.055f, 0.945f})
        for (const float cv : {0.055f, 0.945f})
            if (std::hypot(u - cu, v - cv) < 0.018f) wood = Opaque(0.35f, 0.35f, 0.38f);
    return wood;
}

// A figure's picture, in rows that its parts take from the top: the head
// (skin with hair, the face towards u = 0.75, the figure's front), the
// torso (a tunic of the colour given, with a belt), the arms (sleeves, then
// hands) and the legs (brown trousers, then boots). The play camera looks
// down on a figure over green grass, so it sees mostly hair and shoulders
// between their ink outlines: straw hair and a tunic light and far from
// green keep it apart from the ground (a green tunic and dark brown hair
// read as black there).
Pixel Clothed(float u, float v, Pixel tunicColour) {
    const float cloth = 0.88f + 0.12f * Noise2(u, v, 24.0f, 51);
    const Pixel skin = Opaque(0.86f, 0.66f, 0.52f);
    const Pixel tunic = Scale(tunicColour, cloth);
    const Pixel leather = Scale(Opaque(0.40f, 0.26f, 0.14f), cloth);
    if (v < 0.25f) {
        const float front = std::abs(u - 0.75f);
        if (v < 0.07f || (front > 0.2f && v < 0.17f)) return Scale(Opaque(0.90f, 0.74f, 0.38f), cloth);
        for (const float eye : {0.72f, 0.78f})
            if (std::hypot((u - eye) * 2.0f, v - 0.115f) < 0.014f) return Opaque(0.1f, 0.1f, 0.12f);
        if (front < 0.03f && std::abs(v - 0.175f) < 0.008f) return Opaque(0.55f, 0.30f, 0.28f);
        return skin;
    }
    if (v < 0.55f) {
        if (std::abs(v - 0.5f) < 0.02f) {
            if (std::abs(u - 0.75f) < 0.025f) return Opaque(0.80f, 0.68f, 0.30f);
            return leather;
        }
        const float trim = SmoothStep(0.262f, 0.27f, v);
        return Mix(Opaque(0.80f, 0.68f, 0.30f), tunic, trim);
    }
    if (v < 0.75f) return v > 0.71f ? skin : tunic;
    if (v > 0.93f) return Scale(Opaque(0.16f, 0.11f, 0.08f), cloth);
    return Scale(Opaque(0.36f, 0.28f, 0.20f), cloth);
}

// The figures of the village and the road's foes: a madder-red tunic.
Pixel Figure(float u, float v) { return Clothed(u, v, Opaque(0.78f, 0.20f, 0.14f)); }

// The hero: the figure in a cornflower-blue tunic, which no other figure
// wears, so the player tells the hero from the red figures about him.
Pixel Hero(float u, float v) { return Clothed(u, v, Opaque(0.22f, 0.50f, 0.95f)); }

// The elder's picture in the figure's rows: white hair and beard over the
// face, a long plum robe with a rope belt down to the boots.
Pixel Elder(float u, float v) {
    const float cloth = 0.88f + 0.12f * Noise2(u, v, 24.0f, 53);
    const Pixel skin = Opaque(0.80f, 0.62f, 0.50f);
    const Pixel robe = Scale(Opaque(0.42f, 0.16f, 0.34f), cloth);
    const Pixel white = Scale(Opaque(0.90f, 0.90f, 0.86f), 0.9f + 0.1f * cloth);
    if (v < 0.25f) {
        const float front = std::abs(u - 0.75f);
        if (v < 0.07f || (front > 0.2f && v < 0.17f)) return white;
        for (const float eye : {0.72f, 0.78f})
            if (std::hypot((u - eye) * 2.0f, v - 0.115f) < 0.014f) return Opaque(0.1f, 0.1f, 0.12f);
        if (front < 0.12f && v > 0.15f) return white; // the beard
        return skin;
    }
    if (v < 0.75f) {
        if (std::abs(v - 0.5f) < 0.015f) return Opaque(0.70f, 0.60f, 0.40f);
        return v > 0.71f ? skin : robe;
    }
    if (v > 0.93f) return Scale(Opaque(0.16f, 0.11f, 0.08f), cloth);
    return robe;
}

// The mantle the figure's cast shows: pale blue cloth crossed by glowing
// bands and runes.
Pixel FigureGlow(float u, float v) {
    const float n = Noise2(u, v, 10.0f, 61);
    const float bands = SmoothStep(0.75f, 0.95f, 0.5f + 0.5f * std::sin(v * 60.0f + n * 4.0f));
    const float runes = SmoothStep(0.62f, 0.7f, Noise2(u, v, 28.0f, 63)) * SmoothStep(0.3f, 0.5f, n);
    const Pixel base = Scale(Opaque(0.55f, 0.65f, 0.85f), 0.8f + 0.2f * n);
    return Mix(base, Opaque(0.85f, 0.95f, 1.0f), std::max(bands, runes));
}

// Weathered grey stone: mottled tones, fine speckle, dark cracks and a few
// patches of lichen.
Pixel Rock(float u, float v) {
    const float mottle = Noise2(u, v, 6.0f, 71);
    const float speckle = Noise2(u, v, 48.0f, 73);
    Pixel p = Scale(Opaque(0.50f, 0.49f, 0.46f), 0.72f + 0.38f * mottle + 0.12f * (speckle - 0.5f));
    const float crack = std::abs(Noise2(u, v, 9.0f, 75) - 0.5f);
    p = Scale(p, 0.55f + 0.45f * SmoothStep(0.0f, 0.03f, crack));
    const float lichen = SmoothStep(0.68f, 0.76f, Noise2(u, v, 7.0f, 77));
    return Mix(p, Scale(Opaque(0.45f, 0.52f, 0.30f), 0.8f + 0.2f * speckle), lichen * 0.8f);
}

// The lamp post: dark iron with a faint hammered sheen in the rows above
// 0.75, the lamp's warm glass with its frame bars below.
Pixel LampPost(float u, float v) {
    if (v < 0.75f) {
        const float hammered = Noise2(u, v, 30.0f, 81);
        return Scale(Opaque(0.20f, 0.21f, 0.24f), 0.8f + 0.35f * hammered);
    }
    const float bar = std::abs(u * 6.0f - std::round(u * 6.0f));
    const Pixel glass = Mix(Opaque(1.0f, 0.86f, 0.52f), Opaque(1.0f, 0.97f, 0.85f), Noise2(u, v, 12.0f, 83));
    return bar < 0.06f ? Opaque(0.16f, 0.16f, 0.18f) : glass;
}

// The particle sheet: four sprites in the quarters of one texture, white
// so a description's colours tint them. The quarters are placed in GL
// texture coordinates (s to the right, t from the first row uploaded, which
// is the bottom row of the picture), as particle descriptions name them:
//   s 0..0.5, t 0..0.5  puff   a soft ragged cloud (dust, steam, splashes)
//   s 0.5..1, t 0..0.5  spark  a four-pointed star with a hot core
//   s 0..0.5, t 0.5..1  flame  a tongue of fire, its tip towards t 0.5
//   s 0.5..1, t 0.5..1  glow   a bright dot in a soft halo
// Each sprite keeps a clear margin so filtering never bleeds between them.
Pixel ParticlePuff(float x, float y) {
    const float d = std::hypot(x, y);
    const float ragged = 0.75f + 0.5f * Noise2(x * 0.5f + 0.5f, y * 0.5f + 0.5f, 5.0f, 41);
    const float body = 1.0f - SmoothStep(0.15f, 0.9f, d * ragged);
    return {1.0f, 1.0f, 1.0f, body * (0.55f + 0.45f * Noise2(x, y, 3.0f, 42))};
}

Pixel ParticleSpark(float x, float y) {
    const float d = std::hypot(x, y);
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float rays = std::max(1.0f - SmoothStep(0.0f, 0.09f, ay) , 0.0f) * (1.0f - SmoothStep(0.2f, 0.95f, ax)) +
                       std::max(1.0f - SmoothStep(0.0f, 0.09f, ax), 0.0f) * (1.0f - SmoothStep(0.2f, 0.95f, ay));
    const float core = 1.0f - SmoothStep(0.0f, 0.35f, d);
    return {1.0f, 1.0f, 1.0f, std::clamp(rays + core * core, 0.0f, 1.0f)};
}

// A teardrop: y runs from the flame's tip (-1) to the round base (+1).
Pixel ParticleFlame(float x, float y) {
    const float along = (y + 1.0f) * 0.5f; // 0 at the tip, 1 at the base
    const float below = (along - 0.7f) / 0.3f;
    const float halfWidth = along < 0.7f ? 0.6f * std::sqrt(along / 0.7f)
                                         : 0.6f * std::sqrt(std::max(1.0f - below * below, 0.0f));
    const float flicker = 0.85f + 0.3f * Noise2(x * 0.5f + 0.5f, along, 4.0f, 51);
    const float inside = 1.0f - SmoothStep(halfWidth * 0.4f, halfWidth * flicker, std::fabs(x));
    const float tip = SmoothStep(0.0f, 0.3f, along);
    const float heat = 0.75f + 0.25f * (1.0f - std::fabs(x) / std::max(halfWidth, 0.01f));
    return {1.0f, heat, heat * heat, std::clamp(inside * tip, 0.0f, 1.0f)};
}

Pixel ParticleGlow(float x, float y) {
    const float d = std::hypot(x, y);
    const float halo = 1.0f - SmoothStep(0.0f, 0.95f, d);
    const float core = 1.0f - SmoothStep(0.05f, 0.3f, d);
    return {1.0f, 1.0f, 1.0f, std::clamp(halo * halo * 0.8f + core, 0.0f, 1.0f)};
}

Pixel ParticleSheet(float u, float v) {
    const float t = 1.0f - v; // GL's t: 0 at the bottom row of the picture
    const bool right = u >= 0.5f, upper = t >= 0.5f;
    // Cell-local coordinates, -1..1 across the sprite inside its margin;
    // y grows with t, so -1 lies at the cell's smaller t.
    const float x = ((u - (right ? 0.5f : 0.0f)) * 2.0f - 0.5f) * 2.0f * 1.07f;
    const float y = ((t - (upper ? 0.5f : 0.0f)) * 2.0f - 0.5f) * 2.0f * 1.07f;
    if (std::fabs(x) >= 1.0f || std::fabs(y) >= 1.0f) return {1.0f, 1.0f, 1.0f, 0.0f};
    if (!upper) return right ? ParticleSpark(x, y) : ParticlePuff(x, y);
    return right ? ParticleGlow(x, y) : ParticleFlame(x, y);
}

// ------------------------------------------------------------- menu pictures
// The front-end backdrop's drifting pictures: the eye every sprite shows, and
// three rare ones. Each stands on a transparent ground with a soft edge.

constexpr float kPi = 3.14159265f;

// Coverage of a shape whose signed distance is d (negative inside), with an
// edge about one pixel of a 128-pixel picture wide.
float Inside(float d) { return 1.0f - SmoothStep(-0.006f, 0.006f, d); }

// Paints (r, g, b) over a picture with the given coverage (straight alpha).
Pixel Over(const Pixel& below, float r, float g, float b, float cover) {
    const float keep = below.a * (1.0f - cover);
    const float a = cover + keep;
    if (a <= 0.0f) return below;
    return {(r * cover + below.r * keep) / a, (g * cover + below.g * keep) / a, (b * cover + below.b * keep) / a, a};
}

// An almond-shaped eye with a blue-green iris looking slightly aside.
Pixel MenuEye(float u, float v) {
    const float ax = (u - 0.5f) / 0.46f;
    const float half = 0.27f * (1.0f - ax * ax);
    const float edge = std::fabs(ax) < 1.0f ? std::fabs(v - 0.5f) - half : 1.0f; // below 0 inside the lids
    Pixel p;
    p = Over(p, 0.12f, 0.08f, 0.16f, Inside(edge - 0.025f));               // lid line
    const float white = Inside(edge + 0.01f);
    p = Over(p, 0.96f, 0.94f, 0.88f - 0.1f * (v - 0.5f), white);           // the white
    const float ix = u - 0.47f, iy = v - 0.5f;
    const float r = std::hypot(ix, iy);
    const float streaks = 0.75f + 0.25f * ValueNoise(std::atan2(iy, ix) * 5.0f + 20.0f, r * 12.0f, 41);
    const float ring = SmoothStep(0.05f, 0.19f, r);
    p = Over(p, (0.16f + 0.08f * ring) * streaks, (0.55f - 0.25f * ring) * streaks, (0.62f - 0.2f * ring) * streaks,
             white * Inside(r - 0.19f));                                    // iris
    p = Over(p, 0.02f, 0.02f, 0.04f, white * Inside(r - 0.075f));          // pupil
    p = Over(p, 1.0f, 1.0f, 1.0f, white * Inside(std::hypot(u - 0.43f, v - 0.44f) - 0.03f) * 0.9f); // glint
    return p;
}

// Tolva: a golden sun of twelve rays round a warm disc.
Pixel MenuTolva(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    const float ray = 0.30f + 0.16f * std::pow(std::max(0.0f, std::cos(6.0f * a)), 3.0f);
    Pixel p;
    p = Over(p, 0.95f, 0.55f, 0.1f, Inside(r - ray));
    const float glow = 1.0f - SmoothStep(0.0f, 0.26f, r);
    p = Over(p, 1.0f, 0.75f + 0.2f * glow, 0.2f + 0.5f * glow, Inside(r - 0.26f));
    // Two eyes and a smile, as a child would draw it.
    for (float side : {-1.0f, 1.0f}) p = Over(p, 0.45f, 0.2f, 0.05f, Inside(std::hypot(dx - side * 0.08f, dy + 0.05f) - 0.025f));
    const float smile = std::fabs(std::hypot(dx, dy + 0.02f) - 0.12f);
    p = Over(p, 0.45f, 0.2f, 0.05f, Inside(smile - 0.012f) * SmoothStep(0.03f, 0.06f, dy));
    return p;
}

// Ovalgrim: a grey-green oval face with slanted eyes and a frown.
Pixel MenuOvalgrim(float u, float v) {
    const float dx = (u - 0.5f) / 0.32f, dy = (v - 0.5f) / 0.44f;
    const float oval = (std::hypot(dx, dy) - 1.0f) * 0.32f;
    Pixel p;
    p = Over(p, 0.1f, 0.14f, 0.1f, Inside(oval - 0.02f));
    const float shade = 0.8f + 0.2f * Noise2(u, v, 6.0f, 51) - 0.25f * std::max(0.0f, u - 0.5f);
    p = Over(p, 0.45f * shade, 0.55f * shade, 0.42f * shade, Inside(oval + 0.01f));
    for (float side : {-1.0f, 1.0f}) {
        // Each eye tilted down towards the nose.
        const float ex = u - 0.5f - side * 0.12f, ey = v - 0.4f;
        const float c = std::cos(side * 0.45f), s = std::sin(side * 0.45f);
        const float tx = (ex * c + ey * s) / 0.07f, ty = (ey * c - ex * s) / 0.03f;
        p = Over(p, 0.9f, 0.8f, 0.2f, Inside((std::hypot(tx, ty) - 1.0f) * 0.03f));
        p = Over(p, 0.05f, 0.05f, 0.05f, Inside(std::hypot(ex, ey) - 0.014f));
    }
    const float frown = std::fabs(std::hypot(u - 0.5f, v - 0.78f) - 0.13f);
    p = Over(p, 0.12f, 0.1f, 0.1f, Inside(frown - 0.012f) * (1.0f - SmoothStep(0.7f, 0.74f, v)));
    return p;
}

// Brackfern: a fern frond, leaflets in pairs shrinking towards the tip.
Pixel MenuBrackfern(float u, float v) {
    auto stemX = [](float at) { return 0.5f + 0.06f * std::sin(at * kPi); };
    Pixel p;
    float leaf = 1.0f;
    for (int k = 0; k < 11; ++k) {
        const float at = 0.16f + 0.07f * static_cast<float>(k); // from the tip down
        const float length = 0.08f + 0.26f * static_cast<float>(k) / 10.0f;
        for (float side : {-1.0f, 1.0f}) {
            // A slim leaflet leaving the stem upwards at 35 degrees.
            const float lx = side * (u - stemX(at)), ly = at - v;
            const float c = std::cos(0.6f), s = std::sin(0.6f);
            const float along = lx * c + ly * s, across = ly * c - lx * s;
            const float tx = (along - length * 0.5f) / (length * 0.5f), ty = across / (0.025f + 0.02f * length);
            leaf = std::min(leaf, (std::hypot(tx, ty) - 1.0f) * 0.03f);
        }
    }
    const float stem = v > 0.08f && v < 0.95f ? std::fabs(u - stemX(v)) - 0.012f : 1.0f;
    const float vein = 0.85f + 0.15f * Noise2(u, v, 20.0f, 61);
    p = Over(p, 0.1f * vein, 0.5f * vein, 0.15f * vein, Inside(leaf));
    p = Over(p, 0.35f, 0.3f, 0.12f, Inside(stem));
    return p;
}

// ------------------------------------------------------------- intro pictures
// The intro's logo sheet: three bands stacked down the picture, each a layer
// of the one emblem the three strips make once they lie on top of each other
// at the end of the intro: the middle band (drawn first) a dark sweep of ink,
// the top one a round blue pool with its ripples, the bottom one gold flecks
// over a thin rule. Then its two small pictures, a hazelnut and an acorn, the splash's
// picture of the mere at dusk and its title text, "TARROWMERE".

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);

// Where (u, v) falls in band `band` (0 top) of the sheet: x across, y down,
// both 0..1 over the band (a band is three times as wide as high).
bool InBand(float v, int band, float& y) {
    y = v * 3.0f - static_cast<float>(band);
    return y >= 0.0f && y < 1.0f;
}

Pixel BlotSheet(float u, float v) {
    float y = 0.0f;
    const float x = u;
    if (InBand(v, 0, y)) {
        // The pool: a disc in the middle, three rings round it, clear of the
        // band's edges. Distances in band heights, x stretched so circles
        // stay round.
        const float dx = (x - 0.5f) * 3.0f, dy = y - 0.5f;
        const float r = std::hypot(dx, dy);
        Pixel p = Over({}, 0.15f, 0.45f, 0.78f, Inside((r - 0.2f) * 0.2f));
        p = Over(p, 0.6f, 0.85f, 0.98f, Inside((std::hypot(dx + 0.06f, dy + 0.07f) - 0.06f) * 0.2f));
        for (int ring = 1; ring <= 3; ++ring) {
            const float at = 0.2f + 0.075f * static_cast<float>(ring);
            const float fade = 1.0f - 0.25f * static_cast<float>(ring);
            p = Over(p, 0.3f, 0.6f, 0.9f, fade * Inside((std::fabs(r - at) - 0.014f) * 0.2f));
        }
        return p;
    }
    if (InBand(v, 1, y)) {
        // A brush sweep: thick in the middle, thinning to nothing at the
        // ends, its edge ragged and its ink uneven.
        const float along = (x - 0.5f) / 0.46f;
        const float half = 0.30f * std::sqrt(std::max(0.0f, 1.0f - along * along)) *
                           (0.85f + 0.3f * Noise2(x, y, 6.0f, 301));
        const float bend = 0.5f + 0.08f * std::sin(x * kPi * 2.0f);
        const float cover = 1.0f - SmoothStep(-0.012f, 0.012f, std::fabs(y - bend) - half + 0.012f);
        const float ink = 0.75f + 0.25f * Noise2(x, y, 14.0f, 302);
        return {0.10f * ink, 0.08f * ink, 0.22f * ink, cover};
    }
    InBand(v, 2, y);
    // Gold: a thin rule under the emblem and flecks scattered along it.
    Pixel p = Over({}, 0.85f, 0.65f, 0.2f,
                   Inside((std::fabs(y - 0.8f) - 0.025f) * 0.3f) * (1.0f - SmoothStep(0.3f, 0.42f, std::fabs(x - 0.5f))));
    for (int k = 0; k < 9; ++k) {
        const float fx = 0.14f + 0.09f * static_cast<float>(k);
        const float fy = 0.3f + 0.25f * Lattice(k, 7, 303);
        const float size = 0.03f + 0.03f * Lattice(k, 8, 303);
        // A four-pointed star: thin along the axes.
        const float sx = std::fabs((x - fx) * 3.0f), sy = std::fabs(y - fy);
        const float star = std::min(sx * 4.0f + sy, sy * 4.0f + sx) - size * 2.0f;
        p = Over(p, 1.0f, 0.85f, 0.35f, Inside(star * 0.1f));
    }
    return p;
}

// A small round nut with a highlight, in the colours given, with a darker cap
// when asked.
Pixel Nut(float u, float v, Pixel shell, bool cap) {
    const float dx = (u - 0.5f) / 0.36f, dy = (v - 0.55f) / 0.40f;
    const float body = (std::hypot(dx, dy) - 1.0f) * 0.36f;
    const float shade = 0.7f + 0.3f * (1.0f - SmoothStep(-0.6f, 0.9f, dx + dy)) + 0.08f * Noise2(u, v, 10.0f, 311);
    Pixel p = Over({}, shell.r * shade, shell.g * shade, shell.b * shade, Inside(body));
    if (cap) {
        const float capEdge = (std::hypot((u - 0.5f) / 0.4f, (v - 0.38f) / 0.2f) - 1.0f) * 0.2f;
        const float weave = 0.8f + 0.2f * std::sin(u * 60.0f) * std::sin(v * 60.0f);
        p = Over(p, 0.4f * weave, 0.3f * weave, 0.15f * weave, Inside(capEdge) * (v < 0.45f ? 1.0f : 0.0f));
        p = Over(p, 0.35f, 0.25f, 0.1f, Inside(std::fabs(u - 0.5f) - 0.02f) * (v > 0.08f && v < 0.2f ? 1.0f : 0.0f));
    } else {
        p = Over(p, 0.35f, 0.2f, 0.08f, Inside(std::hypot(u - 0.5f, v - 0.16f) - 0.05f));
    }
    return Over(p, 1.0f, 1.0f, 0.95f, 0.6f * Inside(std::hypot(u - 0.38f, v - 0.45f) - 0.05f) * p.a);
}
Pixel NutHazel(float u, float v) { return Nut(u, v, Opaque(0.72f, 0.45f, 0.22f), false); }
Pixel NutAcorn(float u, float v) { return Nut(u, v, Opaque(0.62f, 0.6f, 0.25f), true); }

// The mere at dusk, to fill a 4:3 screen (the picture is stretched across
// it): a sky from violet to amber, two ranges of hills, the still water
// mirroring the sky and a fringe of reeds.
Pixel SplashMere(float u, float v) {
    const float horizon = 0.58f;
    auto sky = [](float at) {
        const float t = SmoothStep(0.0f, 0.58f, at);
        return Pixel{0.25f + 0.7f * t, 0.18f + 0.45f * t, 0.42f - 0.1f * t, 1.0f};
    };
    Pixel p = sky(v);
    const float far = 0.44f + 0.05f * std::sin(u * 7.0f + 1.0f) + 0.03f * Noise2(u, 0.0f, 5.0f, 321);
    const float near = 0.52f + 0.04f * std::sin(u * 4.0f + 2.5f) + 0.04f * Noise2(u, 0.5f, 4.0f, 322);
    // Edges about a pixel wide, so the ridges do not step.
    p = Mix(p, Opaque(0.35f, 0.28f, 0.45f), 0.8f * SmoothStep(-0.003f, 0.003f, v - far));
    p = Mix(p, Opaque(0.18f, 0.16f, 0.22f), SmoothStep(-0.003f, 0.003f, v - near));
    if (v > horizon) {
        // The water: the sky mirrored about the horizon, darker, with ripples.
        const float mirrored = horizon - (v - horizon) * 1.6f;
        const float ripple = 0.9f + 0.1f * std::sin(v * 220.0f + 3.0f * Noise2(u, v, 8.0f, 323));
        p = Scale(sky(std::max(mirrored, 0.0f)), 0.7f * ripple);
    }
    // Reeds along the near shore.
    for (int k = 0; k < 40; ++k) {
        const float x = static_cast<float>(k) / 40.0f + 0.02f * Lattice(k, 1, 324);
        const float top = 0.78f + 0.12f * Lattice(k, 2, 324);
        const float lean = (Lattice(k, 3, 324) - 0.5f) * 0.1f;
        const float at = x + lean * (1.0f - v) ;
        if (v > top && std::fabs(u - at) < 0.003f) p = Opaque(0.08f, 0.07f, 0.06f);
    }
    return p;
}

// One capital of the title as strokes in its own box, x 0..1 across and
// y 0..1 down; the O is a ring.
struct GlyphStroke {
    float x0, y0, x1, y1;
};
struct Glyph {
    char letter;
    GlyphStroke strokes[6];
    int count;
};
const Glyph kTitleGlyphs[] = {
    {'T', {{0, 0, 1, 0}, {0.5f, 0, 0.5f, 1}}, 2},
    {'A', {{0, 1, 0.5f, 0}, {0.5f, 0, 1, 1}, {0.22f, 0.62f, 0.78f, 0.62f}}, 3},
    {'R', {{0, 0, 0, 1}, {0, 0, 0.7f, 0}, {0.7f, 0, 0.95f, 0.22f}, {0.95f, 0.22f, 0.7f, 0.48f},
           {0.7f, 0.48f, 0, 0.48f}, {0.45f, 0.48f, 1, 1}}, 6},
    {'W', {{0, 0, 0.25f, 1}, {0.25f, 1, 0.5f, 0.35f}, {0.5f, 0.35f, 0.75f, 1}, {0.75f, 1, 1, 0}}, 4},
    {'M', {{0, 1, 0, 0}, {0, 0, 0.5f, 0.65f}, {0.5f, 0.65f, 1, 0}, {1, 0, 1, 1}}, 4},
    {'E', {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0.5f, 0.75f, 0.5f}, {0, 1, 1, 1}}, 4},
};

// Distance from (x, y), in box units, to the strokes of a letter.
float GlyphDistance(char letter, float x, float y, float aspect) {
    if (letter == 'O') return std::fabs(std::hypot((x - 0.5f) * aspect, y - 0.5f) - 0.5f);
    float best = 1e9f;
    for (const Glyph& g : kTitleGlyphs)
        if (g.letter == letter)
            for (int i = 0; i < g.count; ++i) {
                const GlyphStroke& s = g.strokes[i];
                best = std::min(best, SegmentDistance(x * aspect, y, s.x0 * aspect, s.y0, s.x1 * aspect, s.y1));
            }
    return best;
}

// The title across the lower middle of the splash, pale gold strokes in a
// dark rim, on a clear ground. The picture is stretched to 4:3, so the
// letters are painted narrow.
Pixel SplashText(float u, float v) {
    constexpr const char* kTitle = "TARROWMERE";
    constexpr float kTop = 0.64f, kHeight = 0.12f, kWidth = 0.062f, kPitch = 0.085f, kLeft = 0.08f;
    if (v < kTop - 0.03f || v > kTop + kHeight + 0.03f) return {};
    const float y = (v - kTop) / kHeight;
    float d = 1e9f;
    for (int i = 0; kTitle[i]; ++i) {
        const float x = (u - kLeft - kPitch * static_cast<float>(i)) / kWidth;
        if (x < -0.5f || x > 1.5f) continue;
        d = std::min(d, GlyphDistance(kTitle[i], x, y, kWidth / kHeight) * kHeight);
    }
    Pixel p = Over({}, 0.12f, 0.08f, 0.15f, 0.85f * Inside(d - 0.011f));
    return Over(p, 1.0f, 0.9f, 0.6f, Inside(d - 0.006f));
}

// ------------------------------------------------------------- strokes

// The outline stroke: dark ink whose alpha is soft across the width (v) and
// fades a little towards the ends (u), so that strokes laid end to end along
// a silhouette blend into one line.
Pixel Stroke(float u, float v) {
    const float across = 1.0f - SmoothStep(0.04f, 0.32f, std::abs(v - 0.5f));
    const float ends = 0.55f + 0.45f * SmoothStep(0.0f, 0.15f, std::min(u, 1.0f - u));
    const float ink = 0.85f + 0.15f * ValueNoise(u * 6.0f, v * 2.0f, 71);
    return {0.06f, 0.05f, 0.05f, across * ends * ink};
}

// The brush's glow: soft magic dust, a white radial sprite whose alpha falls
// off smoothly from the middle to nothing at the rim, with faint specks.
Pixel MagicDust(float u, float v) {
    const float d = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
    const float fall = 1.0f - SmoothStep(0.0f, 1.0f, d);
    const float specks = 0.8f + 0.2f * Noise2(u, v, 12.0f, 101);
    return {1.0f, 1.0f, 1.0f, fall * fall * specks};
}

// The outline strokes of the player (a dark soft line) and of the brush (a
// lighter, warmer one): opaque in the middle of v, fading from `core` to
// nothing at `edge` on both sides. The player's line is drawn over every
// silhouette and near edge-on fold of the hero, which the play camera sees
// small from above: a narrow line leaves its clothes between the strokes in
// sight (a stroke as wide as the brush's covered the hero in ink).
Pixel OutlineStroke(float v, float r, float g, float b, int seed, float u, float core, float edge) {
    const float across = 1.0f - SmoothStep(core, edge, std::abs(v - 0.5f));
    const float grain = 0.85f + 0.15f * ValueNoise(u * 8.0f, v * 2.0f, seed);
    return {r, g, b, across * grain};
}
Pixel StrokeBody(float u, float v) { return OutlineStroke(v, 0.05f, 0.04f, 0.06f, 102, u, 0.03f, 0.2f); }
Pixel StrokeBrush(float u, float v) { return OutlineStroke(v, 0.95f, 0.85f, 0.55f, 103, u, 0.08f, 0.48f); }

// ------------------------------------------------------------- decals

// A scorch mark for ground decals: a sooty centre fading into a ragged,
// broken rim, with streaks thrown outwards; the colour a near-black brown
// the decal's colour tints, the cover in alpha.
Pixel DecalScorch(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    const float rim = 0.30f + 0.08f * (ValueNoise(std::cos(angle) * 2.5f + 5.0f, std::sin(angle) * 2.5f + 5.0f, 91) - 0.5f);
    const float streaks = 0.5f + 0.5f * std::cos(angle * 9.0f + 3.0f * ValueNoise(u * 3.0f, v * 3.0f, 92));
    const float reach = rim + 0.12f * streaks * streaks;
    const float cover = 1.0f - SmoothStep(reach * 0.35f, reach, d);
    const float soot = 0.55f + 0.45f * Noise2(u, v, 10.0f, 93);
    const float ash = 0.10f + 0.12f * SmoothStep(0.0f, rim, d);
    return {ash * 1.15f, ash * 0.95f, ash * 0.8f, std::clamp(cover * soot * 1.3f, 0.0f, 1.0f)};
}

// An ink blot for the brush's splats: a dense, wobbly-edged centre with a
// few droplets thrown around it; the colour near-black ink, the cover in
// alpha.
Pixel DecalInk(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    const float edge = 0.26f + 0.07f * (ValueNoise(std::cos(angle) * 3.0f + 7.0f, std::sin(angle) * 3.0f + 7.0f, 95) - 0.5f);
    float cover = 1.0f - SmoothStep(edge - 0.05f, edge, d);
    const float drops = SmoothStep(0.78f, 0.86f, Noise2(u, v, 9.0f, 96)) * (1.0f - SmoothStep(0.3f, 0.48f, d));
    cover = std::max(cover, drops);
    const float sheen = 0.03f + 0.04f * Noise2(u, v, 6.0f, 97);
    return {sheen, sheen, sheen * 1.3f, cover};
}

// The goo a rolling ball smears on the ground: a slimy green blob, thick
// and glossy in the middle with a lumpy, thinning edge and a few bubbles;
// the cover in alpha.
Pixel DecalGoo(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    const float edge = 0.34f + 0.1f * (ValueNoise(std::cos(angle) * 2.0f + 3.0f, std::sin(angle) * 2.0f + 3.0f, 111) - 0.5f);
    const float cover = 1.0f - SmoothStep(edge * 0.55f, edge, d);
    const float thick = 0.6f + 0.4f * Noise2(u, v, 7.0f, 112);
    const float bubbles = SmoothStep(0.8f, 0.9f, Noise2(u, v, 14.0f, 113));
    const float gloss = 0.25f * SmoothStep(0.2f, 0.0f, std::hypot(dx + 0.08f, dy + 0.08f)) + 0.3f * bubbles;
    return {0.22f + gloss, 0.55f * thick + gloss, 0.12f + gloss, std::clamp(cover * (0.7f + 0.3f * thick), 0.0f, 1.0f)};
}

// ------------------------------------------------------------- indicators

// The icon an indicator shows over what it marks: a round badge, a golden
// rim with a dark outline round a cream face bearing a dark exclamation
// mark, on a clear ground. An icon is drawn over its arrow, which fills the
// picture's middle rows from a quarter of the way down to the bottom fifth,
// so the badge sits in the top rows, just touching the arrow's top edge,
// and the arrow shows below it.
Pixel IndicatorMark(float u, float v) {
    constexpr float kBadge = 0.44f; // of the picture's side
    v = (v - 0.22f) / kBadge + 0.5f;
    u = (u - 0.5f) / kBadge + 0.5f;
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::hypot(dx, dy);
    Pixel p;
    p = Over(p, 0.2f, 0.12f, 0.03f, Inside(r - 0.47f));
    const float sheen = 0.85f + 0.15f * SmoothStep(0.2f, -0.3f, dy);
    p = Over(p, 0.98f * sheen, 0.74f * sheen, 0.2f * sheen, Inside(r - 0.43f));
    p = Over(p, 1.0f, 0.96f, 0.84f, Inside(r - 0.33f));
    // A bar narrowing downwards, then a dot.
    const float width = 0.06f - 0.03f * SmoothStep(0.24f, 0.58f, v);
    const float bar = std::max(std::fabs(dx) - width, std::fabs(v - 0.41f) - 0.17f);
    const float dot = std::hypot(dx, v - 0.71f) - 0.055f;
    return Over(p, 0.36f, 0.12f, 0.05f, Inside(std::min(bar, dot)));
}

// ------------------------------------------------------------- water

// The sky the water reflects, laid out as a sphere map: the middle is what
// a flat surface seen from above mirrors (the open sky, pale and high), the
// rim the horizon (a warm haze); soft clouds drift across.
Pixel Sky(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy) * 2.0f);
    const Pixel zenith = Opaque(0.46f, 0.64f, 0.86f);
    const Pixel horizon = Opaque(0.82f, 0.86f, 0.88f);
    Pixel sky = Mix(zenith, horizon, SmoothStep(0.35f, 1.0f, r));
    const float cloud = SmoothStep(0.52f, 0.78f, Noise2(u, v, 5.0f, 71));
    return Mix(sky, Opaque(0.97f, 0.97f, 0.98f), cloud * 0.75f);
}

// Glints on the water: sparse white points with soft edges, transparent
// between them.
Pixel WaterSparkle(float u, float v) {
    const float cells = 6.0f;
    const float cx = std::floor(u * cells), cy = std::floor(v * cells);
    const auto ix = static_cast<std::int32_t>(cx), iy = static_cast<std::int32_t>(cy);
    const float px = (cx + 0.2f + 0.6f * Lattice(ix, iy, 81)) / cells;
    const float py = (cy + 0.2f + 0.6f * Lattice(ix, iy, 82)) / cells;
    const float size = 0.015f + 0.03f * Lattice(ix, iy, 83);
    const float glint = 1.0f - SmoothStep(0.0f, size, std::hypot(u - px, v - py));
    return {1.0f, 1.0f, 1.0f, glint * glint};
}

// Rings spreading from the middle, fading outward, in alpha.
Pixel WaterRipple(float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    const float rings = 0.5f + 0.5f * std::cos(d * 6.2831853f * 4.0f);
    const float fade = 1.0f - SmoothStep(0.2f, 1.0f, d);
    return {1.0f, 1.0f, 1.0f, rings * rings * fade};
}

// ------------------------------------------------------------- editor icons

// The level editor's button pictures: a rounded plate of one colour with a
// simple glyph of a few shapes on it, supersampled 4 x 4 for soft edges.
struct IconShape {
    enum Kind { kNone, kDisc, kRing, kBox, kFrame, kLine, kTri } kind = kNone;
    float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0; // the shape's numbers, 0..1 of the picture
    Pixel colour;
};

struct IconSpec {
    Pixel plate;
    IconShape shapes[8];
};

float Cross2(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    const float t = length2 > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool Covers(const IconShape& s, float u, float v) {
    switch (s.kind) {
    case IconShape::kDisc: return std::hypot(u - s.a, v - s.b) <= s.c;
    case IconShape::kRing: return std::abs(std::hypot(u - s.a, v - s.b) - s.c) <= s.d * 0.5f;
    case IconShape::kBox: return u >= s.a && u <= s.c && v >= s.b && v <= s.d;
    case IconShape::kFrame:
        return u >= s.a && u <= s.c && v >= s.b && v <= s.d &&
               (u < s.a + s.e || u > s.c - s.e || v < s.b + s.e || v > s.d - s.e);
    case IconShape::kLine: return SegmentDistance(u, v, s.a, s.b, s.c, s.d) <= s.e * 0.5f;
    case IconShape::kTri: {
        const float c1 = Cross2(s.c - s.a, s.d - s.b, u - s.a, v - s.b);
        const float c2 = Cross2(s.e - s.c, s.f - s.d, u - s.c, v - s.d);
        const float c3 = Cross2(s.a - s.e, s.b - s.f, u - s.e, v - s.f);
        return (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
    }
    default: return false;
    }
}

Pixel IconSample(const IconSpec& icon, float u, float v) {
    // The plate: a square with rounded corners and a darker rim.
    const float inset = 0.04f, corner = 0.16f;
    const float qx = std::max(std::abs(u - 0.5f) - (0.5f - inset - corner), 0.0f);
    const float qy = std::max(std::abs(v - 0.5f) - (0.5f - inset - corner), 0.0f);
    const float outside = std::hypot(qx, qy) - corner;
    if (outside > 0.0f) return {};
    Pixel p = outside > -0.05f ? Scale(icon.plate, 0.65f) : Scale(icon.plate, 1.0f - 0.25f * v);
    for (const IconShape& shape : icon.shapes)
        if (shape.kind != IconShape::kNone && Covers(shape, u, v)) p = shape.colour;
    return p;
}

Pixel PaintIcon(const IconSpec& icon, float u, float v) {
    // The picture is 32 pixels across: a pixel's 4 x 4 samples.
    constexpr float kPixel = 1.0f / 32.0f;
    const float cu = (std::floor(u * 32.0f) + 0.5f) * kPixel, cv = (std::floor(v * 32.0f) + 0.5f) * kPixel;
    Pixel sum;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Pixel s = IconSample(icon, cu + (static_cast<float>(i) - 1.5f) * kPixel * 0.25f,
                                       cv + (static_cast<float>(j) - 1.5f) * kPixel * 0.25f);
            sum = {sum.r + s.r * s.a, sum.g + s.g * s.a, sum.b + s.b * s.a, sum.a + s.a};
        }
    if (sum.a <= 0.0f) return {};
    return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 16.0f};
}

using S = IconShape;
const Pixel kIconWhite = Opaque(0.95f, 0.95f, 0.92f);
const Pixel kIconDark = Opaque(0.15f, 0.15f, 0.18f);
const Pixel kIconYellow = Opaque(0.98f, 0.84f, 0.25f);
const Pixel kIconRed = Opaque(0.85f, 0.2f, 0.18f);
const Pixel kIconGreen = Opaque(0.3f, 0.7f, 0.3f);
const Pixel kIconBlue = Opaque(0.3f, 0.55f, 0.95f);
const Pixel kIconBrown = Opaque(0.55f, 0.38f, 0.2f);
const Pixel kIconGrey = Opaque(0.6f, 0.6f, 0.62f);
const Pixel kPlateTool = Opaque(0.42f, 0.47f, 0.56f);  // the toolbar
const Pixel kPlateMode = Opaque(0.36f, 0.42f, 0.36f);  // the mode bar
const Pixel kPlatePanel = Opaque(0.46f, 0.40f, 0.50f); // the tool panels

// A magnifier, with a bar across and, for zooming in, a bar down.
IconSpec Magnifier(bool plus) {
    return {kPlateTool,
            {{S::kRing, 0.42f, 0.42f, 0.22f, 0.08f, 0, 0, kIconWhite},
             {S::kLine, 0.58f, 0.58f, 0.82f, 0.82f, 0.12f, 0, kIconWhite},
             {S::kLine, 0.32f, 0.42f, 0.52f, 0.42f, 0.07f, 0, kIconYellow},
             {plus ? S::kLine : S::kNone, 0.42f, 0.32f, 0.42f, 0.52f, 0.07f, 0, kIconYellow}}};
}

// A region's outline with its corners; filled when solid.
IconSpec Region(Pixel plate, bool solid, Pixel mark) {
    return {plate,
            {{solid ? S::kTri : S::kNone, 0.2f, 0.3f, 0.75f, 0.22f, 0.62f, 0.78f, kIconBlue},
             {S::kLine, 0.2f, 0.3f, 0.75f, 0.22f, 0.05f, 0, kIconYellow},
             {S::kLine, 0.75f, 0.22f, 0.62f, 0.78f, 0.05f, 0, kIconYellow},
             {S::kLine, 0.62f, 0.78f, 0.2f, 0.3f, 0.05f, 0, kIconYellow},
             {S::kDisc, 0.2f, 0.3f, 0.06f, 0, 0, 0, kIconRed},
             {S::kDisc, 0.75f, 0.22f, 0.06f, 0, 0, 0, kIconRed},
             {S::kDisc, 0.62f, 0.78f, 0.06f, 0, 0, 0, mark}}};
}

// A water drop.
const IconShape kDropTop{S::kTri, 0.5f, 0.18f, 0.34f, 0.52f, 0.66f, 0.52f, kIconBlue};
const IconShape kDropBody{S::kDisc, 0.5f, 0.56f, 0.17f, 0, 0, 0, kIconBlue};

const IconSpec kEditorIcons[] = {
    // the toolbar
    {kPlateTool, {{S::kBox, 0.28f, 0.18f, 0.72f, 0.82f, 0, 0, kIconWhite},
                  {S::kTri, 0.58f, 0.18f, 0.72f, 0.18f, 0.72f, 0.32f, kIconGrey}}},           // new
    {kPlateTool, {{S::kBox, 0.16f, 0.3f, 0.46f, 0.4f, 0, 0, kIconYellow},
                  {S::kBox, 0.16f, 0.38f, 0.84f, 0.78f, 0, 0, kIconYellow},
                  {S::kLine, 0.16f, 0.5f, 0.84f, 0.5f, 0.04f, 0, kIconBrown}}},               // open
    {kPlateTool, {{S::kBox, 0.2f, 0.2f, 0.8f, 0.8f, 0, 0, kIconDark},
                  {S::kBox, 0.32f, 0.2f, 0.68f, 0.42f, 0, 0, kIconGrey},
                  {S::kBox, 0.3f, 0.56f, 0.7f, 0.8f, 0, 0, kIconWhite}}},                     // save
    {kPlateTool, {{S::kRing, 0.52f, 0.56f, 0.22f, 0.1f, 0, 0, kIconWhite},
                  {S::kBox, 0.26f, 0.56f, 0.78f, 0.84f, 0, 0, kPlateTool},
                  {S::kTri, 0.16f, 0.56f, 0.4f, 0.56f, 0.28f, 0.74f, kIconWhite}}},           // undo
    {kPlateTool, {{S::kRing, 0.48f, 0.56f, 0.22f, 0.1f, 0, 0, kIconWhite},
                  {S::kBox, 0.22f, 0.56f, 0.74f, 0.84f, 0, 0, kPlateTool},
                  {S::kTri, 0.6f, 0.56f, 0.84f, 0.56f, 0.72f, 0.74f, kIconWhite}}},           // redo
    Magnifier(true),                                                                          // zoomin
    Magnifier(false),                                                                         // zoomout
    {kPlateTool, {{S::kDisc, 0.5f, 0.5f, 0.34f, 0, 0, 0, kIconBlue},
                  {S::kDisc, 0.5f, 0.32f, 0.05f, 0, 0, 0, kIconWhite},
                  {S::kBox, 0.46f, 0.42f, 0.54f, 0.72f, 0, 0, kIconWhite}}},                  // info
    {kPlateTool, {{S::kTri, 0.32f, 0.2f, 0.32f, 0.8f, 0.82f, 0.5f, kIconGreen}}},             // test
    {kPlateTool, {{S::kLine, 0.25f, 0.25f, 0.75f, 0.75f, 0.14f, 0, kIconRed},
                  {S::kLine, 0.75f, 0.25f, 0.25f, 0.75f, 0.14f, 0, kIconRed}}},               // quit
    {kPlateTool, {{S::kFrame, 0.2f, 0.2f, 0.8f, 0.8f, 0.06f, 0, kIconWhite},
                  {S::kLine, 0.5f, 0.2f, 0.5f, 0.8f, 0.04f, 0, kIconGrey},
                  {S::kLine, 0.2f, 0.5f, 0.8f, 0.5f, 0.04f, 0, kIconGrey},
                  {S::kDisc, 0.5f, 0.5f, 0.07f, 0, 0, 0, kIconYellow}}},                      // ortho
    {kPlateTool, {{S::kBox, 0.32f, 0.16f, 0.68f, 0.84f, 0, 0, kIconDark},
                  {S::kLine, 0.38f, 0.3f, 0.62f, 0.3f, 0.04f, 0, kIconGrey},
                  {S::kLine, 0.38f, 0.42f, 0.62f, 0.42f, 0.04f, 0, kIconGrey},
                  {S::kDisc, 0.5f, 0.7f, 0.05f, 0, 0, 0, kIconGreen}}},                       // testserv
    {kPlateTool, {{S::kFrame, 0.18f, 0.2f, 0.82f, 0.64f, 0.06f, 0, kIconDark},
                  {S::kBox, 0.24f, 0.26f, 0.76f, 0.58f, 0, 0, kIconBlue},
                  {S::kBox, 0.44f, 0.64f, 0.56f, 0.74f, 0, 0, kIconDark},
                  {S::kBox, 0.32f, 0.74f, 0.68f, 0.8f, 0, 0, kIconDark}}},                    // testcli
    // the mode bar
    {kPlateMode, {{S::kDisc, 0.5f, 0.8f, 0.42f, 0, 0, 0, kIconGreen},
                  {S::kBox, 0.1f, 0.72f, 0.9f, 0.9f, 0, 0, kIconBrown}}},                     // modeland
    {kPlateMode, {{S::kLine, 0.18f, 0.4f, 0.82f, 0.4f, 0.08f, 0, kIconBlue},
                  {S::kLine, 0.18f, 0.58f, 0.82f, 0.58f, 0.08f, 0, kIconBlue},
                  {S::kLine, 0.18f, 0.76f, 0.82f, 0.76f, 0.08f, 0, kIconBlue}}},              // modewater
    {kPlateMode, {{S::kBox, 0.22f, 0.3f, 0.78f, 0.8f, 0, 0, kIconBrown},
                  {S::kFrame, 0.22f, 0.3f, 0.78f, 0.8f, 0.05f, 0, kIconDark},
                  {S::kLine, 0.22f, 0.3f, 0.78f, 0.8f, 0.05f, 0, kIconDark}}},                // modeobstacle
    {kPlateMode, {{S::kDisc, 0.5f, 0.28f, 0.12f, 0, 0, 0, kIconWhite},
                  {S::kTri, 0.5f, 0.38f, 0.26f, 0.84f, 0.74f, 0.84f, kIconWhite}}},           // modecharacter
    Region(kPlateMode, false, kIconRed),                                                      // moderegion
    {kPlateMode, {{S::kDisc, 0.5f, 0.42f, 0.22f, 0, 0, 0, kIconYellow},
                  {S::kBox, 0.4f, 0.62f, 0.6f, 0.8f, 0, 0, kIconGrey}}},                      // modelight
    // the tool panels
    {kPlatePanel, {{S::kDisc, 0.5f, 0.5f, 0.34f, 0, 0, 0, Opaque(0.5f, 0.0f, 0.0f)},
                   {S::kDisc, 0.5f, 0.5f, 0.24f, 0, 0, 0, Opaque(0.7f, 0.0f, 0.0f)},
                   {S::kDisc, 0.5f, 0.5f, 0.14f, 0, 0, 0, kIconRed}}},                        // characterspawn
    {kPlatePanel, {{S::kTri, 0.28f, 0.16f, 0.28f, 0.78f, 0.72f, 0.6f, kIconWhite},
                   {S::kLine, 0.45f, 0.6f, 0.62f, 0.86f, 0.1f, 0, kIconWhite}}},              // commonarrow
    {kPlatePanel, {{S::kBox, 0.2f, 0.45f, 0.62f, 0.84f, 0, 0, kIconGrey},
                   {S::kDisc, 0.74f, 0.5f, 0.1f, 0, 0, 0, kIconBlue},
                   {S::kTri, 0.74f, 0.26f, 0.66f, 0.48f, 0.82f, 0.48f, kIconBlue}}},          // commonfill
    {kPlatePanel, {{S::kLine, 0.78f, 0.2f, 0.42f, 0.58f, 0.08f, 0, kIconBrown},
                   {S::kDisc, 0.34f, 0.68f, 0.14f, 0, 0, 0, kIconYellow}}},                   // commonpaint
    {kPlatePanel, {{S::kBox, 0.3f, 0.34f, 0.7f, 0.84f, 0, 0, kIconGrey},
                   {S::kLine, 0.22f, 0.28f, 0.78f, 0.28f, 0.06f, 0, kIconGrey},
                   {S::kLine, 0.42f, 0.42f, 0.42f, 0.76f, 0.04f, 0, kIconDark},
                   {S::kLine, 0.58f, 0.42f, 0.58f, 0.76f, 0.04f, 0, kIconDark}}},             // commontrash
    {kPlatePanel, {{S::kDisc, 0.5f, 0.5f, 0.16f, 0, 0, 0, kIconGreen}}},                      // landsmall
    {kPlatePanel, {{S::kLine, 0.5f, 0.12f, 0.5f, 0.88f, 0.06f, 0, kIconYellow},
                   {S::kLine, 0.12f, 0.5f, 0.88f, 0.5f, 0.06f, 0, kIconYellow},
                   {S::kLine, 0.23f, 0.23f, 0.77f, 0.77f, 0.06f, 0, kIconYellow},
                   {S::kLine, 0.77f, 0.23f, 0.23f, 0.77f, 0.06f, 0, kIconYellow},
                   {S::kDisc, 0.5f, 0.5f, 0.22f, 0, 0, 0, kIconYellow}}},                     // lightsun
    {kPlatePanel, {{S::kBox, 0.22f, 0.18f, 0.78f, 0.82f, 0, 0, kIconWhite},
                   {S::kLine, 0.32f, 0.34f, 0.68f, 0.34f, 0.05f, 0, kIconDark},
                   {S::kLine, 0.32f, 0.5f, 0.68f, 0.5f, 0.05f, 0, kIconDark},
                   {S::kLine, 0.32f, 0.66f, 0.56f, 0.66f, 0.05f, 0, kIconDark}}},             // obsprop
    {kPlatePanel, {{S::kBox, 0.18f, 0.18f, 0.6f, 0.6f, 0, 0, kIconBrown},
                   {S::kBox, 0.4f, 0.4f, 0.82f, 0.82f, 0, 0, kIconWhite},
                   {S::kFrame, 0.4f, 0.4f, 0.82f, 0.82f, 0.05f, 0, kIconDark}}},              // obsref
    Region(kPlatePanel, false, kIconGreen),                                                   // regionaction
    {kPlatePanel, {{S::kLine, 0.2f, 0.3f, 0.75f, 0.22f, 0.05f, 0, kIconYellow},
                   {S::kLine, 0.75f, 0.22f, 0.62f, 0.78f, 0.05f, 0, kIconYellow},
                   {S::kDisc, 0.2f, 0.3f, 0.06f, 0, 0, 0, kIconRed},
                   {S::kDisc, 0.75f, 0.22f, 0.06f, 0, 0, 0, kIconGreen},
                   {S::kDisc, 0.62f, 0.78f, 0.06f, 0, 0, 0, kIconRed},
                   {S::kLine, 0.2f, 0.84f, 0.42f, 0.6f, 0.08f, 0, kIconWhite}}},              // regionedit
    {kPlatePanel, {{S::kLine, 0.5f, 0.2f, 0.5f, 0.8f, 0.06f, 0, kIconWhite},
                   {S::kLine, 0.2f, 0.5f, 0.8f, 0.5f, 0.06f, 0, kIconWhite},
                   {S::kTri, 0.5f, 0.1f, 0.4f, 0.24f, 0.6f, 0.24f, kIconWhite},
                   {S::kTri, 0.5f, 0.9f, 0.4f, 0.76f, 0.6f, 0.76f, kIconWhite},
                   {S::kTri, 0.1f, 0.5f, 0.24f, 0.4f, 0.24f, 0.6f, kIconWhite},
                   {S::kTri, 0.9f, 0.5f, 0.76f, 0.4f, 0.76f, 0.6f, kIconWhite}}},             // regionmove
    Region(kPlatePanel, true, kIconRed),                                                      // regionphysical
    {kPlatePanel, {kDropTop, kDropBody, {S::kBox, 0.16f, 0.78f, 0.84f, 0.86f, 0, 0, kIconBlue}}}, // waterfill
    {kPlatePanel, {kDropTop, kDropBody, {S::kLine, 0.5f, 0.5f, 0.5f, 0.66f, 0.06f, 0, kIconWhite},
                   {S::kTri, 0.42f, 0.62f, 0.58f, 0.62f, 0.5f, 0.72f, kIconWhite}}},          // waterflush
    {kPlatePanel, {{S::kBox, 0.12f, 0.62f, 0.88f, 0.86f, 0, 0, kIconBrown},
                   {S::kLine, 0.12f, 0.5f, 0.88f, 0.5f, 0.08f, 0, kIconBlue}}},               // waterland
    {kPlatePanel, {{S::kRing, 0.5f, 0.9f, 0.5f, 0.08f, 0, 0, kIconBlue},
                   {S::kBox, 0.1f, 0.84f, 0.9f, 0.9f, 0, 0, kIconWhite}}},                    // waterlcurve
    {kPlatePanel, {{S::kLine, 0.5f, 0.24f, 0.5f, 0.8f, 0.06f, 0, kIconWhite},
                   {S::kTri, 0.5f, 0.12f, 0.38f, 0.28f, 0.62f, 0.28f, kIconWhite},
                   {S::kLine, 0.2f, 0.82f, 0.8f, 0.82f, 0.08f, 0, kIconBlue}}},               // waterlheight
    {kPlatePanel, {{S::kRing, 0.5f, 0.5f, 0.32f, 0.04f, 0, 0, kIconGrey},
                   {S::kDisc, 0.5f, 0.5f, 0.16f, 0, 0, 0, kIconBlue}}},                       // waterlinner
    {kPlatePanel, {{S::kRing, 0.5f, 0.5f, 0.32f, 0.1f, 0, 0, kIconBlue},
                   {S::kDisc, 0.5f, 0.5f, 0.1f, 0, 0, 0, kIconGrey}}},                        // waterlouter
    {kPlatePanel, {{S::kRing, 0.34f, 0.56f, 0.16f, 0.06f, 0, 0, kIconBlue},
                   {S::kRing, 0.66f, 0.44f, 0.16f, 0.06f, 0, 0, kIconBlue},
                   {S::kBox, 0.1f, 0.56f, 0.5f, 0.8f, 0, 0, kPlatePanel},
                   {S::kBox, 0.5f, 0.2f, 0.9f, 0.44f, 0, 0, kPlatePanel}}},                   // watersmooth
};

template <int kIndex>
Pixel EditorIcon(float u, float v) {
    return PaintIcon(kEditorIcons[kIndex], u, v);
}

const TextureEntry kTextures[] = {
    {"splat_round.tga", 64, SplatRound},
    {"splat_blotch.tga", 64, SplatBlotch},
    {"splat_shine.tga", 64, SplatShine},
    {"crate.tga", 128, CrateWood},
    {"figure.tga", 128, Figure},
    {"figure_glow.tga", 128, FigureGlow},
    {"hero.tga", 128, Hero},
    {"elder.tga", 128, Elder},
    {"rock.tga", 128, Rock},
    {"lamp_post.tga", 64, LampPost},
    {"particles_01.tga", 128, ParticleSheet},
    {"menu/eye.tga", 128, MenuEye},
    {"menu/tolva.tga", 128, MenuTolva},
    {"menu/ovalgrim.tga", 128, MenuOvalgrim},
    {"menu/brackfern.tga", 128, MenuBrackfern},
    {"intro/blot.tga", 512, BlotSheet},
    {"intro/nut1.tga", 64, NutHazel},
    {"intro/nut2.tga", 64, NutAcorn},
    {"intro/splash.tga", 256, SplashMere},
    {"intro/splash_text.tga", 512, SplashText},
    {"stroke_01.tga", 64, Stroke},
    {"stroke_02.tga", 64, StrokeBody},
    {"stroke_03.tga", 64, StrokeBrush},
    {"particles/magic_dust_01.tga", 64, MagicDust},
    {"decal_scorch.tga", 128, DecalScorch},
    {"decals/ink_01.tga", 64, DecalInk},
    {"decals/explosion.tga", 128, DecalScorch},
    {"decals/goo_02.tga", 64, DecalGoo},
    {"sky_01.tga", 128, Sky},
    {"water_sparkle.tga", 64, WaterSparkle},
    {"water_ripple.tga", 64, WaterRipple},
    {"indicator_mark.tga", 128, IndicatorMark},
    {"editor/new.tga", 32, EditorIcon<0>},
    {"editor/open.tga", 32, EditorIcon<1>},
    {"editor/save.tga", 32, EditorIcon<2>},
    {"editor/undo.tga", 32, EditorIcon<3>},
    {"editor/redo.tga", 32, EditorIcon<4>},
    {"editor/zoomin.tga", 32, EditorIcon<5>},
    {"editor/zoomout.tga", 32, EditorIcon<6>},
    {"editor/info.tga", 32, EditorIcon<7>},
    {"editor/test.tga", 32, EditorIcon<8>},
    {"editor/quit.tga", 32, EditorIcon<9>},
    {"editor/ortho.tga", 32, EditorIcon<10>},
    {"editor/testserv.tga", 32, EditorIcon<11>},
    {"editor/testcli.tga", 32, EditorIcon<12>},
    {"editor/modeland.tga", 32, EditorIcon<13>},
    {"editor/modewater.tga", 32, EditorIcon<14>},
    {"editor/modeobstacle.tga", 32, EditorIcon<15>},
    {"editor/modecharacter.tga", 32, EditorIcon<16>},
    {"editor/moderegion.tga", 32, EditorIcon<17>},
    {"editor/modelight.tga", 32, EditorIcon<18>},
    {"editor/characterspawn.tga", 32, EditorIcon<19>},
    {"editor/commonarrow.tga", 32, EditorIcon<20>},
    {"editor/commonfill.tga", 32, EditorIcon<21>},
    {"editor/commonpaint.tga", 32, EditorIcon<22>},
    {"editor/commontrash.tga", 32, EditorIcon<23>},
    {"editor/landsmall.tga", 32, EditorIcon<24>},
    {"editor/lightsun.tga", 32, EditorIcon<25>},
    {"editor/obsprop.tga", 32, EditorIcon<26>},
    {"editor/obsref.tga", 32, EditorIcon<27>},
    {"editor/regionaction.tga", 32, EditorIcon<28>},
    {"editor/regionedit.tga", 32, EditorIcon<29>},
    {"editor/regionmove.tga", 32, EditorIcon<30>},
    {"editor/regionphysical.tga", 32, EditorIcon<31>},
    {"editor/waterfill.tga", 32, EditorIcon<32>},
    {"editor/waterflush.tga", 32, EditorIcon<33>},
    {"editor/waterland.tga", 32, EditorIcon<34>},
    {"editor/waterlcurve.tga", 32, EditorIcon<35>},
    {"editor/waterlheight.tga", 32, EditorIcon<36>},
    {"editor/waterlinner.tga", 32, EditorIcon<37>},
    {"editor/waterlouter.tga", 32, EditorIcon<38>},
    {"editor/watersmooth.tga", 32, EditorIcon<39>},
};

// ------------------------------------------------------------- output

std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// An uncompressed 32-bit TGA with 8 alpha bits, rows stored bottom-up as the
// texture loader expects; the file is only replaced once fully written.
bool WriteTexture(const std::string& folder, const TextureEntry& entry) {
    const int side = entry.size;
    const char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             static_cast<char>(side & 0xFF), static_cast<char>(side >> 8),
                             static_cast<char>(side & 0xFF), static_cast<char>(side >> 8), 32, 8};
    std::string tga(header, sizeof header);
    tga.reserve(tga.size() + static_cast<std::size_t>(side) * side * 4);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const Pixel p = entry.paint((static_cast<float>(x) + 0.5f) / static_cast<float>(side),
                                        (static_cast<float>(y) + 0.5f) / static_cast<float>(side));
            tga += static_cast<char>(Byte(p.b));
            tga += static_cast<char>(Byte(p.g));
            tga += static_cast<char>(Byte(p.r));
            tga += static_cast<char>(Byte(p.a));
        }
    }
    const std::string path = folder + entry.file;
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (AtomicSaveBytes(path, tga)) return true;
    std::fprintf(stderr, "make_textures: write to %s failed\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = "Data/textures/";
    if (argc > 1) folder = argv[1];
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_textures [output folder]\n");
        return 2;
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    bool ok = true;
    for (const TextureEntry& entry : kTextures) ok = WriteTexture(folder, entry) && ok;
    return ok ? 0 : 1;
}
