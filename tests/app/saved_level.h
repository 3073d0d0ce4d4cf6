// A level file the real program wrote, read through the level file's own
// header (world/level_file.h) and the terrain record's (terrain/terrain_record.h)
// up to the end of its terrain, for the end-to-end runs that look at what the
// editor saved. Nothing here spells the layout.
#pragma once

#include "platform/binstream.h"
#include "render/resource_list.h"
#include "terrain/terrain_record.h"
#include "world/level_file.h"

#include <cstddef>
#include <sstream>
#include <string>

namespace e2e {

struct SavedLevel {
    LevelFileHeader header;
    std::string name;
    std::string onLoadScript;
    TerrainRecord terrain;
    // Where the terrain record stands among the file's bytes.
    std::size_t terrainAt = 0;
    std::size_t terrainEnd = 0;
};

// False when the bytes do not hold a level file up to the end of its terrain.
inline bool ReadSavedLevel(const std::string& bytes, SavedLevel& level) {
    std::istringstream in(bytes);
    ResourceList resources;
    if (!ReadLevelHeader(in, level.header) || !resources.Load(in) || !bin::ReadString(in, level.name) ||
        !bin::ReadString(in, level.onLoadScript))
        return false;
    level.terrainAt = static_cast<std::size_t>(in.tellg());
    if (!ReadTerrainRecord(in, level.terrain)) return false;
    level.terrainEnd = static_cast<std::size_t>(in.tellg());
    return true;
}

// The level with its cells' water depths zeroed, the terrain record written
// again through its writer; the bytes as they are when they hold no terrain.
// Water still flows while the editor runs, so a level saved again a few
// frames after it was opened differs from the first save in them alone.
inline std::string WithoutWaterDepths(const std::string& bytes) {
    SavedLevel level;
    if (!ReadSavedLevel(bytes, level)) return bytes;
    for (TerrainRecordCell& cell : level.terrain.cells) cell.depth = 0;
    std::ostringstream terrain;
    if (!WriteTerrainRecord(terrain, level.terrain)) return bytes;
    return bytes.substr(0, level.terrainAt) + terrain.str() + bytes.substr(level.terrainEnd);
}

} // namespace e2e
