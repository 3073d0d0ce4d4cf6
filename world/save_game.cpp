// Saved games: lump.sav and the current level's file in a save folder
// (world/save_game_file.h holds the layout).

#include "world/kest_world.h"

#include "platform/atomic_save.h"
#include "platform/binstream.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/runtime_state.h"
#include "script/script_runtime.h"
#include "world/save_game_file.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kPlayerName = "player";

} // namespace

bool CKestWorld::WriteSaveGame(const std::string& folder, const std::string& nextLevel) {
    if (!playing || folder.empty()) return false;
    CWorldCharacter* player = FindCharacter(kPlayerName);
    if (!player || player->DeathState() != 0) return false;
    std::string path;
    if (!ResolvePath(folder, kSaveGameFileName, path)) return false;

    // The level first: until lump.sav is replaced the old one stays whole.
    if (!WriteLevel(folder)) return false;
    return AtomicSave(path, [&](std::ostream& out) {
        return bin::WriteString(out, nextLevel.empty() ? levelName : nextLevel) && bin::WriteF32(out, clock.time) &&
               player->Save(out) && camera.Save(out) && indicators.Save(out) && screenEffects.Save(out) &&
               WriteScriptRuntimeState(out) &&
               bin::WriteU8(out, nextLevel.empty() ? kSaveGameSameLevel : kSaveGameLevelChange);
    });
}

bool CKestWorld::ReadSaveGame(const std::string& folder) {
    std::string path, bytes;
    if (folder.empty() || !ResolvePath(folder, kSaveGameFileName, path) || !PlatformReadFile(path, bytes))
        return false;
    std::istringstream in(bytes);
    std::string level;
    // The reader refuses a name the path resolver refuses.
    if (!bin::ReadString(in, level, kSaveGameMaxLevelName) || !ReadLevel(level, folder)) return false;

    float time = 0.0f;
    if (!bin::ReadF32(in, time)) return false;
    clock.time = time;
    ApplyTimeOfDay(clock.time);

    CWorldCharacter* player = MakeCharacter(0);
    if (!player || !player->Load(in)) return false;
    // The writer saves only a living player: a record of anyone else would
    // load a game without one, which could then never be saved again.
    if (player->CharacterName() != kPlayerName || player->DeathState() != 0) return false;
    if (!camera.Load(in) || !indicators.Load(in) || !screenEffects.Load(in)) return false;
    // The runtime's record replaces the whole runtime, its queues included:
    // the level's on-load script the reader queued is queued again after it
    // (the old level's scripts it asked to stop have gone with the reset).
    const std::vector<std::string> loads = TheScriptRuntime().loadQueue;
    if (!ReadScriptRuntimeState(in)) return false;
    for (const std::string& name : loads) QueueGlobalScriptLoad(name);
    std::uint8_t levelChange = 0;
    if (!bin::ReadU8(in, levelChange)) return false;
    if (levelChange != 0 && !onLoadScript.empty()) QueueGlobalScriptLoad(onLoadScript);
    return true;
}
