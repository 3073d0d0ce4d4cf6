// The collision category bits of the game's objects, one name a bit. The
// collision code gives them no meaning (physics/category_flags.h): a shape
// carries a word of them, and a world object ignores every shape whose word
// meets its ignore mask. Each kind of object builds its word and its mask
// from these names in its own header (kCharacterCategory, kItemIgnoreMask,
// ...); code that asks what a shape is tests one of them. Ignore masks are
// written into levels and saved games, so a bit keeps its value.
#pragma once

#include <cstdint>

// Carried together by everything with substance: bombs, shots, flares,
// items, obstacles, characters. Nothing tests them.
inline constexpr std::uint32_t kCategoryMatter = 0x1 | 0x2;
// A skill's strike: the bomb's blast, the doofus shot.
inline constexpr std::uint32_t kCategoryStrike = 0x20;
// What only senses and is passed through: a character's sensors, the
// interact probe, an obstacle while it hides. Characters, items, push
// fields, push circles and doofus shots ignore it.
inline constexpr std::uint32_t kCategorySensing = 0x40;
// What blasts, shots and collisions may damage.
inline constexpr std::uint32_t kCategoryDamageable = 0x80;
inline constexpr std::uint32_t kCategoryObstacle = 0x100;
inline constexpr std::uint32_t kCategoryCharacter = 0x200;
// A thrown flare, which the flare demon's touch looks for.
inline constexpr std::uint32_t kCategoryFlare = 0x800;
inline constexpr std::uint32_t kCategoryFlareDemon = 0x1000;
inline constexpr std::uint32_t kCategoryRegion = 0x2000;
// What the interact probe meets.
inline constexpr std::uint32_t kCategoryInteractable = 0x4000;
// With kCategoryDamageable on both shapes, a collision hurts.
inline constexpr std::uint32_t kCategoryCollisionDamage = 0x8000;
inline constexpr std::uint32_t kCategoryExplosion = 0x10000;
inline constexpr std::uint32_t kCategoryItem = 0x40000;
// Every character but the player; an item for the player only ignores it.
inline constexpr std::uint32_t kCategoryNonPlayer = 0x80000;
// What close combat strikes (every character's shape).
inline constexpr std::uint32_t kCategoryCombatTarget = 0x100000;
inline constexpr std::uint32_t kCategoryVortex = 0x200000;
