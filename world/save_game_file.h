// The saved game's own file, lump.sav: what belongs to the game rather than
// to a level, and which level file was saved with it. A saved game is a
// folder holding it beside one <level>.lvl per level left or saved in
// (world/level_file.h). CKestWorld::WriteSaveGame and
// ReadSaveGame (world/save_game.cpp) write and read it; tests and the fuzz
// target use the names here, so no one else spells the layout.
//
// No header and no version. Little-endian, no padding, in this order:
//   level name: its bytes and a 0 byte; the level to continue in (the next
//       level when saved at a level change, else the current one); read
//       through the path resolver;
//   clock time f32: the world clock's minutes;
//   the player's own character record;
//   the camera controller's record;
//   the indicator list's record;
//   the screen-effect manager's record;
//   the script runtime's record (script/runtime_state.h);
//   level-change flag u8: 1 when saved at a level change, else 0;
//   the pair record (saves made since it was added; older ones end with the
//       flag, and a reader that stops there reads both): the name of the
//       level saved with it, its bytes and a 0 byte; that level file's size
//       u64 and FNV-1a 64-bit hash u64; the size of the record so far u32;
//       the tag "PAIR". A reader finds it from the end: its last byte is
//       never 0 or 1, which an older save ends with.
//
// The .lvl beside it is always the level being played when it was saved,
// never the next one. The two are written as one (platform/file_set.h):
// a save cut off leaves the old pair or the new one, and a lump.sav whose
// pair record names a level file of the folder that is another is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr const char* kSaveGameFileName = "lump.sav";

// The longest level name a save may name.
constexpr std::size_t kSaveGameMaxLevelName = 255;

// The tag that ends a pair record, and its fixed bytes after the name.
constexpr char kSaveGamePairTag[4] = {'P', 'A', 'I', 'R'};
constexpr std::size_t kSaveGamePairFixedBytes = 8 + 8; // size and hash
constexpr std::size_t kSaveGamePairTailBytes = 4 + 4;  // record size and tag

constexpr std::uint8_t kSaveGameLevelChange = 1;
constexpr std::uint8_t kSaveGameSameLevel = 0;

// The hash of the pair record: FNV-1a over the level file's bytes.
std::uint64_t SaveGamePairHash(const char* bytes, std::size_t size);

// The pair record of the level file levelFile saved as levelName, as it
// follows the level-change flag.
std::string SaveGamePairRecord(const std::string& levelName, const std::string& levelFile);

// A lump.sav's pair record: whether it has one, the level and file it
// names, and where the records before it end (the whole size without one).
struct SaveGamePair {
    bool present = false;
    std::string level;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::size_t recordsEnd = 0;
};
// Finds the pair record at the end of lump; false when one is there but
// damaged.
bool FindSaveGamePair(const std::string& lump, SaveGamePair& pair);
