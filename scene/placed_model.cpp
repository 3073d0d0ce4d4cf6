/*
 * Builds a column-major world matrix from position and heading. Place marks the cached matrices
 * and box stale; writing the two fields directly does not.
 */
#include "scene/placed_model.h"

#include <cmath>

const float* CPlacedModel::ComputeWorldMatrix(float* scratch) {
    const float c = std::cos(heading), s = std::sin(heading);
    const float m[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1};
    for (int i = 0; i < 16; ++i) scratch[i] = m[i];
    return scratch;
}

void CPlacedModel::Place(const Vec3& at, float turn) {
    position = at;
    heading = turn;
    worldMatrixDirty = inverseWorldDirty = worldBoxDirty = true;
}
