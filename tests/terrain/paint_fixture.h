// Paint tests: a terrain fixture that reads its paint tiles back from GL
// (the texel showing a world point), with paint items of one flat colour
// to lay down known paint.
#pragma once

#include "render/texture_manager.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/paint_item.h"
#include "tests/scene/gl_readback.h"
#include "tests/terrain/terrain_fixture.h"

#include <cstdlib>

// A rectangle of one colour, untextured; counts its draws. Blended as the
// flush sets up, or, when exact, written as it is (alpha included).
class RectItem : public CPaintItem {
public:
    RectItem(Vec2 min, Vec2 max, readback::RGBA colour, int* draws = nullptr, bool exact = false)
        : m_min(min), m_max(max), m_colour(colour), m_draws(draws), m_exact(exact) {}
    void GetBounds(Vec2* min, Vec2* max) override {
        *min = m_min;
        *max = m_max;
    }
    void Draw() override {
        if (m_draws) ++*m_draws;
        glDisable(GL_TEXTURE_2D);
        if (m_exact) glDisable(GL_BLEND);
        glColor4ub(m_colour[0], m_colour[1], m_colour[2], m_exact ? m_colour[3] : 255);
        glRectf(m_min.x, m_min.y, m_max.x, m_max.y);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
    }

private:
    Vec2 m_min, m_max;
    readback::RGBA m_colour;
    int* m_draws;
    bool m_exact;
};

class PaintTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        readback::ResetScreen();
        testgl::ResetForPixels();
    }

    // The texel of a tile (T = 256) showing world (x, y) of the chunk whose
    // lower corner is (x0, y0), for chunks of the given size.
    static readback::RGBA TileTexel(const readback::Image& tile, float x, float y, float chunkSize,
                                    float x0 = 0.0f, float y0 = 0.0f) {
        const float px = 1.0f + (x - x0) / chunkSize * 254.0f;
        const float py = 1.0f + (y - y0) / chunkSize * 254.0f;
        return tile.At(static_cast<int>(px), static_cast<int>(256.0f - py));
    }

    static readback::Image Tile(const CTerrain& t, int index) {
        return readback::Texels(t.Chunks()[static_cast<size_t>(index)]->tileTexture);
    }
};

inline void ExpectNear(const readback::RGBA& got, const readback::RGBA& want, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(int(got[i]) - int(want[i])), tolerance)
            << "channel " << i << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]) << " " << int(got[3]);
}
