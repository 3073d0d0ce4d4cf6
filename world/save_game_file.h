// The saved game's own file, lump.sav: what belongs to the game rather than
// to a level. A saved game is a folder holding it beside one <level>.lvl per
// level left or saved in (world/level_file.h). CKestWorld::WriteSaveGame and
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
//   level-change flag u8: 1 when saved at a level change, else 0.
//
// The .lvl beside it is always the level being played when it was saved,
// never the next one, and is written first: a save that fails part-way
// leaves the old lump.sav in place.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* kSaveGameFileName = "lump.sav";

// The longest level name a save may name.
constexpr std::size_t kSaveGameMaxLevelName = 255;

constexpr std::uint8_t kSaveGameLevelChange = 1;
constexpr std::uint8_t kSaveGameSameLevel = 0;
