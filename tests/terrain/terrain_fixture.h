// Terrain tests: hand-made grids (the friend CTerrainTestAccess writes cells
// directly), land types made in memory, the texture folder pointing at the
// bundled textures, and the random source seeded.
#pragma once

#include "platform/msgbox.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "terrain/internal/ground_splat.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "tests/common/gl_window.h"
#include "tests/common/source_dir.h"

#include <cstdint>
#include <memory>
#include <string>

class CTerrainTestAccess {
public:
    static std::size_t Cell(const CTerrain& t, int col, int row) {
        return static_cast<std::size_t>(col + row * t.m_width);
    }
    // Ground and water in raw units; the surface follows.
    static void SetGround(CTerrain& t, int col, int row, float raw) {
        const std::size_t c = Cell(t, col, row);
        t.m_ground[c] = raw;
        t.m_surface[c] = raw + t.m_waterDepth[c];
    }
    static void SetWater(CTerrain& t, int col, int row, float raw) {
        const std::size_t c = Cell(t, col, row);
        t.m_waterDepth[c] = raw;
        t.m_surface[c] = t.m_ground[c] + raw;
    }
    static void SetSpeed(CTerrain& t, int col, int row, float speed) {
        t.m_waterSpeed[Cell(t, col, row)] = speed;
    }
    static void SetSurface(CTerrain& t, int col, int row, float raw) {
        t.m_surface[Cell(t, col, row)] = raw;
    }
    static void SetTextures(CTerrain& t, CTexture* water, CTexture* ripple) {
        t.m_waterTexture = water;
        t.m_rippleTexture = ripple;
    }
    static void SetLandType(CTerrain& t, int col, int row, std::uint16_t index) {
        t.m_landType[Cell(t, col, row)] = index;
    }
    static void SetAllVisible(CTerrain& t, bool on) {
        for (auto& v : t.m_visible) v = on ? 1 : 0;
    }
};

class TerrainTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ClearLandTypes();
        AddGlobalVar("path_texture", GVT_STRING, false);
        *GetGlobalVarString("path_texture") = SourcePath("Data/textures/");
        ClearMessageBoxJournal();
        KestSeedRandom(1);
    }
    void TearDown() override {
        terrain.reset();
        ClearLandTypes();
        g_smallSplats = false;
        GlobalVars().Remove("path_texture");
    }

    // A land type appended to g_LandTypeList: one colour, splats exactly a cell
    // wide on 1.0 cells (radius 1), no jitter, no turn, the given shine.
    CLandType* AddLandType(ColorRGBA colour, float shine = 0.0f) {
        auto lt = std::make_unique<CLandType>();
        lt->index = static_cast<kest_long>(g_LandTypeList.size());
        lt->colors = {colour};
        lt->min_rad = lt->max_rad = 1.0f;
        lt->jitter = 0.0f;
        lt->random_rotation = 0;
        lt->height_offset = 0.0f;
        if (shine > 0.0f) lt->spec_intensities = {shine};
        CLandType* raw = lt.get();
        g_LandTypeList.push_back(std::move(lt));
        return raw;
    }

    // A flat terrain of w × h cells of the given size at ground (raw).
    CTerrain& MakeTerrain(int w, int h, float cellSize = 1.0f, float ground = 0.0f,
                          const CLandType* landType = nullptr) {
        terrain = std::make_unique<CTerrain>();
        terrain->MakeFlat(w, h, cellSize, cellSize, landType, ground);
        return *terrain;
    }

    std::unique_ptr<CTerrain> terrain;
};
