// Saved games: lump.sav and the current level's file in a save folder
// (world/save_game_file.h holds the layout), written as one pair.

#include "world/kest_world.h"

#include "platform/binstream.h"
#include "platform/file_set.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/runtime_state.h"
#include "script/script_runtime.h"
#include "world/internal/world_parts.h"
#include "world/level_file.h"
#include "world/save_game_file.h"

#include <cstring>
#include <dirent.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSavedPlayerName = "player";

// What a save folder holds besides lump.sav: level files.
bool SaveLevelFileName(const std::string& name) {
    const std::string ext = kLevelFileExtension;
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// The temporary files an earlier writer left when killed beside lump.sav or
// a level: "<file>.tmp<digits>_<digits>".
bool EarlierTemporaryName(const std::string& name) {
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos) return false;
    const std::string file = name.substr(0, tmp);
    if (file != kSaveGameFileName && !SaveLevelFileName(file)) return false;
    const std::string tail = name.substr(tmp + 4);
    const std::size_t bar = tail.find('_');
    if (bar == 0 || bar == std::string::npos || bar + 1 == tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (i != bar && (tail[i] < '0' || tail[i] > '9')) return false;
    return true;
}

void RemoveEarlierTemporaries(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const struct dirent* e = ::readdir(dir))
        if (EarlierTemporaryName(e->d_name)) names.push_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : names)
        if (PlatformPathKind(folder + name) == PathKind::kFile) PlatformRemoveFile(folder + name);
}

std::string Sentence(const FileErrorWords& words) {
    return words.why + "." + (words.advice.empty() ? "" : " " + words.advice);
}

// A save folder as BeginNewGameIn and HasSaveIn compare it.
std::string FolderKey(const std::string& folder) {
    std::string key = NormalizeSlashes(folder);
    if (!key.empty() && key.back() != '/') key += '/';
    return key;
}

} // namespace

std::uint64_t SaveGamePairHash(const char* bytes, std::size_t size) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string SaveGamePairRecord(const std::string& levelName, const std::string& levelFile) {
    std::ostringstream record;
    bin::WriteString(record, levelName);
    bin::WriteU64(record, levelFile.size());
    bin::WriteU64(record, SaveGamePairHash(levelFile.data(), levelFile.size()));
    const std::string fields = record.str();
    bin::WriteU32(record, static_cast<std::uint32_t>(fields.size()));
    bin::WriteBytes(record, kSaveGamePairTag, sizeof kSaveGamePairTag);
    return record.str();
}

bool FindSaveGamePair(const std::string& lump, SaveGamePair& pair) {
    pair = SaveGamePair{};
    pair.recordsEnd = lump.size();
    if (lump.size() < kSaveGamePairTailBytes ||
        std::memcmp(lump.data() + lump.size() - 4, kSaveGamePairTag, sizeof kSaveGamePairTag) != 0)
        return true;
    std::istringstream tail(lump.substr(lump.size() - kSaveGamePairTailBytes, 4));
    std::uint32_t recordSize = 0;
    if (!bin::ReadU32(tail, recordSize) || recordSize > lump.size() - kSaveGamePairTailBytes ||
        recordSize < kSaveGamePairFixedBytes + 1)
        return false;
    const std::size_t start = lump.size() - kSaveGamePairTailBytes - recordSize;
    std::istringstream in(lump.substr(start, recordSize));
    SaveGamePair found;
    if (!bin::ReadString(in, found.level, kSaveGameMaxLevelName) || found.level.empty() ||
        !bin::ReadU64(in, found.size) || !bin::ReadU64(in, found.hash) || bin::BytesLeft(in) != 0)
        return false;
    found.present = true;
    found.recordsEnd = start;
    pair = found;
    return true;
}

std::string SaveFailureText(const std::string& folder, const std::string& fault) {
    return "The game could not be saved in\n  " + folder + "\nbecause " + fault;
}

bool CKestWorld::WriteSaveGame(const std::string& folder, const std::string& nextLevel, std::string* fault) {
    if (fault) fault->clear();
    if (!m_playing || folder.empty()) return false;
    CWorldCharacter* player = FindCharacter(kSavedPlayerName);
    if (!player || player->DeathState() != 0) return false;
    const auto failed = [fault](const std::string& why) {
        if (fault) *fault = why;
        return false;
    };

    // The level's file lies in the folder itself, beside lump.sav, under
    // the name the path resolver makes of the level's ("./meadow" is
    // meadow.lvl).
    std::string resolved, base = NormalizeSlashes(folder);
    if (base.back() != '/') base += '/';
    const bool inFolder = ResolvePath(base, m_levelName + kLevelFileExtension, resolved) &&
                          resolved.compare(0, base.size(), base) == 0 &&
                          resolved.find('/', base.size()) == std::string::npos;
    if (!inFolder) return failed("the level's name " + m_levelName + " cannot name a file in the save folder.");
    const std::string levelFile = resolved.substr(base.size());
    std::string level, part;
    if (!LevelFileBytes(level, &part)) return failed(part + " could not be written.");

    std::ostringstream out;
    const auto record = [&](bool written, const char* what) {
        if (!written && part.empty()) part = what;
        return written;
    };
    const bool recordsWritten =
        record(bin::WriteString(out, nextLevel.empty() ? m_levelName : nextLevel) && bin::WriteF32(out, m_clock->time),
               "the level's name and the time of day") &&
        record(player->Save(out), "the player's record") && record(m_camera->Save(out), "the camera's record") &&
        record(m_indicators->Save(out), "the indicators' record") &&
        record(m_screenEffects->Save(out), "the screen effects' record") &&
        record(WriteScriptRuntimeState(out), "the scripts' record") &&
        record(bin::WriteU8(out, nextLevel.empty() ? kSaveGameSameLevel : kSaveGameLevelChange), "the last byte");
    if (!recordsWritten) return failed(part + " could not be written.");

    // Which level file belongs to this lump.sav.
    const std::string pair = SaveGamePairRecord(m_levelName, level);
    if (!bin::WriteBytes(out, pair.data(), pair.size()))
        return failed("the record of the level saved with it could not be written.");

    // A new game's first save replaces what an earlier game left there, as
    // one with its own pair.
    int error = 0;
    std::vector<FileSetEntry> files = {{levelFile, std::move(level)}, {kSaveGameFileName, out.str()}};
    const bool first = !HasSaveIn(folder);
    const bool saved = first && SaveFolderMayBeEmptied(folder) ? PlatformReplaceFolderFiles(folder, files, &error)
                                                               : PlatformSaveFileSet(folder, files, &error);
    if (!saved) return failed(Sentence(PlatformFileErrorWords(error)));
    if (first) m_newGameFolder.clear();
    m_reportedSaveFault.clear();
    return true;
}

void CKestWorld::BeginNewGameIn(const std::string& folder) {
    if (!folder.empty()) m_newGameFolder = FolderKey(folder);
}

bool CKestWorld::HasSaveIn(const std::string& folder) const {
    return m_newGameFolder.empty() || FolderKey(folder) != m_newGameFolder;
}

void CKestWorld::ReportSaveFailure(const std::string& folder, const std::string& fault) {
    if (fault.empty() || fault == m_reportedSaveFault) return;
    m_reportedSaveFault = fault;
    const char* after = HasSaveIn(folder) ? kSaveFailedPlayGoesOn : kSaveFailedNoSaveYet;
    ShowMessageBox(SaveFailureText(folder, fault) + "\n" + after, kSaveFailedCaption, MB_OK | MB_ICONWARNING);
}

bool CKestWorld::ReadSaveGame(const std::string& folder, std::string* fault) {
    const auto failed = [&](const std::string& what) {
        if (fault) *fault = folder + kSaveGameFileName + ": " + what;
        return false;
    };
    std::string path, lump;
    if (folder.empty()) return failed("no save folder.");
    // What an earlier game left in a new game's folder is not this game's.
    if (!HasSaveIn(folder)) return failed("no save of this game exists yet.");
    // A save cut off before is finished (or its leftovers removed) first;
    // one that cannot be (a read-only disk) is read as it was saved, its
    // files from their waiting parts.
    int error = 0;
    PlatformFinishFileSet(folder);
    RemoveEarlierTemporaries(folder);
    if (!ResolvePath(folder, kSaveGameFileName, path) || !PlatformReadFile(PlatformSavedFilePath(path), lump))
        return failed("the file could not be read.");

    SaveGamePair pair;
    if (!FindSaveGamePair(lump, pair)) return failed("the record of the level saved with it is damaged.");
    if (pair.present) {
        // The folder's copy of that level must be the one saved with it
        // (it may be gone: game_reset_level removes it).
        std::string levelPath, levelBytes;
        if (!ResolvePath(folder, pair.level + kLevelFileExtension, levelPath))
            return failed("the record of the level saved with it is damaged.");
        levelPath = PlatformSavedFilePath(levelPath);
        if (PlatformPathKind(levelPath) != PathKind::kNone) {
            if (!PlatformReadFile(levelPath, levelBytes, kMaxReadFileBytes, &error))
                return failed("its level file " + levelPath + " cannot be read: " + PlatformReadErrorWords(error) +
                              ".");
            if (levelBytes.size() != pair.size ||
                SaveGamePairHash(levelBytes.data(), levelBytes.size()) != pair.hash)
                return failed("its level file " + pair.level + kLevelFileExtension +
                              " is not the one saved with it.");
        }
    }
    std::istringstream in(lump.substr(0, pair.recordsEnd));
    std::string level;
    // The reader refuses a name the path resolver refuses.
    if (!bin::ReadString(in, level, kSaveGameMaxLevelName)) return failed("the level's name is cut short or damaged.");
    if (!ReadLevel(level, folder)) return failed("its level " + level + " could not be read.");

    float time = 0.0f;
    if (!bin::ReadF32(in, time)) return failed("the time of day is cut short.");
    m_clock->time = time;
    ApplyTimeOfDay(m_clock->time);

    CWorldCharacter* player = MakeCharacter(0);
    if (!player) return failed("no player could be made.");
    if (!player->Load(in)) return failed("the player's record is cut short or damaged.");
    // The writer saves only a living player: a record of anyone else would
    // load a game without one, which could then never be saved again.
    if (player->CharacterName() != kSavedPlayerName || player->DeathState() != 0)
        return failed("the player's record holds no living player.");
    if (!m_camera->Load(in)) return failed("the camera's record is cut short or damaged.");
    if (!m_indicators->Load(in)) return failed("the indicators' record is cut short or damaged.");
    if (!m_screenEffects->Load(in)) return failed("the screen effects' record is cut short or damaged.");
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
