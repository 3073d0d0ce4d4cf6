// 4x4 matrices in OpenGL column order, exactly as glGetFloatv returns them:
// the element of row r and column c is at index c*4 + r, so 12, 13 and 14
// hold the translation.
#pragma once

#include "core/vector.h"

struct Matrix4 {
    float m[16] = {};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

// The identity matrix.
inline Matrix4 IdentityMatrix4() {
    Matrix4 m;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// Inverts m in place by cofactors and returns it. Callers pass world matrices
// (rotation, non-zero scale, translation); a singular matrix is left as it is.
Matrix4& InvertMatrix4(Matrix4& m);

// The product a * b in column order: (a * b)[i + 4j] = sum over k of
// a[i + 4k] * b[k + 4j], the matrix GL forms when b is multiplied onto a.
Matrix4 MultiplyMatrix4(const Matrix4& a, const Matrix4& b);

// dst = m * (p, 1); the fourth row is ignored and there is no division by w.
Vec3& TransformPoint(Vec3& dst, const Matrix4& m, const Vec3& p);
