// The terrain record inside level files and saved games: the grid, its land
// types by name, every cell's ground and water in whole raw units, and the
// names of the three water textures. CTerrain::Save and CTerrain::Load
// (terrain/terrain.h) go through the reader and writer here; the tests and
// the fuzz target build records with them, so no one else spells the layout.
//
// Little-endian, no padding, in this order:
//   reserved i32 (written 0, ignored),
//   three texture names, each its bytes and a 0 byte, with the texture
//       folder (path_texture) left off: water, ripple, sparkle (Save writes
//       and Load reads them in this order),
//   land type count u16, each: i16 index as the cells store it, name and a
//       0 byte,
//   width i32, height i32, cell size x f32, cell size y f32,
//   width × height cells in index order (col + row × width), each: i16 land
//       type index (−1: none), i16 ground, i16 water depth, both raw and
//       truncated toward zero.
// Nothing after the last cell belongs to the record.
//
// The reader trusts nothing: names must end inside the stream, the sides
// lie in 1 to 4096, the cell sizes are finite, above 0 and at most 32 (the
// game's levels use 1), the ground splats the cell sizes ask for are no more
// than the largest grid has cells, and the cells must all be there before
// any is stored.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

static_assert(sizeof(float) == 4, "the record's floats are 32-bit");

// The largest side, in cells, a record may give.
constexpr std::int32_t kTerrainRecordMaxSide = 4096;
// The largest cell size, in world units, a record may give: each cell holds
// (size / 0.9)² ground splats, so a wild size asks for memory without end.
constexpr float kTerrainRecordMaxCellSize = 32.0f;
// The most ground splats (cells × splats per cell) a record may ask for.
constexpr std::uint64_t kTerrainRecordMaxSplats =
    static_cast<std::uint64_t>(kTerrainRecordMaxSide) * static_cast<std::uint64_t>(kTerrainRecordMaxSide);

struct TerrainRecordLandType {
    std::int16_t index = 0;
    std::string name;
};

struct TerrainRecordCell {
    std::int16_t landType = -1;
    std::int16_t ground = 0;
    std::int16_t depth = 0;
};
static_assert(sizeof(TerrainRecordCell) == 6, "a cell is stored as 6 bytes");

struct TerrainRecord {
    std::string textureNames[3]; // in file order: water, ripple, sparkle
    std::vector<TerrainRecordLandType> landTypes;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float cellSizeX = 1.0f;
    float cellSizeY = 1.0f;
    std::vector<TerrainRecordCell> cells; // width × height
};

// False when the stream failed.
bool WriteTerrainRecord(std::ostream& out, const TerrainRecord& record);
// False, with record unspecified, for a record that is cut short or breaks
// one of the rules above.
bool ReadTerrainRecord(std::istream& in, TerrainRecord& record);
