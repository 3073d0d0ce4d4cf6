// A level's world in a temporary data folder: every path_* folder the
// catalogue and the level file use points into it, the catalogue starts
// unbuilt, two land types ("grass" with a splat texture, "dirt") are loaded,
// obstacle descriptions come from a stand-in loader (each name's model and
// debris set by the test) and obstacles are made by a factory whose records
// carry their description name. A tagged entity type names a sound of its
// tag; a failing type writes half its record, then fails. LumpRecords takes
// a lump.sav's records without the record of its level.
#pragma once

#include "characters/character.h"
#include "platform/binstream.h"
#include "platform/msgbox.h"
#include "render/texture.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "world/level_descriptions.h"
#include "world/level_file.h"
#include "world/save_game_file.h"
#include "world_fixtures.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace levelfx {

using Strings = std::vector<std::string>;

inline void SetStringVar(const std::string& name, const std::string& value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

// Descriptions by name, each adding the resources set for it.
class StandInDescLoader : public CObstacleDescLoader {
public:
    bool Request(const std::string& name) override {
        requested.push_back(name);
        return true;
    }
    void LoadRequested() override {}
    void Clear() override {}
    bool AddRequiredResources(const std::string& name, ResourceList& list) override {
        const auto it = descriptions.find(name);
        if (it == descriptions.end()) return false;
        ++expanded[name];
        list.Merge(it->second);
        return true;
    }

    std::map<std::string, ResourceList> descriptions;
    std::map<std::string, int> expanded;
    Strings requested;
};

// A test obstacle whose record is its description name and its world
// object's record.
class RecordObstacle : public TestObstacle {
public:
    bool Save(std::ostream& out) const override { return bin::WriteString(out, descName) && CWorldObject::Save(out); }
    bool Load(std::istream& in) override {
        return bin::ReadString(in, descName, 255) && CWorldObject::Load(in) && !descName.empty();
    }
};

class RecordObstacleFactory : public CObstacleFactory {
public:
    CWorldObstacle* MakeEmpty() override {
        auto* obstacle = new RecordObstacle;
        obstacle->MakeCircle(0.0f, 0.0f, 0.5f);
        return obstacle;
    }
    // Descriptions by index: names[index].
    CWorldObstacle* MakeFromDescription(int index, float x, float y) override {
        if (index < 0 || index >= static_cast<int>(names.size())) return nullptr;
        auto* obstacle = new RecordObstacle;
        obstacle->descName = names[static_cast<std::size_t>(index)];
        obstacle->MakeCircle(x, y, 0.5f);
        return obstacle;
    }
    int IndexOf(const std::string& name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        names.push_back(name);
        return static_cast<int>(names.size()) - 1;
    }

    Strings names;
};

// Its record: the tag and a number. It names the sound <tag>.wav.
class TaggedEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000043, 0x0043, 0x0001, {4, 3, 4, 3, 4, 3, 4, 3}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<TaggedEntity>(id); }
    TaggedEntity() { classId = GetClass()->Id(); }
    bool Save(std::ostream& out) const override { return bin::WriteString(out, tag) && bin::WriteF32(out, value); }
    bool Load(std::istream& in) override { return bin::ReadString(in, tag, 64) && bin::ReadF32(in, value); }
    ResourceList GetRequiredResources() const override {
        ResourceList list;
        list.Add("sound", tag + ".wav");
        for (const auto& [kind, name] : extra) list.Add(kind, name);
        return list;
    }
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }

    std::string tag = "bell";
    float value = 0.0f;
    std::vector<std::pair<std::string, std::string>> extra;
};

// Writes a few bytes of its record, then fails.
class FailingEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000043, 0x0043, 0x0002, {}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<FailingEntity>(id); }
    FailingEntity() { classId = GetClass()->Id(); }
    bool Save(std::ostream& out) const override {
        bin::WriteI32(out, 7);
        return false;
    }
    bool Load(std::istream&) override { return false; }
    bool Init(CKestWorld*) override { return true; }
};

class LevelTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetObstacleFactory(&obstacles);
        m_previousLoader = GetObstacleDescLoader();
        SetObstacleDescLoader(&loader);
        for (const auto& [variable, folder] : kFolders) SetStringVar(variable, dir.Path() + folder);
        std::filesystem::create_directories(dir.File("levels"));
        // Read by every new character.
        GlobalVars().Remove("ch_int_detect_range");
        AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        g_ResourceCatalogue.Clear();
        ClearLandTypes();
        g_PendingLandTypeNames.clear();
        for (const char* name : {"grass", "dirt"}) {
            auto landType = std::make_unique<CLandType>();
            landType->name = name;
            landType->index = static_cast<int>(g_LandTypeList.size());
            g_LandTypeList.push_back(std::move(landType));
        }
        grassSplat.name = "splats/grass_splat.tga";
        g_LandTypeList[0]->textures.push_back(&grassSplat);
        // What the catalogue finds on disk.
        for (const char* file : {"textures/grass_splat.tga", "models/boulder.dam", "obstacles/rock.qel",
                                 "obstacles/chip.qel", "land_types/grass.qel", "land_types/dirt.qel",
                                 "sounds/bell.wav", "sounds/gong.wav", "particles/dust.qel"})
            dir.Write(file, "x");
        // The water textures every new level's terrain loads.
        for (const char* file : {"sky_01.tga", "water_sparkle.tga", "water_ripple.tga"})
            dir.Write(std::string("textures/") + file, fixture::Tga(2, 2, 24, fixture::Pattern));
        loader.descriptions["rock"].Add("model", "boulder");
        loader.descriptions["rock"].Add("obstacle", "chip");
        loader.descriptions["chip"].Add("model", "boulder");
        ResetScriptRuntime();
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        ClearLandTypes();
        g_ResourceCatalogue.Clear();
        for (const auto& [variable, folder] : kFolders) GlobalVars().Remove(variable);
        GlobalVars().Remove("ch_int_detect_range");
        SetObstacleDescLoader(m_previousLoader);
        ResetScriptRuntime();
        ClearMessageBoxJournal();
        WorldTest::TearDown();
    }

    // A small level: a 3 × 2 terrain of grass with one dirt cell, a rock,
    // characters "player", "Player" and "Ann", a tagged entity, two spawn
    // points and the ambient term on (0.3, 0.4, 0.5) weighing 0.25.
    void BuildLevel(CKestWorld& world, const std::string& name) {
        world.NewLevel(name, 3, 2);
        world.EditTerrain().SetLandTypeAt(2, 1, 1);
        world.SetOnLoadScript("wake");
        world.SetPlayerRange(1, 4);
        AddObstacle(world, "rock", 1.5f, 0.5f);
        for (const char* who : {"player", "Player", "Ann"}) {
            CWorldCharacter* character = world.MakeCharacter(0);
            ASSERT_NE(character, nullptr);
            Rename(*character, who);
        }
        auto* entity = static_cast<TaggedEntity*>(world.CreateObject(TaggedEntity::kId));
        ASSERT_NE(entity, nullptr);
        entity->value = 2.5f;
        ASSERT_TRUE(world.AddSpawnPoint(0.5f, 0.5f));
        ASSERT_TRUE(world.AddSpawnPoint(2.5f, 1.5f));
        world.SetAmbient(ColorRGBA(0.3f, 0.4f, 0.5f));
        world.SetTimeOfDayWeight(0.25f);
        world.Scene().lightManager.SetAmbientOn(true);
    }
    CWorldObstacle* AddObstacle(CKestWorld& world, const std::string& desc, float x, float y) {
        return world.MakeObstacle(x, y, obstacles.IndexOf(desc));
    }
    static void Rename(CWorldCharacter& character, const std::string& name) {
        auto* real = dynamic_cast<CCharacter*>(&character);
        ASSERT_NE(real, nullptr);
        real->SetName(name);
    }

    static std::string Body(CKestWorld& world) {
        std::ostringstream out;
        EXPECT_TRUE(world.WriteLevelBody(out));
        return out.str();
    }
    std::string LevelBytes(const std::string& name) const { return TempDir::Read(dir.File("levels/" + name + ".lvl")); }
    static Strings Boxes() {
        Strings v;
        for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
        return v;
    }

    static constexpr std::pair<const char*, const char*> kFolders[] = {
        {"path_level", "levels/"},       {"path_sound", "sounds/"},       {"path_texture", "textures/"},
        {"path_model", "models/"},       {"path_particle", "particles/"}, {"path_obstacle", "obstacles/"},
        {"path_land_type", "land_types/"}};

    TempDir dir;
    StandInDescLoader loader;
    RecordObstacleFactory obstacles;
    CTexture grassSplat;

private:
    CObstacleDescLoader* m_previousLoader = nullptr;
};

// lump.sav without the record of the level saved with it: its records,
// ending with the level-change flag, as a save made before that record.
inline std::string LumpRecords(const std::string& lump) {
    SaveGamePair pair;
    return FindSaveGamePair(lump, pair) ? lump.substr(0, pair.recordsEnd) : lump;
}

} // namespace levelfx
