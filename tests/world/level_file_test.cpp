// The level file: the resource catalogue, the gathering of what a level
// needs, the bytes of a new level, round trips that rewrite the same bytes,
// the refusal of a level needing missing resources, where levels are found,
// and damaged files and failed writes that leave the old level and the old
// file in place.
#include "level_fixtures.h"

#include "shell/file_handler.h"
#include "world/world_net_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using namespace levelfx;

const TClassRegistrar<TaggedEntity> s_taggedClass(TaggedEntity::kId);
const TClassRegistrar<FailingEntity> s_failingClass(FailingEntity::kId);

Strings Sorted(Strings names) {
    std::sort(names.begin(), names.end());
    return names;
}

Strings KindNames(const ResourceList& list) {
    Strings kinds;
    for (const ResourceKind& kind : list.Kinds()) kinds.push_back(kind.kind);
    return kinds;
}

const Strings kSixKinds{"sound", "texture", "model", "particle", "obstacle", "landtype"};

using CatalogueTest = LevelTest;

TEST_F(CatalogueTest, ListsEachKindsFolderAndSubFoldersOnceShapingNamesByKind) {
    for (const char* file : {"sounds/deep/horn.mp3", "sounds/notes.txt", "textures/Moss.tga", "textures/deep/bark.bmp",
                             "models/tree.old.dam", "obstacles/deep/rock.qel", "particles/deep/spark.qel"})
        dir.Write(file, "x");
    const ResourceList& catalogue = GetResourceCatalogue();
    EXPECT_EQ(KindNames(catalogue), kSixKinds);
    EXPECT_EQ(Sorted(*catalogue.FindKind("sound")), (Strings{"bell.wav", "gong.wav", "horn.mp3"}));
    EXPECT_EQ(Sorted(*catalogue.FindKind("texture")), (Strings{"Moss.tga", "bark.bmp", "grass_splat.tga", "sky_01.tga",
                                                                 "water_ripple.tga", "water_sparkle.tga"}));
    EXPECT_EQ(Sorted(*catalogue.FindKind("model")), (Strings{"boulder", "tree.old"}));
    EXPECT_EQ(Sorted(*catalogue.FindKind("particle")), (Strings{"dust", "spark"}));
    // Two rock.qel in different folders give one name.
    EXPECT_EQ(Sorted(*catalogue.FindKind("obstacle")), (Strings{"chip", "rock"}));
    EXPECT_EQ(Sorted(*catalogue.FindKind("landtype")), (Strings{"dirt", "grass"}));
    EXPECT_TRUE(Boxes().empty());

    // Built once: a file added later is not seen, and the same list comes back.
    dir.Write("models/gate.dam", "x");
    EXPECT_EQ(&GetResourceCatalogue(), &catalogue);
    EXPECT_EQ(Sorted(*catalogue.FindKind("model")), (Strings{"boulder", "tree.old"}));

    // Names compare byte for byte: Moss.tga is not moss.tga.
    ResourceList needs;
    needs.Add("texture", "moss.tga");
    EXPECT_TRUE(catalogue.LacksAny(needs));
}

TEST_F(CatalogueTest, AFolderThatCannotBeListedLeavesItsKindEmptyAfterItsBox) {
    SetStringVar("path_model", dir.Path() + "nowhere/");
    const ResourceList& catalogue = GetResourceCatalogue();
    EXPECT_EQ(KindNames(catalogue), kSixKinds);
    EXPECT_TRUE(catalogue.FindKind("model")->empty());
    EXPECT_FALSE(catalogue.FindKind("sound")->empty());
    EXPECT_EQ(Boxes(), Strings{"CFileHandler::FindFiles Error|Invalid Directory: " + dir.Path() + "nowhere/"});
}

using GatherTest = LevelTest;

TEST_F(GatherTest, NamesLandTypesObstaclesWithTheirDebrisAndWhatEntitiesName) {
    CKestWorld world;
    BuildLevel(world, "keep");
    // rock names chip as debris, chip names rock and itself: each is
    // expanded once.
    loader.descriptions["chip"].Add("obstacle", "rock");
    loader.descriptions["chip"].Add("obstacle", "chip");
    AddObstacle(world, "rock", 0.5f, 1.5f);
    auto* entity = static_cast<TaggedEntity*>(world.CreateObject(TaggedEntity::kId));
    entity->tag = "gong";
    entity->extra = {{"voice", "hum"}};

    ResourceList list;
    ResetResourceList(list);
    ASSERT_TRUE(world.GatherRequiredResources(list));
    EXPECT_EQ(KindNames(list), (Strings{"sound", "texture", "model", "particle", "obstacle", "landtype", "voice"}));
    EXPECT_EQ(*list.FindKind("sound"), (Strings{"bell.wav", "gong.wav"}));
    // The terrain's three, then the land type's splat, its folder stripped.
    EXPECT_EQ(*list.FindKind("texture"),
              (Strings{"sky_01.tga", "water_sparkle.tga", "water_ripple.tga", "grass_splat.tga"}));
    EXPECT_EQ(*list.FindKind("model"), Strings{"boulder"});
    EXPECT_EQ(*list.FindKind("obstacle"), (Strings{"rock", "chip"}));
    EXPECT_EQ(*list.FindKind("landtype"), (Strings{"grass", "dirt"})); // once each, however many cells
    EXPECT_EQ(loader.expanded, (std::map<std::string, int>{{"chip", 1}, {"rock", 1}}));
    EXPECT_EQ(*list.FindKind("voice"), Strings{"hum"});
}

TEST_F(GatherTest, CellsOfNoValidLandTypeAddNothingAndMissingDescriptionsFail) {
    CKestWorld world;
    world.NewLevel("keep", 2, 2);
    world.EditTerrain().SetLandTypeAt(0, 0, kNoLandType);
    world.EditTerrain().SetLandTypeAt(1, 0, 7); // past the loaded land types
    ResourceList list;
    ResetResourceList(list);
    ASSERT_TRUE(world.GatherRequiredResources(list));
    EXPECT_EQ(*list.FindKind("landtype"), Strings{"grass"});

    // A debris description that is not loaded, an obstacle without a
    // description, a land type that is not loaded: each fails.
    loader.descriptions["rock"].Add("obstacle", "ghost");
    AddObstacle(world, "rock", 1.0f, 1.0f);
    ResetResourceList(list);
    EXPECT_FALSE(world.GatherRequiredResources(list));
    loader.descriptions["rock"].RemoveName("obstacle", "ghost");
    ResetResourceList(list);
    EXPECT_TRUE(world.GatherRequiredResources(list));
    ResetResourceList(list);
    list.Add("landtype", "marsh");
    EXPECT_FALSE(world.ExpandRequiredResources(list));
    AddObstacle(world, "", 1.0f, 1.0f);
    ResetResourceList(list);
    EXPECT_FALSE(world.GatherRequiredResources(list));
}

using LevelFileTest = LevelTest;

// An empty new level: the header, the six empty kinds and the body's tail
// of four zero counts, the grey ambient light and the end marker.
TEST_F(LevelFileTest, AnEmptyNewLevelWritesItsHeaderResourceListAndBodyTail) {
    ClearLandTypes(); // no land type: its cells have none
    CKestWorld world;
    world.NewLevel("empty", 2, 1);
    ASSERT_TRUE(world.WriteLevel(""));
    const std::string bytes = LevelBytes("empty");

    std::ostringstream want;
    WriteLevelHeader(want, {4, 2, 16});
    // Only the terrain's water textures are needed.
    ResourceList needs;
    ResetResourceList(needs);
    for (const char* texture : {"sky_01.tga", "water_sparkle.tga", "water_ripple.tga"}) needs.Add("texture", texture);
    needs.Save(want);
    bin::WriteString(want, "empty");
    bin::WriteString(want, "");
    world.Terrain().Save(want);
    for (int i = 0; i < 4; ++i) bin::WriteI32(want, 0);
    WriteLevelAmbient(want, true, {0.6f, 0.6f, 0.6f, 1.0f});
    bin::WriteU8(want, 0);
    EXPECT_EQ(bytes, want.str());
    EXPECT_TRUE(Boxes().empty());
}

// Written, read into another world and written again: the same bytes, for
// both ambient states. "player" is left out, "Player" kept.
TEST_F(LevelFileTest, ARoundTripRewritesIdenticalBytes) {
    for (const bool ambientOn : {true, false}) {
        SCOPED_TRACE(ambientOn ? "ambient on" : "ambient off");
        CKestWorld world;
        BuildLevel(world, "keep");
        world.Scene().lightManager.SetAmbientOn(ambientOn);
        ASSERT_TRUE(world.WriteLevel(""));
        const std::string first = LevelBytes("keep");
        const std::string body = Body(world);
        // Off: the flag '0' and the end marker close the body, no floats.
        if (!ambientOn) {
            EXPECT_EQ(body.substr(body.size() - 2), std::string("0\0", 2));
        }

        CKestWorld copy;
        ASSERT_TRUE(copy.ReadLevel("keep", "")) << ::testing::PrintToString(Boxes());
        EXPECT_EQ(copy.LevelName(), "keep");
        EXPECT_EQ(copy.OnLoadScript(), "wake");
        EXPECT_EQ(copy.MinPlayers(), 1);
        EXPECT_EQ(copy.MaxPlayers(), 4);
        EXPECT_EQ(copy.Obstacles().size(), 1u);
        ASSERT_EQ(copy.Characters().size(), 2u);
        EXPECT_EQ(copy.Characters()[0]->CharacterName(), "Player");
        EXPECT_EQ(copy.Characters()[1]->CharacterName(), "Ann");
        EXPECT_EQ(copy.Entities().size(), 1u);
        EXPECT_EQ(copy.SpawnPoints().size(), 2u);
        EXPECT_EQ(copy.Scene().lightManager.AmbientOn(), ambientOn);
        if (ambientOn) {
            EXPECT_EQ(copy.TimeOfDayWeight(), 0.25f);
            EXPECT_EQ(copy.Ambient().a, 0.25f); // the weight stands in the alpha
        }
        EXPECT_EQ(copy.RequiredResources().Kinds().size(), 6u);
        EXPECT_EQ(*copy.RequiredResources().FindKind("obstacle"), (Strings{"rock", "chip"}));
        ASSERT_TRUE(copy.WriteLevel(""));
        EXPECT_EQ(LevelBytes("keep"), first);
        // The body alone reads back on any stream, as the editor's undo does.
        std::istringstream in(body);
        CKestWorld undo;
        ASSERT_TRUE(undo.ReadLevelBody(in));
        EXPECT_EQ(Body(undo), body);
    }
    EXPECT_TRUE(Boxes().empty());
}

// A character marked dead, which the collision world removes at the end of
// its step, is not written: a game saved in the frame a script killed the
// road's foes (the shrine's closing) brought them back alive and awake in
// the game loaded (measured before: all six, the marksman shooting).
TEST_F(LevelFileTest, ACharacterMarkedDeadIsNotWritten) {
    CKestWorld world;
    BuildLevel(world, "keep");
    CWorldCharacter* ann = world.FindCharacter("Ann");
    ASSERT_NE(ann, nullptr);
    ann->WorldObject().dead = true;
    ASSERT_TRUE(world.WriteLevel(""));
    CKestWorld copy;
    ASSERT_TRUE(copy.ReadLevel("keep", "")) << ::testing::PrintToString(Boxes());
    ASSERT_EQ(copy.Characters().size(), 1u);
    EXPECT_EQ(copy.Characters()[0]->CharacterName(), "Player");
}

TEST_F(LevelFileTest, TheVersionWordIsNotCheckedAndALevelTakesTheNameItWasOpenedUnder) {
    CKestWorld world;
    BuildLevel(world, "keep");
    ASSERT_TRUE(world.WriteLevel(""));
    std::string bytes = LevelBytes("keep");
    bytes[0] = 9;
    dir.Write("levels/renamed.lvl", bytes);
    CKestWorld copy;
    ASSERT_TRUE(copy.ReadLevel("renamed", ""));
    EXPECT_EQ(copy.LevelName(), "renamed");
    // A flag byte other than '1' is off, with no floats after it.
    CKestWorld dark;
    dark.NewLevel("dark", 2, 2);
    dark.Scene().lightManager.SetAmbientOn(false);
    std::string body = Body(dark);
    body[body.size() - 2] = 'x';
    std::istringstream in(body);
    ASSERT_TRUE(copy.ReadLevelBody(in));
    EXPECT_FALSE(copy.Scene().lightManager.AmbientOn());
}

TEST_F(LevelFileTest, ALevelNeedingMissingResourcesIsRefusedWithTheirList) {
    CKestWorld world;
    world.NewLevel("keep", 2, 2);
    std::ostringstream file;
    WriteLevelHeader(file, {4, 3, 5});
    ResourceList needs;
    ResetResourceList(needs);
    needs.Add("texture", "moss.tga");
    needs.Add("texture", "grass_splat.tga");
    needs.Add("model", "gate");
    needs.Save(file);
    world.WriteLevelBody(file);
    dir.Write("levels/keep.lvl", file.str());

    CKestWorld reader;
    BuildLevel(reader, "home");
    const std::string before = Body(reader);
    EXPECT_FALSE(reader.ReadLevel("keep", ""));
    EXPECT_EQ(Boxes(), Strings{"LevelIO Error|The level\n  keep\ncould not be opened because you are missing the "
                               "following resources:\n\ntexture resources:\nmoss.tga\n\nmodel resources:\ngate\n"});
    EXPECT_EQ(MessageBoxJournal()[0].flags & MB_ICONWARNING, unsigned(MB_ICONWARNING));
    // Nothing changed: not the players, not the level, no script queued.
    EXPECT_EQ(reader.MinPlayers(), 1);
    EXPECT_EQ(Body(reader), before);
    EXPECT_TRUE(TheScriptRuntime().killQueue.empty());
    EXPECT_TRUE(loader.requested.empty());
}

TEST_F(LevelFileTest, TheSaveFolderIsLookedInBeforeTheLevelFolder) {
    CKestWorld world;
    BuildLevel(world, "keep");
    ASSERT_TRUE(world.WriteLevel(""));
    world.SetOnLoadScript("saved");
    world.AddSpawnPoint(1.5f, 0.5f);
    const std::string save = dir.Path() + "save/";
    std::filesystem::create_directories(save);
    ASSERT_TRUE(world.WriteLevel(save));

    CKestWorld reader;
    ASSERT_TRUE(reader.ReadLevel("keep", save));
    EXPECT_EQ(reader.SpawnPoints().size(), 3u);
    EXPECT_EQ(TheScriptRuntime().loadQueue, Strings{"saved"});
    // A folder without the level: path_level's copy, its script still
    // queued because a folder was given, after the old script's stop.
    ResetScriptRuntime();
    ASSERT_TRUE(reader.ReadLevel("keep", dir.Path() + "elsewhere/"));
    EXPECT_EQ(reader.SpawnPoints().size(), 2u);
    EXPECT_EQ(TheScriptRuntime().killQueue, Strings{"saved"});
    EXPECT_EQ(TheScriptRuntime().loadQueue, Strings{"wake"});
    // No folder: no start queued. Found nowhere, or a name the resolver
    // refuses: false without a box, the world as it was.
    ResetScriptRuntime();
    ASSERT_TRUE(reader.ReadLevel("keep", ""));
    EXPECT_TRUE(TheScriptRuntime().loadQueue.empty());
    const std::string before = Body(reader);
    EXPECT_FALSE(reader.ReadLevel("absent", save));
    EXPECT_FALSE(reader.ReadLevel("../levels/keep", ""));
    EXPECT_EQ(Body(reader), before);
    EXPECT_TRUE(Boxes().empty());
}

// A saved copy that is there but cannot be read (here a folder in its
// place; a file the player may not read is another) fails the read with the
// reason: the level as shipped is not read in its place, which the next
// save would write over the saved one.
TEST_F(LevelFileTest, ASavedCopyThatCannotBeReadIsNotTakenForAbsent) {
    CKestWorld world;
    BuildLevel(world, "keep");
    ASSERT_TRUE(world.WriteLevel(""));
    const std::string save = dir.Path() + "save/";
    std::filesystem::create_directories(save + "keep.lvl");

    CKestWorld reader;
    reader.NewLevel("before", 2, 2);
    EXPECT_FALSE(reader.ReadLevel("keep", save));
    EXPECT_EQ(reader.LevelName(), "before");
    EXPECT_EQ(Boxes(), Strings{"LevelIO Error|The level\n  keep\ncould not be opened because its saved copy\n  " +
                               save + "keep.lvl\ncannot be read: it is not a file."});
}

// The level in play read again from a folder (a game begun anew on it):
// its script is queued to start afresh, the start replacing the running
// one, and no stop of the same name is queued beside it, which would end
// the new start in its first step. Without a folder nothing starts, so the
// running script is stopped as before.
TEST_F(LevelFileTest, TheLevelReadAgainStartsItsOwnScriptAfresh) {
    CKestWorld world;
    BuildLevel(world, "keep");
    ASSERT_TRUE(world.WriteLevel(""));
    const std::string save = dir.Path() + "save/";
    std::filesystem::create_directories(save);
    ASSERT_TRUE(world.ReadLevel("keep", save));
    ASSERT_EQ(world.OnLoadScript(), "wake");
    ResetScriptRuntime();
    ASSERT_TRUE(world.ReadLevel("keep", save));
    EXPECT_TRUE(TheScriptRuntime().killQueue.empty());
    EXPECT_EQ(TheScriptRuntime().loadQueue, Strings{"wake"});
    ResetScriptRuntime();
    ASSERT_TRUE(world.ReadLevel("keep", ""));
    EXPECT_EQ(TheScriptRuntime().killQueue, Strings{"wake"});
    EXPECT_TRUE(TheScriptRuntime().loadQueue.empty());
}

TEST_F(LevelFileTest, AGatheringFailureIsShownAndTheLevelStillWritten) {
    CKestWorld world;
    BuildLevel(world, "keep");
    AddObstacle(world, "", 1.0f, 1.0f);
    EXPECT_TRUE(world.WriteLevel(""));
    EXPECT_EQ(Boxes(), Strings{"Saving Error|Error Getting Required Resources."});
    EXPECT_FALSE(LevelBytes("keep").empty());
}

// Any damage leaves the old level, its player and its script in place and
// says so; the world can be written back byte for byte.
class DamagedLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        CKestWorld source;
        BuildLevel(source, "good");
        ASSERT_TRUE(source.WriteLevel(""));
        good = LevelBytes("good");
        BuildLevel(world, "home");
        ASSERT_TRUE(world.WriteLevel(""));
        home = LevelBytes("home");
        ClearMessageBoxJournal();
    }
    // Reads the bytes as "bad": false, the damage box, and the world still home.
    void ExpectRefused(const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        dir.Write("levels/bad.lvl", bytes);
        ClearMessageBoxJournal();
        EXPECT_FALSE(world.ReadLevel("bad", ""));
        EXPECT_EQ(Boxes(), Strings{"LevelIO Error|The level\n  bad\ncould not be opened because its file is damaged."});
        EXPECT_EQ(world.LevelName(), "home");
        EXPECT_EQ(world.OnLoadScript(), "wake");
        EXPECT_NE(world.FindCharacter("player"), nullptr);
        EXPECT_TRUE(TheScriptRuntime().killQueue.empty());
        ASSERT_TRUE(world.WriteLevel(""));
        EXPECT_EQ(LevelBytes("home"), home);
    }
    // Where the body's counts stand in the good file.
    std::size_t BodyStart() const {
        std::istringstream in(good);
        LevelFileHeader header;
        ResourceList list;
        ReadLevelHeader(in, header);
        list.Load(in);
        return static_cast<std::size_t>(in.tellg());
    }

    CKestWorld world;
    std::string good, home;
};

TEST_F(DamagedLevelTest, AFileCutAtAnyByteLeavesTheOldLevel) {
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        dir.Write("levels/bad.lvl", good.substr(0, cut));
        ClearMessageBoxJournal();
        ASSERT_FALSE(world.ReadLevel("bad", "")) << "cut at " << cut;
        ASSERT_EQ(Boxes().size(), 1u) << "cut at " << cut;
        ASSERT_EQ(world.LevelName(), "home") << "cut at " << cut;
    }
    ExpectRefused(good.substr(0, good.size() - 1), "the last byte cut");
}

TEST_F(DamagedLevelTest, BadCountsAnEndMarkerOrAnUnknownClassIdLeaveTheOldLevel) {
    // The obstacle count follows the names and the terrain record.
    CKestWorld probe;
    BuildLevel(probe, "good");
    std::ostringstream head;
    bin::WriteString(head, "good");
    bin::WriteString(head, "wake");
    probe.Terrain().Save(head);
    const std::size_t obstacleCount = BodyStart() + head.str().size();
    const auto withCount = [&](std::size_t at, std::int32_t count) {
        std::string bytes = good;
        std::ostringstream word;
        bin::WriteI32(word, count);
        bytes.replace(at, 4, word.str());
        return bytes;
    };
    ExpectRefused(withCount(obstacleCount, -1), "a negative obstacle count");
    ExpectRefused(withCount(obstacleCount, 0x7FFFFFFF), "an obstacle count beyond the file");
    // The spawn count stands before the last 16 + 2 bytes and its two points.
    const std::size_t spawnCount = good.size() - 2 - 16 - 2 * 8 - 4;
    ExpectRefused(withCount(spawnCount, 1000000), "a spawn count beyond the file");
    ExpectRefused(withCount(spawnCount, -5), "a negative spawn count");
    std::string bytes = good;
    bytes.back() = 1;
    ExpectRefused(bytes, "an end marker of 1");
    std::ostringstream id;
    WriteClassId(id, TaggedEntity::kId);
    const std::size_t at = good.find(id.str());
    ASSERT_NE(at, std::string::npos);
    bytes = good;
    bytes[at] ^= 0x7F;
    ExpectRefused(bytes, "an unknown class id");
}

// A record failing half way through a write leaves the old file whole and
// no stray file beside it, and says which record failed in one box.
TEST_F(LevelFileTest, AWriteFailingHalfWayLeavesTheOldFile) {
    CKestWorld world;
    BuildLevel(world, "keep");
    ASSERT_TRUE(world.WriteLevel(""));
    const std::string old = LevelBytes("keep");
    ASSERT_NE(world.CreateObject(FailingEntity::kId), nullptr);
    ClearMessageBoxJournal();
    EXPECT_FALSE(world.WriteLevel(""));
    EXPECT_EQ(LevelBytes("keep"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("levels")), {}), 1);
    EXPECT_EQ(Boxes(), Strings{"Saving Error|The level keep could not be saved: an entity of the class "
                               "{10000043-0043-0002-0000-000000000000} could not be written.\nAny file " +
                               dir.File("levels/keep.lvl") + " is as it was."});
}

// The world's replication view reads the level a received name names, only
// when the payload holds the name's NUL.
TEST_F(LevelFileTest, TheWorldViewReadsTheReceivedLevel) {
    CKestWorld source;
    BuildLevel(source, "keep");
    ASSERT_TRUE(source.WriteLevel(""));
    CKestWorld world;
    world.NewLevel("home", 2, 2);
    CWorldNetView view;
    view.world = &world;
    const std::string cut = "keep";
    view.ApplyUpdate(NetMessage::Borrow(reinterpret_cast<std::uint8_t*>(const_cast<char*>(cut.data())), 4));
    EXPECT_EQ(world.LevelName(), "home");
    const std::string whole("keep", 5);
    view.ApplyUpdate(NetMessage::Borrow(reinterpret_cast<std::uint8_t*>(const_cast<char*>(whole.data())), 5));
    EXPECT_EQ(world.LevelName(), "keep");
    EXPECT_EQ(world.Terrain().Width(), 3);
}

} // namespace
