// The collision world's step: linking in and removing shapes, the hooks,
// time-ordered events, the bound on events per step, and a long soak.
#include "physics_fixtures.h"

#include "physics/collision_world.h"
#include "platform/msgbox.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace phys;

namespace {

// A circle that writes its hooks into a shared log and says when it dies.
struct LoggedCircle : CCollisionCircle {
    LoggedCircle(std::string n, std::string* l, bool* d = nullptr) : name(std::move(n)), log(l), deleted(d) {}
    ~LoggedCircle() override {
        if (deleted) *deleted = true;
    }
    void OnAddedToWorld(CCollisionWorld*) override { *log += "+" + name; }
    void OnRemovedFromWorld(CCollisionWorld*) override { *log += "-" + name; }
    void OnCollide(CCollisionShape* other) override {
        *log += name + ">" + static_cast<LoggedCircle*>(other)->name + "@" + std::to_string(x) + " ";
        if (dieOnCollide) dead = true;
        if (onCollide) std::exchange(onCollide, nullptr)();
    }
    std::string name;
    std::string* log;
    bool* deleted;
    bool dieOnCollide = false;
    std::function<void()> onCollide; // run once, at the first collision
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageBoxJournal();
        MakeTimingVariables();
        world.RebuildQuadtree(-20, -20, 120, 120, 1.2f * 100 * 100 / 600);
    }
    LoggedCircle* Add(const std::string& name, float x, float y, float r, bool* deleted = nullptr) {
        auto* c = new LoggedCircle(name, &log, deleted);
        c->x = x;
        c->y = y;
        c->radius = r;
        world.Add(c);
        return c;
    }
    std::string Order() const {
        std::string s;
        for (auto* n = world.Shapes().head; n; n = n->next) s += static_cast<LoggedCircle*>(n->payload)->name;
        return s;
    }
    std::string log;
    CCollisionWorld world;
};

TEST_F(WorldTest, ShapesJoinInOrderAndHearOfItInReverse) {
    Add("A", 10, 10, 1);
    Add("B", 20, 10, 1);
    Add("C", 30, 10, 1);
    EXPECT_EQ(world.Shapes().head, nullptr); // nothing linked before the step
    world.Update(0.01f);
    EXPECT_EQ(Order(), "ABC");
    EXPECT_EQ(log, "+C+B+A");
    EXPECT_EQ(world.ShapeCount(), 3);
    Add("D", 40, 10, 1);
    world.Update(0.01f);
    EXPECT_EQ(Order(), "DABC");
    // Timings are stored in the globals.
    EXPECT_GE(*static_cast<float*>(GetGlobalVar("col_time", GVT_FLOAT)), 0.0f);
    EXPECT_GE(*static_cast<float*>(GetGlobalVar("update_time", GVT_FLOAT)), 0.0f);
}

TEST_F(WorldTest, AShapeRemovedBeforeItsStepIsNeverLinkedIn) {
    bool deleted = false;
    LoggedCircle* a = Add("A", 10, 10, 1, &deleted);
    world.Remove(a);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log, "");
    world.Update(0.01f);
    EXPECT_EQ(log, "");
    EXPECT_EQ(world.ShapeCount(), 0);

    // One that must outlive its removal is only let go.
    LoggedCircle keep("K", &log);
    keep.deleteWhenRemoved = false;
    world.Add(&keep);
    world.Update(0.01f);
    world.Remove(&keep);
    EXPECT_EQ(keep.world, nullptr);
    EXPECT_EQ(log, "+K-K");
    EXPECT_EQ(world.ShapeCount(), 0);
    EXPECT_TRUE(Census(*world.quadtree).links.empty());
    // Removing twice, or from a world it is not in, changes nothing.
    world.Remove(&keep);
    CCollisionWorld other;
    other.Remove(&keep);
    EXPECT_EQ(log, "+K-K");
}

TEST_F(WorldTest, AShapeInAnotherWorldIsNotTakenIn) {
    LoggedCircle a("A", &log);
    a.deleteWhenRemoved = false;
    CCollisionWorld other;
    other.Add(&a);
    world.Add(&a);
    EXPECT_EQ(a.world, &other);
    EXPECT_TRUE(world.Pending().empty());
    other.Remove(&a);
}

// A shape at a NaN or an infinity is refused: in the broad phase it would
// pair with every shape and carry its place into their impulses.
TEST_F(WorldTest, AShapeAtAPlaceThatIsNotFiniteIsNotTakenIn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::unique_ptr<CCollisionShape>> refused;
    for (float bad : {nan, inf, -inf}) {
        refused.push_back(Circle(bad, 0, 1));
        auto box = Box(0, 0, 1, 1);
        box->cy = bad;
        refused.push_back(std::move(box));
        refused.push_back(Segment(0, 0, bad, 1));
    }
    for (const auto& shape : refused) {
        shape->deleteWhenRemoved = false;
        world.Add(shape.get());
        EXPECT_EQ(shape->world, nullptr);
    }
    EXPECT_TRUE(world.Pending().empty());
    // Their finite twins come in.
    Add("A", 10, 10, 1);
    auto box = Box(0, 0, 1, 1);
    box->deleteWhenRemoved = false;
    world.Add(box.get());
    world.Update(0.01f);
    EXPECT_EQ(world.ShapeCount(), 2);
    world.Remove(box.get());
}

TEST_F(WorldTest, DeletingALinkedShapeTakesItOutOfTheWorld) {
    LoggedCircle* a = Add("A", 10, 10, 1);
    GiveBody(*a);
    Add("B", 50, 50, 1);
    world.Update(0.01f);
    delete a; // leaves the world; the world must not delete it again
    EXPECT_EQ(Order(), "B");
    EXPECT_EQ(world.Bodies().head, nullptr);
    EXPECT_EQ(Census(*world.quadtree).links.size(), 1u);
    world.Update(0.01f);
}

TEST_F(WorldTest, TwoCirclesHeadingForEachOtherMeetOnce) {
    LoggedCircle* a = Add("A", 47, 50, 1);
    LoggedCircle* b = Add("B", 53, 50, 1);
    GiveBody(*a)->velocity = {4, 0};
    GiveBody(*b)->velocity = {-4, 0};
    world.Update(1.0f);
    // They meet at t = 0.5 at 49 and 51, and stop there (no bounce).
    EXPECT_EQ(log.substr(0, 4), "+B+A");
    EXPECT_NE(log.find("A>B@49.000000"), std::string::npos) << log;
    EXPECT_NE(log.find("B>A@51.000000"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '>'), 2) << log;
    EXPECT_FLOAT_EQ(a->x, 49);
    EXPECT_FLOAT_EQ(b->x, 51);
    EXPECT_NEAR(a->body->velocity.x, 0, 1e-6f);
    EXPECT_TRUE(world.Events().Empty());
}

TEST_F(WorldTest, CirclesThatTouchAndCloseInCollideInsteadOfPassingThrough) {
    // The surfaces touch exactly as the step begins (the end of the last
    // one); both then move into each other, far enough to pass through.
    LoggedCircle* a = Add("A", 48, 50, 1);
    LoggedCircle* b = Add("B", 50, 50, 1);
    GiveBody(*a)->velocity = {4, 0};
    GiveBody(*b)->velocity = {-4, 0};
    world.Update(1.0f);
    EXPECT_NE(log.find("A>B@48.000000"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(a->x, 48);
    EXPECT_FLOAT_EQ(b->x, 50);
    EXPECT_NEAR(a->body->velocity.x, 0, 1e-6f);
    EXPECT_NEAR(b->body->velocity.x, 0, 1e-6f);

    // Touching and moving apart, or along each other, is no contact.
    log.clear();
    a->body->velocity = {-4, 0};
    b->body->velocity = {0, 4};
    world.Update(1.0f);
    EXPECT_EQ(log.find('>'), std::string::npos) << log;
}

TEST_F(WorldTest, EventsResolveInTimeOrderAndDropStaleOnes) {
    // A runs into B, which then runs into C. The A-C event found at the
    // start is stale once A has been slowed, and never happens.
    LoggedCircle* a = Add("A", 40, 50, 1);
    LoggedCircle* b = Add("B", 43, 50, 1);
    LoggedCircle* c = Add("C", 46.5f, 50, 1);
    GiveBody(*a)->velocity = {10, 0};
    GiveBody(*b);
    GiveBody(*c);
    world.Update(1.0f);
    const auto ab = log.find("A>B@41.000000");
    const auto bc = log.find("B>C@44.5");
    ASSERT_NE(ab, std::string::npos) << log;
    ASSERT_NE(bc, std::string::npos) << log;
    EXPECT_LT(ab, bc);
    EXPECT_NE(log.find("B>A@43.000000"), std::string::npos) << log;
    EXPECT_NE(log.find("C>B@46.5"), std::string::npos) << log;
    EXPECT_EQ(log.find("A>C"), std::string::npos) << log;
    EXPECT_EQ(log.find("C>A"), std::string::npos) << log;
    EXPECT_LT(a->x, b->x);
    EXPECT_LT(b->x, c->x);
}

TEST_F(WorldTest, AShapeACollisionHookMovesIsMetInTheSameStep) {
    // A and B bounce apart at t = 0.5; A's hook puts C, filed far away at
    // the root, half a unit behind A, which meets it at t = 0.625.
    LoggedCircle* a = Add("A", 47, 50, 1);
    LoggedCircle* b = Add("B", 53, 50, 1);
    LoggedCircle* c = Add("C", 50, 30, 1);
    GiveBody(*a, 1, 1)->velocity = {4, 0};
    GiveBody(*b, 1, 1)->velocity = {-4, 0};
    GiveBody(*c, 1, 1);
    a->onCollide = [c] { c->x = 46.5f, c->y = 50; };
    world.Update(1.0f);
    EXPECT_NE(log.find("A>B@49.000000"), std::string::npos) << log;
    EXPECT_NE(log.find("A>C@48.500000"), std::string::npos) << log;
    EXPECT_NE(log.find("C>A@46.500000"), std::string::npos) << log;
}

TEST_F(WorldTest, AShapeThatDiesInOnCollideIsGoneAtTheEndOfTheStep) {
    bool deleted = false;
    LoggedCircle* a = Add("A", 47, 50, 1, &deleted);
    LoggedCircle* b = Add("B", 53, 50, 1);
    GiveBody(*a)->velocity = {4, 0};
    GiveBody(*b)->velocity = {-4, 0};
    a->dieOnCollide = true;
    world.Update(1.0f);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Order(), "B");
    EXPECT_NE(log.find("-A"), std::string::npos);
    TreeCensus census = Census(*world.quadtree);
    EXPECT_EQ(census.links.size(), 1u);
    EXPECT_TRUE(census.countsAgree);
    EXPECT_FALSE(b->body->HasContact(a)); // its body left b's contacts
}

TEST_F(WorldTest, DiscreteModeMakesNoEventsAndTravelsTheWholeWay) {
    world.SetResolutionMode(1);
    world.SetResolutionMode(3); // refused
    EXPECT_EQ(world.ResolutionMode(), 1);
    LoggedCircle* a = Add("A", 47, 50, 1);
    LoggedCircle* b = Add("B", 53, 50, 1);
    GiveBody(*a)->velocity = {4, 0};
    GiveBody(*b)->velocity = {-4, 0};
    world.Update(1.0f);
    EXPECT_EQ(log.find('>'), std::string::npos);
    EXPECT_FLOAT_EQ(a->x, 51);
    EXPECT_FLOAT_EQ(b->x, 49);
}

TEST_F(WorldTest, IsPlaceFreeLooksAtBodiesOnlyAndAtHeights) {
    LoggedCircle* a = Add("A", 10, 10, 1);
    Add("N", 20, 10, 1); // no body
    GiveBody(*a);
    world.Update(0.01f);
    auto probe = Circle(10.5f, 10, 1);
    EXPECT_FALSE(world.IsPlaceFree(probe.get(), {}));
    EXPECT_TRUE(world.IsPlaceFree(probe.get(), {a}));
    probe->x = 20;
    EXPECT_TRUE(world.IsPlaceFree(probe.get(), {}));
    probe->x = 10.5f;
    a->height = 1;
    probe->height = 1;
    probe->z = 3;
    EXPECT_TRUE(world.IsPlaceFree(probe.get(), {}));
    // A shape compared with itself penetrates.
    EXPECT_FALSE(world.IsPlaceFree(a, {}));
    EXPECT_FALSE(world.AddBody(nullptr));
    EXPECT_FALSE(world.AddBody(probe.get()));
    EXPECT_TRUE(world.AddBody(a)); // already there: linked once
    EXPECT_EQ(world.Bodies().head->next, nullptr);
}

TEST(CollisionWorld, DeletingTheWorldDeletesWhatAsksToBeDeleted) {
    MakeTimingVariables();
    std::string log;
    bool linkedGone = false, pendingGone = false;
    LoggedCircle kept("K", &log), keptPending("P", &log);
    kept.deleteWhenRemoved = keptPending.deleteWhenRemoved = false;
    {
        CCollisionWorld world;
        world.RebuildQuadtree(0, 0, 100, 100, 50);
        world.Add(new LoggedCircle("L", &log, &linkedGone));
        world.Add(&kept);
        world.Update(0.01f);
        world.Add(new LoggedCircle("Q", &log, &pendingGone));
        world.Add(&keptPending);
    }
    EXPECT_TRUE(linkedGone);
    EXPECT_TRUE(pendingGone);
    EXPECT_EQ(kept.world, nullptr);
    EXPECT_EQ(keptPending.world, nullptr);
}

// A ball with full bounce wedged between two walls a hair wider than it
// would bounce thousands of times in one step; the step stops resolving
// after four events per shape and still integrates.
TEST_F(WorldTest, EventsPerStepAreBounded) {
    auto* ball = Add("O", 50, 50, 1);
    GiveBody(*ball, 1, 1)->velocity = {1000, 0};
    for (float wx : {48.999f, 51.001f}) {
        auto* wall = new LoggedCircle("W", &log);
        wall->x = wx + (wx < 50 ? -1 : 1);
        wall->y = 50;
        wall->radius = 1;
        wall->movable = false;
        GiveBody(*wall, 1e6f, 1);
        world.Add(wall);
    }
    world.Update(1.0f / 60);
    EXPECT_EQ(world.EventsResolved(), 4 * 3);
    EXPECT_TRUE(world.Events().Empty());
    EXPECT_TRUE(std::isfinite(ball->x));
    world.Update(1.0f / 60);
    EXPECT_LE(world.EventsResolved(), 4 * 3);
}

// Hundreds of circles in a box for many steps: nothing turns into NaN,
// every shape stays filed exactly once, and the counts agree.
TEST_F(WorldTest, SoakOfCirclesInABox) {
    KestSeedRandom(7);
    auto uniform = [](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f;
    };
    // The walls: fixed boxes around (0, 0)-(100, 100).
    const float walls[4][4] = {{-5, -5, 105, 0}, {-5, 100, 105, 105}, {-5, 0, 0, 100}, {100, 0, 105, 100}};
    for (const auto& w : walls) {
        auto* p = new CCollisionPolygon;
        p->SetPoints({(w[0] + w[2]) / 2, (w[1] + w[3]) / 2}, BoxPoints(w[0], w[1], w[2], w[3]));
        p->movable = false;
        GiveBody(*p, 1000, 0.5f)->pushable = false;
        world.Add(p);
    }
    std::vector<CCollisionCircle*> circles;
    for (int i = 0; i < 300; ++i) {
        auto* c = new CCollisionCircle;
        c->x = uniform(3, 97);
        c->y = uniform(3, 97);
        c->radius = uniform(0.4f, 1.5f);
        GiveBody(*c, uniform(0.5f, 3), 0.5f)->velocity = {uniform(-30, 30), uniform(-30, 30)};
        world.Add(c);
        circles.push_back(c);
    }
    for (int step = 0; step < 400; ++step) {
        if (step == 200) circles[0]->dead = true; // one leaves half way
        world.Update(1.0f / 60);
    }
    circles.erase(circles.begin());
    int inside = 0;
    for (CCollisionCircle* c : circles) {
        ASSERT_TRUE(std::isfinite(c->x) && std::isfinite(c->y));
        ASSERT_TRUE(std::isfinite(c->body->velocity.x) && std::isfinite(c->body->velocity.y));
        if (c->x > -1 && c->x < 101 && c->y > -1 && c->y < 101) ++inside;
    }
    EXPECT_GE(inside, 295);
    EXPECT_EQ(world.ShapeCount(), 4 + 299);
    TreeCensus census = Census(*world.quadtree);
    EXPECT_TRUE(census.countsAgree);
    EXPECT_EQ(census.misfiled, 0);
    EXPECT_EQ(census.links.size(), 4u + 299u);
    for (const auto& [shape, count] : census.links) EXPECT_EQ(count, 1);
    for (CCollisionCircle* c : circles) EXPECT_EQ(census.links.count(c), 1u);
    int bodies = 0;
    for (auto* n = world.Bodies().head; n; n = n->next) ++bodies;
    EXPECT_EQ(bodies, 4 + 299);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

} // namespace
