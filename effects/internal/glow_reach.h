// How far the brush's glow can change a pixel. A glow layer blends the dust
// sprite in at its own alpha, and the frame keeps 8 bits: where every texel
// the filter reads holds so little alpha that the layer's alpha times it
// rounds to nothing, the layer neither darkens nor adds. The profile keeps,
// for each alpha a texel can hold, the farthest texel from the sprite's
// middle holding that much or more; a layer's reach follows from its alpha.
// The stroke renderer builds one from the sprite's texture (for each new
// texture) and sizes its one draw and its stencil clear by the reaches of
// its layers, so a fainter glow fills fewer pixels. Plain data; no GL.
#pragma once

#include <array>
#include <cstdint>

class DustAlphaProfile {
public:
    // From the sprite's alpha, width × height bytes row by row. Nothing is
    // built from an empty sprite.
    void Build(const std::uint8_t* alpha, int width, int height);
    bool Built() const { return m_built; }
    // The farthest from the sprite's middle, in half sizes of the sprite, at
    // which a layer of that alpha (0 to 1) can change a pixel: beyond it the
    // bilinear filter reads only texels whose alpha times the layer's rounds
    // to zero in 8 bits. 0 for a layer of no alpha.
    float Reach(float layerAlpha) const;

private:
    // For each alpha a, the farthest centre of a texel of alpha a or more, in
    // half sizes; -1 where no texel holds that much.
    std::array<float, 256> m_farthest{};
    float m_filterReach = 0.0f; // how far the filter reads past a texel's centre, in half sizes
    bool m_built = false;
};
