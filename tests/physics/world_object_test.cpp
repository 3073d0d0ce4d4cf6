// The world object base: its owned shape and who deletes whom, its motion
// rules, and its saved record.
#include "physics_fixtures.h"

#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/world_object.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

using namespace phys;

namespace {

// A game object that says when it goes and what it heard.
struct GameThing : CWorldObject {
    explicit GameThing(bool* gone = nullptr) : deleted(gone) {}
    ~GameThing() override {
        if (deleted) *deleted = true;
    }
    void OnAddedToWorld(CCollisionWorld*) override { ++added; }
    void OnRemovedFromWorld(CCollisionWorld*) override { ++removed; }
    void OnTouch(CCollisionShape*) override { ++touched; }
    bool* deleted;
    int added = 0, removed = 0, touched = 0;
};

class WorldObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeTimingVariables();
        world.RebuildQuadtree(-10, -10, 110, 110, 20);
    }
    CCollisionWorld world;
};

TEST(WorldObject, RotationWrapsIntoOneTurn) {
    CWorldObject o;
    o.Rotate(7.0f);
    EXPECT_FLOAT_EQ(o.rotation, 7.0f - kTwoPiF);
    CWorldObject p;
    p.Rotate(-0.5f);
    EXPECT_FLOAT_EQ(p.rotation, kTwoPiF - 0.5f);
    CWorldObject q;
    q.Rotate(-1e-9f); // rounding must not leave it at exactly one turn
    EXPECT_GE(q.rotation, 0.0f);
    EXPECT_LT(q.rotation, kTwoPiF);

    // A polygon turns with the object; a circle only keeps the angle.
    CWorldObject box;
    box.MakePolygon({1, 0.5f}, BoxPoints(0, 0, 2, 1));
    box.Rotate(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(box.PolygonShape()->maxX - box.PolygonShape()->minX, 1.0f, 1e-5f);
    EXPECT_NEAR(box.GetSize(), 1.0f, 1e-5f);
}

TEST(WorldObject, EveryHeadingWrapsIntoOneTurnAndStaysThere) {
    // Headings where a float remainder rounded up to a hair below 0 (7181.68
    // came back as -0.00049), tiny and huge ones, and a sweep of the floats
    // up to a million: each is kept in [0, 2 pi), and turning to the kept
    // heading again leaves it exactly where it is.
    std::vector<float> angles = {7181.68f, -1e-40f, -1e-9f, 1e-40f, 1e30f, -1e30f, kTwoPiF, -kTwoPiF,
                                 std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (float a = 1.0f; a < 1.0e6f; a = std::nextafter(a * 1.0001f, 2.0e6f)) {
        angles.push_back(a);
        angles.push_back(-a);
    }
    int outside = 0, moved = 0;
    for (float a : angles) {
        CWorldObject o;
        o.Rotate(a);
        if (!(o.rotation >= 0.0f && o.rotation < kTwoPiF)) ++outside;
        const float kept = o.rotation;
        CWorldObject again;
        again.Rotate(kept);
        if (again.rotation != kept) ++moved;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(moved, 0);
}

TEST(WorldObject, AnOutlineTurnsByTheChangeOfTheKeptHeading) {
    // A long box turned by many whole turns at once, and one turned step by
    // step with spin: each outline is where a box turned straight to the
    // kept heading lies, so a record, which keeps only the heading, builds
    // the same outline again.
    auto box = [] {
        auto o = std::make_unique<CWorldObject>();
        o->MakePolygon({0, 0}, BoxPoints(-500, -1, 500, 1));
        return o;
    };
    auto stepped = box();
    stepped->spin = 9000.0f;
    for (int i = 0; i < 20; ++i) stepped->Update(0.05f);
    for (float angle : {12345.678f, -98765.4f, 7181.68f}) {
        auto turned = box();
        turned->Rotate(angle);
        for (const CWorldObject* o : {turned.get(), stepped.get()}) {
            auto straight = box();
            straight->Rotate(o->rotation);
            const auto& a = o->PolygonShape()->edges;
            const auto& b = straight->PolygonShape()->edges;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_NEAR(a[i].x0, b[i].x0, 0.01f) << angle;
                EXPECT_NEAR(a[i].y0, b[i].y0, 0.01f) << angle;
            }
        }
    }
}

// An outline a turn would carry past the largest float keeps its heading
// and its corners: a box 2e38 wide, moved out to 2e38 (a script may move
// one that far), stands, while a smaller one there turns.
TEST(WorldObject, AnOutlineATurnWouldCarryPastTheFloatRangeKeepsItsHeading) {
    for (const float half : {1.0e38f, 1.0e37f}) {
        SCOPED_TRACE(half);
        CWorldObject o;
        o.MakePolygon({0, 0}, BoxPoints(-half, -half, half, half));
        o.SetPosition(2.0e38f, 0.0f);
        o.spin = 1.0f;
        o.Update(0.8f);
        o.Rotate(kPiF / 4);
        const CWorldObjectPolygon& p = *o.PolygonShape();
        for (float v : {p.minX, p.maxX, p.minY, p.maxY}) EXPECT_TRUE(std::isfinite(v)) << v;
        for (const CCollisionEdge& e : p.edges)
            for (float v : {e.x0, e.y0, e.x1, e.y1}) EXPECT_TRUE(std::isfinite(v)) << v;
        if (half == 1.0e38f) {
            EXPECT_EQ(o.rotation, 0.0f);
            EXPECT_FLOAT_EQ(o.GetSize(), 2.0e38f);
        } else {
            EXPECT_NEAR(o.rotation, 0.8f + kPiF / 4, 1e-5f);
        }
    }
}

TEST(WorldObject, SpinAndAngularFriction) {
    CWorldObject o;
    o.MakeCircle(0, 0, 1);
    o.MakeRigidBody();
    o.SetMoved(false);
    EXPECT_FALSE(o.shape->moved);
    // A spin below 0.0001 stops and moves nothing.
    o.spin = 0.00005f;
    o.Update(1);
    EXPECT_EQ(o.spin, 0.0f);
    EXPECT_FALSE(o.moved || o.shape->moved);
    // Torque becomes spin; the spin turns the object.
    o.torque = 2;
    o.Update(0.5f);
    EXPECT_EQ(o.torque, 0.0f);
    EXPECT_FLOAT_EQ(o.rotation, 0.5f);
    EXPECT_TRUE(o.moved && o.shape->moved);
    // Angular friction stops a slow spin at 0 rather than reversing it.
    o.kineticFriction = 100;
    o.spin = 0.01f;
    o.Update(1);
    EXPECT_EQ(o.spin, 0.0f);
}

TEST(WorldObject, DragAndGroundFriction) {
    CWorldObject o;
    o.MakeCircle(0, 0, 1);
    o.MakeRigidBody();
    o.SetMass(2);
    o.drag = 0.5f;
    o.kineticFriction = 0.25f;
    o.Body()->velocity = {2, 0};
    o.Update(0.1f);
    EXPECT_FLOAT_EQ(o.Body()->force.x, -2.0f); // drag only while airborne
    o.Body()->force = {0, 0};
    o.Body()->airborne = false;
    o.Update(0.1f);
    EXPECT_FLOAT_EQ(o.Body()->force.x, -3.0f); // and friction on the ground
}

TEST(WorldObject, AGlancingBlowSetsItTurning) {
    CWorldObject o;
    o.MakeCircle(0, 0, 1);
    o.MakeRigidBody();
    auto other = Circle(2, 0, 1);
    GiveBody(*other)->velocity = {-2, 1};
    o.OnCollide(other.get());
    // n = (-1, 0), s = n . dv = 2, k = 0.5 s s / m = 2; dv . (ny, -nx) = 1 >= 0.
    EXPECT_FLOAT_EQ(o.spin, -2.0f);
    other->body->velocity = {-2, -1};
    o.OnCollide(other.get());
    EXPECT_FLOAT_EQ(o.spin, 0.0f);
}

TEST(WorldObject, SettersAndQueries) {
    CWorldObject o;
    EXPECT_EQ(o.GetX(), 0.0f);
    EXPECT_EQ(o.GetSize(), 0.0f);
    EXPECT_FALSE(o.ContainsPoint(0, 0));
    o.MakeCircle(3, 4, 2);
    EXPECT_EQ(o.kind, kShapeCircle);
    EXPECT_EQ(o.GetPosition2D(), (Vec2{3, 4}));
    EXPECT_EQ(o.GetSize(), 4.0f);
    EXPECT_TRUE(o.ContainsPoint(4.5f, 4));
    EXPECT_FALSE(o.ContainsPoint(5.2f, 4));
    o.SetPosition(10, 11);
    o.SetZ(2);
    EXPECT_EQ(o.GetX(), 10.0f);
    EXPECT_EQ(o.GetZ(), 2.0f);
    o.ScaleBody(1.5f);
    EXPECT_EQ(o.GetSize(), 6.0f);
    EXPECT_EQ(o.scale, 1.5f);

    // Masses that are not finite and positive are refused.
    o.SetMass(5); // no body yet: nothing
    o.MakeRigidBody();
    EXPECT_EQ(o.Body()->mass, 1.0f);
    o.SetMass(5);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()})
        o.SetMass(bad);
    EXPECT_EQ(o.Body()->mass, 5.0f);
    o.SetElasticity(0.5f);
    o.SetElasticity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(o.Body()->restitution, 0.5f);

    CWorldObject box;
    box.MakePolygon({1, 1}, BoxPoints(0, 0, 2, 2));
    EXPECT_TRUE(box.ContainsPoint(1, 1));
    EXPECT_FALSE(box.ContainsPoint(3, 1));
    box.SetPosition(11, 1);
    EXPECT_TRUE(box.ContainsPoint(11, 1));
    // A place that is not finite is refused, for either kind.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        o.SetPosition(bad, 1);
        box.SetPosition(1, -bad);
    }
    EXPECT_EQ(o.GetPosition2D(), (Vec2{10, 11}));
    EXPECT_EQ(box.GetPosition2D(), (Vec2{11, 1}));
    EXPECT_TRUE(box.SetPolygonPoints({0, 0}, BoxPoints(0, 0, 1, 1)));
    EXPECT_FALSE(o.SetPolygonPoints({0, 0}, BoxPoints(0, 0, 1, 1)));
}

TEST(WorldObject, ForwardsToItsShapeAndAnswersEmptyWithout) {
    CWorldObject o;
    auto c = Circle(0.5f, 0, 1);
    Vec2 n{7, 7};
    EXPECT_FALSE(o.Overlaps(*c));
    EXPECT_EQ(o.TimeOfImpactStatic(*c), kNoImpact);
    EXPECT_EQ(o.Penetration(*c), 0.0f);
    o.ContactNormal(*c, n);
    EXPECT_EQ(n, (Vec2{7, 7}));
    EXPECT_FALSE(o.OverlapsCircle(*c));
    EXPECT_EQ(o.TimeOfImpactMovingCircle(*c), kNoImpact);
    o.SetCategoryFlags(6);
    EXPECT_EQ(o.categoryFlags, 6u);

    o.MakeCircle(0, 0, 1);
    EXPECT_EQ(o.shape->categoryFlags, 6u);
    o.AddCategoryFlags(1);
    o.ClearCategoryFlags(2);
    EXPECT_EQ(o.shape->categoryFlags, 5u);
    EXPECT_EQ(o.categoryFlags, 5u);
    EXPECT_TRUE(o.Overlaps(*c));
    EXPECT_FLOAT_EQ(o.Penetration(*c), 1.5f);
    // As the other shape of a dispatcher it stands for its shape too.
    EXPECT_FLOAT_EQ(c->Penetration(o), 1.5f);
    o.ContactNormal(*c, n);
    EXPECT_EQ(n, (Vec2{-1, 0}));
    CWorldObject other;
    other.MakePolygon({0, 0}, BoxPoints(-1, -1, 1, 1));
    EXPECT_TRUE(o.Overlaps(other));
    EXPECT_FLOAT_EQ(other.Penetration(o), 1.0f);

    // The ignore mask; an owned shape whose owner is gone ignores everything.
    o.ignoreMask = 8;
    EXPECT_TRUE(o.shape->IgnoresCategory(8 | 1));
    EXPECT_FALSE(o.shape->IgnoresCategory(1));
    CWorldObjectCircle orphan;
    EXPECT_TRUE(orphan.IgnoresCategory(0));
}

TEST_F(WorldObjectTest, RemovingTheShapeDeletesTheOwnerWithIt) {
    bool gone = false;
    auto* thing = new GameThing(&gone);
    thing->MakeCircle(50, 50, 1);
    thing->MakeRigidBody();
    world.Add(thing->shape);
    world.Update(0.01f);
    EXPECT_EQ(thing->added, 1);
    // A game object ends its life by flagging its shape dead.
    thing->shape->dead = true;
    world.Update(0.01f);
    EXPECT_TRUE(gone);
    EXPECT_EQ(world.ShapeCount(), 0);
    EXPECT_EQ(world.Bodies().head, nullptr);
}

TEST_F(WorldObjectTest, AnOwnerThatMustStayKeepsItsShape) {
    GameThing thing;
    thing.deleteWhenRemoved = false;
    thing.MakeCircle(50, 50, 1);
    world.Add(thing.shape);
    world.Update(0.01f);
    world.Remove(thing.shape);
    EXPECT_EQ(thing.removed, 1);
    ASSERT_NE(thing.shape, nullptr);
    EXPECT_EQ(thing.shape->world, nullptr);
    EXPECT_EQ(thing.CircleShape()->owner, &thing);
}

TEST_F(WorldObjectTest, DeletingTheOwnerLeavesTheShapeToTheWorld) {
    auto* thing = new GameThing;
    CWorldObjectCircle* shape = thing->MakeCircle(50, 50, 1);
    thing->MakeRigidBody();
    world.Add(shape);
    world.Update(0.01f);
    delete thing;
    EXPECT_EQ(shape->owner, nullptr);
    EXPECT_TRUE(shape->dead);
    EXPECT_TRUE(shape->IgnoresCategory(0));
    world.Update(0.01f); // removes and deletes it; no hook reaches the owner
    EXPECT_EQ(world.ShapeCount(), 0);
}

TEST_F(WorldObjectTest, DeletingTheShapeLeavesTheOwnerWithout) {
    GameThing thing;
    thing.MakeCircle(50, 50, 1);
    thing.MakeRigidBody();
    world.Add(thing.shape);
    world.Update(0.01f);
    delete thing.shape;
    EXPECT_EQ(thing.shape, nullptr);
    EXPECT_EQ(thing.kind, 0);
    EXPECT_EQ(world.ShapeCount(), 0);
    world.Update(0.01f);
}

TEST_F(WorldObjectTest, MakingANewShapeHandsTheOldOneToTheWorld) {
    GameThing thing;
    thing.MakeCircle(50, 50, 1);
    world.Add(thing.shape);
    world.Update(0.01f);
    CCollisionShape* first = thing.shape;
    thing.MakeCircle(20, 20, 1);
    EXPECT_NE(thing.shape, first);
    EXPECT_TRUE(first->dead && first->deleteWhenRemoved);
    world.Update(0.01f);
    EXPECT_EQ(world.ShapeCount(), 0);
    EXPECT_EQ(thing.removed, 0); // the old shape no longer speaks for it
}

TEST_F(WorldObjectTest, DeletingTheWorldDeletesTheGameObjects) {
    bool gone = false;
    {
        CCollisionWorld w;
        auto* thing = new GameThing(&gone);
        thing->MakePolygon({1, 1}, BoxPoints(0, 0, 2, 2));
        thing->MakeRigidBody();
        w.Add(thing->shape);
        w.Update(0.01f);
    }
    EXPECT_TRUE(gone);
}

TEST_F(WorldObjectTest, TouchesReachTheGameObject) {
    GameThing a, b;
    a.MakeCircle(50, 50, 1);
    b.MakeCircle(51, 50, 1);
    a.MakeRigidBody();
    b.MakeRigidBody();
    world.Add(a.shape);
    world.Add(b.shape);
    world.Update(0.01f);
    EXPECT_EQ(a.touched, 1);
    EXPECT_EQ(b.touched, 1);
    b.ignoreMask = 4;
    a.SetCategoryFlags(4);
    world.Update(0.01f);
    EXPECT_EQ(a.touched, 2);
    EXPECT_EQ(b.touched, 1);
    // Going out of scope, both hand their shapes to the world.
}

// --- the record ---

std::string Saved(const CWorldObject& o) {
    std::ostringstream out;
    EXPECT_TRUE(o.Save(out));
    return out.str();
}

float FloatAt(const std::string& bytes, std::size_t offset) {
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

void PutFloat(std::string& bytes, std::size_t offset, float f) { std::memcpy(bytes.data() + offset, &f, 4); }

using ObjectMaker = std::function<std::unique_ptr<CWorldObject>()>;

// A fresh object of make's that has read the record; null when it refused it.
std::unique_ptr<CWorldObject> ReadInto(const ObjectMaker& make, const std::string& record) {
    auto o = make();
    std::istringstream in(record);
    if (!o->Load(in)) return nullptr;
    return o;
}

// Whether the record o saves reads into a fresh object of make's that saves
// the same bytes again; back, when given, receives that object.
testing::AssertionResult SavesWhatAReadRebuilds(const CWorldObject& o, const ObjectMaker& make,
                                                std::unique_ptr<CWorldObject>* back = nullptr) {
    const std::string saved = Saved(o);
    auto again = ReadInto(make, saved);
    if (!again) return testing::AssertionFailure() << "the saved record is refused";
    if (Saved(*again) != saved) return testing::AssertionFailure() << "the record read saves other bytes";
    if (back) *back = std::move(again);
    return testing::AssertionSuccess();
}

struct Sample {
    CWorldObject o;
    Sample() {
        o.MakeCircle(3, 4, 1.5f);
        o.MakeRigidBody();
        o.Rotate(1.25f);
        o.spin = -0.5f;
        o.ignoreMask = 0x11;
        o.debugColor.Set(0.25f, 0.5f, 0.75f, 1);
        o.Body()->velocity = {6, -7};
        o.SetMass(2.5f);
        o.SetElasticity(0.3f);
        o.hardness = 9;
        o.drag = 0.1f;
        o.staticFriction = 0.2f;
        o.kineticFriction = 0.3f;
    }
};

TEST(WorldObjectRecord, LayoutIs41BytesOr73WithABody) {
    Sample s;
    const std::string bytes = Saved(s.o);
    ASSERT_EQ(bytes.size(), 73u);
    EXPECT_EQ(FloatAt(bytes, 0), 3.0f);
    EXPECT_EQ(FloatAt(bytes, 4), 4.0f);
    EXPECT_EQ(FloatAt(bytes, 8), 1.25f);
    EXPECT_EQ(FloatAt(bytes, 12), -0.5f);
    EXPECT_EQ(FloatAt(bytes, 16), 3.0f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 0x11);
    EXPECT_EQ(FloatAt(bytes, 28), 0.5f);
    EXPECT_EQ(bytes[40], 1);
    EXPECT_EQ(FloatAt(bytes, 41), 6.0f);
    EXPECT_EQ(FloatAt(bytes, 49), 2.5f);
    EXPECT_EQ(FloatAt(bytes, 69), 0.3f);

    CWorldObject bare;
    bare.MakeCircle(1, 1, 1);
    EXPECT_EQ(Saved(bare).size(), 41u);
    CWorldObject none;
    EXPECT_EQ(Saved(none).size(), 41u);

    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(s.o.Save(failed));
}

TEST(WorldObjectRecord, LoadRestoresEverything) {
    Sample s;
    const std::string bytes = Saved(s.o);
    CWorldObject o;
    o.MakeCircle(0, 0, 0.5f);
    o.MakeRigidBody();
    std::istringstream in(bytes);
    ASSERT_TRUE(o.Load(in));
    EXPECT_EQ(o.GetPosition2D(), (Vec2{3, 4}));
    EXPECT_FLOAT_EQ(o.rotation, 1.25f);
    EXPECT_EQ(o.spin, -0.5f);
    EXPECT_FLOAT_EQ(o.GetSize(), 3.0f);
    EXPECT_FLOAT_EQ(o.scale, 3.0f);
    EXPECT_EQ(o.ignoreMask, 0x11u);
    EXPECT_EQ(o.debugColor.b, 0.75f);
    EXPECT_EQ(o.Body()->velocity, (Vec2{6, -7}));
    EXPECT_EQ(o.Body()->mass, 2.5f);
    EXPECT_FLOAT_EQ(o.Body()->restitution, 0.3f);
    EXPECT_EQ(o.hardness, 9.0f);
    EXPECT_FLOAT_EQ(o.kineticFriction, 0.3f);
    EXPECT_TRUE(o.shape->moved && o.shape->dirty);
    EXPECT_EQ(Saved(o), bytes);

    // A polygon loaded from a record of twice its size doubles about its centre.
    CWorldObject box;
    box.MakePolygon({1, 1}, BoxPoints(0, 0, 2, 2));
    std::string rec = Saved(box);
    PutFloat(rec, 16, 4.0f);
    std::istringstream bin(rec);
    ASSERT_TRUE(box.Load(bin));
    EXPECT_FLOAT_EQ(box.PolygonShape()->minX, -1.0f);
    EXPECT_FLOAT_EQ(box.PolygonShape()->maxY, 3.0f);

    // Without a body the body values are read and passed over.
    CWorldObject noBody;
    noBody.MakeCircle(0, 0, 1);
    std::istringstream nb(bytes);
    ASSERT_TRUE(noBody.Load(nb));
    EXPECT_EQ(nb.tellg(), 73);
    EXPECT_EQ(noBody.hardness, 9.0f);
}

TEST(WorldObjectRecord, WhatARecordLoadsSavesToTheSameRecord) {
    // Shapes whose scaling rounds: a circle of radius 0.3, and a long box
    // about its middle, placed far out, turned and scaled to odd sizes.
    const ObjectMaker makers[] = {
        [] {
            auto o = std::make_unique<CWorldObject>();
            o->MakeCircle(0, 0, 0.3f);
            return o;
        },
        [] {
            auto o = std::make_unique<CWorldObject>();
            o->MakePolygon({1.5f, 0.35f}, BoxPoints(0, 0, 3, 0.7f));
            return o;
        },
    };
    struct Place { float x, rotation, size; } places[] = {{3, 0, 1.1f}, {1e6f, 1.1f, 7.3f}, {-250.5f, 5.9f, 0.37f}};
    const std::string good = Saved(Sample().o);
    for (const auto& make : makers) {
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << p.x << " " << p.rotation << " " << p.size);
            std::string rec = good;
            PutFloat(rec, 0, p.x);
            PutFloat(rec, 8, p.rotation);
            PutFloat(rec, 16, p.size);
            auto first = ReadInto(make, rec);
            ASSERT_TRUE(first);
            EXPECT_EQ(FloatAt(Saved(*first), 16), p.size);
            std::unique_ptr<CWorldObject> second;
            ASSERT_TRUE(SavesWhatAReadRebuilds(*first, make, &second));
            // Turned or scaled since, it writes the size it measures.
            first->Rotate(0.5f);
            EXPECT_EQ(FloatAt(Saved(*first), 16), first->GetSize());
            second->ScaleBody(1.5f);
            EXPECT_EQ(FloatAt(Saved(*second), 16), second->GetSize());
        }
    }

    // Made far out, the box's corners round into one line of no width, too
    // small to scale from; brought back, it must not save that width, which
    // a read would keep as the width of the box it reads into.
    std::string far = good;
    PutFloat(far, 0, 1e19f);
    PutFloat(far, 8, 0.0f);
    auto flat = ReadInto(makers[1], far);
    ASSERT_TRUE(flat);
    flat->SetPosition(3, 4);
    EXPECT_TRUE(SavesWhatAReadRebuilds(*flat, makers[1]));
}

TEST(WorldObjectRecord, AnOutlinePlacedFarOutAndTurnedSavesWhatAReadRebuilds) {
    // Far out the corners of a placed outline round onto a coarse grid: it
    // is turned and scaled about its own centre before it is placed, so what
    // a step there leaves saves a record that reads back to the same bytes.
    const std::string good = Saved(Sample().o);
    const ObjectMaker box = [] {
        auto o = std::make_unique<CWorldObject>();
        o->MakePolygon({0, 0}, BoxPoints(-1, -1, 1, 1));
        o->MakeRigidBody();
        return o;
    };
    struct Case { float x, y, heading, size, spin; } cases[] = {
        {1e7f, -1e7f, 0.7f, 2.0f, -0.5f}, {1e14f, -1e14f, 0.7f, 2.0f, -0.5f}, {0.0f, 1e20f, 1.0f, 1e38f, 25.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        std::string rec = good;
        PutFloat(rec, 0, c.x);
        PutFloat(rec, 4, c.y);
        PutFloat(rec, 8, c.heading);
        PutFloat(rec, 12, c.spin);
        PutFloat(rec, 16, c.size);
        auto first = ReadInto(box, rec);
        ASSERT_TRUE(first);
        first->Update(0.02f); // the spin turns it
        EXPECT_TRUE(SavesWhatAReadRebuilds(*first, box));
    }
}

TEST(WorldObjectRecord, ShortOrCorruptRecordsChangeNothing) {
    Sample s;
    const std::string good = Saved(s.o);
    auto fresh = [] {
        auto o = std::make_unique<CWorldObject>();
        o->MakeCircle(10, 20, 1);
        o->MakeRigidBody();
        return o;
    };
    const std::string untouched = Saved(*fresh());

    for (std::size_t len = 0; len < good.size(); ++len) {
        auto o = fresh();
        std::istringstream in(good.substr(0, len));
        EXPECT_FALSE(o->Load(in)) << len;
        EXPECT_EQ(Saved(*o), untouched) << len;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad { const char* name; std::size_t offset; float value; } bad[] = {
        {"x", 0, nan}, {"y", 4, inf}, {"rotation", 8, nan}, {"spin", 12, -inf},
        {"size", 16, inf}, {"colour", 24, nan}, {"velocity", 41, nan}, {"mass", 49, inf},
        {"restitution", 53, nan}, {"drag", 61, inf},
    };
    for (const Bad& b : bad) {
        auto o = fresh();
        std::string rec = good;
        PutFloat(rec, b.offset, b.value);
        std::istringstream in(rec);
        EXPECT_FALSE(o->Load(in)) << b.name;
        EXPECT_EQ(Saved(*o), untouched) << b.name;
    }
    {
        auto o = fresh();
        std::string rec = good;
        rec[40] = 2; // neither body nor none
        std::istringstream in(rec);
        EXPECT_FALSE(o->Load(in));
    }
    // A finite size or place that would leave the shape beyond the float
    // range: an infinite radius or corners, which no save writes back.
    struct Huge {
        const char* name;
        float size;
        float x;
        std::function<std::unique_ptr<CWorldObject>()> make;
    } huge[] = {
        {"a speck grown 5e38 times", 1.0e36f, 3.0f, [] {
             auto o = std::make_unique<CWorldObject>();
             o->MakeCircle(0, 0, 0.001f);
             return o;
         }},
        {"a long box as wide as 1e38", 1.0e38f, 3.0f, [] {
             auto o = std::make_unique<CWorldObject>();
             o->MakePolygon({0.5f, 5}, BoxPoints(0, 0, 1, 10));
             return o;
         }},
        // Kept at their width (an outline is scaled before it is placed).
        {"corners far from the centre, moved far", 2.0e31f, 3.0e38f, [] {
             auto o = std::make_unique<CWorldObject>();
             o->MakePolygon({0, 0}, BoxPoints(1.0e38f, 0, 1.0e38f + 2.0e31f, 2));
             return o;
         }},
        // Within range as it stands, beyond it once turned an eighth.
        {"a square 3e38 wide", 3.0e38f, 0.0f, [] {
             auto o = std::make_unique<CWorldObject>();
             o->MakePolygon({0, 0}, BoxPoints(-1, -1, 1, 1));
             return o;
         }},
        {"a square 2.4e38 wide at 2e38", 2.4e38f, 2.0e38f, [] {
             auto o = std::make_unique<CWorldObject>();
             o->MakePolygon({0, 0}, BoxPoints(-1, -1, 1, 1));
             return o;
         }},
    };
    for (const Huge& h : huge) {
        auto o = h.make();
        const std::string before = Saved(*o);
        std::string rec = good;
        PutFloat(rec, 0, h.x);
        PutFloat(rec, 8, 0.0f);  // unturned
        PutFloat(rec, 16, h.size);
        std::istringstream in(rec);
        EXPECT_FALSE(o->Load(in)) << h.name;
        EXPECT_EQ(Saved(*o), before) << h.name;
    }
    // A mass of 0 or below keeps the old mass; the rest loads.
    for (float m : {0.0f, -4.0f}) {
        auto o = fresh();
        o->SetMass(7);
        std::string rec = good;
        PutFloat(rec, 49, m);
        std::istringstream in(rec);
        EXPECT_TRUE(o->Load(in));
        EXPECT_EQ(o->Body()->mass, 7.0f);
        EXPECT_EQ(o->GetX(), 3.0f);
    }
    // Sizes too small to scale from leave the size alone.
    {
        auto o = fresh();
        std::string rec = good;
        PutFloat(rec, 16, 0.0f);
        std::istringstream in(rec);
        EXPECT_TRUE(o->Load(in));
        EXPECT_EQ(o->GetSize(), 2.0f);
        auto dot = std::make_unique<CWorldObject>();
        dot->MakeCircle(0, 0, 0);
        std::istringstream in2(good);
        EXPECT_TRUE(dot->Load(in2));
        EXPECT_EQ(dot->GetSize(), 0.0f);
        EXPECT_EQ(dot->scale, 1.0f);
    }
}

// An object whose place or motion went bad is still written as a record the
// loader takes: each value that is no finite number as 0, the rest as it is.
TEST(WorldObjectRecord, ValuesThatAreNoNumbersAreWrittenAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Sample s;
    static_cast<CCollisionCircle*>(s.o.shape)->x = nan;
    static_cast<CCollisionCircle*>(s.o.shape)->y = -inf;
    s.o.spin = inf;
    s.o.Body()->velocity = {nan, 6.0f};
    const std::string bytes = Saved(s.o);
    for (const std::size_t zero : {0u, 4u, 12u, 41u}) EXPECT_EQ(FloatAt(bytes, zero), 0.0f) << zero;
    EXPECT_EQ(FloatAt(bytes, 45), 6.0f);
    EXPECT_EQ(FloatAt(bytes, 8), 1.25f);

    CWorldObject back;
    back.MakeCircle(9, 9, 0.5f);
    back.MakeRigidBody();
    std::istringstream in(bytes);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.GetPosition2D(), (Vec2{0, 0}));
    EXPECT_EQ(back.Body()->velocity, (Vec2{0, 6}));
}

} // namespace
