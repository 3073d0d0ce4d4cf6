// The session object of a game: the players' characters with the local
// player's camera, its destruction, and two sessions in one process sharing
// a world over 127.0.0.1 (its world and update: world_universe_test.cpp).
#include "game_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using GameUniverseTest = GameSessionTest;

TEST_F(GameUniverseTest, PlayersGetCharactersAndOnlyTheLocalOneTheCamera) {
    TestWorldUniverse universe;
    CKestWorld& world = universe.GetWorld();
    world.NewLevel("here", 10, 10);

    universe.OnPlayerJoined(7);
    ASSERT_EQ(world.Characters().size(), 1u);
    CCharacter* seven = CharactersOf(world)[0];
    EXPECT_EQ(seven->creationValue, 7);
    EXPECT_GE(seven->CViewable::ViewIndex(), 0) << "registered as replicated";
    EXPECT_EQ(world.camera.positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(world.camera.FollowedCharacter(), nullptr);

    world.camera.arrived = 1;
    world.camera.lookMode = CCameraController::kLookAbsolute;
    world.camera.absoluteLook.AddKey(Vec3{1, 2, 3}, 0.0f);
    universe.OnPlayerJoined(0);
    ASSERT_EQ(world.Characters().size(), 2u);
    CCharacter* local = CharactersOf(world)[1];
    EXPECT_EQ(local->creationValue, 0);
    EXPECT_EQ(world.camera.positionMode, CCameraController::kPositionFollow);
    EXPECT_EQ(world.camera.arrived, 0);
    EXPECT_EQ(world.camera.lookMode, CCameraController::kLookFollow);
    EXPECT_TRUE(world.camera.absoluteLook.values.empty());
    EXPECT_EQ(world.camera.followName, local->name);
    EXPECT_EQ(world.camera.FollowedCharacter(), local);

    // Leaving: an id without a character changes nothing; of two
    // characters of one owner only the first goes.
    universe.OnPlayerJoined(7);
    CCharacter* secondSeven = CharactersOf(world)[2];
    universe.OnPlayerLeft(9);
    EXPECT_EQ(world.Characters().size(), 3u);
    universe.OnPlayerLeft(7);
    EXPECT_EQ(CharactersOf(world), (std::vector<CCharacter*>{secondSeven, local}));
    universe.OnSessionTerminated({1, 2});
    EXPECT_EQ(world.Characters().size(), 2u);
}

TEST_F(GameUniverseTest, DestroyedWithoutAFrameItLeavesNothingRegisteredAndNoActionWorld) {
    // Under the sanitizer a context or character left in the registry would
    // be touched after its world went.
    auto universe = std::make_unique<TestWorldUniverse>();
    universe->GetWorld().NewLevel("here", 10, 10);
    universe->OnPlayerJoined(0);
    universe->OnPlayerJoined(4);
    ActionWorld = &universe->GetWorld();
    universe.reset();
    EXPECT_EQ(ActionWorld, nullptr);
}

// Two session objects in one process: the client gets both characters, its
// camera on its own; the host ignores the client's heartbeats and deletes
// the client's character when it leaves.
TEST_F(GameUniverseTest, TwoSessionsShareTheirCharactersOverLoopback) {
    TestWorldUniverse host, client;
    ASSERT_TRUE(HostAndJoin(host, client, Vec2{5.0f, 5.0f}));
    CCharacter* hostPlayer = CharactersOf(host.GetWorld())[0];
    auto frame = [&] { StepBoth(host, client, 0.02f); };
    auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            frame();
            if (done()) return true;
            PlatformSleep(1);
        }
        return false;
    };
    ASSERT_TRUE(pump([&] { return client.GetWorld().Characters().size() == 2; }));
    const int me = client.LocalPlayerId();
    EXPECT_EQ(me, 1);
    EXPECT_EQ(host.GetWorld().Characters().size(), 2u);
    CCharacter* mine = nullptr;
    for (CCharacter* c : CharactersOf(client.GetWorld()))
        if (c->creationValue == me) mine = c;
    ASSERT_TRUE(mine);
    EXPECT_EQ(client.GetWorld().camera.FollowedCharacter(), mine);

    hostPlayer->SetPosition(7.25f, 6.5f);
    ASSERT_TRUE(pump([&] {
        for (CCharacter* c : CharactersOf(client.GetWorld()))
            if (c->creationValue == 0 && std::fabs(c->replicationTarget.x - hostPlayer->GetX()) < 0.011f &&
                std::fabs(c->replicationTarget.y - hostPlayer->GetY()) < 0.011f && c->replicationTarget.x > 6.0f)
                return true;
        return false;
    }));

    client.Close();
    ASSERT_TRUE(pump([&] { return host.GetWorld().Characters().size() == 1; }));
    EXPECT_EQ(CharactersOf(host.GetWorld())[0], hostPlayer);
}

} // namespace
