/*
 * Builds a square mesh from a height function, as shared points with normals and an index list,
 * and answers bounds and segment queries from it. The constructor fills the arrays and the queries
 * only read them. A radius thins out the index list alone, so the points, and the bounds taken
 * from them, still span the full square.
 */
#include "terrain/ground_grid.h"

#include "render/geometry.h"

#include <algorithm>
#include <array>

CGroundGrid::CGroundGrid(int cells, float cellSize, const HeightFunction& height, float radius) {
    castsShadow = false;
    const int n = std::max(cells, 1);
    const int side = n + 1;
    // Half the side length: 4 cells of size 10 give 20, so points run from -20 to 20.
    const float half = 0.5f * cellSize * static_cast<float>(n);
    // Normals at the border sample one cell outside the grid, so the height function must answer
    // there too.
    auto heightAt = [&](float x, float y) { return height ? height(x, y) : 0.0f; };
    m_positions.reserve(static_cast<std::size_t>(side) * side);
    m_normals.reserve(m_positions.capacity());
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const float x = -half + cellSize * static_cast<float>(i);
            const float y = -half + cellSize * static_cast<float>(j);
            m_positions.push_back({x, y, heightAt(x, y)});
            // The slope by central differences: (-dh/dx, -dh/dy, 1).
            Vec3 normal{(heightAt(x - cellSize, y) - heightAt(x + cellSize, y)) / (2.0f * cellSize),
                        (heightAt(x, y - cellSize) - heightAt(x, y + cellSize)) / (2.0f * cellSize), 1.0f};
            normal.Normalize();
            m_normals.push_back(normal);
        }
    m_indices.reserve(static_cast<std::size_t>(n) * n * 6);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Points are numbered row by row. With 2 cells a side, side is 3 and the cell at i =
            // 1, j = 1 has a = 4, b = 5, d = 7 and c = 8.
            const unsigned a = static_cast<unsigned>(j * side + i), b = a + 1;
            const unsigned d = a + static_cast<unsigned>(side), c = d + 1;
            for (const std::array<unsigned, 3>& t : {std::array<unsigned, 3>{a, c, b}, std::array<unsigned, 3>{a, d, c}}) {
                const Vec3 centre = (m_positions[t[0]] + m_positions[t[1]] + m_positions[t[2]]) * (1.0f / 3.0f);
                // A triangle is kept or dropped whole, so the corners of a kept one may reach past
                // the radius.
                if (radius > 0.0f && centre.x * centre.x + centre.y * centre.y > radius * radius) continue;
                m_indices.insert(m_indices.end(), t.begin(), t.end());
            }
        }
}

const float* CGroundGrid::ComputeWorldMatrix(float* scratch) {
    // Entries 0, 5, 10 and 15 are the diagonal: an identity matrix, as the points are already in
    // world coordinates.
    for (int i = 0; i < 16; ++i) scratch[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return scratch;
}

void CGroundGrid::ComputeLocalBounds(Vec3* min, Vec3* max) { BoundsOfPoints(m_positions, *min, *max); }

bool CGroundGrid::HitSegment(const Vec3* start, const Vec3* end) {
    for (std::size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        const Vec3& a = m_positions[m_indices[t]];
        const Vec3& b = m_positions[m_indices[t + 1]];
        const Vec3& c = m_positions[m_indices[t + 2]];
        // Ground is solid from either side.
        if (SegmentHitsTriangle(*start, *end, a, b, c) || SegmentHitsTriangle(*start, *end, a, c, b))
            return true;
    }
    return false;
}
