// Which of a texture's texels hold any alpha, so that a draw can leave out
// a quad that cannot change a pixel. Under the blends text and sprites use,
// (source alpha, one minus source alpha) and (source alpha, one), a pixel
// whose filtered alpha is 0 leaves the frame exactly as it was: a quad
// whose texture rectangle reads no texel holding alpha adds nothing.
//
// A texture owns its cover: built from the texels it uploads from its file
// and forgotten when anything draws or copies into it; a texture without one
// (blank, drawn into, no alpha channel) is never clear. Plain data; no GL.
// Window thread only.
#pragma once

#include "core/vector.h"

#include <cstdint>
#include <vector>

class TexelCover {
public:
    // How far from a read point, in texels, the texels it mixes can lie:
    // the bilinear filter's one texel and half a texel for the rounding of
    // where the driver reads.
    static constexpr float kReadReach = 1.5f;

    // From width × height texels of `channels` bytes each, row by row from
    // the first row uploaded (t = 0); only four channels carry alpha (the
    // fourth), anything else forgets the cover.
    void Build(const std::uint8_t* texels, int width, int height, int channels);
    void Forget();
    bool Known() const { return m_width > 0; }

    // True where every bilinear read (the texture repeating) at a point of
    // the rectangle from uvMin to uvMax gives alpha 0; false without a cover.
    bool ClearWithin(const Vec2& uvMin, const Vec2& uvMax) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_shown; // 1 for a texel holding alpha
};
