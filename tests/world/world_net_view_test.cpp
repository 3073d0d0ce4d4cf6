// The world's replication view: the maker order made at start-up, the level
// name sent when it changes, the time of day about once a second, and a
// receiving world found through its context and set to the host's hour.
#include "replication_fixtures.h"
#include "world_fixtures.h"

#include "characters/character.h"
#include "net/game/character_net_proxy.h"
#include "world/world_clock.h"
#include "world/world_net_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

namespace {

using WorldNetViewTest = ReplicationTest;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(WorldNetViewTest, MakersStandInWireOrderBeforeTheProgramRuns) {
    const std::vector<CViewMaker*>& makers = CViewMaker::GetMakers();
    ASSERT_GE(makers.size(), 3u);
    EXPECT_EQ(GetWorldViewMaker().Index(), 1);
    EXPECT_EQ(makers[1], &GetWorldViewMaker());
    // The character view is 0; the obstacle view is 2 (its own tests are the obstacles').
    EXPECT_EQ(makers[0], &GetCharacterViewMaker());
    const std::unique_ptr<CViewBase> character = makers[0]->Create();
    ASSERT_NE(dynamic_cast<CCharacterNetProxy*>(character.get()), nullptr);
    EXPECT_EQ(character->MakerIndex(), 0);
    ASSERT_NE(makers[2], nullptr);
    EXPECT_EQ(makers[2]->Create()->MakerIndex(), 2);
    const std::unique_ptr<CViewBase> made = GetWorldViewMaker().Create();
    ASSERT_NE(dynamic_cast<CWorldNetView*>(made.get()), nullptr);
    EXPECT_EQ(made->MakerIndex(), 1);
    EXPECT_EQ(made->UpdateInterval(), 0.05f);
    EXPECT_TRUE(made->WantsUpdates());
    EXPECT_EQ(GetWorldContextId().id, 0);
}

// The name with its NUL, then the clock's time and rate as 32-bit floats.
Bytes Payload(const std::string& name, float time, float rate) {
    Bytes bytes(name.begin(), name.end());
    bytes.push_back(0);
    for (const float value : {time, rate}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

// The level name goes out when it changes, as a message that must arrive;
// the hour about once a second, as one a newer one replaces.
TEST_F(WorldNetViewTest, TheNameGoesOutWhenItChangesAndTheHourOnceASecond) {
    RecordingRegistry registry;
    CKestWorld world;
    CWorldNetView view;
    view.world = &world;
    world.SetLevelName("meadow");
    world.Clock().time = 550.0f;
    world.Clock().rate = 30.0f;
    EXPECT_EQ(view.MakeUpdate(), nullptr); // no handler: no connection to send on
    ASSERT_EQ(registry.AddHandler(0), 0);
    view.SetHandler(registry.GetHandler(0));

    const std::unique_ptr<NetMessage> create = view.MakeCreate();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(BytesOf(*create), Payload("meadow", 550.0f, 30.0f));
    EXPECT_FALSE(create->replaceable);
    EXPECT_EQ(view.MakeUpdate(), nullptr);
    world.SetLevelName("marsh");
    const std::unique_ptr<NetMessage> update = view.MakeUpdate();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(BytesOf(*update), Payload("marsh", 550.0f, 30.0f));
    EXPECT_FALSE(update->replaceable) << "a level must arrive";
    EXPECT_EQ(view.levelName, "marsh");

    world.Clock().time = 551.0f;
    Now() += 0.9f;
    EXPECT_EQ(view.MakeUpdate(), nullptr);
    Now() += 0.1f;
    world.Clock().paused = true;
    const std::unique_ptr<NetMessage> hour = view.MakeUpdate();
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(BytesOf(*hour), Payload("marsh", 551.0f, 0.0f)) << "a paused clock runs at no rate";
    EXPECT_TRUE(hour->replaceable);
    EXPECT_EQ(view.MakeDelete(), nullptr);
    view.SetHandler(nullptr);
}

TEST_F(WorldNetViewTest, AReceivingWorldTakesTheNameOverFromTheCreateMessage) {
    // The received level is looked for there (and found nowhere: no box).
    GlobalVars().Remove("path_level");
    AddGlobalVar("path_level", GVT_STRING, false);
    *GetGlobalVarString("path_level") = "/nonexistent/levels/";
    RecordingRegistry server;
    CKestWorld world;
    world.SetLevelName("meadow");
    ASSERT_TRUE(server.RegisterViewable(&world));
    ASSERT_EQ(server.AddHandler(0), 0);
    server.UpdateHandlers(0.02f);
    ASSERT_EQ(server.sent.size(), 1u);

    RecordingRegistry client;
    client.SetServer(false);
    CKestWorld remote;
    ASSERT_TRUE(client.RegisterContext(&remote));
    ASSERT_EQ(client.AddHandler(0), 0);
    ASSERT_TRUE(client.GetHandler(0)->Interpret(*MessageOf(server.sent[0].bytes)));
    auto* view = dynamic_cast<CWorldNetView*>(client.GetHandler(0)->View(world.ViewIndex()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->world, &remote);
    EXPECT_EQ(view->levelName, "meadow");

    EXPECT_EQ(remote.Clock().time, world.Clock().time) << "the host's hour";

    // The receiving end tells its host nothing: not the hour, nor the name
    // of the level it holds (here none, the read having failed), which it
    // would take for the host's and so read the host's level again at each
    // hour the host sends.
    for (int i = 0; i < 100; ++i) {
        Now() += 0.05f;
        client.UpdateHandlers(0.05f);
    }
    EXPECT_TRUE(client.sent.empty());
    EXPECT_EQ(view->levelName, "meadow");

    // A later update of the same name reads no level; it sets the hour, but
    // only to finite values within bounds.
    remote.SetLevelName("kept");
    for (const auto& [time, rate, taken] : {std::tuple{700.0f, 60.0f, true}, std::tuple{NAN, 60.0f, false},
                                            std::tuple{700.0f, INFINITY, false}, std::tuple{2.0e7f, 60.0f, false},
                                            std::tuple{-30.0f, -60.0f, true}}) {
        remote.Clock().time = 1.0f;
        const Bytes payload = Payload("meadow", time, rate);
        view->ApplyUpdate(NetMessage::Borrow(const_cast<std::uint8_t*>(payload.data()), static_cast<int>(payload.size())));
        EXPECT_EQ(remote.LevelName(), "kept");
        EXPECT_EQ(remote.Clock().time, taken ? time : 1.0f) << time << " " << rate;
        if (taken) {
            EXPECT_EQ(remote.Clock().rate, rate);
        }
    }
    const Bytes cut = Payload("meadow", 5.0f, 5.0f);
    remote.Clock().time = 1.0f;
    view->ApplyUpdate(NetMessage::Borrow(const_cast<std::uint8_t*>(cut.data()), static_cast<int>(cut.size()) - 1));
    EXPECT_EQ(remote.Clock().time, 1.0f) << "a cut clock is not read";

    // Received bytes without their NUL are no name: nothing is taken.
    const Bytes raw{'b', 'o', 'g'};
    view->ApplyUpdate(NetMessage::Borrow(const_cast<std::uint8_t*>(raw.data()), 3));
    EXPECT_EQ(view->levelName, "meadow");
    EXPECT_TRUE(Boxes().empty());

    // The server's own view takes no level from a peer.
    auto* served = dynamic_cast<CWorldNetView*>(server.GetHandler(0)->View(world.ViewIndex()));
    ASSERT_NE(served, nullptr);
    served->ApplyUpdate(NetMessage::Borrow(const_cast<std::uint8_t*>(raw.data()), 3));
    EXPECT_EQ(served->levelName, "meadow");
    GlobalVars().Remove("path_level");
}

} // namespace
