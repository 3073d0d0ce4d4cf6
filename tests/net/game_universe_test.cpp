// The session object of a game: the players' characters with the local
// player's camera, its destruction, two sessions in one process sharing a
// world over 127.0.0.1, and what the level editor's network test play adds:
// the world shared first, the session's characters dressed, and a client's
// world kept to what the host shares (its world and update:
// world_universe_test.cpp).
#include "game_fixtures.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameUniverseTest = GameSessionTest;

TEST_F(GameUniverseTest, PlayersGetCharactersAndOnlyTheLocalOneTheCamera) {
    TestWorldUniverse universe;
    CKestWorld& world = universe.GetWorld();
    world.NewLevel("here", 10, 10);

    universe.OnPlayerJoined(7);
    ASSERT_EQ(world.Characters().size(), 1u);
    CCharacter* seven = CharactersOf(world)[0];
    EXPECT_EQ(seven->CreationValue(), 7);
    EXPECT_GE(seven->BodyParts().viewable->ViewIndex(), 0) << "registered as replicated";
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(world.Camera().FollowedCharacter(), nullptr);

    world.Camera().arrived = 1;
    world.Camera().lookMode = CCameraController::kLookAbsolute;
    world.Camera().absoluteLook.AddKey(Vec3{1, 2, 3}, 0.0f);
    universe.OnPlayerJoined(0);
    ASSERT_EQ(world.Characters().size(), 2u);
    CCharacter* local = CharactersOf(world)[1];
    EXPECT_EQ(local->CreationValue(), 0);
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFollow);
    EXPECT_EQ(world.Camera().arrived, 0);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookFollow);
    EXPECT_TRUE(world.Camera().absoluteLook.values.empty());
    EXPECT_EQ(world.Camera().followName, local->Name());
    EXPECT_EQ(world.Camera().FollowedCharacter(), local);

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
    actionWorld.Set(&universe->GetWorld()); // the world clears it as it goes
    universe.reset();
    EXPECT_EQ(g_ActionWorld, nullptr);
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
        if (c->CreationValue() == me) mine = c;
    ASSERT_TRUE(mine);
    EXPECT_EQ(client.GetWorld().Camera().FollowedCharacter(), mine);

    hostPlayer->SetPosition(7.25f, 6.5f);
    ASSERT_TRUE(pump([&] {
        for (CCharacter* c : CharactersOf(client.GetWorld()))
            if (c->CreationValue() == 0 && std::fabs(c->Replica().Position().x - hostPlayer->GetX()) < 0.011f &&
                std::fabs(c->Replica().Position().y - hostPlayer->GetY()) < 0.011f && c->Replica().Position().x > 6.0f)
                return true;
        return false;
    }));

    client.Close();
    ASSERT_TRUE(pump([&] { return host.GetWorld().Characters().size() == 1; }));
    EXPECT_EQ(CharactersOf(host.GetWorld())[0], hostPlayer);
}

} // namespace

namespace {

// The figure network test play dresses the session's characters as: two
// attributes a character's frame reads, and a controller and a death script
// a copy must not keep.
void WriteFigure(const TempDir& dir) {
    dir.Write("npc/figure.npc", "#general\n*name = \"figure\";\n*rad = 0.35;\n"
                                "#attribute \"health\";\n#base 30.0;\n#attribute \"attract\";\n#base 1.0;\n"
                                "#on_death\ngame_quit();\n"
                                "#control \"human\";\n##begin\n##end\n");
}

void ExpectDressed(const CCharacter& c, const std::string& name) {
    EXPECT_EQ(c.Name(), name);
    ASSERT_TRUE(c.Attributes().Find("health"));
    EXPECT_EQ(c.Attributes().Find("health")->base, 30.0);
    EXPECT_TRUE(c.Attributes().Find("attract"));
    EXPECT_TRUE(c.Controllers().empty()) << "the host moves it";
    EXPECT_TRUE(c.CommandQueue().empty());
    EXPECT_TRUE(c.Vitals().onDeathScript.empty());
}

} // namespace

// Hosting after a joined session: the level's objects left the registry
// when it joined (deleted as a client, they would have stayed in it), and
// the host registers its world before the level's objects, so a joining
// end reads the level before they come. A joining player's character is
// dressed as the figure and named with its id, with no box.
TEST_F(GameUniverseTest, HostingSharesTheWorldFirstAndDressesAJoiningPlayer) {
    WriteFigure(dir);
    TestWorldUniverse universe;
    CKestWorld& world = universe.GetWorld();
    world.NewLevel("field", 20, 20);
    world.AddSpawnPoint(5.0f, 5.0f);
    ASSERT_GE(world.MakeCharacter(0)->BodyParts().viewable->ViewIndex(), 0);
    ASSERT_TRUE(universe.JoinWorld("127.0.0.1", 9));
    universe.DropUnsharedObjects(); // no host has shared anything
    EXPECT_TRUE(world.Characters().empty());
    universe.Close();

    CWorldCharacter* npc = world.MakeCharacter(0);
    ASSERT_TRUE(universe.HostWorld("127.0.0.1", 0, "field"));
    EXPECT_EQ(world.CViewable::ViewIndex(), 0);
    EXPECT_EQ(npc->BodyParts().viewable->ViewIndex(), 1);

    universe.SetSessionFigure("figure");
    universe.OnPlayerJoined(3);
    ASSERT_EQ(world.Characters().size(), 2u);
    ExpectDressed(*CharactersOf(world)[1], "figure 3");
}

// A client dresses what the host shares as the files the host names: its
// own player's character keeps the figure's name and gets the camera, the
// host's is named with its id. What the host has not shared (the level's
// own copies) goes. A file missing here shows its box once; later
// characters of it stay bare without a box.
TEST_F(GameUniverseTest, AClientKeepsWhatTheHostSharesDressedWithItsOwnAsThePlayer) {
    WriteFigure(dir);
    auto net = std::make_shared<FakeNet>();
    TestWorldUniverse client;
    JoinAsPlayer5(client, net);
    ClearMessageBoxJournal();
    const Bytes figure = Cat({{6}, Bytes8("figure")});
    Receive(client, net, Create(0, Cat({{0, 0, 0, 0}, figure})));
    Receive(client, net, Create(1, Cat({{5, 0, 0, 0}, figure})));
    CKestWorld& world = client.GetWorld();
    world.MakeCharacter(0); // a copy of the level's own
    ASSERT_EQ(world.Characters().size(), 3u);

    client.DropUnsharedObjects();
    ASSERT_EQ(world.Characters().size(), 2u);
    const std::vector<CCharacter*> kept = CharactersOf(world);
    ExpectDressed(*kept[0], "figure 0");
    ExpectDressed(*kept[1], "figure");
    EXPECT_EQ(world.Camera().FollowedCharacter(), kept[1]);
    client.Update(0.02f);
    for (const MessageBoxRecord& box : MessageBoxJournal())
        EXPECT_NE(box.caption, "TStatTracker Warning") << box.text << ": the dressing gives what a frame reads";

    // A character shared bare and dressed later (its file read after it was
    // made) is dressed when the look comes in an update.
    Receive(client, net, Create(4, {0, 0, 0, 0, 0}));
    ASSERT_EQ(world.Characters().size(), 3u);
    EXPECT_EQ(CharactersOf(world)[2]->Profile().npcName, "");
    Receive(client, net, Update(4, Cat({{0x08}, figure})));
    ExpectDressed(*CharactersOf(world)[2], "figure 0");
    Receive(client, net, Delete(4));
    // The local player's, dressed late, keeps the camera under its new name.
    Receive(client, net, Delete(1));
    Receive(client, net, Create(5, {5, 0, 0, 0, 0}));
    CCharacter* own = CharactersOf(world).back();
    Receive(client, net, Update(5, Cat({{0x08}, figure})));
    ExpectDressed(*own, "figure");
    EXPECT_EQ(world.Camera().followName, "figure");
    EXPECT_EQ(world.Camera().FollowedCharacter(), own);

    ClearMessageBoxJournal();
    const auto missingBoxes = [] {
        int n = 0;
        for (const MessageBoxRecord& box : MessageBoxJournal()) n += box.caption.find("missing.npc") != std::string::npos;
        return n;
    };
    const Bytes missing = Cat({{5, 0, 0, 0}, {7}, Bytes8("missing")});
    Receive(client, net, Create(2, missing));
    EXPECT_EQ(missingBoxes(), 1);
    Receive(client, net, Create(3, missing));
    EXPECT_EQ(missingBoxes(), 1) << "a file that failed is not tried again";
}

// A host that shares 400 characters, each named as a file this game lacks:
// the client shows each kind of fault once a session (the missing file,
// each value a bare character's frame reads) however many characters it
// hits, counts the rest in its log, and past kMaxMissingLooks tries no new
// file.
TEST_F(GameUniverseTest, AHostNamingFileAfterMissingFileRaisesEachKindOfBoxOnce) {
    auto net = std::make_shared<FakeNet>();
    TestWorldUniverse client;
    JoinAsPlayer5(client, net);
    ClearMessageBoxJournal();
    constexpr int kNames = 400;
    for (int i = 0; i < kNames; ++i) {
        const std::string name = "missing" + std::to_string(i);
        // Each at a place of its own on the field, a unit from the next.
        const auto x = static_cast<std::uint16_t>(50 + 100 * (i % 20));
        const auto y = static_cast<std::uint16_t>(50 + 100 * (i / 20));
        const Bytes place = {0x01, static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(x >> 8),
                             static_cast<std::uint8_t>(y & 0xFF), static_cast<std::uint8_t>(y >> 8), 0, 0, 0, 0};
        net->Queue(NetEventKind::Receive, 1, 0,
                   Create(i, Cat({{0, 0, 0, 0, static_cast<std::uint8_t>(name.size())}, Bytes8(name), place})));
    }
    client.Update(0.02f);
    client.Update(0.02f);
    ASSERT_EQ(client.GetWorld().Characters().size(), static_cast<std::size_t>(kNames));
    std::map<std::string, int> shown;
    for (const MessageBoxRecord& box : MessageBoxJournal()) ++shown[box.text];
    for (const auto& [text, times] : shown) EXPECT_EQ(times, 1) << text;
    EXPECT_EQ(shown.count("Could Not Open File."), 1u);
    EXPECT_LE(MessageBoxJournal().size(), 4u);
    EXPECT_EQ(client.HostFaults().Count("Could Not Open File."), static_cast<int>(CWorldUniverse::kMaxMissingLooks) - 1)
        << "each file tried once, and none past the bound";
    EXPECT_TRUE(client.IsActive());
}
