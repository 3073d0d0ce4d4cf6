// Category bits of a collision shape. The bits mean nothing to the collision
// code itself: game objects choose them, and a shape's IgnoresCategory tests
// another shape's bits against its own mask; the game's bits have their
// names in physics/category_bits.h.
#pragma once

#include "physics/category_bits.h"

#include <cstdint>

class CCategoryFlags {
public:
    CCategoryFlags() = default;
    virtual ~CCategoryFlags() = default;

    virtual void SetCategoryFlags(std::uint32_t bits) { categoryFlags = bits; }
    virtual void AddCategoryFlags(std::uint32_t bits) { categoryFlags |= bits; }
    virtual void ClearCategoryFlags(std::uint32_t bits) { categoryFlags &= ~bits; }

    std::uint32_t categoryFlags = 0;
};
