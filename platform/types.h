// Type sizes of the original records. Saved files and network messages keep
// the sizes the game was written with: `long` is 32 bits, `long double` is an
// 8-byte double and wide characters are 16 bits.
#pragma once

#include <cstdint>

using kest_long = std::int32_t;
using kest_ulong = std::uint32_t;
using kest_long_double = double;
using kest_wchar = char16_t;

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE floats expected");
