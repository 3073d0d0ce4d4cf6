// The world's frame: the order of its steps, the timing variables, and the
// level change with its autosave, its wipe and the player carried over.
#include "effects/screen_fx_manager.h"
#include "physics/collision_world.h"
#include "scene/scene_renderer.h"
#include "shell/gui/widget_container.h"
#include "terrain/terrain.h"
#include "world/floating_text.h"
#include "world/indicators.h"
#include "world/kest_world.h"

#include "characters/character.h"
#include "level_fixtures.h"
#include "physics/collision_shape.h"
#include "physics/object_ref.h"
#include "platform/file_writes.h"
#include "shell/gui/widget.h"
#include "shell/mouse.h"
#include "world/save_game_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using levelfx::LevelTest;
using levelfx::Strings;

Strings& StepLog() {
    static Strings steps;
    return steps;
}

// A circle that notes each collision step it is updated in.
class NotingCircle : public CCollisionCircle {
public:
    NotingCircle() {
        x = 2.5f;
        y = 1.5f;
        radius = 0.25f;
    }
    void Update(float) override { StepLog().push_back("collision"); }
};

// An entity that notes its update.
class NotingEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000044, 0x0044, 0x0001, {4, 4, 4, 4, 4, 4, 4, 4}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<NotingEntity>(id); }
    NotingEntity() { classId = GetClass()->Id(); }
    bool Save(std::ostream&) const override { return true; }
    bool Load(std::istream&) override { return true; }
    bool Init(CKestWorld*) override { return true; }
    void Update(float) override { StepLog().push_back("entity"); }
};

const TClassRegistrar<NotingEntity> s_notingEntity(NotingEntity::kId);

// A hand pose that notes each brush update that shows it.
class NotingPose : public CHandPose {
public:
    NotingPose() : CHandPose("noting", "idle", "idle") {}
    void Update(float, CKestWorld&) override { StepLog().push_back("brush"); }
};

class NotingWidget : public CWidget {
public:
    void Draw() override {}
    void Update(float) override { StepLog().push_back("widgets"); }
};

// Where a step was noted first and last (-1 when never).
int First(const std::string& step) {
    for (std::size_t i = 0; i < StepLog().size(); ++i)
        if (StepLog()[i] == step) return static_cast<int>(i);
    return -1;
}
int Last(const std::string& step) {
    for (std::size_t i = StepLog().size(); i-- > 0;)
        if (StepLog()[i] == step) return static_cast<int>(i);
    return -1;
}

// An event that never finishes: its one answer leads back to it.
const char* const kEndless = "#prompt \"p\";\n#text \"Hello.\";\n#response \"p\";\n#text \"Again.\";\n";

const char* const kTimings[] = {"maps_time", "part_time", "light_time", "world_time"};

class WorldFrameTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        StepLog().clear();
        for (const char* name : kTimings) {
            GlobalVars().Remove(name);
            AddGlobalVar(name, GVT_FLOAT, false);
        }
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) AddGlobalVar(name, GVT_INT, false);
        levelfx::SetStringVar("path_save", dir.Path() + "saves/");
        levelfx::SetStringVar("path_script", dir.Path() + "scripts/");
        std::filesystem::create_directories(dir.File("saves"));
        g_Mouse = MouseState();
    }
    void TearDown() override {
        for (const char* name : kTimings) GlobalVars().Remove(name);
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights", "path_save", "path_script"})
            GlobalVars().Remove(name);
        SetScriptTimeScale(1.0f);
        PlatformClearFileFaults();
        LevelTest::TearDown();
    }

    static float Timing(const char* name) { return *static_cast<float*>(GetGlobalVar(name, GVT_FLOAT)); }

    // A world in play on the level "here" with a player that has taken
    // hurt damage, and the level "next" (without a player) stored under
    // path_level.
    CCharacter* StartGame(CKestWorld& world, float hurt = 7.0f) {
        CKestWorld next;
        BuildLevel(next, "next");
        EXPECT_TRUE(next.WriteLevel(""));
        world.NewLevel("here", 3, 2);
        world.SetPlaying(true);
        auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        EXPECT_NE(player, nullptr);
        if (!player) return nullptr;
        player->SetName("player");
        CStat& health = player->Attributes().Insert("health");
        health.base = 20.0;
        health.dirty = true;
        player->Vitals().hurtTotal = hurt;
        ClearMessageBoxJournal();
        return player;
    }
    // The characters named "player" in the world, dead ones too.
    static int Players(CKestWorld& world) {
        int n = 0;
        for (CWorldCharacter* c : world.Characters()) n += c->CharacterName() == "player" ? 1 : 0;
        return n;
    }
    std::string Game() const { return dir.File("saves/game/"); }
};

} // namespace

// One update runs the collision step, the entity pass, the player's brush
// and the widgets in that order; a dialogue holds the first two only. (The
// player's hand controls may step its brush in the collision step too.)
TEST_F(WorldFrameTest, TheStepsRunInOrderAndADialogueHoldsOnlyTheWorldsOwn) {
    CKestWorld world;
    world.NewLevel("here", 3, 2);
    NotingCircle circle; // leaves the collision world before it goes
    world.CollisionWorld().Add(&circle);
    ASSERT_NE(world.CreateObject(NotingEntity::kId), nullptr);
    auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    ASSERT_NE(player, nullptr);
    player->SetName("player");
    player->Brush().Queue(HandCommand::Push, new NotingPose, 1000.0f);
    player->Brush().Update(0.0f, world);
    NotingWidget widget;
    world.Widgets().AddChild(&widget);
    // An overlay fading in, and the camera on a timed eye track.
    ASSERT_TRUE(world.ScreenEffects().MakeEffect("bars", "letter box", ""));
    ASSERT_TRUE(world.ScreenEffects().SetFade("bars", 1.0f, 1.0f));
    world.Camera().positionMode = CCameraController::kPositionFree;
    world.Camera().eye.Clear();
    world.Camera().eye.AddKey({0.0f, 0.0f, 5.0f}, 0.0f);
    world.Camera().eye.AddKey({10.0f, 0.0f, 5.0f}, 10.0f);
    StepLog().clear();

    world.Update(0.02f);
    const float strength = world.ScreenEffects().FindEffect("bars")->strength;
    EXPECT_GT(strength, 0.0f);
    EXPECT_EQ(First("collision"), 0);
    EXPECT_LT(First("collision"), First("entity"));
    EXPECT_LT(First("entity"), Last("brush"));
    EXPECT_EQ(Last("widgets"), static_cast<int>(StepLog().size()) - 1);
    EXPECT_EQ(Last("brush"), Last("widgets") - 1);
    StepLog().clear();

    // A dialogue's text held by the world: only the brush and widgets go on.
    ASSERT_TRUE(world.StartEvent(kEndless, false));
    world.Update(0.02f);
    EXPECT_EQ(StepLog(), (Strings{"brush", "widgets"}));
    EXPECT_EQ(GetScriptTimeScale(), 0.0f);
    EXPECT_EQ(world.ScreenEffects().FindEffect("bars")->strength, strength) << "the overlays stand still";
    EXPECT_FLOAT_EQ(world.Camera().eye.clock, 0.04f) << "the camera goes on";
    world.EndEvent();
    world.Widgets().RemoveChild(&widget);
}

// The four timing variables get the milliseconds of their steps each
// stepped frame and stand still while a dialogue holds the world; without
// the variables the update goes on silently.
TEST_F(WorldFrameTest, TheTimingVariablesMeasureTheSteppedFrames) {
    CKestWorld world;
    world.NewLevel("here", 3, 2);
    for (const char* name : kTimings) *static_cast<float*>(GetGlobalVar(name, GVT_FLOAT)) = -1.0f;
    world.Update(0.02f);
    for (const char* name : kTimings) EXPECT_GE(Timing(name), 0.0f) << name;

    for (const char* name : kTimings) *static_cast<float*>(GetGlobalVar(name, GVT_FLOAT)) = -1.0f;
    ASSERT_TRUE(world.StartEvent(kEndless, false));
    world.Update(0.02f);
    for (const char* name : kTimings) EXPECT_EQ(Timing(name), -1.0f) << name;
    world.EndEvent();

    for (const char* name : kTimings) GlobalVars().Remove(name);
    world.Update(0.02f);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A change with a living player autosaves into the save folder (lump.sav
// naming the next level, the current level's file beside it), reads the
// next level, carries the player with its damage and empties the request.
TEST_F(WorldFrameTest, ALevelChangeAutosavesReadsTheNextLevelAndCarriesThePlayer) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    world.RequestLevelChange("next", Game(), false);
    std::filesystem::create_directories(Game());
    world.Update(0.02f);

    EXPECT_EQ(world.LevelName(), "next");
    EXPECT_EQ(world.PendingLevel(), "");
    EXPECT_EQ(world.SaveFolder(), "");
    ASSERT_EQ(Players(world), 1);
    EXPECT_FLOAT_EQ(dynamic_cast<CCharacter*>(world.FindCharacter("player"))->Vitals().hurtTotal, 7.0f);
    EXPECT_NE(world.FindCharacter("Ann"), nullptr);
    const std::string lump = TempDir::Read(Game() + kSaveGameFileName);
    ASSERT_FALSE(lump.empty());
    EXPECT_EQ(lump.substr(0, 5), std::string("next\0", 5));
    EXPECT_EQ(levelfx::LumpRecords(lump).back(), '\x01');
    EXPECT_TRUE(std::filesystem::exists(Game() + "here.lvl"));
    EXPECT_FALSE(std::filesystem::exists(Game() + "next.lvl"));
}

// An autosave on a full disk tells the player once, where and why, and the
// level change goes on; the next change on the same full disk says nothing
// more. The save already there stays as it was.
TEST_F(WorldFrameTest, AFailedAutosaveIsToldOnceAndTheLevelChangeGoesOn) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    ASSERT_TRUE(world.WriteSaveGame(Game(), ""));
    const TempDir::Files saved = TempDir::FilesIn(Game());
    PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, ENOSPC, Game()});
    for (const char* level : {"next", "here"}) { // "here" from the save folder
        world.RequestLevelChange(level, Game(), false);
        world.Update(0.02f);
        EXPECT_EQ(world.LevelName(), level);
        EXPECT_EQ(Players(world), 1);
    }
    PlatformClearFileFaults();
    // (The test's stand-in characters warn of stats they lack.)
    Strings told;
    for (const MessageBoxRecord& box : MessageBoxJournal())
        if (box.caption == kSaveFailedCaption) told.push_back(box.text);
    EXPECT_EQ(told, Strings{SaveFailureText(Game(), "the disk is full. Free some space on the disk.") + "\n" +
                             kSaveFailedPlayGoesOn});
    EXPECT_EQ(TempDir::FilesIn(Game()), saved) << "the save there byte for byte";
}

// The player carried into the next level brings entries whose partners
// stayed in the level it left. An entry the next level's file left waiting
// for an id the player's entry happens to hold (ids of files written apart
// may coincide) must not join it; nor may the player's entries wait on for
// partners that are never coming, to join the next level read.
TEST_F(WorldFrameTest, ThePlayersLinksMeetNothingTheNextLevelLeftWaiting) {
    const auto addEntry = [](CWorldCharacter* owner, std::int64_t id) {
        auto* character = dynamic_cast<CCharacter*>(owner);
        EXPECT_NE(character, nullptr);
        CObjectRefList* list = &character->Links();
        list->entries.push_back(new CObjectRef(list));
        list->entries.back()->id = id;
        return list->entries.back();
    };
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    {
        // "next": Ann, linked as saved with an entry 5 that is no part of it.
        CKestWorld next;
        next.NewLevel("next", 3, 2);
        CWorldCharacter* ann = next.MakeCharacter(0);
        ASSERT_NE(ann, nullptr);
        Rename(*ann, "Ann");
        CObjectRefList elsewhere;
        elsewhere.entries.push_back(new CObjectRef(&elsewhere));
        elsewhere.entries.back()->id = 5;
        CObjectRef::Link(addEntry(ann, 7), elsewhere.entries.back());
        ASSERT_TRUE(next.WriteLevel(""));
    }
    // "here": the player's entry 5 linked with Bob's entry 7.
    CWorldCharacter* bob = world.MakeCharacter(0);
    ASSERT_NE(bob, nullptr);
    Rename(*bob, "Bob");
    CObjectRef::Link(addEntry(world.FindCharacter("player"), 5), addEntry(bob, 7));
    std::filesystem::create_directories(Game());
    world.RequestLevelChange("next", Game(), false);
    world.Update(0.02f);

    ASSERT_EQ(world.LevelName(), "next");
    auto* carriedCharacter = dynamic_cast<CCharacter*>(world.FindCharacter("player"));
    auto* annCharacter = dynamic_cast<CCharacter*>(world.FindCharacter("Ann"));
    ASSERT_TRUE(carriedCharacter && annCharacter);
    CObjectRefList* carried = &carriedCharacter->Links();
    CObjectRefList* ann = &annCharacter->Links();
    ASSERT_EQ(carried->entries.size(), 1u);
    ASSERT_EQ(ann->entries.size(), 1u);
    EXPECT_EQ(carried->entries[0]->id, 5);
    EXPECT_EQ(carried->entries[0]->partner, nullptr);
    EXPECT_EQ(ann->entries[0]->partner, nullptr);
    // Ann still waits for her own partner; the player waits for none.
    EXPECT_EQ(ObjectIdMap().count(5), 0u);
    ASSERT_EQ(ObjectIdMap().count(7), 1u);
    EXPECT_EQ(ObjectIdMap().at(7), ann->entries[0]);
}

// No autosave for a dead player, none without a save folder, and none
// without a player, who is then not made either.
TEST_F(WorldFrameTest, ADeadPlayerIsCarriedWithoutAutosaveAndNoPlayerMeansNone) {
    {
        CKestWorld world;
        ASSERT_NE(StartGame(world, 20.0f), nullptr);
        std::filesystem::create_directories(Game());
        world.RequestLevelChange("next", Game(), false);
        world.Update(0.02f);
        EXPECT_EQ(world.LevelName(), "next");
        EXPECT_EQ(Players(world), 1);
        EXPECT_FALSE(std::filesystem::exists(Game() + kSaveGameFileName));
    }
    {
        CKestWorld world;
        StartGame(world)->SetName("Bob");
        world.RequestLevelChange("next", Game(), false);
        world.Update(0.02f);
        EXPECT_EQ(world.LevelName(), "next");
        EXPECT_EQ(Players(world), 0);
        EXPECT_FALSE(std::filesystem::exists(Game() + kSaveGameFileName));
    }
}

// A next level that cannot be read leaves the old level and its player:
// no second player is made.
TEST_F(WorldFrameTest, AFailedReadKeepsTheOldLevelWithOnePlayer) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    world.RequestLevelChange("nowhere", "", false);
    world.Update(0.02f);
    EXPECT_EQ(world.LevelName(), "here");
    EXPECT_EQ(world.PendingLevel(), "");
    EXPECT_EQ(Players(world), 1);
}

// The wipe begins a new game without an autosave: the old game's files stay
// in the save folder, unread (the next level is the shipped one, not the
// folder's copy), until the new game's first save replaces them all. It
// clears what the old game's scripts put over the view (indicators,
// floating texts, screen effects), resets the script runtime and queues
// "main"; the player is still carried over.
TEST_F(WorldFrameTest, AWipeBeginsANewGameAndStartsTheScriptsAfresh) {
    CKestWorld world;
    ASSERT_NE(StartGame(world), nullptr);
    ASSERT_TRUE(world.WriteSaveGame(Game(), ""));
    dir.Write("saves/game/next.lvl", "the old game's copy of next");
    const TempDir::Files old = TempDir::FilesIn(Game());
    world.Indicators().MakePositionIndicator("spot", 0.0f, 0.0f, {}, ColorRGBA(), true, 1.0f, nullptr);
    world.ShowFloatingText({.text = "The pond is full", .size = 20.0f, .lifetime = 4.0f});
    ASSERT_TRUE(world.ScreenEffects().MakeEffect("bars", "letter box", ""));
    TheScriptRuntime().timers["t"].time = 5.0f;
    world.RequestLevelChange("next", Game(), true);
    world.Update(0.02f);

    EXPECT_TRUE(TempDir::FilesIn(Game()) == old) << "kept, no autosave";
    EXPECT_FALSE(world.HasSaveIn(Game()));
    EXPECT_TRUE(world.Indicators().Indicators().empty());
    EXPECT_TRUE(world.FloatingTexts().Texts().empty());
    EXPECT_EQ(world.ScreenEffects().FindEffect("bars"), nullptr);
    EXPECT_TRUE(TheScriptRuntime().timers.empty());
    // The new game's "main", then the next level's own script.
    EXPECT_EQ(TheScriptRuntime().loadQueue, (Strings{"main", "wake"}));
    EXPECT_EQ(world.LevelName(), "next");
    EXPECT_EQ(Players(world), 1);

    ClearMessageBoxJournal();
    ASSERT_TRUE(world.WriteSaveGame(Game(), ""));
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_TRUE(world.HasSaveIn(Game()));
    const TempDir::Files saved = TempDir::FilesIn(Game());
    EXPECT_EQ(saved.size(), 2u) << "the old game's files gone with the first save";
    EXPECT_NE(saved.at("next.lvl"), old.at("next.lvl"));
    EXPECT_EQ(saved.count("here.lvl"), 0u);
}

// A new game's first save removes nothing outside the saves root, from the
// root itself, a folder reached through a link or one holding the game's
// data: it saves there beside what lies there.
TEST_F(WorldFrameTest, AFirstSaveReplacesOnlyAFolderInsideTheSavesRoot) {
    dir.Write("saves/kept.txt", "k");
    dir.Write("outside/kept.txt", "k");
    dir.Write("saves/data/levels/kept.txt", "k");
    std::filesystem::create_symlink(dir.File("outside"), dir.File("saves/linked"));
    const std::string saves = dir.File("saves/");
    const struct {
        std::string folder;
        std::string kept;
    } cases[] = {
        {dir.File("outside/"), dir.File("outside/kept.txt")},
        {saves, saves + "kept.txt"},
        {saves + "./", saves + "kept.txt"},
        {saves + "game/../", saves + "kept.txt"},
        {saves + "linked/", dir.File("outside/kept.txt")},
        {saves + "data/", saves + "data/levels/kept.txt"},
    };
    levelfx::SetStringVar("path_level", saves + "data/levels/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        CKestWorld world;
        ASSERT_NE(StartGame(world), nullptr);
        world.RequestLevelChange("next", c.folder, true);
        world.Update(0.02f);
        EXPECT_EQ(world.LevelName(), "next");
        ASSERT_TRUE(world.WriteSaveGame(c.folder, ""));
        EXPECT_TRUE(std::filesystem::exists(c.kept));
    }
}
