// Levels: a new level, the level file written and read, and the body on any
// stream (world/level_file.h holds the layout).

#include "world/kest_world.h"

#include "physics/world_object.h"
#include "platform/atomic_save.h"
#include "platform/binstream.h"
#include "platform/file_set.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "script/script_work.h"
#include "terrain/land_type.h"
#include "world/internal/world_parts.h"
#include "world/level_descriptions.h"
#include "world/level_file.h"

#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// The name a character must have to be the player, who no level holds.
const char* const kLevelPlayerName = "player";

const char* const kLevelIOCaption = "LevelIO Error";
const char* const kLevelSavingCaption = "Saving Error";
const char* const kCreateFileCaption = "CFileHandler::CreateFile( ) Error";

void RebuildQuadtreeOver(CCollisionWorld& collision, const CTerrain& terrain, float areaDivisor) {
    const float w = static_cast<float>(terrain.Width()) * terrain.CellSizeX();
    const float h = static_cast<float>(terrain.Height()) * terrain.CellSizeY();
    collision.RebuildQuadtree(-0.1f * w, -0.1f * h, 1.1f * w, 1.1f * h, 1.2f * w * h / areaDivisor);
}

// A class id as a GUID is written, for a message.
std::string ClassIdHex(const ClassId& id) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.data1, id.data2, id.data3,
                  id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                  id.data4[7]);
    return text;
}

// The level file of a name under a folder, through the path resolver; false
// when the name is refused.
bool LevelPath(const std::string& folder, const std::string& name, std::string& path) {
    return ResolvePath(folder, name + kLevelFileExtension, path);
}

} // namespace

void CKestWorld::NewLevel(const std::string& name, int width, int height) {
    ResetResourceList(m_requiredResources);
    m_onLoadScript.clear();
    m_minPlayers = 2;
    m_maxPlayers = 16;
    DeleteContents();
    m_spawnPoints.clear();
    const ColorRGBA grey = ColorRGBA().Set(0.6f, 0.6f, 0.6f, 1.0f);
    m_sceneRenderer->lightManager.SetAmbientOn(true);
    m_sceneRenderer->lightManager.SetAmbient(grey, 0.5f);
    m_ambient = grey;
    m_timeOfDayWeight = 1.0f;
    m_levelName = name;
    // Without a land type loaded the cells have none.
    const CLandType* landType = g_LandTypeList.empty() ? nullptr : g_LandTypeList.front().get();
    m_terrain->MakeFlat(width, height, 1.0f, 1.0f, landType, 10000.0f);
    m_lightSprites->Clear();
    RebuildQuadtreeOver(*m_collisionWorld, *m_terrain, 640.0f);
    m_particleSystem->DeleteAllParticles();
    if (m_widgets->Contains(m_dialogue.get())) EndEvent();
}

bool CKestWorld::LevelFileBytes(std::string& bytes, std::string* failedPart) {
    ResetResourceList(m_requiredResources);
    if (!GatherRequiredResources(m_requiredResources))
        ShowMessageBox("Error Getting Required Resources.", "Saving Error", MB_OK);
    std::ostringstream out;
    LevelFileHeader header;
    header.minPlayers = m_minPlayers;
    header.maxPlayers = m_maxPlayers;
    std::string part;
    if (!WriteLevelHeader(out, header)) part = "the level's header";
    else if (!m_requiredResources.Save(out)) part = "the list of resources the level needs";
    else if (!WriteLevelBody(out, &part) && part.empty()) part = "the level's body";
    if (!part.empty()) {
        if (failedPart) *failedPart = part;
        return false;
    }
    bytes = out.str();
    return true;
}

bool CKestWorld::WriteLevel(const std::string& folder) {
    std::string base = folder;
    if (base.empty()) {
        const std::string* levels = GetGlobalVarString("path_level");
        if (!levels) return false; // after the table's box
        base = *levels;
    }
    std::string path;
    if (!LevelPath(base, m_levelName, path)) {
        ShowMessageBox("Could Not Create: " + base + m_levelName + kLevelFileExtension + "\nThe level's name " +
                           m_levelName + " cannot name a file in that folder: give the level another name.",
                       kCreateFileCaption, MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string bytes, part;
    if (!LevelFileBytes(bytes, &part)) {
        ShowMessageBox("The level " + m_levelName + " could not be saved: " + part +
                           " could not be written.\nAny file " + path + " is as it was.",
                       kLevelSavingCaption, MB_OK | MB_ICONWARNING);
        return false;
    }
    int error = 0;
    if (!AtomicSaveBytes(path, bytes, &error)) {
        const FileErrorWords words = PlatformFileErrorWords(error);
        ShowMessageBox("Could Not Create: " + path + "\nThe level could not be saved because " + words.why + "." +
                           (words.advice.empty() ? "" : " " + words.advice) + "\nAny file of that name is as it was.",
                       kCreateFileCaption, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CKestWorld::ReadLevel(const std::string& name, const std::string& folder) {
    // The level's files and scripts are read at once, whichever frame asks.
    CScriptWorkExempt loading;
    // The folder's copy first (as its saved set has it; a new game that has
    // not saved yet has none there), then the level folder's; found nowhere
    // is the caller's to report.
    std::string bytes, path;
    bool found = false;
    if (!folder.empty() && HasSaveIn(folder) && LevelPath(folder, name, path)) path = PlatformSavedFilePath(path);
    else path.clear();
    if (PlatformPathKind(path) != PathKind::kNone) {
        // A saved copy that is there but cannot be read is no reason to play
        // the level as shipped: the next save would write over its state.
        int error = 0;
        if (!PlatformReadFile(path, bytes, kMaxReadFileBytes, &error)) {
            ShowMessageBox("The level\n  " + name + "\ncould not be opened because its saved copy\n  " + path +
                               "\ncannot be read: " + PlatformReadErrorWords(error) + ".",
                           kLevelIOCaption, MB_OK | MB_ICONWARNING);
            return false;
        }
        found = true;
    }
    if (!found) {
        const std::string* levels = GetGlobalVarString("path_level");
        found = levels && LevelPath(*levels, name, path) && PlatformReadFile(path, bytes);
    }
    if (!found) return false;

    const auto damaged = [&name] {
        ShowMessageBox("The level\n  " + name + "\ncould not be opened because its file is damaged.",
                       kLevelIOCaption, MB_OK | MB_ICONWARNING);
        return false;
    };
    std::istringstream in(bytes);
    LevelFileHeader header;
    ResourceList needs;
    if (!ReadLevelHeader(in, header) || !needs.Load(in)) return damaged();
    const ResourceList& catalogue = GetResourceCatalogue();
    if (catalogue.LacksAny(needs)) {
        needs.RemoveAll(catalogue);
        ShowMessageBox("The level\n  " + name +
                           "\ncould not be opened because you are missing the following resources:\n" +
                           needs.MissingReport("\n"),
                       kLevelIOCaption, MB_OK | MB_ICONWARNING);
        return false;
    }
    ::LoadRequiredDescriptions(needs); // a kind the list lacks requests nothing

    // What a damaged body is undone with: the old body and, beside it, the
    // player, whom no body holds.
    std::ostringstream oldBody, oldPlayer;
    const bool undoable = WriteLevelBody(oldBody);
    CWorldCharacter* player = FindCharacter(kLevelPlayerName);
    const bool hadPlayer = player && player->Save(oldPlayer);
    const std::string oldLevelName = m_levelName;
    const std::string oldScript = m_onLoadScript;

    if (!ReadLevelBody(in)) {
        if (undoable) {
            std::istringstream body(oldBody.str());
            ReadLevelBody(body);
            if (hadPlayer) {
                std::istringstream record(oldPlayer.str());
                if (CWorldCharacter* back = MakeCharacter(0); back && !back->Load(record)) DeleteObject(back);
            }
        }
        m_levelName = oldLevelName;
        m_onLoadScript = oldScript;
        return damaged();
    }
    m_minPlayers = header.minPlayers;
    m_maxPlayers = header.maxPlayers;
    m_requiredResources = std::move(needs);
    m_levelName = name;
    m_sceneRenderer->WarmUpAtNextDraw();
    m_paintWarmUpPending = true;
    // The old level's script stops, unless the level read starts a script
    // of the same name: the queued start replaces the running one, and a
    // stop queued beside it would end the new one in its first step.
    const bool starts = !folder.empty() && !m_onLoadScript.empty();
    if (!oldScript.empty() && !(starts && oldScript == m_onLoadScript)) QueueGlobalScriptKill(oldScript);
    if (starts) QueueGlobalScriptLoad(m_onLoadScript);
    return true;
}

bool CKestWorld::WriteLevelBody(std::ostream& out, std::string* failedPart) {
    const auto failed = [failedPart](std::string part) {
        if (failedPart) *failedPart = std::move(part);
        return false;
    };
    if (!bin::WriteString(out, m_levelName) || !bin::WriteString(out, m_onLoadScript))
        return failed("the level's names");
    if (!m_terrain->Save(out)) return failed("the terrain");

    if (!WriteLevelCount(out, m_obstacles.size())) return failed("the obstacle count");
    for (CWorldObstacle* obstacle : m_obstacles)
        if (!obstacle->WorldObject().Save(out)) return failed("the obstacle " + obstacle->DescName());

    // A character marked dead (a script's char_kill, a finished death) is
    // gone at the end of the step: written, it would come back to life in
    // the level read again, as the foes a closing stills would in its save.
    std::vector<CWorldCharacter*> kept;
    for (CWorldCharacter* character : m_characters)
        if (character->CharacterName() != kLevelPlayerName && !character->WorldObject().dead)
            kept.push_back(character);
    if (!WriteLevelCount(out, kept.size())) return failed("the character count");
    for (CWorldCharacter* character : kept)
        if (!character->Save(out)) return failed("the character " + character->CharacterName());

    if (!WriteLevelCount(out, m_entities.size())) return failed("the entity count");
    for (CWorldEntity* entity : m_entities)
        if (!WriteClassId(out, entity->classId) || !entity->Save(out))
            return failed("an entity of the class " + ClassIdHex(entity->classId));

    if (!WriteLevelCount(out, m_spawnPoints.size())) return failed("the spawn points");
    for (const Vec2& point : m_spawnPoints)
        if (!WriteLevelSpawnPoint(out, {point.x, point.y})) return failed("the spawn points");

    const bool ambientOn = m_sceneRenderer->lightManager.AmbientOn();
    if (ambientOn) m_ambient.a = m_timeOfDayWeight;
    if (!WriteLevelAmbient(out, ambientOn, {m_ambient.r, m_ambient.g, m_ambient.b, m_ambient.a}) ||
        !bin::WriteU8(out, kLevelEndMarker))
        return failed("the ambient light");
    return true;
}

bool CKestWorld::ReadLevelBody(std::istream& in) {
    if (m_widgets->Contains(m_dialogue.get())) EndEvent();
    if (!bin::ReadString(in, m_levelName) || !bin::ReadString(in, m_onLoadScript) || !m_terrain->Load(in)) return false;

    m_lightSprites->Clear();
    while (!m_obstacles.empty()) DeleteObject(m_obstacles.back());
    while (!m_characters.empty()) DeleteObject(m_characters.back());
    while (!m_entities.empty()) DeleteEntity(m_entities.back());
    m_collisionWorld->RemoveDead();
    RebuildQuadtreeOver(*m_collisionWorld, *m_terrain, 600.0f);
    m_particleSystem->DeleteAllParticles();

    std::int32_t count = 0;
    if (!ReadLevelCount(in, count, kLevelMinObstacleBytes)) return false;
    for (std::int32_t i = 0; i < count; ++i)
        if (!ReadObstacle(in)) return false;

    if (!ReadLevelCount(in, count, kLevelMinCharacterBytes)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        CWorldCharacter* character = MakeCharacter(0);
        if (!character) return false;
        if (!character->Load(in)) return false;
    }

    if (!ReadLevelCount(in, count, kLevelMinEntityBytes)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        ClassId id;
        if (!ReadClassId(in, id)) return false;
        CWorldEntity* entity = CreateObject(id);
        if (!entity || !entity->Load(in)) return false;
    }

    if (!ReadLevelCount(in, count, kLevelSpawnPointBytes)) return false;
    m_spawnPoints.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        LevelSpawnPoint point;
        if (!ReadLevelSpawnPoint(in, point)) return false;
        m_spawnPoints.push_back({point.x, point.y});
    }

    bool ambientOn = false;
    LevelAmbient light;
    if (!ReadLevelAmbient(in, ambientOn, light)) return false;
    m_sceneRenderer->lightManager.SetAmbientOn(ambientOn);
    if (ambientOn) {
        m_ambient.Set(light.red, light.green, light.blue, light.weight);
        m_timeOfDayWeight = light.weight;
        m_sceneRenderer->lightManager.SetAmbient(m_ambient, 0.5f);
    }
    std::uint8_t end = 1;
    return bin::ReadU8(in, end) && end == kLevelEndMarker;
}

bool CKestWorld::LoadRequiredDescriptions(const ResourceList& list) {
    if (!list.FindKind("obstacle")) return false;
    ::LoadRequiredDescriptions(list);
    return list.FindKind("landtype") != nullptr;
}
