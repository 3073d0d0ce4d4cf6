// The world's replication view: the maker order made at start-up, the level
// name sent when it changes, and a receiving world found through its context.
#include "replication_fixtures.h"
#include "world_fixtures.h"

#include "characters/character.h"
#include "net/game/character_net_proxy.h"
#include "world/world_net_view.h"

#include <gtest/gtest.h>

#include <string>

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

TEST_F(WorldNetViewTest, TheNameGoesOutWithItsNulOnlyWhenItChanged) {
    RecordingRegistry registry;
    CKestWorld world;
    CWorldNetView view;
    view.world = &world;
    world.SetLevelName("meadow");
    EXPECT_EQ(view.MakeUpdate(), nullptr); // no handler: no connection to send on
    ASSERT_EQ(registry.AddHandler(0), 0);
    view.SetHandler(registry.GetHandler(0));

    const std::unique_ptr<NetMessage> create = view.MakeCreate();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(Text(BytesOf(*create)), std::string("meadow", 7));
    EXPECT_EQ(view.MakeUpdate(), nullptr);
    world.SetLevelName("marsh");
    const std::unique_ptr<NetMessage> update = view.MakeUpdate();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(Text(BytesOf(*update)), std::string("marsh", 6));
    EXPECT_EQ(view.levelName, "marsh");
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
