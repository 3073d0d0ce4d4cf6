// Type sizes of the records in saved files, levels and network messages,
// whatever the compiler's own: `long` is 32 bits, `long double` is an 8-byte
// double and wide characters are 16 bits, so the files and messages read the
// same on every machine.
#pragma once

#include <cstdint>

using kest_long = std::int32_t;
using kest_ulong = std::uint32_t;
using kest_long_double = double;
using kest_wchar = char16_t;

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE floats expected");
