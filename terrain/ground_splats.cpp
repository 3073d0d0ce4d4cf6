// Ground splats: their layout per cell and their scatter from the cells'
// land types with the game's random source. The numbers are drawn in a
// fixed order, so a seeded source lays out the same ground every time.
#include "terrain/terrain.h"

#include "core/trunc.h"
#include "platform/random.h"
#include "terrain/internal/ground_splat.h"
#include "terrain/land_type.h"

#include <algorithm>

bool g_smallSplats = false;

namespace {

template <typename T>
T* RandomEntry(const std::vector<T*>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(KestRand()) % list.size()];
}

} // namespace

ColorRGBA PickRandomColor(const std::vector<ColorRGBA>& list, const ColorRGBA& def) {
    if (list.empty()) return def;
    return list[static_cast<std::size_t>(KestRand()) % list.size()];
}

int SplatsAlongCell(float cellSize) { return std::max(0, TruncToInt(cellSize / kSplatSpacing)); }

void CTerrain::RegenerateSplats() {
    m_splatsPerCellX = SplatsAlongCell(m_cellSizeX);
    m_splatsPerCellY = SplatsAlongCell(m_cellSizeY);
    m_splatsPerCell = m_splatsPerCellX * m_splatsPerCellY;
    // New entries start zeroed: the first scatter reads the splat it replaces.
    m_splats.resize(static_cast<std::size_t>(m_cellCount) * static_cast<std::size_t>(m_splatsPerCell));
    for (int col = 0; col < m_width; ++col)
        for (int row = 0; row < m_height; ++row) GenerateCellSplats(col + row * m_width);
}

void CTerrain::GenerateCellSplats(int cell) {
    if (cell < 0 || cell >= m_cellCount || m_splatsPerCell <= 0) return;
    const int col = cell % m_width;
    const int row = cell / m_width;
    const CLandType* landType = LandTypeAt(m_landType[static_cast<std::size_t>(cell)]);
    const float perX = static_cast<float>(m_splatsPerCellX);
    const float perY = static_cast<float>(m_splatsPerCellY);
    const float qx = perX / (m_cellSizeX / kSplatSpacing);
    const float qy = perY / (m_cellSizeY / kSplatSpacing);
    const float scale = 0.45f / std::min(qx, qy);
    // Higher ground is brighter and painted later.
    const float g = m_ground[static_cast<std::size_t>(cell)] / 20000.0f;

    std::size_t k = static_cast<std::size_t>(cell) * static_cast<std::size_t>(m_splatsPerCell);
    for (int i = 0; i < m_splatsPerCellX; ++i) {
        for (int j = 0; j < m_splatsPerCellY; ++j, ++k) {
            CGroundSplat s;
            s.x = (static_cast<float>(col) + (static_cast<float>(i) + 0.5f) / perX) * m_cellSizeX;
            s.y = (static_cast<float>(row) + (static_cast<float>(j) + 0.5f) / perY) * m_cellSizeY;
            if (landType) {
                const CLandType& lt = *landType;
                const float radius = static_cast<float>(KestRand() % 2001) / 2000.0f * (lt.max_rad - lt.min_rad) + lt.min_rad;
                s.halfSize = scale * radius;
                s.z = 0.0f + lt.height_offset;
                float a = static_cast<float>(KestRand() % 1000) * lt.jitter / 1000.0f;
                s.x += (static_cast<float>(KestRand() % 1001) * 0.002f - 1.0f) * s.halfSize * a;
                a = static_cast<float>(KestRand() % 1000) * lt.jitter / 1000.0f;
                s.y += (static_cast<float>(KestRand() % 1001) * 0.002f - 1.0f) * s.halfSize * a;
                s.z += static_cast<float>(KestRand() % 10001) / 10000.0f * 0.1f;
                s.rotation = lt.random_rotation != 0 ? static_cast<float>(KestRand() % 360) : 0.0f;
                s.colour = PickRandomColor(lt.colors, ColorRGBA(1.0f, 1.0f, 1.0f));
                s.texture = RandomEntry(lt.textures);
                if (!lt.spec_intensities.empty())
                    s.shineIntensity = lt.spec_intensities[static_cast<std::size_t>(KestRand()) % lt.spec_intensities.size()];
                s.shineTexture = RandomEntry(lt.spec_textures);
                s.colour.Scaled(s.colour, 0.25f * g + 0.875f);
                s.colour.a = 1.0f;
                s.z += 0.9f * g;
                s.landType = lt.index;
            }
            // A cell without a land type keeps empty splats at its slots.

            // The chunks under the old and the new splat repaint.
            const CGroundSplat& old = m_splats[k];
            InvalidateChunksIn(std::min(old.x - old.halfSize, s.x - s.halfSize),
                               std::min(old.y - old.halfSize, s.y - s.halfSize),
                               std::max(old.x + old.halfSize, s.x + s.halfSize),
                               std::max(old.y + old.halfSize, s.y + s.halfSize));
            m_splats[k] = s;
        }
    }
}

void CTerrain::SetSmallSplats(bool on) {
    if (on == g_smallSplats) return;
    InvalidateAllChunks();
    g_smallSplats = on;
}

bool CTerrain::SmallSplats() { return g_smallSplats; }
