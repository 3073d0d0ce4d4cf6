/*
 * Inverts, multiplies and applies column-order matrices in single precision, keeping no state
 * between calls. InvertMatrix4 overwrites its argument, while MultiplyMatrix4 returns a new matrix
 * and TransformPoint writes through dst. A product applies its right-hand factor to a point first.
 */
#include "core/matrix.h"

Matrix4& InvertMatrix4(Matrix4& mat) {
    const float* m = mat.m;
    float inv[16];

    // inv collects the transposed cofactors: each entry is the signed minor that leaves out its
    // mirrored element's row and column. inv[4], at row 0 column 1, belongs to m[1], so no term in
    // it uses column 0 (m[0] to m[3]) or row 1 (m[1], m[5], m[9], m[13]).
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // The first column against its cofactors.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero counts as singular. A uniform scale of 2 gives det 8 and inv[0] 4, so r
    // is 0.125 and m[0] ends as 0.5.
    if (det == 0.0f) return mat;
    const float r = 1.0f / det;
    // m points into mat, so nothing is written back until every entry and det have been read from
    // it.
    for (int i = 0; i < 16; ++i) mat.m[i] = inv[i] * r;
    return mat;
}

Vec3& TransformPoint(Vec3& dst, const Matrix4& m, const Vec3& p) {
    const Vec3 q = p; // dst may be p
    dst.x = m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12];
    dst.y = m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13];
    dst.z = m[2] * q.x + m[6] * q.y + m[10] * q.z + m[14];
    return dst;
}

Matrix4 MultiplyMatrix4(const Matrix4& a, const Matrix4& b) {
    Matrix4 c;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            float sum = 0.0f;
            // k runs along row i of a and down column j of b. With a moving x by 5 and b scaling
            // by 2, c[0] is 2 and c[12] is 5, so x = 1 lands on 7.
            for (int k = 0; k < 4; ++k) sum += a.m[i + 4 * k] * b.m[k + 4 * j];
            c.m[i + 4 * j] = sum;
        }
    return c;
}
