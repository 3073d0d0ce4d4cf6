// The terrain's cell edits: ground, water and land types, and the two flood
// fills. The land changer and the editor's land panel change the ground and
// land types; the editor's water panel and the contact effects change water.
#include "terrain/terrain.h"

#include <cstdint>
#include <vector>

namespace {

// The highest ground RaiseGround leaves.
constexpr float kGroundTop = 10000.0f;

} // namespace

// ---- ground

void CTerrain::RaiseGround(int col, int row, float amount) {
    if (!InGrid(col, row)) return;
    const int cell = col + row * m_width;
    const std::size_t c = static_cast<std::size_t>(cell);
    float& ground = m_ground[c];
    // The surface moves by what the ground really changes, so the water depth stays as it was.
    // With ground 30, water 20 and amount -50, the ground stops at 0 and the surface falls by 30,
    // from 50 to 20.
    if (ground + amount < 0.0f) {
        m_surface[c] -= ground;
        ground = 0.0f;
    } else if (ground + amount > kGroundTop) {
        // This reads the old ground, so it has to come before the ground is overwritten.
        m_surface[c] += kGroundTop - ground;
        ground = kGroundTop;
    } else {
        m_surface[c] += amount;
        ground += amount;
    }
    GenerateCellSplats(cell);
    m_editCounter = 0;
}

// Unlike RaiseGround, this stores the value without holding it to a range. The water depth is kept
// and the surface shifts with the ground.
void CTerrain::SetGround(int col, int row, float value) {
    if (!InGrid(col, row)) return;
    const int cell = col + row * m_width;
    const std::size_t c = static_cast<std::size_t>(cell);
    m_surface[c] += value - m_ground[c];
    m_ground[c] = value;
    GenerateCellSplats(cell);
    m_editCounter = 0;
}

// ---- water

void CTerrain::AddWater(int col, int row, float amount) {
    if (!InGrid(col, row)) return;
    const std::size_t c = static_cast<std::size_t>(col + row * m_width);
    // Taking more than the cell holds empties it: depth 5 and amount -8 lower the surface by 5,
    // not 8.
    if (m_waterDepth[c] + amount < 0.0f) {
        m_surface[c] -= m_waterDepth[c];
        m_waterDepth[c] = 0.0f;
    } else {
        m_waterDepth[c] += amount;
        m_surface[c] += amount;
    }
}

void CTerrain::SetWaterDepthAt(int col, int row, float depth) {
    if (!InGrid(col, row)) return;
    const std::size_t c = static_cast<std::size_t>(col + row * m_width);
    const float difference = depth - m_waterDepth[c];
    m_waterDepth[c] += difference;
    m_waterSpeed[c] = 0.0f;
    m_surface[c] += difference;
}

// Lays one flat surface over the whole grid, replacing the water that was there. At a raw level of
// 100, ground 60 gets depth 40 and surface 100, while ground 120 is left dry with its surface at
// 120.
void CTerrain::SetWaterLevel(float level) {
    float raw = level * kRawPerWorld;
    if (!(raw >= 0.0f)) raw = 0.0f; // also not a number
    if (raw > kGroundTop) raw = kGroundTop;
    for (std::size_t c = 0; c < m_ground.size(); ++c) {
        if (m_ground[c] >= raw) {
            m_waterDepth[c] = 0.0f;
            m_surface[c] = m_ground[c];
        } else {
            m_waterDepth[c] = raw - m_ground[c];
            m_surface[c] = raw;
        }
        m_waterSpeed[c] = 0.0f;
    }
}

// ---- regions

template <typename Qualifies, typename OnCell>
void CTerrain::CollectRegion(int start, Qualifies qualifies, OnCell add) const {
    // One visited byte per cell for the call; a first-in first-out list.
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(m_cellCount), 0);
    // The start is added without being tested, so the caller must know that it qualifies.
    std::vector<int> cells{start};
    visited[static_cast<std::size_t>(start)] = 1;
    add(start);
    const auto look = [&](int n) {
        std::uint8_t& seen = visited[static_cast<std::size_t>(n)];
        if (seen) return;
        // Marked before the test, so a cell is tested at most once and always before its own add,
        // which may therefore change what the test reads.
        seen = 1;
        if (!qualifies(n)) return;
        cells.push_back(n);
        add(n);
    };
    // Goes by index because look appends to the list, which may move its storage.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int c = cells[i];
        const int col = c % m_width;
        // Without the column tests a region would wrap between rows: at width 4, cell 7 ends its
        // row and cell 8 begins the next.
        if (col != m_width - 1) look(c + 1);
        if (c < m_cellCount - m_width) look(c + m_width);
        if (c >= m_width) look(c - m_width);
        if (col != 0) look(c - 1);
    }
}

void CTerrain::SetConnectedWaterDepth(int col, int row, float depth) {
    if (!InGrid(col, row)) return;
    const int start = col + row * m_width;
    if (!(m_waterDepth[static_cast<std::size_t>(start)] > kWetDepth)) return;
    std::vector<int> lake;
    CollectRegion(
        start, [this](int c) { return m_waterDepth[static_cast<std::size_t>(c)] > kWetDepth; },
        [&lake](int c) { lake.push_back(c); });
    // Cells get an equal depth, not an equal surface, so the water follows the ground beneath it.
    for (const int c : lake) SetWaterDepthAt(c % m_width, c / m_width, depth);
}

// ---- land types

bool CTerrain::SetCellLandType(int cell, std::uint16_t landType) {
    if (cell < 0 || cell >= m_cellCount) return false;
    std::uint16_t& held = m_landType[static_cast<std::size_t>(cell)];
    // The result tells whether the cell changed; an equal type also skips regenerating its splats.
    if (held == landType) return false;
    held = landType;
    GenerateCellSplats(cell);
    return true;
}

void CTerrain::SetLandTypeAt(int col, int row, std::uint16_t landType) {
    if (!InGrid(col, row)) return;
    SetCellLandType(col + row * m_width, landType);
}

void CTerrain::FloodFillLandType(int col, int row, std::uint16_t landType) {
    if (!InGrid(col, row)) return;
    const int start = col + row * m_width;
    // Held as a copy, since the fill overwrites the start cell first and the test still needs the
    // old type.
    const std::uint16_t old = m_landType[static_cast<std::size_t>(start)];
    // Filling with the same type would change nothing cell by cell.
    if (old == landType) return;
    CollectRegion(
        start, [this, old](int c) { return m_landType[static_cast<std::size_t>(c)] == old; },
        [this, landType](int c) { SetCellLandType(c, landType); });
}
