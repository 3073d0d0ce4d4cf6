// The terrain's chunk grid: making and invalidating chunks, building their
// meshes, and the visibility marks of chunks and cells. Drawing the chunks
// and painting their tiles are in terrain_draw.cpp and paint_draw.cpp.
#include "terrain/terrain.h"

#include "core/trunc.h"
#include "render/geometry.h"
#include "render/texture_manager.h"
#include "terrain/internal/quad_blocks.h"
#include "terrain/internal/terrain_chunk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The highest point of the boxes the visibility marks test, world units.
constexpr float kMarkBoxTop = 20.0f;
// Ground at the boxes' top comes out of the height interpolation a rounding
// above it.
constexpr float kMarkBoxSlack = 0.01f;
// Above this many vertices a side a chunk mesh no longer fits 16-bit indices.
constexpr int kMaxMeshDivisions = 255;
// A block of at most this many cells is marked visible without a test.
constexpr int kSmallCellBlock = 50;

// Marks the block [c0, c1) × [r0, r1) of a grid by recursive splitting: a
// block outside the planes is marked hidden, one inside them visible, one
// across their boundary split in two along its longer side (rowsOnTie: a
// square block is split between rows), lower or left half first. A block of
// at most smallBlock elements is visible without a test.
template <typename Mark>
void MarkBlocks(const PlaneSet& planes, int c0, int c1, int r0, int r1, float sizeX, float sizeY,
                int smallBlock, bool rowsOnTie, Mark& mark) {
    if (c1 <= c0 || r1 <= r0) return;
    const int columns = c1 - c0, rows = r1 - r0;
    if (static_cast<long long>(columns) * rows <= smallBlock) {
        mark(c0, c1, r0, r1, true);
        return;
    }
    const Vec3 min{static_cast<float>(c0) * sizeX, static_cast<float>(r0) * sizeY, 0.0f};
    const Vec3 max{static_cast<float>(c1) * sizeX, static_cast<float>(r1) * sizeY, kMarkBoxTop};
    if (!BoxIntersectsPlanes(min, max, planes)) {
        mark(c0, c1, r0, r1, false);
        return;
    }
    if (PlanesContainBox(planes, min, max)) {
        mark(c0, c1, r0, r1, true);
        return;
    }
    const bool splitRows = rowsOnTie ? rows >= columns : rows > columns;
    if (splitRows) {
        const int mid = r0 + rows / 2;
        MarkBlocks(planes, c0, c1, r0, mid, sizeX, sizeY, smallBlock, rowsOnTie, mark);
        MarkBlocks(planes, c0, c1, mid, r1, sizeX, sizeY, smallBlock, rowsOnTie, mark);
    } else {
        const int mid = c0 + columns / 2;
        MarkBlocks(planes, c0, mid, r0, r1, sizeX, sizeY, smallBlock, rowsOnTie, mark);
        MarkBlocks(planes, mid, c1, r0, r1, sizeX, sizeY, smallBlock, rowsOnTie, mark);
    }
}

// Tiles needed to cover length pixels; none for a length or tile below 1.
int TilesFor(int length, int tileSize) {
    if (length <= 0 || tileSize <= 0) return 0;
    return static_cast<int>((static_cast<long long>(length) + tileSize - 1) / tileSize);
}

// The lowest vertex of the chunk's mesh triangles that meet the planes (the
// largest float for none), leaving out those turned away from eye when there
// is one: the marks test boxes from 0 to 20 against the whole view volume,
// so a marked chunk may show only part of its mesh, or none.
float LowestMeshPointWithin(const CTerrainChunk& chunk, const PlaneSet& planes, const Vec3* eye) {
    float lowest = std::numeric_limits<float>::max();
    const std::vector<Vec3>& p = chunk.vertices;
    if (p.empty()) return lowest;
    Vec3 min = p.front(), max = min;
    BoundsOfPoints(p, min, max);
    if (!BoxIntersectsPlanes(min, max, planes)) return lowest;
    if (!eye && PlanesContainBox(planes, min, max)) return min.z;
    const std::vector<std::uint16_t>& index = chunk.indices;
    for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
        if (index[t] >= p.size() || index[t + 1] >= p.size() || index[t + 2] >= p.size()) return min.z;
        const Vec3& a = p[index[t]];
        const Vec3& b = p[index[t + 1]];
        const Vec3& c = p[index[t + 2]];
        const float low = std::min(a.z, std::min(b.z, c.z));
        if (!(low < lowest)) continue;
        const Vec3 tMin{std::min(a.x, std::min(b.x, c.x)), std::min(a.y, std::min(b.y, c.y)), low};
        const Vec3 tMax{std::max(a.x, std::max(b.x, c.x)), std::max(a.y, std::max(b.y, c.y)),
                        std::max(a.z, std::max(b.z, c.z))};
        if (!BoxIntersectsPlanes(tMin, tMax, planes)) continue;
        if (eye) {
            Vec3 up = (b - a).Cross(c - a);
            if (up.z < 0.0f) up = up * -1.0f;
            if (up.Dot(*eye - a) < 0.0f) continue; // turned away
        }
        lowest = low;
    }
    return lowest;
}

} // namespace

// ---- the chunk record

CTerrainChunk::CTerrainChunk(int tileSize) {
    CTextureManager& library = TheTextureManager();
    library.PushDetailLevel(1);
    tileTexture = CreateAnonymousTexture(tileSize, tileSize);
    library.PopDetailLevel();
    g_DisplayListRegistry.Add(this);
}

CTerrainChunk::~CTerrainChunk() {
    if (tileTexture) {
        const std::string name = tileTexture->name;
        ReleaseTexture(name);
    }
}

void CTerrainChunk::Invalidate() {
    valid = false;
    DeleteLists();
}

void CTerrainChunk::Rebuild(unsigned& first, int& count) {
    // The tile came back blank with the new context: repaint before drawing.
    valid = false;
    first = 0;
    count = 0;
}

int ChunkMeshDivisions(float chunkSize, float cellSizeX) {
    int n = TruncToInt(chunkSize * 0.12f) + 8;
    const float perCells = 2.0f * chunkSize / cellSizeX;
    if (perCells < static_cast<float>(n)) n = TruncToInt(perCells) + 1;
    return std::clamp(n, 1, kMaxMeshDivisions);
}

// ---- the chunk grid

void CTerrain::SetPaintTiles(int paintWidth, int paintHeight, int tileSize) {
    m_chunks.clear();
    m_tileSize = tileSize;
    m_chunkColumns = TilesFor(paintWidth, tileSize);
    m_chunkRows = TilesFor(paintHeight, tileSize);
    const int count = m_chunkColumns * m_chunkRows;
    m_chunks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) m_chunks.push_back(std::make_unique<CTerrainChunk>(tileSize));
    m_chunkSize = -1.0f;
}

void CTerrain::InvalidateAllChunks() {
    for (const auto& chunk : m_chunks) chunk->Invalidate();
}

void CTerrain::InvalidateChunksIn(float minX, float minY, float maxX, float maxY) {
    if (m_chunks.empty() || !(m_chunkSize > 0.0f)) return;
    const int c0 = std::max(0, TruncToInt(minX / m_chunkSize));
    const int c1 = std::min(m_chunkColumns - 1, TruncToInt(maxX / m_chunkSize));
    const int r0 = std::max(0, TruncToInt(minY / m_chunkSize));
    const int r1 = std::min(m_chunkRows - 1, TruncToInt(maxY / m_chunkSize));
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) m_chunks[static_cast<std::size_t>(c + r * m_chunkColumns)]->Invalidate();
}

void CTerrain::BuildChunks() {
    if (m_chunkColumns > 0 && m_chunkRows > 0) {
        const float across = static_cast<float>(m_width) * m_cellSizeX / static_cast<float>(m_chunkColumns);
        const float along = static_cast<float>(m_height) * m_cellSizeY / static_cast<float>(m_chunkRows);
        m_chunkSize = along >= across ? along : across;
    }
    for (int i = 0; i < m_chunkColumns; ++i) {
        for (int j = 0; j < m_chunkRows; ++j) {
            CTerrainChunk& chunk = *m_chunks[static_cast<std::size_t>(i + j * m_chunkColumns)];
            if (chunk.valid && !m_rebuildAll) continue;
            RepaintTile(i, j);
            BuildChunkMesh(chunk, static_cast<float>(i) * m_chunkSize, static_cast<float>(j) * m_chunkSize);
            chunk.valid = true;
            chunk.DeleteLists();
        }
    }
    m_rebuildAll = false;
}

void CTerrain::BuildChunkMesh(CTerrainChunk& chunk, float x0, float y0) {
    chunk.texCoords.clear();
    chunk.normals.clear();
    chunk.vertices.clear();
    chunk.indices.clear();

    const int n = ChunkMeshDivisions(m_chunkSize, m_cellSizeX);
    const int side = n + 1;
    chunk.verticesPerRow = side;
    const float tile = static_cast<float>(m_tileSize);
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    chunk.texCoords.reserve(2 * count);
    chunk.vertices.reserve(count);
    chunk.normals.reserve(count);
    for (int b = 0; b <= n; ++b) {
        for (int m = 0; m <= n; ++m) {
            const float u = static_cast<float>(m) / static_cast<float>(n);
            const float v = static_cast<float>(b) / static_cast<float>(n);
            // (u, 1 - v) on the tile's inner pixels.
            chunk.texCoords.push_back((u * (tile - 2.0f) + 1.0f) / tile);
            chunk.texCoords.push_back(((1.0f - v) * (tile - 2.0f) + 1.0f) / tile);
            const float x = x0 + u * m_chunkSize;
            const float y = y0 + v * m_chunkSize;
            chunk.vertices.push_back({x, y, MeshHeight(x, y)});
        }
    }
    for (const Vec3& p : chunk.vertices) chunk.normals.push_back(MeshNormalAt(p.x, p.y));

    chunk.indices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 6);
    const std::vector<Vec3>& p = chunk.vertices;
    ForEachQuadInBlocks(n, n, [&](int m, int b) {
        const auto g = static_cast<std::uint16_t>(m + b * side);
        const auto f = static_cast<std::uint16_t>(g + 1);
        const auto c = static_cast<std::uint16_t>(g + side);
        const auto e = static_cast<std::uint16_t>(c + 1);
        // Cut along the diagonal whose mean height is nearer the true centre.
        const float centre = MeshHeight((p[c].x + p[f].x) / 2.0f, (p[c].y + p[f].y) / 2.0f);
        const float errCF = std::fabs(centre - (p[c].z + p[f].z) / 2.0f);
        const float errEG = std::fabs(centre - (p[e].z + p[g].z) / 2.0f);
        AppendQuadTriangles(chunk.indices, g, f, c, e, errCF > errEG);
    });
}

// ---- visibility

void CTerrain::MarkVisibleChunks(const PlaneSet& planes) {
    auto mark = [this](int c0, int c1, int r0, int r1, bool visible) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                m_chunks[static_cast<std::size_t>(c + r * m_chunkColumns)]->visible = visible;
    };
    // Chunks not built yet have no size to test: all of them are drawn (the
    // draw that follows builds them), rather than none on a level's first frame.
    if (!(m_chunkSize > 0.0f)) {
        mark(0, std::max(0, m_chunkColumns), 0, std::max(0, m_chunkRows), true);
        return;
    }
    MarkBlocks(planes, 0, m_chunkColumns, 0, m_chunkRows, m_chunkSize, m_chunkSize, 1, true, mark);
}

float CTerrain::LowestVisibleGround(const SightView& view) const {
    // Ground turned away from the eye is seen from below. A line of sight
    // starting above all the ground over the chunk grid crosses nearer
    // ground on its way down to it, in a chunk the marks drew too if the
    // ground keeps within the marks' boxes.
    Vec3 lowest{0.0f, 0.0f, std::numeric_limits<float>::max()};
    Vec3 highest{0.0f, 0.0f, -std::numeric_limits<float>::max()};
    for (const auto& chunk : m_chunks)
        if (chunk->visible && !chunk->vertices.empty()) {
            Vec3 min = chunk->vertices.front(), max = min;
            BoundsOfPoints(chunk->vertices, min, max);
            lowest.z = std::min(lowest.z, min.z);
            highest.z = std::max(highest.z, max.z);
        }
    const float right = static_cast<float>(m_chunkColumns) * m_chunkSize;
    const float top = static_cast<float>(m_chunkRows) * m_chunkSize;
    const Vec3& eye = view.eye;
    const bool fromAbove = view.nearLowest > highest.z && lowest.z >= 0.0f &&
                           highest.z <= kMarkBoxTop + kMarkBoxSlack &&
                           eye.x >= 0.0f && eye.x <= right && eye.y >= 0.0f && eye.y <= top;
    float ground = std::numeric_limits<float>::max();
    for (const auto& chunk : m_chunks)
        if (chunk->visible)
            ground = std::min(ground, LowestMeshPointWithin(*chunk, view.planes, fromAbove ? &eye : nullptr));
    return ground;
}

bool CTerrain::GroundHeightsWithin(float x0, float y0, float x1, float y1, float& lowest, float& highest) const {
    const float size = m_chunkSize;
    if (!(size > 0.0f) || !(x0 <= x1) || !(y0 <= y1)) return false;
    if (!(x0 >= 0.0f && y0 >= 0.0f && x1 <= static_cast<float>(m_chunkColumns) * size &&
          y1 <= static_cast<float>(m_chunkRows) * size))
        return false;
    // A rectangle on the grid's far edge lies in the last chunk.
    const int c0 = std::clamp(TruncToInt(x0 / size), 0, m_chunkColumns - 1);
    const int c1 = std::min(m_chunkColumns - 1, TruncToInt(x1 / size));
    const int r0 = std::clamp(TruncToInt(y0 / size), 0, m_chunkRows - 1);
    const int r1 = std::min(m_chunkRows - 1, TruncToInt(y1 / size));
    lowest = std::numeric_limits<float>::max();
    highest = -std::numeric_limits<float>::max();
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const CTerrainChunk& chunk = *m_chunks[static_cast<std::size_t>(c + r * m_chunkColumns)];
            const int side = chunk.verticesPerRow;
            const std::vector<Vec3>& p = chunk.vertices;
            if (!chunk.valid || side < 2 || p.size() != static_cast<std::size_t>(side) * static_cast<std::size_t>(side))
                return false;
            // The mesh is a grid of side × side vertices from the chunk's
            // corner: the vertices of the quads over the rectangle, and one
            // more all round against rounding.
            const float step = size / static_cast<float>(side - 1);
            const float left = static_cast<float>(c) * size, bottom = static_cast<float>(r) * size;
            const auto first = [&](float v, float from) {
                return std::clamp(TruncToInt(std::floor((v - from) / step)) - 1, 0, side - 1);
            };
            const auto last = [&](float v, float from) {
                return std::clamp(TruncToInt(std::ceil((v - from) / step)) + 1, 0, side - 1);
            };
            const int m0 = first(x0, left), m1 = last(x1, left), b0 = first(y0, bottom), b1 = last(y1, bottom);
            for (int b = b0; b <= b1; ++b)
                for (int m = m0; m <= m1; ++m) {
                    const float z = p[static_cast<std::size_t>(m + b * side)].z;
                    lowest = std::min(lowest, z);
                    highest = std::max(highest, z);
                }
            // The chunk is drawn wherever its ground shows: it is marked
            // visible, or its whole mesh lies in the box it is marked by.
            if (!chunk.visible) {
                Vec3 min = p.front(), max = min;
                BoundsOfPoints(p, min, max);
                if (!(min.z >= 0.0f && max.z <= kMarkBoxTop + kMarkBoxSlack)) return false;
            }
        }
    }
    return lowest <= highest;
}

void CTerrain::MarkVisibleCells(const PlaneSet& planes) {
    auto mark = [this](int c0, int c1, int r0, int r1, bool visible) {
        const std::uint8_t flag = visible ? 1 : 0;
        for (int r = r0; r < r1; ++r) {
            std::uint8_t* row = m_visible.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_width);
            std::fill(row + c0, row + c1, flag);
        }
    };
    MarkBlocks(planes, 0, m_width, 0, m_height, m_cellSizeX, m_cellSizeY, kSmallCellBlock, false, mark);
}
