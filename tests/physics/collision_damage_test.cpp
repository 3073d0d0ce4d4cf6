// Damage kinds' names, the caster lists, and the blunt damage of a collision
// found through them.
#include "physics_fixtures.h"

#include "physics/damage_receiver.h"
#include "physics/damage_source.h"
#include "physics/world_object.h"

#include <map>
#include <string>

using namespace phys;

namespace {

// What a receiver was told in one call. The tests wire receivers and collision properties to
// shapes through MapCaster, put that caster in the program-wide lists, call ComputeCollisionDamage
// and then read the hits back. The direction stays at its empty value unless the receiver
// overrides Damage itself.
struct Hit {
    float amount;
    DamageType kind;
    Vec3 direction;
};

// Records every hit; Damage is the interface's own, so a hit reaches
// TakeDamage through it.
struct RecordingReceiver : CDamageReceiver {
    float TakeDamage(float amount, DamageType kind) override {
        hits.push_back({amount, kind, {}});
        return amount;
    }
    float Heal(float amount) override { return amount; }
    std::vector<Hit> hits;
};

// A receiver that keeps the direction as well.
struct DirectedReceiver : RecordingReceiver {
    // Stores the hit here without passing it on to TakeDamage, so one hit makes one entry and the
    // tests can count them.
    float Damage(float amount, DamageType kind, const Vec3& direction) override {
        hits.push_back({amount, kind, direction});
        return amount;
    }
};

struct Props : CCollisionProps {
    // In ignore(ignore) and cap(cap) the outer name is the member and the inner one the parameter.
    Props(float h, float ignore, float cap) : hardness(h), ignore(ignore), cap(cap) {}
    float GetHardness() const override { return hardness; }
    float GetDamageIgnore() const override { return ignore; }
    float GetDamageCap() const override { return cap; }
    float hardness, ignore, cap;
};

// Answers for the shapes it was told about, null for the rest.
struct MapCaster : CBodyCaster, CCollisionPropsCaster {
    // Looks up with find, so asking about an unknown shape adds no entry. The count of questions
    // is shared with FindProps, and the pointers in both maps are not owned.
    CDamageReceiver* FindReceiver(CCollisionShape* s) override {
        ++asked;
        auto it = receivers.find(s);
        return it == receivers.end() ? nullptr : it->second;
    }
    CCollisionProps* FindProps(CCollisionShape* s) override {
        ++asked;
        auto it = props.find(s);
        return it == props.end() ? nullptr : it->second;
    }
    std::map<CCollisionShape*, CDamageReceiver*> receivers;
    std::map<CCollisionShape*, CCollisionProps*> props;
    int asked = 0;
};

// The program-wide lists and col_damage_mult as each test wants them, put
// back afterwards.
class CollisionDamage : public ::testing::Test {
protected:
    // The saved lists start empty, so the swap both keeps the program's casters and leaves the
    // test with empty lists.
    void SetUp() override {
        savedBodies.swap(GetBodyCasterList());
        savedProps.swap(GetCollisionPropsCasterList());
    }
    // Swapping back also takes out the pointers to the test's own casters, which were locals of
    // the test body and are already gone. The multiplier is removed, so a test that needs one
    // calls SetMult itself.
    void TearDown() override {
        GetBodyCasterList().swap(savedBodies);
        GetCollisionPropsCasterList().swap(savedProps);
        GlobalVars().Remove("col_damage_mult");
    }
    // Removes the variable first so that it is always created afresh as a float, whatever an
    // earlier call left.
    static void SetMult(double value) {
        GlobalVars().Remove("col_damage_mult");
        AddGlobalVar("col_damage_mult", GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar("col_damage_mult", GVT_FLOAT)) = static_cast<float>(value);
    }

    std::vector<CBodyCaster*> savedBodies;
    std::vector<CCollisionPropsCaster*> savedProps;
};

} // namespace

// Only the low eight bits count. 0x60 holds 0x20 and 0x40 and is named after 0x20; 0x180 loses its
// 0x100 and is named after 0x80; with none of the eight set the name is empty.
TEST(DamageType, TheLowestOfTheEightKindBitsNamesTheKind) {
    const std::pair<DamageType, std::string> rows[] = {
        {0x01, "heat"},        {0x02, "cold"},     {0x04, "electrical"}, {0x08, "toxic"},
        {0x10, "radioactive"}, {0x20, "piercing"}, {0x40, "blunt"},      {0x80, "concussive"},
        {0x60, "piercing"},    {0xFF, "heat"},     {0xC0, "blunt"},      {0x180, "concussive"},
        {0x100, ""},           {0, ""},            {0xFFFFFF00u, ""},
    };
    for (const auto& [kind, name] : rows) EXPECT_EQ(DamageTypeName(kind), name) << std::hex << kind;
}

TEST_F(CollisionDamage, CastersAreAskedInListOrderAndTheFirstAnswerCounts) {
    auto shape = Circle(0, 0, 1);
    auto stranger = Circle(5, 0, 1);
    RecordingReceiver first, second;
    Props p1(1, 0, 1), p2(2, 0, 2);
    MapCaster none, one, two;
    one.receivers[shape.get()] = &first;
    one.props[shape.get()] = &p1;
    two.receivers[shape.get()] = &second;
    two.props[shape.get()] = &p2;
    // MapCaster derives from both interfaces, so the same three objects can stand in both lists.
    GetBodyCasterList() = {&none, &one, &two};
    GetCollisionPropsCasterList() = {&none, &one, &two};

    EXPECT_EQ(FindDamageReceiver(shape.get()), &first);
    EXPECT_EQ(FindCollisionProps(shape.get()), &p1);
    // One question for the receiver and one for the properties: the first caster knows neither and
    // is asked both times.
    EXPECT_EQ(none.asked, 2);
    EXPECT_EQ(two.asked, 0); // never asked once an earlier caster answered
    EXPECT_EQ(FindDamageReceiver(stranger.get()), nullptr);
    EXPECT_EQ(FindCollisionProps(stranger.get()), nullptr);
    // Nobody knows the stranger, so both searches run to the end of the list and reach the last
    // caster for the first time.
    EXPECT_EQ(two.asked, 2);

    // The shape was found a moment ago. Null now shows that each search reads the list as it
    // stands and remembers no earlier answer.
    GetBodyCasterList().clear();
    EXPECT_EQ(FindDamageReceiver(shape.get()), nullptr);

    // The interface's own Damage is TakeDamage, whatever the direction.
    CDamageReceiver& r = first;
    EXPECT_EQ(r.Damage(3.0f, kDamageHeat, {1, 2, 3}), 3.0f);
    ASSERT_EQ(first.hits.size(), 1u);
    EXPECT_EQ(first.hits[0].kind, kDamageHeat);
}

// The damage is sqrt(hardness * mult * speed * speed) less the threshold of A, cut to the cap of
// A. For the plain case that is sqrt(120) - 10, about 0.954.
TEST_F(CollisionDamage, BluntDamageFromHardnessAndClosingSpeedLessTheThresholdUpToTheCap) {
    // Two items (threshold 10, cap 500, hardness 0.3) meeting head-on at a
    // closing speed of 2 with col_damage_mult 100: sqrt(0.3 * 100 * 4) - 10.
    const float itemHit = std::sqrt(120.0f) - 10.0f;
    // The defaults describe a collision that does deal damage, and each row changes just what it
    // tests. Expected damage defaults to 0, so a row that leaves it out says that its change stops
    // the damage altogether.
    struct Row {
        const char* what;
        // The two sides need different bits: A must have 0x8000 and B must have 0x80. The rows
        // that lack one keep the other, to show that it is not enough.
        std::uint32_t bitsA = kCollisionDamageBits, bitsB = kCollisionDamageBits;
        bool bodyA = true, bodyB = true;
        // Only the closing speed matters: 1 against -1 and 0 against -2 both close at 2 and give
        // the same damage.
        float vA = 1.0f, vB = -1.0f;             // velocities along x
        double mult = 100.0;
        bool multMissing = false;
        bool propsA = true, propsB = true, receiverA = true;
        float hardnessB = 0.3f, ignoreA = 10.0f, capA = 500.0f;
        float expected = 0.0f;
    };
    // A threshold of 11 exceeds sqrt(120), about 10.954, and the result is 0, not a negative
    // amount. Without a threshold the full 10.954 comes through, or 5 when the cap is 5. A
    // hardness of 0 for B gives nothing although A keeps its 0.3.
    Row rows[] = {
        {.what = "head-on", .expected = itemHit},
        {.what = "one side still", .vA = 0.0f, .vB = -2.0f, .expected = itemHit},
        {.what = "a without 0x8000", .bitsA = 0x80},
        {.what = "b without 0x80", .bitsB = 0x8000},
        {.what = "a without a body", .bodyA = false},
        {.what = "b without a body", .bodyB = false},
        {.what = "separating", .vA = -1.0f, .vB = 1.0f},
        {.what = "mult missing", .multMissing = true},
        {.what = "mult negative", .mult = -0.0001},
        {.what = "mult 0", .mult = 0.0},
        {.what = "b has no props", .propsB = false},
        {.what = "b is not hard", .hardnessB = 0.0f},
        {.what = "a has no props", .propsA = false},
        {.what = "below the threshold", .ignoreA = 11.0f},
        {.what = "no threshold", .ignoreA = 0.0f, .expected = std::sqrt(120.0f)},
        {.what = "cut to the cap", .ignoreA = 0.0f, .capA = 5.0f, .expected = 5.0f},
        {.what = "no receiver still deals", .receiverA = false, .expected = itemHit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A on the left, B on the right, touching.
        auto a = Circle(0, 0, 1);
        auto b = Circle(2, 0, 1);
        a->SetCategoryFlags(row.bitsA | 0x40000);
        b->SetCategoryFlags(row.bitsB | 0x40000);
        if (row.bodyA) GiveBody(*a)->velocity = {row.vA, 0.0f};
        if (row.bodyB) GiveBody(*b)->velocity = {row.vB, 0.0f};
        // B gets a receiver in every row so that a hit on it would be seen. One call hurts the
        // first shape only.
        DirectedReceiver receiverA, receiverB;
        Props propsA(0.3f, row.ignoreA, row.capA), propsB(row.hardnessB, 10.0f, 500.0f);
        MapCaster caster;
        if (row.receiverA) caster.receivers[a.get()] = &receiverA;
        caster.receivers[b.get()] = &receiverB;
        if (row.propsA) caster.props[a.get()] = &propsA;
        if (row.propsB) caster.props[b.get()] = &propsB;
        // The caster is new in each row and the previous one is gone, so both lists must be set
        // again before anything is looked up.
        GetBodyCasterList() = {&caster};
        GetCollisionPropsCasterList() = {&caster};
        // The value set by the previous row would still be there, so the missing case has to
        // remove it explicitly.
        if (row.multMissing)
            GlobalVars().Remove("col_damage_mult");
        else
            SetMult(row.mult);

        const float dealt = ComputeCollisionDamage(a.get(), b.get());
        EXPECT_NEAR(dealt, row.expected, 1e-4f);
        EXPECT_TRUE(receiverB.hits.empty());
        // Without a receiver the amount is still computed and returned, but no hit is recorded
        // anywhere.
        if (row.expected > 0.0f && row.receiverA) {
            ASSERT_EQ(receiverA.hits.size(), 1u);
            EXPECT_EQ(receiverA.hits[0].amount, dealt);
            EXPECT_EQ(receiverA.hits[0].kind, kDamageBlunt);
            // The normal of A with B points from B to A: the hit travels along its negation.
            EXPECT_TRUE(receiverA.hits[0].direction.NearlyEquals({1.0f, 0.0f, 0.0f}));
        } else {
            EXPECT_TRUE(receiverA.hits.empty());
        }
    }
}

// While hits are recorded, a collision's hit names the shape that struck
// as its source, so a striker out of view is told as such; off, none.
TEST_F(CollisionDamage, AHitIsMarkedAsComingFromTheShapeThatStruck) {
    SetMult(100.0);
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        auto a = Circle(0, 0, 1);
        auto b = Circle(2, 0, 1);
        b->z = 3.0f;
        b->height = 2.0f;
        a->z = 3.0f;
        a->height = 2.0f;
        for (auto* s : {a.get(), b.get()}) s->SetCategoryFlags(kCollisionDamageBits | 0x40000);
        GiveBody(*a)->velocity = {1.0f, 0.0f};
        GiveBody(*b)->velocity = {-1.0f, 0.0f};
        // The mark exists only while the hit is being delivered, so it is read inside TakeDamage
        // and its position is copied, not the pointer.
        struct MarkReader : RecordingReceiver {
            float TakeDamage(float amount, DamageType kind) override {
                const Vec3* at = MarkedDamageSource();
                marked = at != nullptr;
                if (at) from = *at;
                return RecordingReceiver::TakeDamage(amount, kind);
            }
            bool marked = false;
            Vec3 from;
        } receiverA;
        Props props(0.3f, 0.0f, 500.0f);
        MapCaster caster;
        caster.receivers[a.get()] = &receiverA;
        caster.props[a.get()] = &props;
        caster.props[b.get()] = &props;
        GetBodyCasterList() = {&caster};
        GetCollisionPropsCasterList() = {&caster};
        KeepDamageRecords(kept);
        EXPECT_GT(ComputeCollisionDamage(a.get(), b.get()), 0.0f);
        // Switched off before the ASSERT below, which may leave the test early and would otherwise
        // leave recording on for later tests.
        KeepDamageRecords(false);
        ASSERT_EQ(receiverA.hits.size(), 1u);
        EXPECT_EQ(receiverA.marked, kept);
        if (kept) {
            // The source is the middle of B: its centre (2, 0) at half its height, 3 + 2 / 2 = 4.
            EXPECT_TRUE(receiverA.from.NearlyEquals({2.0f, 0.0f, 4.0f}));
        }
        EXPECT_EQ(MarkedDamageSource(), nullptr) << "the mark goes with the hit";
    }
}

// A world object can be passed as a shape itself or through the shape it owns, and the category
// bits, bodies and velocities must be found either way.
TEST_F(CollisionDamage, AWorldObjectIsHurtThroughTheShapeItOwns) {
    SetMult(100.0);
    CWorldObject a, b;
    a.SetCategoryFlags(kCollisionDamageBits);
    b.SetCategoryFlags(kCollisionDamageBits);
    a.MakeCircle(0, 0, 1);
    b.MakeCircle(2, 0, 1);
    a.MakeRigidBody();
    b.MakeRigidBody();
    a.Body()->velocity = {1.0f, 0.0f};
    b.Body()->velocity = {-1.0f, 0.0f};
    RecordingReceiver receiver;
    Props props(0.3f, 10.0f, 500.0f);
    MapCaster caster;
    // A is registered under the object and B under its owned shape, matching the call below. A
    // lookup that swapped one for the other would miss the map, and the damage would be 0.
    caster.receivers[&a] = &receiver;
    caster.props[&a] = &props;
    caster.props[b.shape] = &props;
    GetBodyCasterList() = {&caster};
    GetCollisionPropsCasterList() = {&caster};

    // The caller passes either the object or its owned shape; the casters
    // get them as passed.
    EXPECT_NEAR(ComputeCollisionDamage(&a, b.shape), std::sqrt(120.0f) - 10.0f, 1e-4f);
    ASSERT_EQ(receiver.hits.size(), 1u);
    EXPECT_EQ(receiver.hits[0].kind, kDamageBlunt);
}
