// A new game on the bundled data, headless: the program's start-up, the
// front end's new game through the start-level and playing modes on the demo
// level the build writes, frames
// at a fixed step, the elder's dialogue, and a saved game read back.
#include "dialogue/dialogue_window.h"
#include "tests/modes/game_fixture.h"

#include "modes/new_game_mode.h"

#include "characters/character.h"
#include "characters/controller.h"
#include "net/game/world_universe.h"
#include "physics/collision_shape.h"
#include "physics/collision_world.h"
#include "physics/world_object.h"
#include "world/world_clock.h"
#include "world/world_obstacle.h"

#include <algorithm>
#include <cmath>

namespace {

bool InCollisionWorld(const CKestWorld& world, const CCharacter* character) {
    const CCollisionShape* shape = character ? character->shape : nullptr;
    for (auto* node = world.CollisionWorld().Shapes().head; shape && node; node = node->next)
        if (node->payload == shape) return true;
    return false;
}

class NewGameTest : public GameFixture {
protected:
    static CPlayingGameMode* StartNewGame() { return StartMenuGame(); }
};

} // namespace

TEST_F(NewGameTest, PlaysTheDemoLevelTalksToTheElderAndSavesAndRestoresTheGame) {
    CPlayingGameMode* playing = StartNewGame();
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(TheApplication().Count(), 4) << "the menu, the new-game screen, the start-level and playing modes";
    ASSERT_NE(g_ActionWorld, nullptr);
    CKestWorld& world = *g_ActionWorld;
    EXPECT_EQ(world.LevelName(), "demo");
    EXPECT_TRUE(world.Playing());
    EXPECT_TRUE(world.Widgets().Contains(&world.Clock()));

    CCharacter* player = playing->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Name(), "player");
    EXPECT_EQ(player->Profile().cName, CNewGameMode::kDefaultName);
    auto* elder = dynamic_cast<CCharacter*>(world.FindCharacter("elder"));
    ASSERT_NE(elder, nullptr);
    EXPECT_EQ(world.Characters().size(), 8u); // the player and the seven of the demo level's table
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Frame());
    // The level's characters are drawn in their own colours (one carrying
    // less than half its light is drawn darker, black with none), and none
    // but the player lights the ground about it.
    for (CWorldCharacter* placed : world.Characters()) {
        auto* c = dynamic_cast<CCharacter*>(placed);
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->Emitter().level, 0.5f * c->Emitter().maximum) << c->Name();
        EXPECT_EQ(c->Emitter().light.owner != nullptr, c == player) << c->Name();
    }
    for (CCharacter* c : {player, elder}) {
        EXPECT_TRUE(InCollisionWorld(world, c)) << c->Name();
        EXPECT_NEAR(c->GetZ(), world.GroundHeight(c->GetX(), c->GetY()), 0.05f) << c->Name();
    }
    // The opening's flight: the camera moves free, looking at a point of
    // the road ahead of it. Three seconds in it is over (the welcome that
    // then shows answered): the camera follows the player, above it, tilted
    // back along +y.
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookAbsolute);
    for (int i = 0; i < 60; ++i) {
        g_Mouse.prevLeft = world.DialogueHolds() ? 1 : 0;
        ASSERT_TRUE(Frame());
    }
    for (int i = 0; i < 2; ++i) {
        g_Mouse.prevLeft = world.DialogueHolds() ? 1 : 0;
        ASSERT_TRUE(MainUpdate(kStep));
    }
    g_Mouse.prevLeft = 0;
    ASSERT_FALSE(world.DialogueHolds());
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFollow);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookFollow);
    const Vec3 eye = world.Camera().eye.Evaluate();
    EXPECT_NEAR(eye.x, player->GetX(), 0.5f);
    EXPECT_GT(eye.y, player->GetY());
    EXPECT_GT(eye.z, player->GetZ() + 2.0f);

    // The elder spoken to, as the interact skill's probe speaks: its event
    // shows at the next update and holds the world; a click answers each
    // prompt, and the update after the last answer ends it.
    ASSERT_TRUE(elder->Interact());
    ASSERT_TRUE(MainUpdate(kStep));
    ASSERT_TRUE(world.DialogueHolds());
    EXPECT_NE(world.Dialogue().TextBox().text.find("Welcome to Tarrowmere"), std::string::npos);
    g_Mouse.prevLeft = 1;
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_NE(world.Dialogue().TextBox().text.find("paint each shape on the ground"), std::string::npos);
    ASSERT_TRUE(MainUpdate(kStep));
    g_Mouse.prevLeft = 0;
    EXPECT_FALSE(world.DialogueHolds());
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_FALSE(world.Widgets().Contains(&world.Dialogue()));
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;

    // Saved, read into a fresh world and saved again: the same bytes, with
    // both characters where they stood.
    TempDir first, second;
    ASSERT_TRUE(world.WriteSaveGame(first.Path(), ""));
    CWorldUniverse restored(GetApplicationAudio());
    CKestWorld& again = restored.GetWorld();
    ASSERT_TRUE(again.ReadSaveGame(first.Path()));
    again.SetPlaying(true);
    ASSERT_TRUE(again.WriteSaveGame(second.Path(), ""));
    for (const char* file : {"lump.sav", "demo.lvl"}) {
        const std::string bytes = TempDir::Read(first.File(file));
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, TempDir::Read(second.File(file))) << file;
    }
    for (const CCharacter* c : {static_cast<const CCharacter*>(player), static_cast<const CCharacter*>(elder)}) {
        const auto* copy = dynamic_cast<const CCharacter*>(again.FindCharacter(c->Name()));
        ASSERT_NE(copy, nullptr) << c->Name();
        EXPECT_FLOAT_EQ(copy->GetX(), c->GetX()) << c->Name();
        EXPECT_FLOAT_EQ(copy->GetY(), c->GetY()) << c->Name();
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// The demo level as shipped, update by update as the program runs it (no
// drawing: the behaviours need none), the welcome answered when it shows:
// the patroller walks 6 east of where it stands in the village and back.
// The player set down on the road at the lamp walk, east of the posts,
// leaves the skirmisher of the high pass asleep (it keeps its range once
// the road's rockfall wakes it: road_foes_test.cpp), and the guard by the
// shrine sleeps until the player comes within 6 of it, then closes in.
TEST_F(NewGameTest, TheDemoLevelsPatrollerWalksItsBeatAndItsGuardWakesForThePlayer) {
    CPlayingGameMode* playing = StartNewGame();
    ASSERT_NE(playing, nullptr);
    CKestWorld& world = *g_ActionWorld;
    CCharacter* player = playing->Player();
    ASSERT_NE(player, nullptr);
    auto find = [&](const char* name) { return dynamic_cast<CCharacter*>(world.FindCharacter(name)); };
    CCharacter* patroller = find("patroller");
    CCharacter* guard = find("guard");
    CCharacter* skirmisher = find("skirmisher");
    ASSERT_TRUE(patroller && guard && skirmisher);
    const auto update = [&] {
        // A click answers whatever dialogue holds the world.
        g_Mouse.prevLeft = world.DialogueHolds() ? 1 : 0;
        return MainUpdate(kStep);
    };
    player->SetPosition(27.5f, 8.5f);
    player->SetZ(world.GroundHeight(27.5f, 8.5f));
    const float home = patroller->GetX();
    float farthest = home;
    int backAt = -1;
    int wokeAt = -1;
    float nearestToGuard = 1e9f;
    for (int i = 0; i < 800 && backAt < 0; ++i) { // up to 40 s
        ASSERT_TRUE(update());
        if (guard->Controllers().size() > 1 && wokeAt < 0) wokeAt = i;
        if (wokeAt < 0) nearestToGuard = std::min(nearestToGuard, std::hypot(guard->GetX() - player->GetX(), guard->GetY() - player->GetY()));
        farthest = std::max(farthest, patroller->GetX());
        if (backAt < 0 && farthest > home + 5.5f && std::fabs(patroller->GetX() - home) < 0.4f) backAt = i;
    }
    EXPECT_GT(farthest, home + 5.5f);
    EXPECT_GT(backAt, 0) << "at " << patroller->GetX() << " from " << home;
    ASSERT_FALSE(skirmisher->Controllers().empty());
    EXPECT_EQ(skirmisher->Controllers().back()->name, "do nothing") << "the skirmisher before the rockfall";
    EXPECT_EQ(guard->Controllers()[0]->name, "wait for faction");
    if (wokeAt >= 0) { EXPECT_LT(nearestToGuard, 7.0f) << "woken at update " << wokeAt << " with the player away"; }

    // The player set down 5 from the guard: it wakes (if it slept) and
    // closes in.
    const Vec2 post = guard->GetPosition2D();
    player->SetPosition(post.x, post.y + 5.0f);
    for (int i = 0; i < 40 && guard->Controllers().size() < 2; ++i) ASSERT_TRUE(update());
    ASSERT_EQ(guard->Controllers().size(), 2u);
    EXPECT_EQ(guard->Controllers()[1]->name, "range faction");
    const auto gap = [&] { return std::hypot(guard->GetX() - player->GetX(), guard->GetY() - player->GetY()); };
    for (int i = 0; i < 60 && gap() > 4.0f; ++i) ASSERT_TRUE(update());
    EXPECT_LT(gap(), 4.0f) << "closing in";
    g_Mouse.prevLeft = 0;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The pusher west of the old gate, with the rocks lying between it and the
// road: it sleeps till the elder's gift and then keeps watch while the
// player stands at the spawn; the player set down on the road at the gate
// wakes it, it gets behind a rock and shoves it at
// the player, and the rock comes to touch the player within half a minute,
// the welcome answered when it shows. The player survives the rocks' blows.
TEST_F(NewGameTest, TheDemoLevelsPusherShovesARockAtThePlayer) {
    CPlayingGameMode* playing = StartNewGame();
    ASSERT_NE(playing, nullptr);
    CKestWorld& world = *g_ActionWorld;
    CCharacter* player = playing->Player();
    ASSERT_NE(player, nullptr);
    auto* pusher = dynamic_cast<CCharacter*>(world.FindCharacter("pusher"));
    ASSERT_NE(pusher, nullptr);
    const auto update = [&] {
        g_Mouse.prevLeft = world.DialogueHolds() ? 1 : 0; // a click answers the dialogue
        return MainUpdate(kStep);
    };
    ASSERT_EQ(pusher->Controllers().size(), 1u);
    EXPECT_EQ(pusher->Controllers()[0]->name, "do nothing");
    EXPECT_GE(pusher->Model().FindAnimation("push"), 0) << "the figure's push stroke";
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(update()); // the welcome answered
    // The elder's gift sets the pusher watching.
    auto* elder = dynamic_cast<CCharacter*>(world.FindCharacter("elder"));
    ASSERT_NE(elder, nullptr);
    ASSERT_TRUE(elder->Interact());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(update());
    ASSERT_EQ(pusher->Controllers().size(), 1u) << "asleep with the player at the spawn";
    EXPECT_EQ(pusher->Controllers()[0]->name, "wait for faction");
    player->SetPosition(24.0f, 21.0f);
    player->SetZ(world.GroundHeight(24.0f, 21.0f));
    // The nearest rock's gap to the player, rim to rim; a broken rock is gone.
    const auto nearestRock = [&] {
        float nearest = 1e9f;
        for (CWorldObstacle* o : world.Obstacles()) {
            if (o->DescName() != "rock") continue;
            const CWorldObject& rock = o->WorldObject();
            nearest = std::min(nearest, std::hypot(rock.GetX() - player->GetX(), rock.GetY() - player->GetY()) -
                                            0.5f * (rock.GetSize() + player->GetSize()));
        }
        return nearest;
    };
    int rocks = 0;
    for (CWorldObstacle* o : world.Obstacles()) rocks += o->DescName() == "rock";
    ASSERT_EQ(rocks, 3);
    const float atStart = nearestRock();
    EXPECT_GT(atStart, 4.0f);
    int touchedAt = -1;
    for (int i = 0; i < 600 && touchedAt < 0; ++i) { // up to 30 s
        ASSERT_TRUE(update());
        if (nearestRock() < 0.15f) touchedAt = i;
    }
    ASSERT_EQ(pusher->Controllers().size(), 2u);
    EXPECT_EQ(pusher->Controllers()[1]->name, "pusher");
    EXPECT_GE(touchedAt, 0) << "the nearest rock stayed " << nearestRock() << " away";
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(update());
    EXPECT_FALSE(player->IsDead());
    g_Mouse.prevLeft = 0;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}
