// Two real sessions over a link of 100 ± 20 ms (link_fixtures.h): what the
// host shares arrives as the host has it, an honest client's heartbeat that
// races the Delete of its character raises nothing on the host, and a host
// that shares more than a game holds ends the client's session with a
// message instead of making tens of thousands of characters (and shows each
// kind of fault its bare characters raise once).
#include "link_fixtures.h"

#include "world/world_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

constexpr LinkSettings kOneTenth{0.0, 100, 20};

int CaptionCount(const std::string& caption) {
    int n = 0;
    for (const MessageBoxRecord& box : MessageBoxJournal()) n += box.caption == caption;
    return n;
}

using SharedWorldTest = LinkTest;

// The host's elder is the elder on the client (the same file, so the same
// model), not the host's hero; and the client's clock reads the host's hour.
TEST_F(SharedWorldTest, TheClientDrawsTheHostsCharactersAsTheyAreAtTheHostsHour) {
    const std::unique_ptr<Linked> l = Link(kOneTenth, 9, {5.0f, 7.25f});
    ASSERT_TRUE(l);
    CKestWorld& hostWorld = l->host.GetWorld();
    CCharacter* hero = CharactersOf(hostWorld)[0];
    ASSERT_TRUE(hero->LoadNpcFile("player"));
    auto* elder = dynamic_cast<CCharacter*>(hostWorld.MakeCharacter(0));
    ASSERT_TRUE(elder);
    ASSERT_TRUE(elder->LoadNpcFile("elder"));
    hostWorld.Clock().time = 9 * 60 + 10; // 9:10 a.m.
    hostWorld.Clock().rate = 60.0f;
    ASSERT_TRUE(l->host.RegisterViewable(&hostWorld)); // shared as HostWorld shares it
    l->client.GetWorld().Clock().time = 60 + 18;
    CCharacter* elderCopy = nullptr;
    for (int i = 0; i < 500 && !elderCopy; ++i) {
        Frame(*l, 0.02f);
        for (CCharacter* c : CharactersOf(l->client.GetWorld()))
            if (c->CreationValue() == 0 && c->Profile().npcName == "elder") elderCopy = c;
    }
    ASSERT_TRUE(elderCopy) << "the elder never came as the elder";
    EXPECT_EQ(elderCopy->ModelName(), elder->ModelName());
    EXPECT_NE(elderCopy->ModelName(), hero->ModelName());
    CCharacter* heroCopy = HostsHeroOnClient(*l);
    ASSERT_TRUE(heroCopy);
    for (int i = 0; i < 100; ++i) {
        hostWorld.Clock().Update(0.02f); // the host's clock runs, as the playing mode's widgets run it
        Frame(*l, 0.02f);
    }
    const float hostHour = hostWorld.Clock().time;
    const float clientHour = l->client.GetWorld().Clock().time;
    EXPECT_NEAR(clientHour, hostHour, 1.5f) << "within the link's delay and a second of the host's clock";
    EXPECT_EQ(ClockText(clientHour).substr(0, 2), "9:");
    for (CCharacter* c : CharactersOf(l->client.GetWorld())) EXPECT_TRUE(c->Controllers().empty()) << c->Name();
}

// The client's character dies on the host while its heartbeats are on the
// way: the heartbeats that come after the Delete are expected, not faults,
// and the host shows no box.
TEST_F(SharedWorldTest, AHeartbeatRacingItsCharactersDeleteIsNoFaultOnTheHost) {
    const std::unique_ptr<Linked> l = Link(kOneTenth, 4, {5.0f, 7.25f});
    ASSERT_TRUE(l);
    for (int i = 0; i < 500 && l->host.GetWorld().Characters().size() < 2; ++i) Frame(*l, 0.02f);
    ASSERT_EQ(l->host.GetWorld().Characters().size(), 2u);
    for (int i = 0; i < 50; ++i) Frame(*l, 0.02f); // heartbeats flow
    ClearMessageBoxJournal();
    ClearLogJournal();
    ASSERT_TRUE(l->host.GetWorld().DeleteCharacterOfView(l->client.LocalPlayerId()));
    for (int i = 0; i < 100; ++i) Frame(*l, 0.02f);
    CViewHandler* handler = l->host.GetHandler(0);
    ASSERT_TRUE(handler);
    EXPECT_GT(handler->LateUpdates(), 0) << "heartbeats came after the Delete";
    EXPECT_EQ(handler->RejectedMessages(), 0);
    EXPECT_EQ(CaptionCount("View Handler Error"), 0);
    EXPECT_TRUE(LogJournal().empty());
    EXPECT_TRUE(l->client.IsActive());
    EXPECT_EQ(l->client.GetWorld().Characters().size(), 1u) << "the Delete reached the client";
}

// A host that shares more characters than a game holds (the test's client
// holds 100; the game's 1,024): the client makes as many as it holds, then
// leaves, saying so, and its session ends.
TEST_F(SharedWorldTest, AClientEndsTheSessionWhenTheHostSharesMoreThanAGameHolds) {
    EXPECT_EQ(SessionOptions{}.maxReceivedViews, 1024);
    TestSession host(CWorldUniverse::kApplicationId);
    ASSERT_TRUE(host.Host("127.0.0.1", 0, "greedy"));
    TestWorldUniverse client;
    SessionOptions options;
    options.maxReceivedViews = 100;
    client.SetOptions(options);
    client.GetWorld().NewLevel("field", 20, 20);
    ASSERT_TRUE(client.Join("127.0.0.1", host.BoundAddress().port));
    auto frame = [&] {
        Now() += 0.02f;
        ClockMs() += 20;
        host.Update(0.02f);
        client.Update(0.02f);
    };
    for (int i = 0; i < 200 && !host.GetHandler(0); ++i) frame();
    ASSERT_TRUE(host.GetHandler(0));
    ClearMessageBoxJournal();
    const std::uint8_t owner[] = {9, 0, 0, 0};
    const NetMessage payload(owner, sizeof owner);
    int sent = 0;
    for (int round = 0; round < 100 && client.IsActive(); ++round) {
        for (int i = 0; i < 20 && sent < 500; ++i, ++sent)
            host.Send(*ViewMessage::BuildCreate(static_cast<std::uint16_t>(sent), 0, &payload), 0);
        frame();
    }
    for (int i = 0; i < 50 && client.IsActive(); ++i) frame();
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.GetWorld().Characters().size(), 100u);
    EXPECT_EQ(CaptionCount("CDPlayUniverse Error"), 1);
    const std::vector<std::string> boxes = charfx::Boxes();
    // The bare characters' faults: each kind once, not a box a character.
    EXPECT_EQ(std::set<std::string>(boxes.begin(), boxes.end()).size(), boxes.size());
    EXPECT_LE(boxes.size(), 4u);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                        "CDPlayUniverse Error|The host shared more than 100 objects, more than a game holds; "
                        "the session was ended."),
              boxes.end());
}

} // namespace
