// The character view: the payloads the authoritative end makes (bytes and
// sizes, the whole state while it changes and a while after), the owner's
// heartbeat on a client, and what a client does with the Create, Update and
// Delete messages it receives, faults included.
#include "game_fixtures.h"

#include "physics/rigid_body.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes Le16(int v) { return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)}; }

Bytes PayloadOf(const std::unique_ptr<NetMessage>& m) { return m ? BytesOf(*m) : Bytes{}; }

// A host whose connection 1 joined as player 1: its character's Create went
// out on the scripted transport.
class HostedCharacterTest : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        charfx::SetFloatVar("ch_light_start", 50.0f);
        CKestWorld& world = host.GetWorld();
        world.NewLevel("field", 20, 20);
        world.AddSpawnPoint(3.5f, 4.25f);
        ASSERT_TRUE(host.HostOn(std::make_unique<FakeTransport>(net), "fake"));
        net->Queue(NetEventKind::Connect, 1);
        net->Queue(NetEventKind::Receive, 1, 1, SessionPacket::BuildConnect(CWorldUniverse::kApplicationId, {}));
        host.Update(0.0f);
        host.Update(0.02f);
        ASSERT_EQ(world.Characters().size(), 1u);
        character = CharactersOf(world)[0];
        const int index = character->BodyParts().viewable->ViewIndex();
        view = dynamic_cast<CCharacterNetProxy*>(host.GetHandler(0)->View(index));
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        GlobalVars().Remove("ch_light_start");
        GameSessionTest::TearDown();
    }
    std::shared_ptr<FakeNet> net = std::make_shared<FakeNet>();
    TestWorldUniverse host;
    CCharacter* character = nullptr;
    CCharacterNetProxy* view = nullptr;
};

TEST_F(HostedCharacterTest, TheCreateCarriesTheOwnerThePlaceAndTheFirstLight) {
    std::vector<Bytes> creates;
    for (const FakeNet::Sent& s : net->sent)
        if (s.channel == 0 && s.bytes.size() >= 2 && s.bytes[0] == 0xFE && s.bytes[1] == 0xFF) creates.push_back(s.bytes);
    ASSERT_EQ(creates.size(), 1u);
    // Create, view 0, maker 0; owner 1; no look (a bare character); position,
    // velocity and light (50 of 200 is byte 63).
    EXPECT_EQ(creates[0], Cat({{0xFE, 0xFF, 0, 0, 0, 0}, {1, 0, 0, 0}, {0}, {0x05}, Le16(350), Le16(425), Le16(0),
                               Le16(0), {63}}));
    // A character made from a file names it: its look.
    character->Profile().npcName = "elder";
    EXPECT_EQ(PayloadOf(view->MakeCreate()),
              Cat({{1, 0, 0, 0}, {5, 'e', 'l', 'd', 'e', 'r'}, {0x05}, Le16(350), Le16(425), Le16(0), Le16(0), {63}}));
    character->Profile().npcName = std::string(CCharacterNetProxy::kMaxLookLength + 1, 'x');
    EXPECT_EQ(PayloadOf(view->MakeCreate())[4], 0) << "a name too long for the look is left out";
    EXPECT_EQ(view->OwnerId(), 1);
    EXPECT_EQ(view->MakeDelete(), nullptr);
}

// Updates a newer one replaces: each carries the whole state, sent while
// the state changes and repeated kRepeatUpdates times after its last change
// (in case the first was lost), then nothing until the next change.
TEST_F(HostedCharacterTest, UpdatesCarryTheWholeStateWhileItChangesAndAWhileAfter) {
    const auto repeats = [&](const Bytes& expected) {
        int n = 0;
        while (std::unique_ptr<NetMessage> m = view->MakeUpdate()) {
            EXPECT_EQ(BytesOf(*m), expected);
            if (++n > 100) break;
        }
        return n;
    };
    const Bytes created = Cat({{0x05}, Le16(350), Le16(425), Le16(0), Le16(0), {63}});
    EXPECT_GE(repeats(created), CCharacterNetProxy::kRepeatUpdates - 1)
        << "the state the Create carried, repeated (the host's frame sent one)";
    struct Case {
        const char* what;
        float x, y, vx, vy, light;
        Bytes expected; // empty: nothing to send
    };
    const Case cases[] = {
        {"standing still", 3.5f, 4.25f, 0, 0, 50, {}},
        {"a tiny move", 3.500005f, 4.25f, 0, 0, 50, {}},
        {"a real move", 3.501f, 4.25f, 0, 0, 50, Cat({{0x05}, Le16(350), Le16(425), Le16(0), Le16(0), {63}})},
        {"truncated toward zero", 1.234f, -1.239f, 2.5f, -0.019f, 50,
         Cat({{0x05}, Le16(123), Le16(-123), Le16(250), Le16(-1), {63}})},
        {"the light alone", 1.234f, -1.239f, 9, 9, 200, Cat({{0x05}, Le16(123), Le16(-123), Le16(900), Le16(900), {255}})},
        {"light above the maximum", 1.234f, -1.239f, 0, 0, 900, Cat({{0x05}, Le16(123), Le16(-123), Le16(0), Le16(0), {255}})},
        {"clamped, not wrapped", 400.0f, -400.0f, 330.0f, -1000.0f, 100,
         Cat({{0x05}, Le16(32767), Le16(-32768), Le16(32767), Le16(-32768), {127}})},
        {"standing still far out", 400.0f, -400.0f, 0, 0, 100, {}},
    };
    CRigidBody* body = character->Body();
    ASSERT_TRUE(body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        character->SetPosition(c.x, c.y);
        body->velocity = Vec2{c.vx, c.vy};
        character->Emitter().SetLevel(c.light);
        const std::unique_ptr<NetMessage> update = view->MakeUpdate();
        EXPECT_EQ(PayloadOf(update), c.expected);
        if (!update) continue;
        EXPECT_TRUE(update->replaceable);
        EXPECT_EQ(repeats(c.expected), CCharacterNetProxy::kRepeatUpdates);
    }

    // A file read after the Create left (as a joining player's figure is)
    // goes out once, in an update that must arrive.
    character->Profile().npcName = "elder";
    const std::unique_ptr<NetMessage> dressed = view->MakeUpdate();
    const Bytes state = Cat({Le16(32767), Le16(-32768), Le16(0), Le16(0), {127}});
    EXPECT_EQ(PayloadOf(dressed), Cat({{0x0D}, state, {5, 'e', 'l', 'd', 'e', 'r'}}));
    EXPECT_FALSE(dressed && dressed->replaceable);
    EXPECT_EQ(repeats(Cat({{0x05}, state})), CCharacterNetProxy::kRepeatUpdates);
}

TEST_F(HostedCharacterTest, ALightOfNoMaximumIsByteZeroAndTheHostIgnoresUpdates) {
    character->Emitter().maximum = 0.0f;
    character->Emitter().SetLevel(10.0f);
    EXPECT_EQ(PayloadOf(view->MakeUpdate()), Cat({{0x05}, Le16(350), Le16(425), Le16(0), Le16(0), {0}}));
    EXPECT_EQ(CCharacterNetProxy::LightByte(-5.0f, 10.0f), 0);

    // The authoritative end takes no correction from a peer.
    view->ApplyUpdate(NetMessage::Borrow(Cat({{0x05}, Le16(100), Le16(100), Le16(0), Le16(0), {0}}).data(), 10));
    EXPECT_EQ(character->Replica().BlendTime(), 0.0f);
    EXPECT_EQ(character->Emitter().level, 10.0f);
}

TEST_F(HostedCharacterTest, WithoutABodyTheVelocityIsZero) {
    character->SetPosition(5.0f, 5.0f);
    character->Body()->velocity = Vec2{3.0f, 3.0f};
    CRigidBody* body = character->shape->body;
    character->shape->body = nullptr;
    EXPECT_EQ(PayloadOf(view->MakeUpdate()), Cat({{0x05}, Le16(500), Le16(500), Le16(0), Le16(0), {63}}));
    character->shape->body = body;
}

// ---- the receiving side

using ClientCharacterTest = GameSessionTest;

TEST_F(ClientCharacterTest, ACreateMakesTheCharacterAndTheOwnersGetsTheCamera) {
    auto net = std::make_shared<FakeNet>();
    TestWorldUniverse client;
    JoinAsPlayer5(client, net);
    CKestWorld& world = client.GetWorld();

    // Another player's character: made and corrected toward the place sent.
    Receive(client, net, Create(0, Cat({{0, 0, 0, 0}, {0}, {0x05}, Le16(123), Le16(234), Le16(50), Le16(-25), {255}})));
    ASSERT_EQ(world.Characters().size(), 1u);
    CCharacter* other = CharactersOf(world)[0];
    EXPECT_EQ(other->CreationValue(), 0);
    EXPECT_FLOAT_EQ(other->Replica().Position().x, 1.23f);
    EXPECT_FLOAT_EQ(other->Replica().Position().y, 2.34f);
    EXPECT_FLOAT_EQ(other->Replica().Velocity().x, 0.5f);
    EXPECT_FLOAT_EQ(other->Replica().Velocity().y, -0.25f);
    EXPECT_FLOAT_EQ(other->Replica().BlendTime(), 0.075f)
        << "standing on its target, the correction has nothing to do";
    EXPECT_FLOAT_EQ(other->Emitter().level, kLightMax);
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFree) << "not the local player's";
    // A late joiner sees it where it stands, not sliding in from a spawn point.
    EXPECT_NEAR(other->GetX(), 1.23f, 0.02f);
    EXPECT_NEAR(other->GetY(), 2.34f, 0.02f);
    // A repeat of the target it follows starts no new correction; a new
    // velocity does.
    other->Replica().SpendBlend(1.0f);
    Receive(client, net, Update(0, Cat({{0x05}, Le16(123), Le16(234), Le16(50), Le16(-25), {255}})));
    EXPECT_EQ(other->Replica().BlendTime(), 0.0f);
    Receive(client, net, Update(0, Cat({{0x05}, Le16(123), Le16(234), Le16(0), Le16(0), {255}})));
    EXPECT_FLOAT_EQ(other->Replica().BlendTime(), 0.075f);

    // Its own character, owner id only: made, nothing more read, the camera on it.
    Receive(client, net, Create(1, {5, 0, 0, 0}));
    ASSERT_EQ(world.Characters().size(), 2u);
    CCharacter* own = CharactersOf(world)[1];
    EXPECT_EQ(own->CreationValue(), 5);
    EXPECT_EQ(own->Replica().BlendTime(), 0.0f);
    EXPECT_EQ(world.Camera().positionMode, CCameraController::kPositionFollow);
    EXPECT_EQ(world.Camera().lookMode, CCameraController::kLookFollow);
    EXPECT_EQ(world.Camera().followName, own->Name());
    EXPECT_EQ(world.Camera().FollowedCharacter(), own) << "not the other of the same name";

    // Heartbeats: the own character's view makes 9 zero bytes whenever due
    // (a newer one replaces it), the other's nothing.
    CViewHandler* handler = client.GetHandler(0);
    EXPECT_EQ(handler->View(0)->MakeUpdate(), nullptr);
    const std::unique_ptr<NetMessage> heartbeat = handler->View(1)->MakeUpdate();
    EXPECT_EQ(PayloadOf(heartbeat), Bytes(9, 0));
    EXPECT_TRUE(heartbeat && heartbeat->replaceable);
    net->sent.clear();
    for (int frame = 0; frame < 10; ++frame) {
        Now() += 0.06f;
        client.Update(0.06f);
    }
    int heartbeats = 0;
    for (const FakeNet::Sent& s : net->sent)
        if (s.channel == 0)
            heartbeats += s.bytes == Cat({Le16(1), Bytes(9, 0)}) && s.delivery == NetDelivery::Sequenced ? 1 : 1000;
    EXPECT_GE(heartbeats, 4) << "at most one a frame, as the budget allows";
    EXPECT_LE(heartbeats, 10);

    // A light update alone; then the Delete removes the character.
    Receive(client, net, Update(0, {0x04, 51}));
    EXPECT_NEAR(other->Emitter().level, 40.0f, 1e-3f);
    Receive(client, net, Delete(0));
    ASSERT_EQ(world.Characters().size(), 1u);
    EXPECT_EQ(CharactersOf(world)[0], own);
}

TEST_F(ClientCharacterTest, BadPayloadsAreNotAppliedAndTheRestIsRead) {
    auto net = std::make_shared<FakeNet>();
    TestWorldUniverse client;
    JoinAsPlayer5(client, net);
    CKestWorld& world = client.GetWorld();

    Receive(client, net, Create(0, {7, 0, 0}));
    EXPECT_TRUE(world.Characters().empty()) << "a Create under 4 bytes makes nothing";
    Receive(client, net, Update(0, Cat({{0x01}, Le16(100)})));
    Receive(client, net, Delete(0));
    EXPECT_TRUE(world.Characters().empty());

    // Looks: one running past the payload leaves the character bare and the
    // update after it unread; one that is no plain file name is not taken.
    Receive(client, net, Create(2, Cat({{7, 0, 0, 0}, {9, 'p', 'l'}})));
    Receive(client, net, Create(3, Cat({{7, 0, 0, 0}, {9}, Bytes8("../player"), {0x05}, Le16(100), Le16(100), Le16(0),
                                        Le16(0), {9}})));
    ASSERT_EQ(world.Characters().size(), 2u);
    for (int index : {2, 3}) {
        const auto* view = dynamic_cast<CCharacterNetProxy*>(client.GetHandler(0)->View(index));
        ASSERT_TRUE(view && view->Character());
        EXPECT_EQ(view->Look(), "");
        EXPECT_EQ(view->Character()->Profile().npcName, "");
    }
    EXPECT_EQ(dynamic_cast<CCharacterNetProxy*>(client.GetHandler(0)->View(2))->Character()->Replica().BlendTime(), 0.0f);
    EXPECT_GT(dynamic_cast<CCharacterNetProxy*>(client.GetHandler(0)->View(3))->Character()->Replica().BlendTime(), 0.0f);
    for (const char* name : {"player", "elder.v2", "a b-c_d"}) EXPECT_TRUE(CCharacterNetProxy::IsPlainFileName(name));
    for (const char* name : {"", ".hidden", "a/b", "a\\b", "..", "x..y", "/abs", "c:x"})
        EXPECT_FALSE(CCharacterNetProxy::IsPlainFileName(name)) << name;
    EXPECT_FALSE(CCharacterNetProxy::IsPlainFileName(std::string(CCharacterNetProxy::kMaxLookLength + 1, 'a')));
    Receive(client, net, Delete(2));
    Receive(client, net, Delete(3));

    Receive(client, net, Create(1, {7, 0, 0, 0}));
    ASSERT_EQ(world.Characters().size(), 1u);
    CCharacter* c = CharactersOf(world)[0];
    const float light = c->Emitter().level;
    struct Case {
        const char* what;
        Bytes payload;
        bool moves;
        bool lights;
    };
    const Case cases[] = {
        {"empty", {}, false, false},
        {"position cut short", Cat({{0x01}, Le16(100), Le16(100), Le16(100)}), false, false},
        {"light missing after the position", Cat({{0x05}, Le16(100), Le16(100), Le16(0), Le16(0)}), false, false},
        {"light missing", {0x04}, false, false},
        {"unknown bits alone", {0xF2, 1, 2, 3}, false, false},
        {"unknown bits beside the position", Cat({{0x81}, Le16(300), Le16(400), Le16(0), Le16(0)}), true, false},
        {"unknown bits beside the light", {0x14, 51}, false, true},
        {"a look cut short beside the light", {0x0C, 51, 5, 'a'}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->Replica().Receive(Vec2{}, c->Replica().Velocity(), 0.0f);
        c->Emitter().SetLevel(light);
        Receive(client, net, Update(1, k.payload));
        EXPECT_EQ(c->Replica().Position().x != 0.0f, k.moves);
        EXPECT_EQ(c->Emitter().level != light, k.lights);
    }
}

TEST_F(ClientCharacterTest, WithoutAWorldTheViewStaysUnbound) {
    auto net = std::make_shared<FakeNet>();
    TestWorldUniverse client;
    JoinAsPlayer5(client, net);
    CKestWorld& world = client.GetWorld();
    ASSERT_TRUE(client.UnregisterContext(&world));
    Receive(client, net, Create(0, {5, 0, 0, 0, 0x04, 9}));
    EXPECT_TRUE(world.Characters().empty());
    auto* view = dynamic_cast<CCharacterNetProxy*>(client.GetHandler(0)->View(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Character(), nullptr);
    Receive(client, net, Update(0, {0x04, 9}));
    EXPECT_EQ(view->MakeUpdate(), nullptr);
    Receive(client, net, Delete(0));
    EXPECT_TRUE(world.Characters().empty());
    ASSERT_TRUE(client.RegisterContext(&world));

    // A character its world deleted (a level read clears them) is let go.
    Receive(client, net, Create(0, {5, 0, 0, 0}));
    ASSERT_EQ(world.Characters().size(), 1u);
    world.NewLevel("field", 20, 20);
    Receive(client, net, Update(0, {0x04, 9}));
    Receive(client, net, Delete(0));
    EXPECT_TRUE(world.Characters().empty());
}

TEST_F(ClientCharacterTest, RandomPayloadsAreReadWithinTheirBounds) {
    auto net = std::make_shared<FakeNet>();
    TestWorldUniverse client;
    JoinAsPlayer5(client, net);
    CViewHandler* handler = client.GetHandler(0);
    std::mt19937 random(70);
    for (int round = 0; round < 300; ++round) {
        CCharacterNetProxy view;
        view.SetHandler(handler);
        std::vector<std::uint8_t> bytes(random() % 16);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        // Each call gets a block of exactly its size, so reading past it trips the sanitizer.
        NetMessage create(bytes.data(), static_cast<int>(bytes.size()));
        view.ApplyCreate(NetMessage::Borrow(create.data, create.size));
        for (int i = 0; i < 4; ++i) {
            std::vector<std::uint8_t> update(random() % 12);
            for (std::uint8_t& b : update) b = static_cast<std::uint8_t>(random());
            NetMessage exact(update.data(), static_cast<int>(update.size()));
            view.ApplyUpdate(NetMessage::Borrow(exact.data, exact.size));
        }
        view.ApplyDelete(NetMessage{});
        view.SetHandler(nullptr);
    }
    EXPECT_TRUE(client.GetWorld().Characters().empty());
}

} // namespace
