// The light-emitter record: the 40 bytes a light-sprite emitter writes
// inside the records of its owner (characters, items, explosions, obstacles,
// light objects, flares), and so inside level files and saved games, always
// followed by the 98-byte light record of its spot light
// (scene/light_record.h). Little-endian IEEE single floats, no padding, in
// the order of the fields below. CLightSpriteEmitter (effects/light_sprites.h)
// fills and applies it; the level editor, tools and tests read the layout here.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>

constexpr std::size_t kLightEmitterRecordBytes = 40;

struct LightEmitterRecord {
    float total = 0.0f;     // offset 0; read back as the level too
    float maximum = 0.0f;   // 4
    float range = 0.0f;     // 8
    float attract = 0.0f;   // 12
    float spare = 0.0f;     // 16
    float position[3] = {}; // 20, x y z
    float glowLevel = 0.0f; // 32
    float offset = 0.0f;    // 36
};

static_assert(5 * 4 + 12 + 2 * 4 == kLightEmitterRecordBytes);

// Reads one whole record; false on a short or failed stream, and the record
// is then left as it was.
bool ReadLightEmitterRecord(std::istream& in, LightEmitterRecord& record);
// Writes the record; false when the stream has failed.
bool WriteLightEmitterRecord(std::ostream& out, const LightEmitterRecord& record);
