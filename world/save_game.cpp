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

const char* const kSavedPlayerName = "player";

} // namespace

bool CKestWorld::WriteSaveGame(const std::string& folder, const std::string& nextLevel) {
    if (!m_playing || folder.empty()) return false;
    CWorldCharacter* player = FindCharacter(kSavedPlayerName);
    if (!player || player->DeathState() != 0) return false;
    std::string path;
    if (!ResolvePath(folder, kSaveGameFileName, path)) return false;

    // The level first: until lump.sav is replaced the old one stays whole.
    if (!WriteLevel(folder)) return false;
    return AtomicSave(path, [&](std::ostream& out) {
        return bin::WriteString(out, nextLevel.empty() ? m_levelName : nextLevel) && bin::WriteF32(out, m_clock.time) &&
               player->Save(out) && m_camera.Save(out) && m_indicators.Save(out) && m_screenEffects.Save(out) &&
               WriteScriptRuntimeState(out) &&
               bin::WriteU8(out, nextLevel.empty() ? kSaveGameSameLevel : kSaveGameLevelChange);
    });
}

bool CKestWorld::ReadSaveGame(const std::string& folder, std::string* fault) {
    const auto failed = [&](const std::string& what) {
        if (fault) *fault = folder + kSaveGameFileName + ": " + what;
        return false;
    };
    std::string path, bytes;
    if (folder.empty()) return failed("no save folder.");
    if (!ResolvePath(folder, kSaveGameFileName, path) || !PlatformReadFile(path, bytes))
        return failed("the file could not be read.");
    std::istringstream in(bytes);
    std::string level;
    // The reader refuses a name the path resolver refuses.
    if (!bin::ReadString(in, level, kSaveGameMaxLevelName)) return failed("the level's name is cut short or damaged.");
    if (!ReadLevel(level, folder)) return failed("its level " + level + " could not be read.");

    float time = 0.0f;
    if (!bin::ReadF32(in, time)) return failed("the time of day is cut short.");
    m_clock.time = time;
    ApplyTimeOfDay(m_clock.time);

    CWorldCharacter* player = MakeCharacter(0);
    if (!player) return failed("no player could be made.");
    if (!player->Load(in)) return failed("the player's record is cut short or damaged.");
    // The writer saves only a living player: a record of anyone else would
    // load a game without one, which could then never be saved again.
    if (player->CharacterName() != kSavedPlayerName || player->DeathState() != 0)
        return failed("the player's record holds no living player.");
    if (!m_camera.Load(in)) return failed("the camera's record is cut short or damaged.");
    if (!m_indicators.Load(in)) return failed("the indicators' record is cut short or damaged.");
    if (!m_screenEffects.Load(in)) return failed("the screen effects' record is cut short or damaged.");
    // The runtime's record replaces the whole runtime, its queues included:
    // the level's on-load script the reader queued is queued again after it
    // (the old level's scripts it asked to stop have gone with the reset).
    const std::vector<std::string> loads = TheScriptRuntime().loadQueue;
    if (!ReadScriptRuntimeState(in)) return failed("the scripts' record is cut short or damaged.");
    for (const std::string& name : loads) QueueGlobalScriptLoad(name);
    std::uint8_t levelChange = 0;
    if (!bin::ReadU8(in, levelChange)) return failed("it ends before its last byte.");
    if (levelChange != 0 && !m_onLoadScript.empty()) QueueGlobalScriptLoad(m_onLoadScript);
    return true;
}
