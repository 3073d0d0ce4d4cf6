// The matrices the overlay tests (floating texts, indicators) place their
// points under, as the draws read them back: projection × model-view.
#pragma once

#include "core/matrix.h"

namespace overlayfx {

inline Matrix4 Identity() {
    Matrix4 m;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// A perspective looking down −z (w = −z), as gluPerspective makes: points
// with z < 0 lie before the eye.
inline Matrix4 Perspective() {
    Matrix4 m;
    m[0] = m[5] = 1.0f;
    m[10] = -1.0f;
    m[14] = -0.2f;
    m[11] = -1.0f;
    return m;
}

} // namespace overlayfx
