// The obstacle's replication view: its payload bytes, its silence while the
// obstacle stands still, what a receiving end does with Create, Update and
// Delete (and with payloads too short for their layout), its maker's wire
// index, and a moved obstacle following on a second world through a pair of
// registries whose messages go straight to each other.
#include "objects/obstacles/obstacle_net_view.h"

#include "objects/obstacles/obstacle.h"
#include "physics/rigid_body.h"
#include "tests/objects/obstacle_fixtures_world.h"
#include "world/replication/view_handler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace obstaclefx;

namespace {

// Shared by "crate" and "other", which therefore differ only in name and registry index.
const char* const kCrate = "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"full\"; *life = 60; *mass = 40;";

using Bytes = std::vector<std::uint8_t>;

// A null message gives empty bytes, so comparing a missing message with expected words fails the
// check instead of dereferencing null.
Bytes BytesOf(const std::unique_ptr<NetMessage>& m) { return m ? Bytes(m->data, m->data + m->size) : Bytes{}; }

// Little-endian 16-bit words.
Bytes Words(std::initializer_list<int> words) {
    Bytes b;
    for (int w : words) {
        // Negative values come out in two's complement: -750 is 0xFD12 and is stored as 12 FD.
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
        b.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return b;
}

// The time the handler clock reads. As a function static it can be reached from a lambda without
// captures, but its value carries over between tests until SetUp resets it.
float& Now() {
    static float now = 1.0f;
    return now;
}

// A registry that hands what it sends to its peer, as a connection would.
class PipeRegistry : public CViewRegistry {
public:
    // Delivery happens inside the call, with 0 as the second argument whatever number Send was
    // given; the tests pass the same 0 to AddHandler. The peer takes ownership of what it gets, so
    // it is handed a copy. Without a peer the message is dropped, as happens to whatever
    // clientRegistry sends.
    void Send(const NetMessage& message, int) override {
        if (peer) peer->DeliverMessage(std::make_unique<NetMessage>(message.data, message.size), 0);
    }
    using CViewRegistry::SetServer;
    CViewRegistry* peer = nullptr;
};

// The fixture's world is the authoritative end; `client` is a second world
// on the receiving end of its own registry, one handler on each side.
class ObstacleViewTest : public ObstacleWorld {
protected:
    void SetUp() override {
        ObstacleWorld::SetUp();
        Now() = 1.0f;
        // The clock outlives the fixture, so the previous one is kept for TearDown to put back.
        m_previousClock = SetViewHandlerClock([] { return Now(); });
        client = std::make_unique<CKestWorld>();
        clientRegistry.SetServer(false);
        ASSERT_TRUE(clientRegistry.RegisterContext(client.get()));
        // Both worlds look descriptions up in the same static registry, so an index sent by one
        // end names the same description at the other.
        ASSERT_NE(Load("crate", kCrate), nullptr);
    }
    void TearDown() override {
        SetViewHandlerClock(m_previousClock);
        // The client's obstacles must go before the base class clears the descriptions they point
        // to.
        client.reset();
        ObstacleWorld::TearDown();
    }
    // The server's view of an obstacle in a new handler of the fixture's registry.
    CObstacleNetView* ServerView(CObstacle* obstacle) {
        // The view belongs to the handler, so callers must not delete it. ASSERT cannot be used in
        // a function that returns a value, hence the EXPECT and the null check.
        const int slot = registry.AddHandler(0);
        EXPECT_GE(slot, 0);
        CViewHandler* handler = registry.GetHandler(slot);
        if (!handler) return nullptr;
        return dynamic_cast<CObstacleNetView*>(handler->View(obstacle->BodyParts().viewable->ViewIndex()));
    }

    std::unique_ptr<CKestWorld> client;
    PipeRegistry clientRegistry;

private:
    ViewHandlerClock m_previousClock = nullptr;
};

} // namespace

TEST(ObstacleViewMaker, HasWireIndexTwoAndMakesUnboundViews) {
    EXPECT_EQ(GetObstacleViewMaker().Index(), 2);
    // Fatal on failure, because the next line indexes element 2.
    ASSERT_GT(CViewMaker::GetMakers().size(), 2u);
    EXPECT_EQ(CViewMaker::GetMakers()[2], &GetObstacleViewMaker());
    std::unique_ptr<CViewBase> view = GetObstacleViewMaker().Create();
    auto* obstacleView = dynamic_cast<CObstacleNetView*>(view.get());
    ASSERT_NE(obstacleView, nullptr);
    EXPECT_EQ(obstacleView->Obstacle(), nullptr);
    EXPECT_EQ(view->MakerIndex(), 2);
    EXPECT_TRUE(view->WantsUpdates());
    EXPECT_FLOAT_EQ(view->UpdateInterval(), 0.1f);
    EXPECT_EQ(view->MakeCreate(), nullptr) << "unbound";
    EXPECT_EQ(view->MakeUpdate(), nullptr) << "unbound";
}

// Truncation shows in the negative cases: -1.239 gives -123, where rounding down would give -124.
// 400 becomes 40000 and stops at 32767, so coordinates past about 327 saturate on the wire. The
// 1e30 cases need the clamp before the conversion, since an integer cannot hold the scaled value.
TEST(ObstacleViewPayload, HundredthsTruncateTowardZeroAndClampToSixteenBits) {
    const struct {
        float value;
        int expected;
    } cases[] = {{1.239f, 123},     {-1.239f, -123},   {0.004f, 0},         {-0.009f, 0},
                 {327.67f, 32767},  {-327.67f, -32767}, {400.0f, 32767},     {-1000.0f, -32768},
                 {1e30f, 32767},    {-1e30f, -32768}};
    for (const auto& c : cases) EXPECT_EQ(CObstacleNetView::Hundredths(c.value), c.expected) << c.value;
}

TEST_F(ObstacleViewTest, CreateAndUpdateCarryCentreDescriptionAndVelocity) {
    ASSERT_NE(Load("other", kCrate), nullptr); // its index is not 0
    CObstacle* crate = Make("other", 12.345f, -7.5f);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->GetDesc()->index, 0);
    // This view is bound to its obstacle but has no handler, and so no registry that could say it
    // is on the server side.
    std::unique_ptr<CViewBase> made = crate->MakeView();
    ASSERT_NE(dynamic_cast<CObstacleNetView*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CObstacleNetView*>(made.get())->Obstacle(), crate);
    EXPECT_EQ(made->MakeCreate(), nullptr) << "no registry: not the server side";
    made.reset();

    CObstacleNetView* view = ServerView(crate);
    ASSERT_NE(view, nullptr);
    // 12.345 scales to 1234.5 and is cut to 1234. MakeCreate also records the position sent, which
    // is why the following MakeUpdate finds nothing to report.
    EXPECT_EQ(BytesOf(view->MakeCreate()), Words({1234, -750, crate->GetDesc()->index}));
    EXPECT_EQ(view->MakeUpdate(), nullptr) << "unmoved since the Create";

    // -400 and the velocity of -1000 both scale past the 16-bit range and arrive as -32768, while
    // 3 and 2.5 give 300 and 250.
    crate->SetPosition(-400.0f, 3.0f);
    crate->Body()->velocity = {2.5f, -1000.0f};
    EXPECT_EQ(BytesOf(view->MakeUpdate()), Words({-32768, 300, 250, -32768}));
    EXPECT_EQ(view->MakeUpdate(), nullptr) << "unmoved since the last Update";
    crate->SetPosition(-400.0f, 3.000001f);
    EXPECT_EQ(view->MakeUpdate(), nullptr) << "a move below 0.00001 is none";
    EXPECT_EQ(view->MakeDelete(), nullptr);
}

TEST_F(ObstacleViewTest, AReceivingEndMakesMovesAndDeletesItsObstacle) {
    const int slot = clientRegistry.AddHandler(0);
    CViewHandler* handler = clientRegistry.GetHandler(slot);
    ASSERT_NE(handler, nullptr);
    // The test owns this view and feeds it payloads by hand; the handler only leads it to the
    // client world.
    CObstacleNetView view;
    view.SetHandler(handler);
    const int index = ObstacleDescRegistry::Find("crate")->index;

    // Payloads short of their layout change nothing.
    const Bytes shortCreate = Words({100, 200, 0});
    // Five of the six bytes, so the last word is cut in half.
    view.ApplyCreate(NetMessage(shortCreate.data(), 5));
    EXPECT_EQ(view.Obstacle(), nullptr);
    EXPECT_TRUE(client->Obstacles().empty());

    const Bytes create = Words({-150, 2050, index});
    view.ApplyCreate(NetMessage(create.data(), static_cast<int>(create.size())));
    ASSERT_NE(view.Obstacle(), nullptr);
    ASSERT_EQ(client->Obstacles().size(), 1u);
    EXPECT_FLOAT_EQ(view.Obstacle()->GetX(), -1.5f);
    EXPECT_FLOAT_EQ(view.Obstacle()->GetY(), 20.5f);

    // The two velocity words are not zero, so the velocity check below would notice if they were
    // applied.
    const Bytes update = Words({300, -400, 5000, 5000});
    view.ApplyUpdate(NetMessage(update.data(), 7));
    EXPECT_FLOAT_EQ(view.Obstacle()->GetX(), -1.5f) << "short update refused";
    // Cleared first, so that finding it set afterwards proves the update marked the shape as
    // moved.
    view.Obstacle()->shape->moved = false;
    view.ApplyUpdate(NetMessage(update.data(), static_cast<int>(update.size())));
    EXPECT_FLOAT_EQ(view.Obstacle()->GetX(), 3.0f);
    EXPECT_FLOAT_EQ(view.Obstacle()->GetY(), -4.0f);
    EXPECT_TRUE(view.Obstacle()->shape->moved);
    EXPECT_FLOAT_EQ(view.Obstacle()->Body()->velocity.x, 0.0f) << "the velocity is not applied";

    view.ApplyDelete(NetMessage());
    EXPECT_EQ(view.Obstacle(), nullptr);
    EXPECT_TRUE(client->Obstacles().empty());

    // An unknown description makes nothing; an obstacle its world deleted is let go.
    const Bytes unknown = Words({0, 0, -1});
    view.ApplyCreate(NetMessage(unknown.data(), static_cast<int>(unknown.size())));
    EXPECT_EQ(view.Obstacle(), nullptr);
    view.ApplyCreate(NetMessage(create.data(), static_cast<int>(create.size())));
    ASSERT_EQ(client->Obstacles().size(), 1u);
    // The world deletes the obstacle without telling the view, and the two calls after it must
    // cope with the obstacle being gone.
    client->DeleteObject(client->Obstacles().front());
    view.ApplyUpdate(NetMessage(update.data(), static_cast<int>(update.size())));
    view.ApplyDelete(NetMessage());
    EXPECT_EQ(view.Obstacle(), nullptr);
    view.SetHandler(nullptr);
}

TEST_F(ObstacleViewTest, TheServerSideAppliesNothing) {
    CObstacle* crate = Make("crate", 1.0f, 1.0f);
    ASSERT_NE(crate, nullptr);
    CObstacleNetView* view = ServerView(crate);
    ASSERT_NE(view, nullptr);
    // A payload of full length that would move the crate to 5, so only the server side can be the
    // reason it is refused.
    const Bytes update = Words({500, 500, 0, 0});
    view->ApplyUpdate(NetMessage(update.data(), static_cast<int>(update.size())));
    EXPECT_FLOAT_EQ(crate->GetX(), 1.0f);
}

// The two ends joined: the client world gets the obstacle, follows its
// moves at most every 0.1 s, and loses it when the server deletes it.
TEST_F(ObstacleViewTest, AMovedObstacleMovesOnTheOtherEnd) {
    PipeRegistry server;
    server.peer = &clientRegistry;
    // The fixture's registry sends nothing, so the world changes over to the piped one.
    ASSERT_TRUE(registry.UnregisterContext(world.get()));
    ASSERT_TRUE(server.RegisterContext(world.get()));
    ASSERT_GE(clientRegistry.AddHandler(0), 0);
    // Made before the server has a handler: a handler added later must still announce obstacles
    // that already exist.
    CObstacle* crate = Make("crate", 5.0f, 6.0f);
    ASSERT_NE(crate, nullptr);
    ASSERT_GE(server.AddHandler(0), 0);

    // The clock moves first, then the server sends, then the client handles what arrived, so a
    // change can cross within one step.
    auto step = [&](float dt) {
        Now() += dt;
        server.UpdateHandlers(dt);
        clientRegistry.UpdateHandlers(dt);
    };
    step(0.02f);
    ASSERT_EQ(client->Obstacles().size(), 1u);
    auto* copy = dynamic_cast<CObstacle*>(client->Obstacles().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDesc(), crate->GetDesc());
    EXPECT_FLOAT_EQ(copy->GetX(), 5.0f);

    // Whole hundredths, so truncation on the wire loses nothing. The ten steps cover 0.2 s, twice
    // the update interval.
    crate->SetPosition(8.25f, -2.5f);
    for (int i = 0; i < 10; ++i) step(0.02f);
    EXPECT_NEAR(copy->GetX(), 8.25f, 1e-4f);
    EXPECT_NEAR(copy->GetY(), -2.5f, 1e-4f);

    world->DeleteObject(crate);
    for (int i = 0; i < 3; ++i) step(0.02f);
    EXPECT_TRUE(client->Obstacles().empty());
    // The world outlives this local registry, so it is taken out before the registry is destroyed.
    ASSERT_TRUE(server.UnregisterContext(world.get()));
}
