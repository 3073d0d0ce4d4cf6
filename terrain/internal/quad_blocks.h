// The order in which grid meshes (terrain chunks, the water) visit their
// quads and the two ways a quad is cut into triangles. Quads go in blocks of
// 3 × 3, block rows then block columns, then rows and columns inside the
// block, all increasing, so that neighbouring triangles sit close together
// in the index list.
#pragma once

#include <algorithm>
#include <vector>

// Calls visit(column, row) for each of the quadsX × quadsY quads.
template <typename Visit>
void ForEachQuadInBlocks(int quadsX, int quadsY, Visit visit) {
    for (int blockRow = 0; blockRow < quadsY; blockRow += 3)
        for (int blockColumn = 0; blockColumn < quadsX; blockColumn += 3)
            for (int row = blockRow; row < std::min(blockRow + 3, quadsY); ++row)
                for (int column = blockColumn; column < std::min(blockColumn + 3, quadsX); ++column)
                    visit(column, row);
}

// The quad with lower-left vertex g, lower-right f, upper-left c and
// upper-right e as two triangles: cut along e-g, (e, f, g) and (g, c, e);
// otherwise along c-f, (c, e, f) and (f, g, c).
template <typename Index>
void AppendQuadTriangles(std::vector<Index>& out, Index g, Index f, Index c, Index e, bool alongEG) {
    if (alongEG) out.insert(out.end(), {e, f, g, g, c, e});
    else out.insert(out.end(), {c, e, f, f, g, c});
}
