// The 16-byte type identifier of world entities: the world creates an entity
// from its class id (world/world_entity.h), and level and save files store the
// id before each entity's record, so the layout is file format.
//
// The layout is a GUID's: data1 (unsigned 32 bits), data2 and data3
// (unsigned 16 bits each) and the eight bytes of data4. Ids order part by
// part in that order, every part compared as unsigned, so the class registry
// and a world's type lists sort the same everywhere. In a stream the three
// numbers are little-endian, then the eight bytes as they stand.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>

struct ClassId {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    friend constexpr bool operator==(const ClassId&, const ClassId&) = default;
    friend constexpr std::strong_ordering operator<=>(const ClassId&, const ClassId&) = default;
};
static_assert(sizeof(ClassId) == 16, "a class id is stored as 16 bytes");

// The ids of the entity types the game registers (each type registers its own
// under its id); level and save files name the types by these.
// The land changer (terrain/)
constexpr ClassId kLandChangerClassId{0x52E65469, 0xCF64, 0x4692, {0xBA, 0xE5, 0xC7, 0x69, 0x46, 0xD7, 0xF2, 0xF5}};
// Light objects
constexpr ClassId kLightObjectClassId{0x682A461D, 0x73A8, 0x411E, {0x91, 0xB9, 0x7A, 0x58, 0x23, 0x6E, 0x04, 0x24}};
// Regions
constexpr ClassId kRegionClassId{0x88179A39, 0x5A0E, 0x4A07, {0xBF, 0xE5, 0x9F, 0x8F, 0x1C, 0x3E, 0xD9, 0x34}};
// Physical items
constexpr ClassId kPhysicalItemClassId{0xAA280E6F, 0xBEA9, 0x4A81, {0xA8, 0xF4, 0x4A, 0x9C, 0x5B, 0x17, 0x1D, 0xD2}};
// Push circles
constexpr ClassId kPushCircleClassId{0x487F8A56, 0x826E, 0x4CE3, {0xBB, 0x22, 0x48, 0x92, 0x11, 0x68, 0xDB, 0xD4}};
// Projectiles
constexpr ClassId kProjectileClassId{0xA3A626A5, 0x0B60, 0x4CE4, {0x92, 0x0A, 0x41, 0xD3, 0xE3, 0xD0, 0xCC, 0x4D}};
// Explosions
constexpr ClassId kExplosionClassId{0x2DA83037, 0x8E28, 0x47EB, {0x9D, 0x17, 0x2D, 0x06, 0x64, 0x14, 0xD6, 0x6A}};
// The interact skill's probe
constexpr ClassId kInteractProbeClassId{0x594CF85F, 0x9673, 0x458D, {0x86, 0x2D, 0x05, 0xD0, 0x01, 0x32, 0xC4, 0x52}};
// Vortices
constexpr ClassId kVortexClassId{0x9ACD2E8D, 0x7E12, 0x41B4, {0x9E, 0xE1, 0xCE, 0x80, 0xAB, 0x7C, 0x4B, 0x88}};
// The boom skill's bomb
constexpr ClassId kBombClassId{0x270A1F6C, 0x470C, 0x42BB, {0x8C, 0x34, 0xAF, 0xC4, 0xD6, 0x39, 0x07, 0x0B}};
// The boom skill's blast
constexpr ClassId kBombBlastClassId{0xF6E03FBD, 0xE88E, 0x484F, {0xB2, 0x5E, 0xE8, 0x72, 0x35, 0x38, 0xB7, 0x26}};
// The doofus skill's object
constexpr ClassId kDoofusClassId{0xA01D03C5, 0xA9A9, 0x44CB, {0x84, 0x25, 0xBE, 0x51, 0x17, 0xB1, 0x1E, 0x59}};
// The flare skill's flare
constexpr ClassId kFlareClassId{0x30AB5600, 0xDCF4, 0x4672, {0xBF, 0x30, 0x38, 0x8D, 0xF8, 0x4C, 0xC1, 0xEF}};
// The flare skill's second object
constexpr ClassId kFlareSecondClassId{0xBFEC75DB, 0x527C, 0x4BFC, {0xAA, 0x63, 0x8C, 0x94, 0xE5, 0x5E, 0xD5, 0x45}};

// Writes the 16 bytes; false when the stream has failed.
bool WriteClassId(std::ostream& out, const ClassId& id);
// Reads 16 bytes; false on a short stream, leaving id unchanged.
bool ReadClassId(std::istream& in, ClassId& id);
