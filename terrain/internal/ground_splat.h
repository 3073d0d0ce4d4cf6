// Ground splats: the rotated, coloured, textured squares that a land type
// scatters over every cell and that each chunk's paint tile is painted from.
// The terrain keeps them by value, the splats of cell c at positions
// c × splats per cell onward (terrain/terrain.h). A tile is painted in two
// passes over the same sorted splats: their colours into the tile's colour
// channels, their shine intensities into its alpha.
#pragma once

#include "core/color_rgba.h"
#include "core/drawable.h"

#include <cstdint>
#include <vector>

class CTexture;

struct CGroundSplat : public CDrawable {
    // Draws the colour pass or, with shinePass set, the shine pass, in world
    // units under the tile transform.
    void Draw() override;
    // Lower splats are painted first.
    float GetDepth() const override { return z; }

    float x = 0.0f; // centre, world units
    float y = 0.0f;
    float z = 0.0f; // sort key only
    float halfSize = 0.0f;
    float rotation = 0.0f; // degrees about z
    ColorRGBA colour;
    CTexture* texture = nullptr;
    float shineIntensity = 0.0f;
    CTexture* shineTexture = nullptr;
    std::int32_t landType = -1; // index of the land type it came from
    bool shinePass = false;      // set by the painter before each pass
};

// The splats of kSplatBlockCells cells (fewer in the last block), cell by
// cell (terrain/terrain.h).
struct CSplatBlock {
    std::vector<CGroundSplat> splats;
};

// Splats are laid out on a grid of at most this spacing (2 × 0.45 world
// units), so a smaller cell gets none.
constexpr float kSplatSpacing = 0.9f;
// Splats along one side of a cell of this size (world units); 0 for a size
// below the spacing. The terrain lays them out by it and its record reader
// bounds the count with it.
int SplatsAlongCell(float cellSize);

// Splats are drawn at 0.4 of their size while set (the editor's small-splat
// view); one flag for the whole program, false at start.
extern bool g_smallSplats;

// A random entry of the list (the game's random source), or def when the
// list is empty (no number drawn).
ColorRGBA PickRandomColor(const std::vector<ColorRGBA>& list, const ColorRGBA& def);
