// The tree's walks over every pair (the overlap pass, the event search and
// the search after each resolved event) give exactly what a plain walk over
// the filed shapes gives, pair by pair in filing order: the same touches in
// the same order, the same velocities to the bit, the same events in the
// same order, and the same filing. The plain walk below follows the filing
// rules one list at a time on the live shapes; the tree under test skips
// pairs by their boxes, sorts crowded nodes and keeps copies, so the scenes
// mix crowded and sparse nodes, shapes outside the tree, segments (which
// have no box), shapes without bodies or not colliding, and hooks that move
// other shapes in the middle of a walk.
#include "physics_fixtures.h"

#include "physics/collision_world.h"
#include "platform/random.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace phys;

namespace {

struct WalkScene;

// Every touch a logging shape is told of, as (told, other) by place in the scene.
using Touches = std::vector<std::pair<int, int>>;

// A hook that moves another shape of its scene on every third touch, or
// stops it colliding, as a game object's script might.
struct Hooks {
    WalkScene* scene = nullptr;
    int index = 0;
    bool moves = false;
    void Touched(CCollisionShape* other);
};

template <typename Kind>
struct Logged : Kind, Hooks {
    void OnTouch(CCollisionShape* other) override { Touched(other); }
};

struct WalkScene {
    std::vector<std::unique_ptr<CCollisionShape>> shapes;
    std::unordered_map<const CCollisionShape*, int> places;
    Touches touches;
    int hookRuns = 0;
    CQuadtree tree;

    int IndexOf(const CCollisionShape* s) const {
        const auto it = places.find(s);
        return it == places.end() ? -1 : it->second;
    }
    // Moves shape i as a hook or an event does: its place and its step.
    void Shift(int i, float by) {
        CCollisionShape* s = shapes[static_cast<std::size_t>(i)].get();
        if (auto* c = dynamic_cast<CCollisionCircle*>(s)) {
            c->x += by;
            c->y -= by * 0.5f;
            c->dx = -c->dx;
        } else if (auto* p = dynamic_cast<CCollisionPolygon*>(s)) {
            p->Translate(by, by);
        } else if (auto* g = dynamic_cast<CCollisionSegment*>(s)) {
            g->Translate(by, 0);
        }
    }
    // Puts circle i gap beyond touching circle `to`, on the side its step
    // heads for (a negative gap overlaps them), when both are circles.
    bool PutAgainst(int i, const CCollisionShape* to, float gap) {
        auto* c = dynamic_cast<CCollisionCircle*>(shapes[static_cast<std::size_t>(i)].get());
        const auto* o = dynamic_cast<const CCollisionCircle*>(to);
        if (!c || !o || c == o) return false;
        const float length = std::hypot(o->dx, o->dy);
        const float ux = length > 0 ? o->dx / length : 1.0f, uy = length > 0 ? o->dy / length : 0.0f;
        const float reach = o->radius + c->radius + gap;
        c->x = o->x + ux * reach;
        c->y = o->y + uy * reach;
        return true;
    }
    // The last circle filed at the root that takes part in the event search
    // (the shapes filed again while events are resolved come first).
    int RootCircle() const {
        for (auto* l = tree.root->movingShapes.tail; l; l = l->previous)
            if (dynamic_cast<CCollisionCircle*>(l->payload) && l->payload->body && l->payload->collides)
                return IndexOf(l->payload);
        return -1;
    }
};

void Hooks::Touched(CCollisionShape* other) {
    scene->touches.push_back({index, scene->IndexOf(other)});
    if (!moves || ++scene->hookRuns % 3 != 0) return;
    const int n = static_cast<int>(scene->shapes.size());
    const int target = (scene->hookRuns * 7) % n;
    CCollisionShape* shape = scene->shapes[static_cast<std::size_t>(target)].get();
    if (scene->hookRuns % 4 == 1) {
        // Onto a shape of its own node, whose walk may still be to come.
        const CQuadtreeNode* node = NodeOf(scene->tree.root, shape);
        const auto* first = node ? node->movingShapes.head : nullptr;
        if (!first || !scene->PutAgainst(target, first->payload, -0.2f)) scene->Shift(target, 3.0f);
    } else if (scene->hookRuns % 2) {
        scene->Shift(target, 3.0f);
    } else {
        shape->collides = false;
    }
}

float UniformIn(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f; }

// A scene from the seed: crowded on its left half, sparse on the right,
// some shapes outside the tree's rectangle and a few long walls.
void Build(WalkScene& scene, int seed, int count) {
    KestSeedRandom(static_cast<unsigned>(seed));
    scene.tree.Build(-10, -10, 110, 110, 250); // 64 leaves of 15 by 15
    for (int i = 0; i < count; ++i) {
        const bool crowded = i % 3 != 0;
        const float x = crowded ? UniformIn(-15, 50) : UniformIn(50, 115), y = UniformIn(-15, 115);
        const bool logged = i % 2 == 0;
        std::unique_ptr<CCollisionShape> s;
        Hooks* hooks = nullptr;
        if (i % 11 == 5) {
            auto g = logged ? std::make_unique<Logged<CCollisionSegment>>() : std::make_unique<CCollisionSegment>();
            g->SetEnds(x, y, x + UniformIn(-4, 4), y + UniformIn(-4, 4));
            g->dx = UniformIn(-1, 1);
            if (logged) hooks = static_cast<Logged<CCollisionSegment>*>(g.get());
            s = std::move(g);
        } else if (i % 5 == 3 || i % 37 == 0) {
            auto p = logged ? std::make_unique<Logged<CCollisionPolygon>>() : std::make_unique<CCollisionPolygon>();
            const float w = i % 37 == 0 ? 60.0f : UniformIn(0.5f, 4), h = UniformIn(0.5f, 4);
            p->SetPoints({x + w / 2, y + h / 2}, BoxPoints(x, y, x + w, y + h));
            p->dx = UniformIn(-1, 1);
            if (logged) hooks = static_cast<Logged<CCollisionPolygon>*>(p.get());
            s = std::move(p);
        } else {
            auto c = logged ? std::make_unique<Logged<CCollisionCircle>>() : std::make_unique<CCollisionCircle>();
            c->x = x;
            c->y = y;
            c->radius = UniformIn(0.3f, 2.5f);
            c->dx = UniformIn(-2, 2);
            c->dy = UniformIn(-2, 2);
            if (logged) hooks = static_cast<Logged<CCollisionCircle>*>(c.get());
            s = std::move(c);
        }
        if (hooks) {
            hooks->scene = &scene;
            hooks->index = i;
            hooks->moves = i % 8 == 0;
        }
        s->movable = i % 6 != 1;
        s->moved = s->movable && i % 9 != 2;
        s->collides = i % 23 != 4;
        if (i % 13 == 7) s->height = 1.0f, s->z = UniformIn(0, 3);
        if (i % 17 != 3) {
            GiveBody(*s, UniformIn(0.5f, 3), 0.5f)->velocity = {UniformIn(-5, 5), UniformIn(-5, 5)};
            s->body->solid = i % 19 != 6;
        }
        scene.places[s.get()] = i;
        scene.shapes.push_back(std::move(s));
    }
    for (auto& s : scene.shapes) scene.tree.Insert(s.get());
}

// ---- the plain walk, one list at a time, on the live shapes

template <typename Pair>
void PlainSubtree(CCollisionShape* x, CQuadtreeNode* c, bool (*takes)(const CCollisionShape&), Pair& pair) {
    for (auto* l = c->movingShapes.head; l; l = l->next)
        if (takes(*l->payload)) pair(x, l->payload);
    if (x->movable)
        for (auto* l = c->fixedShapes.head; l; l = l->next)
            if (takes(*l->payload)) pair(x, l->payload);
    if (!c->IsLeaf() && c->count != 0)
        for (CQuadtreeNode* g : c->children)
            if (x->OverlapsRect(g->x0, g->y0, g->x1, g->y1)) PlainSubtree(x, g, takes, pair);
}

template <typename Pair>
void PlainWalk(CQuadtreeNode* n, bool (*takes)(const CCollisionShape&), Pair& pair) {
    const bool descend = !n->IsLeaf() && n->count != 0;
    const auto children = [&](CCollisionShape* x) {
        for (CQuadtreeNode* c : n->children)
            if (x->OverlapsRect(c->x0, c->y0, c->x1, c->y1)) PlainSubtree(x, c, takes, pair);
    };
    for (auto* a = n->movingShapes.head; a; a = a->next) {
        if (!takes(*a->payload)) continue;
        for (auto* b = a->next; b; b = b->next)
            if (takes(*b->payload)) pair(a->payload, b->payload);
        for (auto* b = n->fixedShapes.head; b; b = b->next)
            if (takes(*b->payload)) pair(a->payload, b->payload);
        if (descend) children(a->payload);
    }
    if (!descend) return;
    for (auto* f = n->fixedShapes.head; f; f = f->next)
        if (takes(*f->payload)) children(f->payload);
    for (CQuadtreeNode* c : n->children) PlainWalk(c, takes, pair);
}

bool Collides(const CCollisionShape& s) { return s.collides; }
bool TakesPart(const CCollisionShape& s) { return s.body && s.collides; }

// Touch and push, by the rule.
void PlainTouch(CCollisionShape* a, CCollisionShape* b) {
    const bool aIgnores = a->IgnoresCategory(b->categoryFlags), bIgnores = b->IgnoresCategory(a->categoryFlags);
    if (aIgnores && bIgnores) return;
    const float d = a->Penetration(*b);
    if (d == 0.0f) return;
    if (!aIgnores) a->OnTouch(b);
    if (!bIgnores) b->OnTouch(a);
    if (!a->body || !b->body) return;
    Vec2 n{0.0f, 0.0f};
    a->ContactNormal(*b, n);
    const float mA = a->body->SafeMass(), mB = b->body->SafeMass();
    const auto push = [&n](float k) {
        const Vec2 p = n.Scaled(k);
        return g_MaxOverlapPenalty * g_MaxOverlapPenalty < p.Dot(p) ? n.Scaled(g_MaxOverlapPenalty) : p;
    };
    if (a->body->pushable) a->body->velocity.Add(push(g_OverlapPenalty * d * d * mB / (mA + mB)));
    if (b->body->pushable) b->body->velocity = b->body->velocity - push(g_OverlapPenalty * d * d * mA / (mA + mB));
}

// The impact test, by the rule.
struct PlainImpact {
    float tmin;
    CEventList& events;
    void operator()(CCollisionShape* a, CCollisionShape* b) const {
        if (!a->moved && !b->moved) return;
        if (a->IgnoresCategory(b->categoryFlags) && b->IgnoresCategory(a->categoryFlags)) return;
        if (!a->body->solid || !b->body->solid) return;
        const float t = a->moved && b->moved ? a->TimeOfImpactMoving(*b)
                        : a->moved          ? a->TimeOfImpactStatic(*b)
                                            : b->TimeOfImpactStatic(*a);
        if (t == kNoImpact || !(t > tmin)) return;
        InsertEventInOrder(events, new CCollisionEvent(a, b, t));
    }
};

// Filing again from the root with the impact search on the way, by the rule.
void PlainRefile(CQuadtree& tree, CQuadtree::Link* link, CCollisionShape* s, float tmin, CEventList& events) {
    PlainImpact impact{tmin, events};
    const bool searches = s->collides && s->body;
    CQuadtreeNode* n = tree.root;
    for (;;) {
        if (searches) {
            for (auto* b = n->movingShapes.head; b; b = b->next)
                if (TakesPart(*b->payload)) impact(s, b->payload);
            if (s->movable)
                for (auto* b = n->fixedShapes.head; b; b = b->next)
                    if (TakesPart(*b->payload)) impact(s, b->payload);
        }
        if (n->IsLeaf()) break;
        std::vector<CQuadtreeNode*> noted;
        for (CQuadtreeNode* c : n->children)
            if (s->OverlapsRect(c->x0, c->y0, c->x1, c->y1)) noted.push_back(c);
        if (noted.size() == 1 && s->IsInsideRect(n->x0, n->y0, n->x1, n->y1)) {
            ++n->count;
            n = noted[0];
            continue;
        }
        n->ListFor(*s).InsertAtCursor(link);
        if (searches)
            for (CQuadtreeNode* c : noted) PlainSubtree(s, c, TakesPart, impact);
        return;
    }
    n->ListFor(*s).InsertAtCursor(link);
}

// ---- comparing the two scenes

using EventLog = std::vector<std::tuple<int, int, std::uint32_t>>;

EventLog Log(const WalkScene& scene, const CEventList& events) {
    EventLog log;
    for (auto* e = events.head; e; e = e->next) {
        std::uint32_t bits;
        std::memcpy(&bits, &e->payload->t, sizeof bits);
        log.emplace_back(scene.IndexOf(e->payload->a), scene.IndexOf(e->payload->b), bits);
    }
    return log;
}

// Every list of every node, as places in the scene, in list order.
std::vector<std::vector<int>> Filing(const WalkScene& scene) {
    std::vector<std::vector<int>> lists;
    const auto walk = [&](const auto& self, const CQuadtreeNode* n) -> void {
        for (const auto* list : {&n->movingShapes, &n->fixedShapes}) {
            lists.emplace_back();
            for (auto* l = list->head; l; l = l->next) lists.back().push_back(scene.IndexOf(l->payload));
        }
        lists.emplace_back(1, n->count);
        if (!n->IsLeaf())
            for (const CQuadtreeNode* c : n->children) self(self, c);
    };
    walk(walk, scene.tree.root);
    return lists;
}

void ExpectSameBodies(const WalkScene& tested, const WalkScene& plain) {
    for (std::size_t i = 0; i < tested.shapes.size(); ++i) {
        const CRigidBody* a = tested.shapes[i]->body;
        if (!a) continue;
        const CRigidBody* b = plain.shapes[i]->body;
        EXPECT_EQ(std::memcmp(&a->velocity, &b->velocity, sizeof a->velocity), 0) << "shape " << i;
        EXPECT_EQ(tested.shapes[i]->collides, plain.shapes[i]->collides) << "shape " << i;
    }
}

// Steps both scenes as the collision world does, up to the events, and
// resolves the events: each pair taken out, moved, and filed again with
// the search after it; every fourth event a hook moves a circle filed at
// the root into the way of the first.
void Step(WalkScene& tested, WalkScene& plain, const char* what) {
    SCOPED_TRACE(what);
    tested.tree.Update();
    plain.tree.Update();
    tested.tree.OverlapPass();
    PlainWalk(plain.tree.root, Collides, PlainTouch);
    EXPECT_EQ(tested.touches, plain.touches);
    ExpectSameBodies(tested, plain);

    for (WalkScene* s : {&tested, &plain})
        for (auto& shape : s->shapes) shape->Settle(1.0f / 30.0f);
    tested.tree.Update();
    plain.tree.Update();
    CEventList testedEvents, plainEvents;
    tested.tree.FindImpacts(0, testedEvents);
    PlainImpact impact{0, plainEvents};
    PlainWalk(plain.tree.root, TakesPart, impact);
    ASSERT_EQ(Log(tested, testedEvents), Log(plain, plainEvents));
    EXPECT_FALSE(testedEvents.Empty());

    for (int resolved = 0; testedEvents.head && resolved < 60; ++resolved) {
        const int a = tested.IndexOf(testedEvents.head->payload->a);
        const int b = tested.IndexOf(testedEvents.head->payload->b);
        const float t = testedEvents.head->payload->t;
        for (WalkScene* s : {&tested, &plain}) {
            CEventList& events = s == &tested ? testedEvents : plainEvents;
            CCollisionShape* sa = s->shapes[static_cast<std::size_t>(a)].get();
            CCollisionShape* sb = s->shapes[static_cast<std::size_t>(b)].get();
            CQuadtree::Link* la = s->tree.Remove(sa);
            CQuadtree::Link* lb = s->tree.Remove(sb);
            ASSERT_TRUE(la && lb);
            s->Shift(a, 0.5f);
            s->Shift(b, -0.5f);
            if (resolved % 4 == 3) {
                // A circle filed on every path moves into the way of the
                // first shape, to be met after t.
                const int c = s->RootCircle();
                const auto* circle = dynamic_cast<const CCollisionCircle*>(sa);
                const float ahead = circle ? std::hypot(circle->dx, circle->dy) * (t + 1.0f) / 2.0f : 0.0f;
                if (c >= 0 && c != a && c != b && s->PutAgainst(c, sa, ahead)) {
                    CCollisionShape* in = s->shapes[static_cast<std::size_t>(c)].get();
                    in->moved = false;
                    in->z = sa->z;
                    in->height = sa->height;
                    in->body->solid = true;
                } else if (c >= 0) {
                    s->Shift(c, 2.0f);
                }
                s->tree.ShapesMayHaveChanged();
            }
            // The event and every other one naming either shape go.
            for (auto* e = events.head; e;) {
                auto* next = e->next;
                if (e->payload->a == sa || e->payload->b == sa || e->payload->a == sb || e->payload->b == sb) {
                    events.cursor = e;
                    events.RemoveCurrent();
                    events.cursor = nullptr;
                    delete e->payload;
                }
                e = next;
            }
            if (s == &tested) {
                s->tree.ReinsertAndFindImpacts(la, sa, t, events);
                s->tree.ReinsertAndFindImpacts(lb, sb, t, events);
            } else {
                PlainRefile(s->tree, la, sa, t, events);
                PlainRefile(s->tree, lb, sb, t, events);
            }
        }
        ASSERT_EQ(Log(tested, testedEvents), Log(plain, plainEvents)) << "after event " << resolved;
    }
    EXPECT_EQ(Filing(tested), Filing(plain));
    FreeEvents(testedEvents);
    FreeEvents(plainEvents);
}

// The last scene is crowded enough for the walks to fetch shapes ahead.
TEST(QuadtreeWalks, GiveWhatThePlainWalkGivesInTheSameOrder) {
    for (auto [seed, count] : {std::pair{3, 700}, std::pair{8, 700}, std::pair{21, 2100}}) {
        SCOPED_TRACE(seed);
        WalkScene tested, plain;
        Build(tested, seed, count);
        Build(plain, seed, count);
        ASSERT_EQ(Filing(tested), Filing(plain));
        for (const char* step : {"first step", "second step", "third step"}) Step(tested, plain, step);
        EXPECT_GT(tested.touches.size(), 100u);
        EXPECT_GT(tested.hookRuns, 10);
        for (WalkScene* s : {&tested, &plain}) s->tree.Clear();
    }
}

// Nodes emptied between steps are skipped by the next walks (nothing filed
// there, nothing copied) beside nodes that still hold shapes, and walked
// again once they fill.
TEST(QuadtreeWalks, SkipNodesEmptiedSinceTheLastWalk) {
    WalkScene tested, plain;
    Build(tested, 5, 700);
    Build(plain, 5, 700);
    Step(tested, plain, "every node filled");
    // The moving shapes filed in the lower right quarter move 60 to the
    // left; its fixed and resting shapes stay.
    std::vector<int> moving;
    const auto collect = [&](const auto& self, const CQuadtreeNode* n) -> void {
        for (auto* l = n->movingShapes.head; l; l = l->next)
            if (l->payload->moved) moving.push_back(tested.IndexOf(l->payload));
        if (!n->IsLeaf())
            for (const CQuadtreeNode* c : n->children) self(self, c);
    };
    const CQuadtreeNode* quarter = tested.tree.root->children[3];
    collect(collect, quarter);
    ASSERT_GT(moving.size(), 20u);
    const auto shift = [&](float by) {
        for (int i : moving)
            for (WalkScene* s : {&tested, &plain}) s->Shift(i, by);
    };
    shift(-60.0f);
    const auto emptyLeaves = [&] {
        int empty = 0;
        for (const CQuadtreeNode* c : quarter->children)
            for (const CQuadtreeNode* leaf : c->children) empty += leaf->movingShapes.Empty() && leaf->fixedShapes.Empty();
        return empty;
    };
    const int emptyBefore = emptyLeaves();
    // Events resolved in this step may file shapes there again.
    Step(tested, plain, "the quarter's moving shapes gone");
    EXPECT_GT(emptyLeaves(), emptyBefore);
    EXPECT_GT(quarter->count, 0);
    shift(60.0f);
    Step(tested, plain, "the quarter filled again");
    for (WalkScene* s : {&tested, &plain}) s->tree.Clear();
}

} // namespace

// A touch hook moves a shape filed below into the way of a shape filed at
// the root whose walk down comes later: that walk meets it where it now is,
// though nothing below lay near its path when the walk began.
TEST(QuadtreeWalks, AShapeAHookMovesIsMetByAWalkDownThatComesLater) {
    struct Mover : CCollisionCircle {
        CCollisionCircle* target = nullptr;
        void OnTouch(CCollisionShape*) override {
            target->x = 48.6f;
            target->y = 87.0f;
        }
    };
    struct Counter : CCollisionCircle {
        std::vector<const CCollisionShape*> touchedBy;
        void OnTouch(CCollisionShape* other) override { touchedBy.push_back(other); }
    };
    CQuadtree tree;
    tree.Build(-10, -10, 110, 110, 250); // leaves of 15 by 15, the root's halves meet at 50
    Mover a;
    CCollisionCircle b, x;
    Counter y;
    using Place = std::tuple<CCollisionCircle*, float, float, float>;
    for (auto [s, cx, cy, r] : {Place{&a, 50.0f, 20.0f, 1.0f}, Place{&b, 50.5f, 20.0f, 1.0f},
                                Place{&x, 50.0f, 87.0f, 1.0f}, Place{&y, 37.0f, 93.0f, 0.5f}}) {
        s->x = cx;
        s->y = cy;
        s->radius = r;
    }
    a.target = &y;
    // Filed at the head: the root's list walks a (touching b) before x.
    for (CCollisionCircle* s : {static_cast<CCollisionCircle*>(&y), &x, &b, static_cast<CCollisionCircle*>(&a)})
        tree.Insert(s);
    ASSERT_EQ(NodeOf(tree.root, &x), tree.root);
    ASSERT_EQ(tree.root->movingShapes.head->payload, &a);
    tree.OverlapPass();
    EXPECT_EQ(y.touchedBy, std::vector<const CCollisionShape*>{&x});
    tree.Clear();
}
