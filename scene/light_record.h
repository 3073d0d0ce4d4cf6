// The light record: the 98 bytes a light writes inside the records of the
// objects that own one (the light-sprite emitter of items, characters,
// explosions and light objects), and so inside level files and saved games.
// Little-endian, IEEE single floats, no padding, in the order of the fields
// below. CLight (scene/light.h) fills and applies it; the level editor, tools
// and tests read the layout here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

constexpr std::size_t kLightRecordBytes = 98;

// The flags byte. The other six bits are written 0 and ignored when read.
constexpr std::uint8_t kLightFlagSpot = 0x01;     // a spot light (else a point light)
constexpr std::uint8_t kLightFlagNoShadow = 0x02; // the light casts no shadows

struct LightRecord {
    float range = 0.0f;         // offset 0
    float position[3] = {};     // 4
    float direction[3] = {};    // 16
    std::uint8_t aimAtTarget = 0; // 28, 0 or 1
    std::uint8_t flags = 0;     // 29
    float spotCutoff = 0.0f;    // 30
    float spotExponent = 0.0f;  // 34
    float constantAttenuation = 0.0f;  // 38
    float linearAttenuation = 0.0f;    // 42
    float quadraticAttenuation = 0.0f; // 46
    float diffuse[4] = {};      // 50, r g b a
    float ambient[4] = {};      // 66
    float specular[4] = {};     // 82
};

// The record's bytes by field, as the file holds them.
static_assert(4 + 12 + 12 + 1 + 1 + 5 * 4 + 3 * 16 == kLightRecordBytes);

// Reads one whole record; false on a short or failed stream, and the record
// is then left as it was.
bool ReadLightRecord(std::istream& in, LightRecord& record);
// Writes the record; false when the stream has failed.
bool WriteLightRecord(std::ostream& out, const LightRecord& record);
