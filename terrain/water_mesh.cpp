#include "terrain/internal/water_mesh.h"

#include "core/color_rgba.h"
#include "terrain/internal/quad_blocks.h"
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Raw units of water above which a cell counts as wet.
constexpr float kWetDepth = 0.1f;
// World units per raw unit.
constexpr float kWorldPerRaw = 0.002f;
// Dry vertices sit this far below 0 (raw -50).
constexpr float kDryHeight = -50.0f * kWorldPerRaw;
// Water this thick (world units) or more is opaque.
constexpr float kOpaqueThickness = 2.75f;
// Quads with a corner below this are left out (no vertex of the mesh is).
constexpr float kLowestCorner = -5.0f;

} // namespace

bool BuildWaterMesh(const CTerrain& terrain, WaterMesh& mesh) {
    mesh = WaterMesh{};
    const int w = terrain.Width(), h = terrain.Height();
    if (w <= 0 || h <= 0) return false;
    const std::vector<float>& depth = terrain.WaterDepthLayer();
    const std::vector<float>& ground = terrain.GroundLayer();
    const std::vector<std::uint8_t>& visible = terrain.VisibleLayer();
    auto cellAt = [w](int col, int row) { return static_cast<std::size_t>(col + row * w); };
    auto wet = [&](int col, int row) {
        const std::size_t c = cellAt(col, row);
        return visible[c] != 0 && depth[c] > kWetDepth;
    };
    auto rowIsWet = [&](int row) {
        for (int col = 0; col < w; ++col)
            if (wet(col, row)) return true;
        return false;
    };

    // The rectangle of the wet cells in view: its rows scanned from the
    // first and from the last row, then its columns.
    int firstRow = 0;
    while (firstRow < h && !rowIsWet(firstRow)) ++firstRow;
    if (firstRow == h) return false;
    int lastRow = h - 1;
    while (!rowIsWet(lastRow)) --lastRow;
    int firstCol = w, lastCol = -1;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < w; ++col) {
            if (!wet(col, row)) continue;
            firstCol = std::min(firstCol, col);
            lastCol = std::max(lastCol, col);
        }
    }
    const int c0 = std::max(0, firstCol - 2), c1 = std::min(w, lastCol + 3);
    const int r0 = std::max(0, firstRow - 2), r1 = std::min(h, lastRow + 3);
    const int columns = c1 - c0, rows = r1 - r0;
    mesh.firstColumn = c0;
    mesh.firstRow = r0;
    mesh.columns = columns;
    mesh.rows = rows;
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    auto index = [columns](int lc, int lr) { return static_cast<std::size_t>(lc + lr * columns); };
    auto groundOf = [&](int lc, int lr) { return ground[cellAt(c0 + lc, r0 + lr)]; };

    // One vertex a cell: at the water surface, or just below 0 where dry.
    const float sizeX = terrain.CellSizeX(), sizeY = terrain.CellSizeY();
    mesh.vertices.resize(count);
    for (int lr = 0; lr < rows; ++lr) {
        for (int lc = 0; lc < columns; ++lc) {
            const std::size_t c = cellAt(c0 + lc, r0 + lr);
            const float z = depth[c] >= kWetDepth ? (depth[c] + ground[c]) * kWorldPerRaw : kDryHeight;
            mesh.vertices[index(lc, lr)] = {static_cast<float>(c0 + lc) * sizeX, static_cast<float>(r0 + lr) * sizeY, z};
        }
    }

    // The shore: the water reaches one vertex up the bank, then the next
    // vertex dips under it. Each pass reads the heights before it.
    const int neighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}}; // left, previous row, right, next row
    auto shorePass = [&](bool climb) {
        std::vector<float> raised(count, 0.0f);
        for (int lr = 1; lr < rows - 1; ++lr) {
            for (int lc = 1; lc < columns - 1; ++lc) {
                if (mesh.vertices[index(lc, lr)].z > 0.1f) continue;
                int n = 0;
                float sumZ = 0.0f, sumGround = 0.0f;
                for (const auto& d : neighbours) {
                    const float z = mesh.vertices[index(lc + d[0], lr + d[1])].z;
                    if (z <= 0.0f) continue;
                    ++n;
                    sumZ += z;
                    sumGround += groundOf(lc + d[0], lr + d[1]);
                }
                if (n == 0) continue;
                const float own = groundOf(lc, lr);
                if (climb) {
                    if (own + 10.0f > sumGround / static_cast<float>(n)) raised[index(lc, lr)] = sumZ / static_cast<float>(n);
                } else {
                    raised[index(lc, lr)] = own * kWorldPerRaw - 0.1f;
                }
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            if (raised[i] > 0.0f) mesh.vertices[i].z = raised[i];
    };
    shorePass(true);
    shorePass(false);

    // Normals and colours of the vertices at or above 0; the rest keep zeros.
    mesh.normals.assign(count, Vec3{});
    mesh.colours.assign(4 * count, 0);
    for (int lr = 0; lr < rows; ++lr) {
        for (int lc = 0; lc < columns; ++lc) {
            const std::size_t i = index(lc, lr);
            const float z = mesh.vertices[i].z;
            if (z < 0.0f) continue;
            auto neighbourZ = [&](int dc, int dr, float& out) {
                const int nc = lc + dc, nr = lr + dr;
                if (nc < 0 || nr < 0 || nc >= columns || nr >= rows) return false;
                out = mesh.vertices[index(nc, nr)].z;
                return out > 0.0f;
            };
            Vec3 n;
            float other = 0.0f;
            if (neighbourZ(-1, 0, other)) n += Vec3{other - z, 0.0f, sizeX};
            if (neighbourZ(0, -1, other)) n += Vec3{0.0f, other - z, sizeY};
            if (neighbourZ(1, 0, other)) n += Vec3{z - other, 0.0f, sizeX};
            if (neighbourZ(0, 1, other)) n += Vec3{0.0f, z - other, sizeY};
            n.Normalize();
            mesh.normals[i] = n;

            const float thickness = z - groundOf(lc, lr) * kWorldPerRaw;
            const float alpha = thickness >= kOpaqueThickness ? 1.0f : std::max(0.0f, thickness / kOpaqueThickness);
            ColorRGBA colour;
            colour.Set(1.0f, 1.0f, 1.0f, alpha).Clamp(0.0f, 1.0f);
            std::uint8_t* bytes = &mesh.colours[4 * i];
            bytes[0] = static_cast<std::uint8_t>(colour.r * 255.0f);
            bytes[1] = static_cast<std::uint8_t>(colour.g * 255.0f);
            bytes[2] = static_cast<std::uint8_t>(colour.b * 255.0f);
            bytes[3] = static_cast<std::uint8_t>(colour.a * 255.0f);
        }
    }

    // Each quad cut along the diagonal whose ends differ less in height.
    ForEachQuadInBlocks(columns - 1, rows - 1, [&](int lc, int lr) {
        const auto g = static_cast<std::uint32_t>(index(lc, lr));
        const auto f = g + 1;
        const auto c = g + static_cast<std::uint32_t>(columns);
        const auto e = c + 1;
        const std::vector<Vec3>& p = mesh.vertices;
        if (p[g].z < kLowestCorner || p[f].z < kLowestCorner || p[c].z < kLowestCorner || p[e].z < kLowestCorner)
            return;
        const float j = std::fabs(p[c].z - p[f].z);
        const float k = std::fabs(p[e].z - p[g].z);
        AppendQuadTriangles(mesh.indices, g, f, c, e, j > k);
    });
    return true;
}
