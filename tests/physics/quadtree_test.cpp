// Filing, finding and re-filing shapes in the quadtree, the overlap pass's
// pushes and touches, and its candidate pairs against a brute-force search.
#include "physics_fixtures.h"

#include "physics/collision_world.h"
#include "platform/msgbox.h"
#include "platform/random.h"

#include <algorithm>
#include <set>
#include <utility>

using namespace phys;

namespace {

int Leaves(const CQuadtreeNode* n, int depth, int& maxDepth) {
    maxDepth = std::max(maxDepth, depth);
    if (n->IsLeaf()) return 1;
    int total = 0;
    for (const CQuadtreeNode* c : n->children) total += Leaves(c, depth + 1, maxDepth);
    return total;
}

// Shapes that note every touch they are told of, as (told, other).
using TouchLog = std::set<std::pair<const void*, const void*>>;
struct TouchCircle : CCollisionCircle {
    TouchLog* touches = nullptr;
    bool ignoresAll = false;
    bool IgnoresCategory(std::uint32_t) const override { return ignoresAll; }
    void OnTouch(CCollisionShape* other) override { touches->insert({this, other}); }
};
struct TouchBox : CCollisionPolygon {
    TouchLog* touches = nullptr;
    void OnTouch(CCollisionShape* other) override { touches->insert({this, other}); }
};

TEST(QuadtreeBuild, TheWorldsRectangleGivesFiveLevelsAnd1024Leaves) {
    for (float minDivisor : {600.0f, 640.0f}) {
        const float W = 256, H = 192;
        CQuadtree tree;
        tree.Build(-0.1f * W, -0.1f * H, 1.1f * W, 1.1f * H, 1.2f * W * H / minDivisor);
        int depth = 0;
        EXPECT_EQ(Leaves(tree.root, 0, depth), 1024);
        EXPECT_EQ(depth, 5);
        // Children in their fixed places.
        const CQuadtreeNode* r = tree.root;
        const float mx = (r->x0 + r->x1) / 2, my = (r->y0 + r->y1) / 2;
        EXPECT_EQ(r->children[0]->x0, mx);
        EXPECT_EQ(r->children[0]->y1, my);
        EXPECT_EQ(r->children[1]->x1, mx);
        EXPECT_EQ(r->children[2]->y0, my);
        EXPECT_EQ(r->children[3]->x0, mx);
        EXPECT_EQ(r->children[3]->y0, my);
    }
    // A minimum area not below the whole area makes one leaf.
    CQuadtree single;
    single.Build(0, 0, 10, 10, 100);
    EXPECT_TRUE(single.root->IsLeaf());
    auto c = Circle(3, 3, 0.1f);
    single.Insert(c.get());
    EXPECT_EQ(NodeOf(single.root, c.get()), single.root);
    EXPECT_TRUE(c->inQuadtree);
    // A runaway minimum area is capped.
    CQuadtree capped;
    capped.Build(0, 0, 1, 1, 0);
    int depth = 0;
    Leaves(capped.root, 0, depth);
    EXPECT_EQ(depth, CQuadtree::kMaxDepth);
}

class SmallTree : public ::testing::Test {
protected:
    // (0, 0)-(4, 4) down to 1 by 1 leaves, two levels below the root.
    void SetUp() override {
        ClearMessageBoxJournal();
        tree.Build(0, 0, 4, 4, 1);
    }
    CQuadtree tree;
};

TEST_F(SmallTree, CountsTellWhatIsFiledBelow) {
    auto c = Circle(0.5f, 0.5f, 0.2f);
    tree.Insert(c.get());
    const CQuadtreeNode* child = tree.root->children[1];      // (0, 0)-(2, 2)
    const CQuadtreeNode* leaf = child->children[1];           // (0, 0)-(1, 1)
    EXPECT_EQ(NodeOf(tree.root, c.get()), leaf);
    EXPECT_EQ(tree.root->count, 1);
    EXPECT_EQ(child->count, 1);
    EXPECT_EQ(leaf->count, 0);

    // Straddling children, or outside the tree: filed at the root.
    auto mid = Circle(2, 2, 0.5f);
    auto out = Circle(10, 10, 0.5f);
    tree.Insert(mid.get());
    tree.Insert(out.get());
    EXPECT_EQ(NodeOf(tree.root, mid.get()), tree.root);
    EXPECT_EQ(NodeOf(tree.root, out.get()), tree.root);
    EXPECT_EQ(tree.root->count, 1);

    for (CCollisionShape* s : {mid.get(), out.get(), c.get()}) delete tree.Remove(s);
    EXPECT_EQ(tree.root->count, 0);
    EXPECT_EQ(child->count, 0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(SmallTree, RemoveFallsBackToTheFullSearch) {
    auto c = Circle(0.5f, 0.5f, 0.2f);
    c->moved = false;
    tree.Insert(c.get());
    c->x = 3.5f; // moved without the tree being told: the directed search misses
    ClearMessageBoxJournal();
    CQuadtree::Link* link = tree.Remove(c.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->payload, c.get());
    delete link;
    EXPECT_EQ(tree.root->count, 0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(SmallTree, UpdateMovesAShapeIntoTheSiblingLeaf) {
    auto c = Circle(0.5f, 0.5f, 0.1f);
    GiveBody(*c)->velocity = {1, 0};
    tree.Insert(c.get());
    const CQuadtreeNode* parent = tree.root->children[1];
    ASSERT_EQ(NodeOf(tree.root, c.get()), parent->children[1]);
    c->x = 1.5f;
    tree.Update();
    // Up to the parent, and down again into the sibling in the same pass.
    EXPECT_EQ(NodeOf(tree.root, c.get()), parent->children[0]);
    EXPECT_EQ(parent->count, 1);
    EXPECT_EQ(tree.root->count, 1);
    EXPECT_TRUE(c->moved);

    // A body all but still loses its moved flag once it is filed where it
    // fits: out of the leaf it left, up to the parent and down into the
    // leaf that holds it, in the one pass (measured before: kept at the
    // parent, its flag cleared before it left the leaf).
    c->body->velocity = {0.000005f, 0};
    c->x = 0.5f;
    tree.Update();
    EXPECT_FALSE(c->moved);
    EXPECT_EQ(NodeOf(tree.root, c.get()), parent->children[1]);
    EXPECT_EQ(parent->count, 1);
    EXPECT_EQ(tree.root->count, 1);
    EXPECT_TRUE(Census(tree).countsAgree);
    delete tree.Remove(c.get());
}

// A shape with no body that grows where it lies (a blast's disc) is marked
// moved for one pass: it climbs from its leaf as far as its new size needs
// in that pass, and the overlap pass that follows meets a fixed shape in
// the subtree beside the one it was filed in (measured before: one node a
// pass, its flag cleared at the first, so the disc stayed under the leaf's
// parent, and the fixed shape across the root's middle was never touched).
TEST_F(SmallTree, AShapeThatGrowsClimbsAsFarAsItMustInOnePass) {
    TouchLog touches;
    TouchCircle disc, rock;
    disc.x = 1.8f;
    disc.y = 1.8f;
    disc.radius = 0.0001f;
    rock.x = 2.6f; // under (2, 0)-(4, 2), beside the disc's subtree
    rock.y = 1.5f;
    rock.radius = 0.4f;
    rock.movable = false;
    for (TouchCircle* s : {&disc, &rock}) {
        s->touches = &touches;
        tree.Insert(s);
    }
    ASSERT_EQ(NodeOf(tree.root, &disc), tree.root->children[1]->children[3]); // (1, 1)-(2, 2)
    const CQuadtreeNode* rockNode = NodeOf(tree.root, &rock);
    ASSERT_TRUE(rockNode == tree.root->children[0] || (rockNode && rockNode->parent == tree.root->children[0]));
    tree.OverlapPass();
    EXPECT_TRUE(touches.empty());

    disc.radius = 1.0f; // (0.8, 0.8)-(2.8, 2.8): across the root's middle
    disc.SetMoved(true);
    tree.Update();
    EXPECT_EQ(NodeOf(tree.root, &disc), tree.root);
    EXPECT_FALSE(disc.moved);
    EXPECT_TRUE(Census(tree).countsAgree);
    tree.OverlapPass();
    EXPECT_EQ(touches.count({&disc, &rock}), 1u);
    EXPECT_EQ(touches.count({&rock, &disc}), 1u);
    for (CCollisionShape* s : {static_cast<CCollisionShape*>(&disc), static_cast<CCollisionShape*>(&rock)})
        delete tree.Remove(s);
}

TEST_F(SmallTree, ALostShapeLosesEveryLinkAndTheBoxComesOnce) {
    auto a = Circle(0.5f, 0.5f, 0.1f);
    auto b = Circle(2.5f, 2.5f, 0.1f);
    tree.Insert(a.get());
    tree.Insert(b.get());
    // Changing movable while filed leaves the shape in the other list.
    a->movable = false;
    b->movable = false;
    ClearMessageBoxJournal();
    EXPECT_EQ(tree.Remove(a.get()), nullptr);
    EXPECT_EQ(tree.Remove(b.get()), nullptr);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Bad News!");
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Quadtree Removal Error");
    TreeCensus census = Census(tree);
    EXPECT_TRUE(census.links.empty());
    EXPECT_TRUE(census.countsAgree);
    // Filed again under its new flag it is found normally.
    tree.Insert(a.get());
    delete tree.Remove(a.get());
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

TEST(PhysicsSettings, StartWithTheirValuesUntilStartUpSetsThem) {
    EXPECT_EQ(g_OverlapPenalty, 1.0f);
    EXPECT_EQ(g_MaxOverlapPenalty, 800.0f);
    EXPECT_EQ(g_PhysicsGravity, 9.81f);
}

TEST_F(SmallTree, OverlapPushWithPenaltyAndLargestPush) {
    struct Case { float penalty, largest, light, heavy; } cases[] = {
        {1, 800, -3, 1},  // k = penalty d d m_other / (mA + mB), d = 2, masses 1 and 3
        {100, 50, -50, 50}, // pushes beyond the largest are cut to it
    };
    const float savedPenalty = g_OverlapPenalty, savedLargest = g_MaxOverlapPenalty;
    for (const Case& c : cases) {
        tree.Clear();
        g_OverlapPenalty = c.penalty;
        g_MaxOverlapPenalty = c.largest;
        auto light = Circle(0.6f, 0.5f, 2);
        auto heavy = Circle(2.6f, 0.5f, 2);
        GiveBody(*light, 1);
        GiveBody(*heavy, 3);
        tree.Insert(light.get());
        tree.Insert(heavy.get());
        tree.OverlapPass();
        EXPECT_FLOAT_EQ(light->body->velocity.x, c.light);
        EXPECT_FLOAT_EQ(heavy->body->velocity.x, c.heavy);
        EXPECT_FLOAT_EQ(light->body->velocity.y, 0.0f);
        // A body that is not pushable keeps its velocity.
        light->body->velocity = {0, 0};
        heavy->body->velocity = {0, 0};
        heavy->body->pushable = false;
        tree.OverlapPass();
        EXPECT_FLOAT_EQ(light->body->velocity.x, c.light);
        EXPECT_EQ(heavy->body->velocity.x, 0.0f);
    }
    g_OverlapPenalty = savedPenalty;
    g_MaxOverlapPenalty = savedLargest;
}

TEST_F(SmallTree, TouchesSkipFixedPairsAndMereContactAndFollowIgnoreFlags) {
    TouchLog touches;
    auto make = [&](float x, float y, float r, bool movable) {
        auto c = std::make_unique<TouchCircle>();
        c->x = x; c->y = y; c->radius = r;
        c->movable = movable;
        c->touches = &touches;
        tree.Insert(c.get());
        return c;
    };
    auto f1 = make(1, 1, 0.5f, false);
    auto f2 = make(1.5f, 1, 0.5f, false); // overlaps f1, both fixed
    auto m1 = make(3, 3, 0.5f, true);
    auto m2 = make(4, 3, 0.5f, true);     // exactly touching m1: depth 0
    tree.OverlapPass();
    EXPECT_TRUE(touches.empty());

    // One side ignoring the other: only the other is told, and the push
    // still applies to both.
    auto m3 = make(2.9f, 3.5f, 0.5f, true);
    m3->ignoresAll = true;
    GiveBody(*m3);
    GiveBody(*m1);
    tree.OverlapPass();
    EXPECT_EQ(touches, (TouchLog{{m1.get(), m3.get()}}));
    EXPECT_NE(m1->body->velocity.y, 0.0f);
    EXPECT_NE(m3->body->velocity.y, 0.0f);
    // Both ignoring: nothing at all.
    m1->ignoresAll = true;
    m1->body->velocity = m3->body->velocity = {0, 0};
    touches.clear();
    tree.OverlapPass();
    EXPECT_TRUE(touches.empty());
    EXPECT_EQ(m1->body->velocity, (Vec2{0, 0}));
}

// The overlap pass and the event search find exactly the pairs a search
// over every pair finds, on random scenes of circles and boxes.
TEST(QuadtreePairs, MatchABruteForceSearch) {
    KestSeedRandom(99);
    auto uniform = [](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f;
    };
    for (int scene = 0; scene < 6; ++scene) {
        CQuadtree tree;
        tree.Build(-10, -10, 110, 110, 1.2f * 100 * 100 / 600);
        TouchLog touches;
        std::vector<std::unique_ptr<CCollisionShape>> shapes;
        for (int i = 0; i < 250; ++i) {
            std::unique_ptr<CCollisionShape> s;
            if (i % 4 == 3) {
                auto b = std::make_unique<TouchBox>();
                const float x = uniform(0, 95), y = uniform(0, 95);
                b->SetPoints({x + 1, y + 1}, BoxPoints(x, y, x + uniform(0.5f, 6), y + uniform(0.5f, 6)));
                b->touches = &touches;
                s = std::move(b);
            } else {
                auto c = std::make_unique<TouchCircle>();
                c->x = uniform(0, 100);
                c->y = uniform(0, 100);
                c->radius = uniform(0.3f, 3);
                c->dx = uniform(-2, 2);
                c->dy = uniform(-2, 2);
                c->touches = &touches;
                s = std::move(c);
            }
            s->movable = i % 5 != 0;
            s->moved = s->movable;
            GiveBody(*s)->pushable = false; // keep velocities out of it
            s->body->velocity = {1, 1};
            tree.Insert(s.get());
            shapes.push_back(std::move(s));
        }
        tree.OverlapPass();
        CEventList events;
        tree.FindImpacts(0, events);

        TouchLog expectTouch, expectImpact, gotImpact;
        std::uint64_t candidates = 0;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                CCollisionShape* a = shapes[i].get();
                CCollisionShape* b = shapes[j].get();
                if (!a->movable && !b->movable) continue;
                ++candidates;
                const void* pa = a;
                const void* pb = b;
                const auto key = std::make_pair(std::min(pa, pb), std::max(pa, pb));
                if (a->Penetration(*b) != 0.0f) {
                    expectTouch.insert({a, b});
                    expectTouch.insert({b, a});
                }
                if (!a->moved && !b->moved) continue;
                const float t = a->moved && b->moved ? a->TimeOfImpactMoving(*b)
                                : a->moved          ? a->TimeOfImpactStatic(*b)
                                                    : b->TimeOfImpactStatic(*a);
                if (t != kNoImpact && t > 0.0f) expectImpact.insert(key);
            }
        }
        for (auto* n = events.head; n; n = n->next) {
            const void* pa = n->payload->a;
            const void* pb = n->payload->b;
            EXPECT_TRUE(gotImpact.insert({std::min(pa, pb), std::max(pa, pb)}).second) << "pair found twice";
            if (n->previous) {
                EXPECT_LE(n->previous->payload->t, n->payload->t);
            }
        }
        FreeEvents(events);
        EXPECT_EQ(touches, expectTouch) << "scene " << scene;
        EXPECT_EQ(gotImpact, expectImpact) << "scene " << scene;
        EXPECT_GT(expectTouch.size(), 10u);
        EXPECT_GT(expectImpact.size(), 3u);
        EXPECT_LT(tree.overlapPairsTested, candidates / 4) << "the tree should prune most pairs";
    }
}

// A touch hook may move another shape in the middle of the overlap pass:
// the pairs after it see that shape where the hook put it.
TEST(QuadtreePairs, LaterPairsSeeAShapeAHookMoved) {
    struct Mover : TouchCircle {
        CCollisionCircle* target = nullptr;
        void OnTouch(CCollisionShape* other) override {
            TouchCircle::OnTouch(other);
            if (target) {
                target->x = 80;
                target->y = 80;
                target = nullptr;
            }
        }
    };
    CQuadtree tree;
    tree.Build(0, 0, 100, 100, 1e6f); // one leaf: every pair in filing order
    TouchLog touches;
    Mover a;
    TouchCircle b, c, d;
    const struct { TouchCircle* s; float x, y; } place[] = {{&a, 21, 20}, {&b, 20, 20}, {&c, 10, 90}, {&d, 80, 80.5f}};
    for (const auto& p : place) {
        p.s->x = p.x;
        p.s->y = p.y;
        p.s->touches = &touches;
        GiveBody(*p.s)->pushable = false;
    }
    a.target = &c;
    for (TouchCircle* s : {&d, &c, &b}) tree.Insert(s);   // each filed at the head: a, b, c, d
    tree.Insert(&a);
    tree.OverlapPass();
    EXPECT_EQ(touches, (TouchLog{{&a, &b}, {&b, &a}, {&c, &d}, {&d, &c}}));
    tree.Clear();
}

TEST(EventList, EqualTimesKeepTheOrderFound) {
    CEventList events;
    auto a = Circle(0, 0, 1);
    auto* e1 = new CCollisionEvent(a.get(), a.get(), 0.5f);
    auto* e2 = new CCollisionEvent(a.get(), a.get(), 0.25f);
    auto* e3 = new CCollisionEvent(a.get(), a.get(), 0.5f);
    auto* e4 = new CCollisionEvent(a.get(), a.get(), 0.75f);
    auto* e5 = new CCollisionEvent(a.get(), a.get(), 0.5f);
    for (auto* e : {e1, e2, e3, e4, e5}) InsertEventInOrder(events, e);
    std::vector<CCollisionEvent*> order;
    for (auto* n = events.head; n; n = n->next) order.push_back(n->payload);
    EXPECT_EQ(order, (std::vector<CCollisionEvent*>{e2, e1, e3, e5, e4}));
    FreeEvents(events);
    EXPECT_TRUE(events.Empty());
}

} // namespace
