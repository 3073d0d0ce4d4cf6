// The packed colour a script number stands for, shared by the world's
// commands that take colours (light_set_ambient, floating_text_make and the
// indicator make commands).
#pragma once

#include <cmath>
#include <cstdint>

// The low 32 bits of the number truncated towards zero through a 64-bit
// integer; a number outside that integer's range, or no number at all,
// counts as 0, so every number gives a defined colour.
inline std::uint32_t PackedColourFromScript(double number) {
    if (!(number > -9223372036854775808.0 && number < 9223372036854775808.0)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
}
