#include "terrain/internal/water_mesh.h"

#include "core/color_rgba.h"
#include "terrain/internal/quad_blocks.h"
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// World units per raw unit.
constexpr float kWorldPerRaw = 0.002f;
// Dry vertices sit this far below 0 (raw -50).
constexpr float kDryHeight = -50.0f * kWorldPerRaw;
// Water this thick (world units) or more is opaque.
constexpr float kOpaqueThickness = 2.75f;
// Quads with a corner below this are left out (no vertex of the mesh is).
constexpr float kLowestCorner = -5.0f;

// The terrain's layers and the mesh's area (its first cell, its size in
// vertices), which every step of the build reads.
struct WaterGrid {
    int w = 0, h = 0;
    const std::vector<float>& depth;
    const std::vector<float>& ground;
    const std::vector<std::uint8_t>& visible;
    int c0 = 0, r0 = 0, columns = 0, rows = 0;

    std::size_t Cell(int col, int row) const { return static_cast<std::size_t>(col + row * w); }
    bool Wet(int col, int row) const {
        const std::size_t c = Cell(col, row);
        return visible[c] != 0 && depth[c] > kWetDepth;
    }
    bool RowIsWet(int row) const {
        for (int col = 0; col < w; ++col)
            if (Wet(col, row)) return true;
        return false;
    }
    std::size_t Index(int lc, int lr) const { return static_cast<std::size_t>(lc + lr * columns); }
    float GroundOf(int lc, int lr) const { return ground[Cell(c0 + lc, r0 + lr)]; }
    std::size_t Count() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }
};

// The rectangle of the wet cells in view, with a margin of two cells: its
// rows scanned from the first and from the last row, then its columns. False
// when no cell is wet.
bool FindWetArea(WaterGrid& g, WaterMesh& mesh) {
    int firstRow = 0;
    while (firstRow < g.h && !g.RowIsWet(firstRow)) ++firstRow;
    if (firstRow == g.h) return false;
    int lastRow = g.h - 1;
    while (!g.RowIsWet(lastRow)) --lastRow;
    int firstCol = g.w, lastCol = -1;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < g.w; ++col) {
            if (!g.Wet(col, row)) continue;
            firstCol = std::min(firstCol, col);
            lastCol = std::max(lastCol, col);
        }
    }
    const int c1 = std::min(g.w, lastCol + 3), r1 = std::min(g.h, lastRow + 3);
    g.c0 = std::max(0, firstCol - 2);
    g.r0 = std::max(0, firstRow - 2);
    g.columns = c1 - g.c0;
    g.rows = r1 - g.r0;
    mesh.firstColumn = g.c0;
    mesh.firstRow = g.r0;
    mesh.columns = g.columns;
    mesh.rows = g.rows;
    return true;
}

// One vertex a cell: at the water surface, or just below 0 where dry.
void PlaceVertices(const WaterGrid& g, float sizeX, float sizeY, WaterMesh& mesh) {
    mesh.vertices.resize(g.Count());
    for (int lr = 0; lr < g.rows; ++lr) {
        for (int lc = 0; lc < g.columns; ++lc) {
            const std::size_t c = g.Cell(g.c0 + lc, g.r0 + lr);
            const float z = g.depth[c] >= kWetDepth ? (g.depth[c] + g.ground[c]) * kWorldPerRaw : kDryHeight;
            mesh.vertices[g.Index(lc, lr)] = {static_cast<float>(g.c0 + lc) * sizeX,
                                              static_cast<float>(g.r0 + lr) * sizeY, z};
        }
    }
}

// One pass over the shore: a dry inner vertex beside wet ones climbs to
// their mean height when its ground is not 10 raw units under theirs
// (climb), or dips just under its own ground. It reads the heights before it.
void ShorePass(const WaterGrid& g, bool climb, WaterMesh& mesh) {
    const int neighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}}; // left, previous row, right, next row
    const std::size_t count = g.Count();
    std::vector<float> raised(count, 0.0f);
    for (int lr = 1; lr < g.rows - 1; ++lr) {
        for (int lc = 1; lc < g.columns - 1; ++lc) {
            if (mesh.vertices[g.Index(lc, lr)].z > 0.1f) continue;
            int n = 0;
            float sumZ = 0.0f, sumGround = 0.0f;
            for (const auto& d : neighbours) {
                const float z = mesh.vertices[g.Index(lc + d[0], lr + d[1])].z;
                if (z <= 0.0f) continue;
                ++n;
                sumZ += z;
                sumGround += g.GroundOf(lc + d[0], lr + d[1]);
            }
            if (n == 0) continue;
            const float own = g.GroundOf(lc, lr);
            if (climb) {
                if (own + 10.0f > sumGround / static_cast<float>(n)) raised[g.Index(lc, lr)] = sumZ / static_cast<float>(n);
            } else {
                raised[g.Index(lc, lr)] = own * kWorldPerRaw - 0.1f;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (raised[i] > 0.0f) mesh.vertices[i].z = raised[i];
}

// Normals and colours of the vertices at or above 0; the rest keep zeros.
void ShadeVertices(const WaterGrid& g, float sizeX, float sizeY, WaterMesh& mesh) {
    const std::size_t count = g.Count();
    mesh.normals.assign(count, Vec3{});
    mesh.colours.assign(4 * count, 0);
    for (int lr = 0; lr < g.rows; ++lr) {
        for (int lc = 0; lc < g.columns; ++lc) {
            const std::size_t i = g.Index(lc, lr);
            const float z = mesh.vertices[i].z;
            if (z < 0.0f) continue;
            auto neighbourZ = [&](int dc, int dr, float& out) {
                const int nc = lc + dc, nr = lr + dr;
                if (nc < 0 || nr < 0 || nc >= g.columns || nr >= g.rows) return false;
                out = mesh.vertices[g.Index(nc, nr)].z;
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

            const float thickness = z - g.GroundOf(lc, lr) * kWorldPerRaw;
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
}

// Each quad cut along the diagonal whose ends differ less in height; quads
// with a corner deep under the ground are left out.
void CutQuads(const WaterGrid& g, WaterMesh& mesh) {
    ForEachQuadInBlocks(g.columns - 1, g.rows - 1, [&](int lc, int lr) {
        const auto a = static_cast<std::uint32_t>(g.Index(lc, lr));
        const auto f = a + 1;
        const auto c = a + static_cast<std::uint32_t>(g.columns);
        const auto e = c + 1;
        const std::vector<Vec3>& p = mesh.vertices;
        if (p[a].z < kLowestCorner || p[f].z < kLowestCorner || p[c].z < kLowestCorner || p[e].z < kLowestCorner)
            return;
        const float j = std::fabs(p[c].z - p[f].z);
        const float k = std::fabs(p[e].z - p[a].z);
        AppendQuadTriangles(mesh.indices, a, f, c, e, j > k);
    });
}

} // namespace

bool BuildWaterMesh(const CTerrain& terrain, WaterMesh& mesh) {
    mesh = WaterMesh{};
    const int w = terrain.Width(), h = terrain.Height();
    if (w <= 0 || h <= 0) return false;
    WaterGrid grid{w, h, terrain.WaterDepthLayer(), terrain.GroundLayer(), terrain.VisibleLayer()};
    if (!FindWetArea(grid, mesh)) return false;
    const float sizeX = terrain.CellSizeX(), sizeY = terrain.CellSizeY();
    PlaceVertices(grid, sizeX, sizeY, mesh);
    // The shore: the water reaches one vertex up the bank, then the next
    // vertex dips under it.
    ShorePass(grid, true, mesh);
    ShorePass(grid, false, mesh);
    ShadeVertices(grid, sizeX, sizeY, mesh);
    CutQuads(grid, mesh);
    return true;
}
