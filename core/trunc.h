// Float to int conversion by truncation toward zero, as C's cast does, but
// defined for every input: values past the int range are held at its ends
// and a value that is not a number gives 0. Grid and pixel arithmetic that
// works on positions from data, scripts or the camera converts through here,
// so a wild position names a far cell or pixel instead of being undefined.
#pragma once

#include <cmath>

inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(std::trunc(v));
}
