// The level file, <name>.lvl: one level's terrain, obstacles, characters
// (every one but the player), factory-made entities, spawn points and
// ambient light, behind a header and the list of resources the level needs.
// CKestWorld::WriteLevel and ReadLevel (world/level_io.cpp) read and write it
// through the records and helpers here; the level editor, tools, tests and the
// fuzz target use them too, so no one else spells the layout.
//
// Little-endian, no padding, in this order:
//   header: version i32 (written 4, never checked), minimum players i32,
//       maximum players i32 (LevelFileHeader);
//   the required resources: the ResourceList record (render/resource_list.h),
//       always the six kinds of ResetResourceList first, in their order;
//   the body (CKestWorld::WriteLevelBody, usable on any stream):
//       level name and on-load script name, each its bytes and a 0 byte;
//       the terrain record (terrain/terrain_record.h);
//       obstacle count i32, each obstacle's own record;
//       character count i32, each character's own record (a character named
//           exactly "player" is never written);
//       entity count i32, each: its 16-byte class id (world/class_id.h), then
//           its own record;
//       spawn point count i32, each: x f32, y f32 (LevelSpawnPoint);
//       ambient flag u8: '1' on, then red, green, blue and the time-of-day
//           weight as f32 (LevelAmbient); any other byte is off, no floats;
//       end marker u8 0.
//
// The reader trusts no count: a negative one, or one promising more records
// than the bytes left could hold at their smallest, fails the read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

constexpr std::int32_t kLevelFileVersion = 4;
constexpr const char* kLevelFileExtension = ".lvl";

struct LevelFileHeader {
    std::int32_t version = kLevelFileVersion;
    std::int32_t minPlayers = 2;
    std::int32_t maxPlayers = 16;
};
static_assert(sizeof(LevelFileHeader) == 12, "the header is three 32-bit words");

struct LevelSpawnPoint {
    float x = 0.0f;
    float y = 0.0f;
};
static_assert(sizeof(LevelSpawnPoint) == 8, "a spawn point is two 32-bit floats");

struct LevelAmbient {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float weight = 0.0f; // of the time-of-day colour; also the colour's alpha
};
static_assert(sizeof(LevelAmbient) == 16, "the ambient light is four 32-bit floats");

constexpr std::uint8_t kLevelAmbientOn = '1';
constexpr std::uint8_t kLevelAmbientOff = '0';
constexpr std::uint8_t kLevelEndMarker = 0;

// The fewest bytes each counted record takes, for the count checks: the
// obstacle and character records hold at least a byte, an entity its class
// id, a spawn point its two floats.
constexpr std::size_t kLevelMinObstacleBytes = 1;
constexpr std::size_t kLevelMinCharacterBytes = 1;
constexpr std::size_t kLevelMinEntityBytes = 16;
constexpr std::size_t kLevelSpawnPointBytes = sizeof(LevelSpawnPoint);

bool WriteLevelHeader(std::ostream& out, const LevelFileHeader& header);
// False on a short stream (header untouched then).
bool ReadLevelHeader(std::istream& in, LevelFileHeader& header);

bool WriteLevelSpawnPoint(std::ostream& out, const LevelSpawnPoint& point);
bool ReadLevelSpawnPoint(std::istream& in, LevelSpawnPoint& point);

// The flag, then the four floats when on.
bool WriteLevelAmbient(std::ostream& out, bool on, const LevelAmbient& ambient);
// Reads the flag and, when it is '1', the four floats. False on a short
// stream; on is set from the flag.
bool ReadLevelAmbient(std::istream& in, bool& on, LevelAmbient& ambient);

bool WriteLevelCount(std::ostream& out, std::size_t count);
// A body count: false when the stream ends, the count is negative, or count
// records of minRecordBytes each would run past the end of the stream.
bool ReadLevelCount(std::istream& in, std::int32_t& count, std::size_t minRecordBytes);
