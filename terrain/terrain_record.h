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

#include "platform/binstream.h"

#include <algorithm>
#include <cstddef>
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
// The same in two parts, for a writer that hands the cells over one by one
// instead of holding them (the terrain's Save): the record up to its cells
// (record.cells is not read), then the cells.
bool WriteTerrainRecordHead(std::ostream& out, const TerrainRecord& record);
template <typename CellAt>
bool WriteTerrainRecordCells(std::ostream& out, std::size_t count, CellAt&& cellAt);
// False, with record unspecified, for a record that is cut short or breaks
// one of the rules above.
bool ReadTerrainRecord(std::istream& in, TerrainRecord& record);
// The same in two parts, for a reader that takes the cells one by one
// instead of holding them (the terrain's Load): the record up to its cells,
// with every rule checked and the cells' bytes there when the stream can
// tell (record.cells is left alone), then the cells.
bool ReadTerrainRecordHead(std::istream& in, TerrainRecord& record);
template <typename PutCell>
bool ReadTerrainRecordCells(std::istream& in, std::size_t count, PutCell&& put);
// The cells a record's sides give.
inline std::size_t TerrainRecordCellCount(const TerrainRecord& record) {
    return static_cast<std::size_t>(std::max(record.width, 0)) * static_cast<std::size_t>(std::max(record.height, 0));
}

// ---- the cells, a block at a time, written and read

inline void PutTerrainRecordI16(std::uint8_t* at, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<std::uint8_t>(u & 0xFF);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

// Writes count cells, cellAt(i) giving cell i.
template <typename CellAt>
bool WriteTerrainRecordCells(std::ostream& out, std::size_t count, CellAt&& cellAt) {
    constexpr std::size_t kBlock = 4096;
    std::uint8_t bytes[kBlock * sizeof(TerrainRecordCell)];
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t n = std::min(kBlock, count - first);
        for (std::size_t i = 0; i < n; ++i) {
            const TerrainRecordCell cell = cellAt(first + i);
            std::uint8_t* at = bytes + i * sizeof(TerrainRecordCell);
            PutTerrainRecordI16(at, cell.landType);
            PutTerrainRecordI16(at + 2, cell.ground);
            PutTerrainRecordI16(at + 4, cell.depth);
        }
        if (!bin::WriteBytes(out, bytes, n * sizeof(TerrainRecordCell))) return false;
    }
    return static_cast<bool>(out);
}

inline std::int16_t GetTerrainRecordI16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

// Reads count cells, handing each to put(i, cell).
template <typename PutCell>
bool ReadTerrainRecordCells(std::istream& in, std::size_t count, PutCell&& put) {
    constexpr std::size_t kBlock = 4096;
    std::uint8_t bytes[kBlock * sizeof(TerrainRecordCell)];
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t n = std::min(kBlock, count - first);
        if (!bin::ReadBytes(in, bytes, n * sizeof(TerrainRecordCell))) return false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* at = bytes + i * sizeof(TerrainRecordCell);
            put(first + i, TerrainRecordCell{GetTerrainRecordI16(at), GetTerrainRecordI16(at + 2),
                                             GetTerrainRecordI16(at + 4)});
        }
    }
    return true;
}
