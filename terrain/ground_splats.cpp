// Ground splats: their layout per cell, their blocks, and their scatter
// from the cells' land types with the game's random source. The numbers are
// drawn in a fixed order, so a seeded source lays out the same ground every
// time; splats kept from a terrain are taken back with the source moved past
// the numbers their scatter would draw.
#include "terrain/terrain.h"

#include "core/trunc.h"
#include "platform/random.h"
#include "terrain/internal/ground_splat.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/land_type.h"

#include <algorithm>

bool g_smallSplats = false;

namespace {

// A random number's place in a list of n: the remainder in 32 bits, where
// every list's length fits, which is the same number and quicker to find.
std::size_t RandomPlace(int random, std::size_t n) {
    if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(random) % static_cast<std::uint32_t>(n);
    return static_cast<std::size_t>(random) % n;
}

// The numbers one splat of the land type draws: its size, its offset (two
// each way) and height, then a turn, a colour, a texture, a shine and a
// shine texture for those the land type has.
int DrawsPerSplat(const CLandType& lt) {
    return 6 + (lt.random_rotation != 0 ? 1 : 0) + (lt.colors.empty() ? 0 : 1) + (lt.textures.empty() ? 0 : 1) +
           (lt.spec_intensities.empty() ? 0 : 1) + (lt.spec_textures.empty() ? 0 : 1);
}

// Whether any chunk is drawn from its mesh and tile, or holds a list: while
// none is, invalidating a chunk changes nothing.
bool AnyChunkLive(const std::vector<std::unique_ptr<CTerrainChunk>>& chunks) {
    for (const auto& chunk : chunks)
        if (chunk->valid || chunk->listCount != 0) return true;
    return false;
}

} // namespace

ColorRGBA PickRandomColor(const std::vector<ColorRGBA>& list, const ColorRGBA& def) {
    if (list.empty()) return def;
    return list[RandomPlace(KestRand(), list.size())];
}

int SplatsAlongCell(float cellSize) { return std::max(0, TruncToInt(cellSize / kSplatSpacing)); }

void CTerrain::LayOutSplats() {
    m_splatsPerCellX = SplatsAlongCell(m_cellSizeX);
    m_splatsPerCellY = SplatsAlongCell(m_cellSizeY);
    m_splatsPerCell = m_splatsPerCellX * m_splatsPerCellY;
}

void CTerrain::RegenerateSplats() {
    LayOutSplats();
    // After a resize every chunk is invalid already: the splats need not
    // say where they lie.
    const bool invalidate = AnyChunkLive(m_chunks);
    const std::size_t per = static_cast<std::size_t>(std::max(m_splatsPerCell, 0));
    const std::size_t cells = static_cast<std::size_t>(std::max(m_cellCount, 0));
    m_splatBlocks.resize((cells + kSplatBlockCells - 1) / kSplatBlockCells);
    for (std::size_t b = 0; b < m_splatBlocks.size(); ++b) {
        std::shared_ptr<CSplatBlock>& block = m_splatBlocks[b];
        // A block kept elsewhere is left to its keepers: a fresh one when
        // nothing reads the splats it replaces, else a copy.
        if (!block || (block.use_count() > 1 && !invalidate)) block = std::make_shared<CSplatBlock>();
        else if (block.use_count() > 1) block = std::make_shared<CSplatBlock>(*block);
        // New entries start zeroed: the first scatter reads the splat it replaces.
        block->splats.resize(std::min<std::size_t>(kSplatBlockCells, cells - b * kSplatBlockCells) * per);
    }
    if (per == 0) return;
    const CSplatLayout layout = SplatLayout();
    // A column's cells lie a row apart: the ones a few rows on are fetched
    // while this one is scattered.
    constexpr int kAhead = 4;
    for (int col = 0; col < m_width; ++col) {
        for (int row = 0; row < m_height; ++row) {
            const int cell = col + row * m_width;
            if (row + kAhead < m_height) {
                const int next = cell + kAhead * m_width;
                __builtin_prefetch(&m_ground[static_cast<std::size_t>(next)]);
                __builtin_prefetch(&m_landType[static_cast<std::size_t>(next)]);
                __builtin_prefetch(CellSplats(next), 1);
            }
            ScatterCellSplats(cell, layout, invalidate, const_cast<CGroundSplat*>(CellSplats(cell)));
        }
    }
}

void CTerrain::GenerateCellSplats(int cell) {
    if (cell < 0 || cell >= m_cellCount || !SplatsCoverGrid()) return;
    ScatterCellSplats(cell, SplatLayout(), true, WritableCellSplats(cell));
}

const CGroundSplat* CTerrain::CellSplats(int cell) const {
    const auto c = static_cast<std::size_t>(cell);
    return m_splatBlocks[c / kSplatBlockCells]->splats.data() +
           (c % kSplatBlockCells) * static_cast<std::size_t>(m_splatsPerCell);
}

CGroundSplat* CTerrain::WritableCellSplats(int cell) {
    std::shared_ptr<CSplatBlock>& block = m_splatBlocks[static_cast<std::size_t>(cell) / kSplatBlockCells];
    if (block.use_count() > 1) block = std::make_shared<CSplatBlock>(*block);
    return const_cast<CGroundSplat*>(CellSplats(cell));
}

const CGroundSplat& CTerrain::Splat(std::size_t k) const {
    const std::size_t per = static_cast<std::size_t>(m_splatsPerCell);
    return CellSplats(static_cast<int>(k / per))[k % per];
}

std::size_t CTerrain::SplatCount() const {
    std::size_t n = 0;
    for (const auto& block : m_splatBlocks) n += block->splats.size();
    return n;
}

std::vector<CGroundSplat> CTerrain::Splats() const {
    std::vector<CGroundSplat> all;
    all.reserve(SplatCount());
    for (const auto& block : m_splatBlocks) all.insert(all.end(), block->splats.begin(), block->splats.end());
    return all;
}

bool CTerrain::SplatsCoverGrid() const {
    if (m_splatsPerCell <= 0 || m_cellCount <= 0) return false;
    const std::size_t cells = static_cast<std::size_t>(m_cellCount);
    const std::size_t blocks = (cells + kSplatBlockCells - 1) / kSplatBlockCells;
    return m_splatBlocks.size() == blocks &&
           m_splatBlocks.back()->splats.size() ==
               (cells - (blocks - 1) * kSplatBlockCells) * static_cast<std::size_t>(m_splatsPerCell);
}

std::uint64_t CTerrain::SplatDraws() const {
    if (m_splatsPerCell <= 0) return 0;
    // The cells of each land type index, then what a splat of each draws.
    std::vector<std::uint32_t> cellsOf(std::size_t{kNoLandType} + 1, 0);
    for (const std::uint16_t index : m_landType) ++cellsOf[index];
    std::uint64_t draws = 0;
    for (std::size_t index = 0; index < cellsOf.size(); ++index) {
        if (cellsOf[index] == 0) continue;
        if (const CLandType* lt = LandTypeAt(static_cast<std::uint32_t>(index)))
            draws += std::uint64_t{cellsOf[index]} * static_cast<std::uint64_t>(DrawsPerSplat(*lt));
    }
    return draws * static_cast<std::uint64_t>(m_splatsPerCell);
}

CKeptSplats CTerrain::KeepSplats() const {
    CKeptSplats kept;
    kept.width = m_width;
    kept.height = m_height;
    kept.cellSizeX = m_cellSizeX;
    kept.cellSizeY = m_cellSizeY;
    kept.blocks = m_splatBlocks;
    kept.blockBytes = static_cast<std::size_t>(kSplatBlockCells) * static_cast<std::size_t>(std::max(m_splatsPerCell, 0)) *
                      sizeof(CGroundSplat);
    return kept;
}

bool CTerrain::AdoptSplats(const CKeptSplats& kept) {
    if (kept.width != m_width || kept.height != m_height || kept.cellSizeX != m_cellSizeX ||
        kept.cellSizeY != m_cellSizeY)
        return false;
    const std::size_t cells = static_cast<std::size_t>(std::max(m_cellCount, 0));
    if (kept.blocks.size() != (cells + kSplatBlockCells - 1) / kSplatBlockCells) return false;
    for (const auto& block : kept.blocks)
        if (!block) return false;
    // Nothing to repaint: the chunks were all invalidated by the resize.
    LayOutSplats();
    m_splatBlocks = kept.blocks;
    KestRandSkip(SplatDraws());
    return true;
}

CTerrain::CSplatLayout CTerrain::SplatLayout() const {
    CSplatLayout layout;
    layout.perX = static_cast<float>(m_splatsPerCellX);
    layout.perY = static_cast<float>(m_splatsPerCellY);
    const float qx = layout.perX / (m_cellSizeX / kSplatSpacing);
    const float qy = layout.perY / (m_cellSizeY / kSplatSpacing);
    layout.scale = 0.45f / std::min(qx, qy);
    return layout;
}

void CTerrain::ScatterCellSplats(int cell, const CSplatLayout& layout, bool invalidate, CGroundSplat* out) {
    const int col = cell % m_width;
    const int row = cell / m_width;
    const CLandType* landType = LandTypeAt(m_landType[static_cast<std::size_t>(cell)]);
    const float perX = layout.perX;
    const float perY = layout.perY;
    const float scale = layout.scale;
    // Higher ground is brighter and painted later.
    const float g = m_ground[static_cast<std::size_t>(cell)] / 20000.0f;

    CGroundSplat* k = out;
    for (int i = 0; i < m_splatsPerCellX; ++i) {
        for (int j = 0; j < m_splatsPerCellY; ++j, ++k) {
            CGroundSplat s;
            s.x = (static_cast<float>(col) + (static_cast<float>(i) + 0.5f) / perX) * m_cellSizeX;
            s.y = (static_cast<float>(row) + (static_cast<float>(j) + 0.5f) / perY) * m_cellSizeY;
            if (landType) {
                const CLandType& lt = *landType;
                // The splat's numbers, drawn together in the order they are used.
                int draw[kKestRandDrawsMax];
                KestRandDraws(draw, DrawsPerSplat(lt));
                const int* next = draw;
                const float radius = static_cast<float>(*next++ % 2001) / 2000.0f * (lt.max_rad - lt.min_rad) + lt.min_rad;
                s.halfSize = scale * radius;
                s.z = 0.0f + lt.height_offset;
                float a = static_cast<float>(*next++ % 1000) * lt.jitter / 1000.0f;
                s.x += (static_cast<float>(*next++ % 1001) * 0.002f - 1.0f) * s.halfSize * a;
                a = static_cast<float>(*next++ % 1000) * lt.jitter / 1000.0f;
                s.y += (static_cast<float>(*next++ % 1001) * 0.002f - 1.0f) * s.halfSize * a;
                s.z += static_cast<float>(*next++ % 10001) / 10000.0f * 0.1f;
                s.rotation = lt.random_rotation != 0 ? static_cast<float>(*next++ % 360) : 0.0f;
                s.colour = lt.colors.empty() ? ColorRGBA(1.0f, 1.0f, 1.0f)
                                             : lt.colors[RandomPlace(*next++, lt.colors.size())];
                s.texture = lt.textures.empty() ? nullptr : lt.textures[RandomPlace(*next++, lt.textures.size())];
                if (!lt.spec_intensities.empty())
                    s.shineIntensity = lt.spec_intensities[RandomPlace(*next++, lt.spec_intensities.size())];
                s.shineTexture =
                    lt.spec_textures.empty() ? nullptr : lt.spec_textures[RandomPlace(*next++, lt.spec_textures.size())];
                s.colour.Scaled(s.colour, 0.25f * g + 0.875f);
                s.colour.a = 1.0f;
                s.z += 0.9f * g;
                s.landType = lt.index;
            }
            // A cell without a land type keeps empty splats at its slots.

            // The chunks under the old and the new splat repaint.
            const CGroundSplat& old = *k;
            if (invalidate)
                InvalidateChunksIn(std::min(old.x - old.halfSize, s.x - s.halfSize),
                                   std::min(old.y - old.halfSize, s.y - s.halfSize),
                                   std::max(old.x + old.halfSize, s.x + s.halfSize),
                                   std::max(old.y + old.halfSize, s.y + s.halfSize));
            *k = s;
        }
    }
}

void CTerrain::SetSmallSplats(bool on) {
    if (on == g_smallSplats) return;
    InvalidateAllChunks();
    g_smallSplats = on;
}

bool CTerrain::SmallSplats() { return g_smallSplats; }
