// The character's update beyond its actions: the control stack's top runs
// only while active, the body step's friction on a land type, regeneration,
// bleeding by the share of health taken, the player's levels and their
// sound; the player's hands through a given mouse; and the death sequence
// (items scattered once, the squash imprinted after landing, the burst, the
// death script, experience to the player, removal in the collision step).
#include "actions_fixture.h"

#include "core/math_constants.h"
#include "objects/physical_items/physical_item.h"
#include "physics/rigid_body.h"
#include "shell/mouse.h"
#include "terrain/land_type.h"
#include "terrain/paint_items.h"
#include "tests/terrain/contact_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace charfx;

namespace {


// Counts its updates.
class CountingController : public CController {
public:
    using CController::CController;
    void Update(float) override { ++updates; }
    int updates = 0;
};
const TControllerRegistrar<CountingController> s_counter("counter");

// Whether a script's error box has shown since the journal was cleared.
bool ScriptFailed() {
    for (const std::string& box : Boxes())
        if (box.find("QEL") != std::string::npos) return true;
    return false;
}

// Flat ground of 8 by 8 cells of 2, all of one land type of traction 0.25
// (the land type list holds it alone).
void LaySlipperyGround(CKestWorld& world) {
    ClearLandTypes();
    auto land = std::make_unique<CLandType>();
    land->traction = 0.25f;
    land->index = 0;
    g_LandTypeList.push_back(std::move(land));
    world.EditTerrain().MakeFlat(8, 8, 2.0f, 2.0f, g_LandTypeList[0].get(), 0.0f);
}

int Updates(const CCharacter& c, std::size_t i) {
    return static_cast<CountingController*>(c.Controllers()[i])->updates;
}

TEST_F(ActionsTest, OnlyTheTopControllerRunsAndOnlyWhileActive) {
    CCharacter* c = Make("walker", 10.0f, 10.0f);
    // A pop on the empty stack is dropped; the pushes after it apply in order.
    c->QueueControl(CControlCommand::Pop, "", "", 0);
    c->QueueControl(CControlCommand::Push, "counter", "", 0);
    c->QueueControl(CControlCommand::Push, "counter", "", 0);
    c->Update(0.1f);
    ASSERT_EQ(c->Controllers().size(), 2u);
    EXPECT_EQ(Updates(*c, 0), 0);
    EXPECT_EQ(Updates(*c, 1), 1);

    // Inactive: the queue is applied, the new top is not updated.
    c->SetActive(false);
    c->QueueControl(CControlCommand::Jump, "counter", "", 0);
    c->Update(0.1f);
    ASSERT_EQ(c->Controllers().size(), 2u);
    EXPECT_EQ(Updates(*c, 1), 0);
    c->SetActive(true);
    c->Update(0.1f);
    EXPECT_EQ(Updates(*c, 1), 1);

    // A jump to a kind nobody registered still removes the top.
    c->QueueControl(CControlCommand::Jump, "nobody", "", 0);
    c->Update(0.1f);
    ASSERT_EQ(c->Controllers().size(), 1u);
    EXPECT_EQ(Updates(*c, 0), 1);
}

TEST_F(CharacterTest, TheBodyStepScalesItsFrictionByTheGroundsTraction) {
    CKestWorld world;
    LaySlipperyGround(world);
    const struct {
        float x, y;
        float traction;
    } cases[] = {{5.0f, 5.0f, 0.25f}, {20.0f, 5.0f, 1.0f}}; // on the land type, off the grid
    for (const auto& k : cases) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        ASSERT_NE(c, nullptr);
        c->SetPosition(k.x, k.y);
        c->SetZ(0.0f);
        c->Replica().Receive({k.x, k.y}, {}, 0.0f); // off a registry it is a replica: no correction here
        c->drag = 0.0f;
        c->staticFriction = c->kineticFriction = 8.0f;
        CRigidBody* body = c->Body();
        body->airborne = false;
        body->velocity = {2.0f, 0.0f};
        body->force = {0.0f, 0.0f};
        c->Update(0.01f);
        EXPECT_NEAR(body->force.x, -2.0f * 8.0f * k.traction * body->SafeMass(), 1e-4f) << k.x;
        EXPECT_FLOAT_EQ(c->kineticFriction, 8.0f);
        EXPECT_FLOAT_EQ(c->staticFriction, 8.0f);
        world.DeleteObject(c);
    }
    ClearLandTypes();
}

// A replica off its target whose blend is spent is damped toward rest at
// the correction's rate in all, whatever its own drag and ground friction
// (scaled by the ground's traction) would give; while the blend runs only
// its own act.
TEST_F(CharacterTest, ASpentBlendDampsAReplicaAtTheCorrectionsRateInAll) {
    CKestWorld world;
    LaySlipperyGround(world);
    const float rest = CCharacter::kRestDamping;
    const struct {
        const char* what;
        float x;
        float drag, friction;
        bool airborne;
        float blend;
        float damping; // of the force along the velocity, per unit of mass and speed
    } cases[] = {
        {"bare", 5.0f, 0.0f, 0.0f, true, 0.0f, rest},
        {"figure on slippery land", 5.0f, 1.0f, 8.0f, false, 0.0f, rest},
        {"figure off the grid", 20.0f, 1.0f, 8.0f, false, 0.0f, rest},
        {"figure in the air", 20.0f, 1.0f, 8.0f, true, 0.0f, rest},
        {"figure while the blend runs", 20.0f, 1.0f, 8.0f, false, 0.05f, 9.0f},
    };
    for (const auto& k : cases) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        ASSERT_NE(c, nullptr);
        c->SetPosition(k.x, 5.0f);
        c->SetZ(k.airborne ? 3.0f : 0.0f);
        // The spring pulls along y alone; the blend keeps the speed: nothing
        // but damping along x.
        c->Replica().Receive({k.x, 5.1f}, {2.0f, 0.0f}, k.blend);
        c->drag = k.drag;
        c->staticFriction = c->kineticFriction = k.friction;
        CRigidBody* body = c->Body();
        body->airborne = k.airborne;
        body->velocity = {2.0f, 0.0f};
        body->force = {0.0f, 0.0f};
        c->Update(0.01f);
        EXPECT_NEAR(body->force.x, -2.0f * k.damping * body->SafeMass(), 1e-3f) << k.what;
        EXPECT_NEAR(body->force.y, 0.1f * 15.0f * body->mass, 1e-3f) << k.what;
        world.DeleteObject(c);
    }
    ClearLandTypes();
}

TEST_F(ActionsTest, RegenerationHealsOnlyWithTheAttributeAndNeverBelowNoHurt) {
    CCharacter* c = Make("walker", 10.0f, 10.0f);
    c->Vitals().hurtTotal = 5.0f;
    c->Update(1.0f);
    EXPECT_FLOAT_EQ(c->Vitals().hurtTotal, 5.0f);
    EXPECT_EQ(c->Attributes().Find("regen"), nullptr);
    Set(*c, "regen", 2.0);
    c->Update(1.0f);
    EXPECT_FLOAT_EQ(c->Vitals().hurtTotal, 3.0f);
    c->Update(10.0f);
    EXPECT_FLOAT_EQ(c->Vitals().hurtTotal, 0.0f);
}

TEST_F(ActionsTest, BleedingFollowsTheShareOfHealthTaken) {
    SetStringVar("path_texture", dir.Path());
    const struct {
        double health;
        float hurt;
        float dt;
        std::size_t drops; // decals left (one particle with each)
        float timer;       // the bleed timer after
    } cases[] = {
        {100.0, 90.0f, 0.1f, 2, 0.0332f},  // interval 0.0666
        {100.0, 99.0f, 0.05f, 3, 0.01f},   // interval held to 0.02
        {100.0, 60.0f, 0.1f, 0, 0.0f},     // not hurt enough: the timer keeps its value
        {0.0, 90.0f, 0.1f, 0, 0.0f},       // no health: no share taken, no bleeding
        {-10.0, 90.0f, 0.1f, 0, 0.0f},
    };
    for (const auto& k : cases) {
        CCharacter* c = Make("walker", 10.0f, 10.0f);
        c->Vitals().leakDecals = {"blot.tga"};
        c->Vitals().damageParticles = {"no_such_blood"};
        Set(*c, "health", k.health);
        c->Vitals().hurtTotal = k.hurt;
        world.EditTerrain().ClearPendingPaint();
        c->Update(k.dt);
        EXPECT_EQ(world.Terrain().PendingPaint().size(), k.drops) << k.hurt << " " << k.health;
        EXPECT_NEAR(c->Vitals().bleedTimer, k.timer, 1e-4f) << k.hurt << " " << k.health;
        world.DeleteObject(c);
    }
    // Without decals or particles nothing bleeds and the timer stands.
    CCharacter* dry = Make("walker", 10.0f, 10.0f);
    dry->Vitals().hurtTotal = 95.0f;
    dry->Update(0.1f);
    EXPECT_FLOAT_EQ(dry->Vitals().bleedTimer, 0.0f);
    ClearMessageBoxJournal(); // the missing particle's and texture's boxes
}

// Also notes whether each sound was loaded placed in 3D.
class PlacedSoundRecorder : public contacttest::SoundRecorder {
public:
    bool LoadSound(CSoundSource& s, const std::string& path, std::int32_t buffers, bool is3D) override {
        placed.push_back(is3D);
        return SoundRecorder::LoadSound(s, path, buffers, is3D);
    }
    std::vector<bool> placed;
};

TEST_F(ActionsTest, ThePlayerGainsOneLevelAnUpdateWithItsSound) {
    PlacedSoundRecorder audio;
    SetScriptAudio(&audio);
    SetStringVar("path_sound", "sounds/");
    const struct {
        const char* name;
        double exp, level;
        double expAfter, levelAfter, skillAfter;
    } cases[] = {
        {"player", 25.0, 2.0, 5.0, 3.0, 1.0},
        {"player", 29.0, 3.0, 29.0, 3.0, 0.0},
        {"player", 45.0, 1.0, 35.0, 2.0, 1.0}, // one level, though exp would pay for more
        {"Player", 25.0, 2.0, 25.0, 2.0, 0.0},
    };
    for (const auto& k : cases) {
        audio.sounds.clear();
        audio.placed.clear();
        CCharacter* c = Make(k.name, 10.0f, 10.0f);
        Set(*c, "exp", k.exp);
        Set(*c, "level", k.level);
        Set(*c, "skill", 0.0);
        for (const char* hand : {"pull", "punch", "paint max", "paint refill level", "paint refill rate", "paint rate"})
            Set(*c, hand, 1.0);
        c->Profile().levelSound = "level \"up\" ); kill(.wav";
        c->Update(0.25f);
        EXPECT_DOUBLE_EQ(c->Attributes().Get("exp").Value(), k.expAfter) << k.name << k.exp;
        EXPECT_DOUBLE_EQ(c->Attributes().Get("level").Value(), k.levelAfter) << k.name << k.exp;
        EXPECT_DOUBLE_EQ(c->Attributes().Get("skill").Value(), k.skillAfter) << k.name << k.exp;
        const bool levelled = k.levelAfter != k.level;
        // The name reaches sound_play whole, as its one argument: unplaced.
        EXPECT_EQ(audio.Files(), levelled ? Strings{c->Profile().levelSound} : Strings{}) << k.name << k.exp;
        EXPECT_EQ(audio.placed, levelled ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_FLOAT_EQ(c->Profile().levelUpTimer, levelled ? 1.75f : 0.0f);
        world.DeleteObject(c);
    }
    SetScriptAudio(nullptr);
    GlobalVars().Remove("path_sound");
    EXPECT_FALSE(ScriptFailed());
}

// ---- the hands

class TestPose : public CHandPose {
public:
    explicit TestPose(const std::string& poseName) : CHandPose(poseName, "none", "none") {}
    void Update(float, CKestWorld&) override {}
};

class Hands : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        SetStringVar("path_texture", dir.Path());
        SetStringVar("path_particle", dir.Path());
        player = Make("player", 10.0f, 10.0f);
        for (const char* name : {"pull", "punch"}) Set(*player, name, 1.0);
        Set(*player, "paint max", 300.0);
        Set(*player, "paint refill level", 0.5);
        Set(*player, "paint refill rate", 40.0);
        Set(*player, "paint rate", 0.75);
    }
    void TearDown() override {
        GlobalVars().Remove("path_texture");
        GlobalVars().Remove("path_particle");
        ActionsTest::TearDown();
    }
    // The hands' update with only the named buttons held.
    void Frame(bool left, bool middle = false, bool right = false) {
        MouseState mouse;
        mouse.left = left;
        mouse.middle = middle;
        mouse.right = right;
        player->UpdateHands(0.01f, mouse);
    }
    // Runs the hands until the brush has applied every command.
    void Settle(bool left) {
        for (int i = 0; i < 500 && !player->Brush().Commands().empty(); ++i) Frame(left);
    }
    std::string Queued() const {
        std::string ops;
        for (const HandCommand& c : player->Brush().Commands()) ops += "RPp"[c.op];
        return ops;
    }
    std::string Stacked() const {
        std::string names;
        for (const CHandPose* p : player->Brush().Poses()) names += (names.empty() ? "" : ",") + p->name;
        return names;
    }

    CCharacter* player = nullptr;
};

TEST_F(Hands, HoldingTheLeftButtonPaintsAndReleasingLetsGoButNeverOfAPunch) {
    Frame(true);
    EXPECT_EQ(Queued(), "P");
    ASSERT_EQ(player->Brush().Commands().front().pose->name, "painting");
    EXPECT_FLOAT_EQ(player->Brush().Commands().front().rate, 8.0f);
    Frame(true); // the blend has started: painting is the pose coming
    EXPECT_EQ(Queued(), "P");
    Settle(true);
    Frame(true);
    EXPECT_EQ(Stacked(), "idle,painting");
    EXPECT_EQ(Queued(), "");

    // A middle or right button keeps the pose; releasing all pops it.
    Frame(false, true);
    Frame(false, false, true);
    EXPECT_EQ(Queued(), "");
    Frame(false);
    EXPECT_EQ(Queued(), "p");
    Settle(false);
    EXPECT_EQ(Stacked(), "idle");

    // A punch is replaced by painting while the button is held, but is
    // never popped by a release.
    for (const char* pose : {"punching", "post punching", "hurting"}) {
        player->Brush().Queue(HandCommand::Push, new TestPose(pose), 8.0f);
        Settle(false);
        ASSERT_EQ(Stacked(), std::string("idle,") + pose);
        Frame(false);
        EXPECT_EQ(Queued(), "") << pose;
        Frame(true);
        EXPECT_EQ(Queued(), "R") << pose;
        Settle(true);
        EXPECT_EQ(Stacked(), "idle,painting");
        Frame(false);
        Settle(false);
    }

    // An inactive player's buttons do nothing.
    player->SetActive(false);
    Frame(true);
    EXPECT_EQ(Queued(), "");
    ClearMessageBoxJournal();
}

TEST_F(Hands, TheBrushTakesItsInputsFromThePlayer) {
    const struct {
        Vec2 aim;
        float reach;
    } cases[] = {{{10.0f, 10.0f}, 0.99f}, {{19.0f, 22.0f}, 0.49f}, {{40.0f, 10.0f}, 0.0f}};
    for (const auto& k : cases) {
        player->Profile().aimPoint = k.aim;
        Frame(false);
        const CPaintBrush& b = player->Brush();
        EXPECT_FLOAT_EQ(b.grasper.targetPoint.x, k.aim.x);
        EXPECT_FLOAT_EQ(b.grasper.targetPoint.y, k.aim.y);
        EXPECT_NEAR(b.grasper.reach, k.reach, 1e-5f);
    }
    const CPaintBrush& b = player->Brush();
    EXPECT_FLOAT_EQ(b.heightApproachSpeed, 25.0f);
    EXPECT_FLOAT_EQ(b.hoverHeight, 0.333f);
    EXPECT_FLOAT_EQ(b.grasper.paintMax, 300.0f);
    EXPECT_FLOAT_EQ(b.grasper.paintRefillLevel, 0.5f);
    EXPECT_FLOAT_EQ(b.grasper.paintRefillRate, 40.0f);
    EXPECT_FLOAT_EQ(b.paintRate, 0.75f);

    // Another character's brush is left alone.
    CCharacter* other = Make("walker", 5.0f, 5.0f);
    other->Profile().aimPoint = {1.0f, 1.0f};
    MouseState held;
    held.left = 1;
    other->UpdateHands(0.01f, held);
    EXPECT_TRUE(other->Brush().Commands().empty());
    EXPECT_FLOAT_EQ(other->Brush().hoverHeight, 6.0f);
    EXPECT_EQ(other->Attributes().Find("pull"), nullptr);
    EXPECT_EQ(Boxes(), Strings{});
}

// ---- death

class Death : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        SetStringVar("path_particle", dir.Path());
    }
    void TearDown() override {
        GlobalVars().Remove("path_particle");
        ActionsTest::TearDown();
    }
    CCharacter* Dying(const std::string& name, std::int16_t state) {
        CCharacter* c = Make(name, 10.0f, 10.0f);
        c->Vitals().deathState = c->Vitals().deathMode = state;
        c->Vitals().squashFade = 1.0f;
        return c;
    }
    static void Carry(CCharacter& c, int n) {
        for (int i = 0; i < n; ++i) {
            CItemDesc item;
            item.name = "pebble " + std::to_string(i);
            c.Kit().Items().push_back(item);
        }
    }
    int Items() {
        TObjectList* list = GetWorldItemList(&world);
        return list ? list->Count() : 0;
    }
    std::vector<const CModelImprint*> Imprints() const {
        std::vector<const CModelImprint*> found;
        for (const auto& item : world.Terrain().PendingPaint())
            if (auto* imprint = dynamic_cast<const CModelImprint*>(item.get())) found.push_back(imprint);
        return found;
    }
};

TEST_F(Death, ANonPlayerScattersItsItemsOnceThePlayerNever) {
    CCharacter* c = Dying("walker", 1);
    Carry(*c, 3);
    c->Body()->airborne = true;
    c->Body()->verticalVelocity = 0.0f;
    c->UpdateDeath(0.01f);
    ASSERT_EQ(Items(), 3);
    EXPECT_TRUE(c->Kit().Items().empty());
    TObjectList* list = GetWorldItemList(&world);
    for (int i = 0; i < 3; ++i) {
        auto* item = list->As<CPhysicalItem>(i);
        const float away = std::hypot(item->GetX() - 10.0f, item->GetY() - 10.0f);
        EXPECT_LE(away, 0.75f * c->GetSize() + 1e-4f);
        EXPECT_GE(item->GetZ(), c->GetZ());
        EXPECT_LE(item->GetZ(), c->GetZ() + 0.75f * c->shape->height + 1e-4f);
        ASSERT_NE(item->Body(), nullptr);
        EXPECT_TRUE(item->Body()->airborne);
        EXPECT_GE(item->Body()->verticalVelocity, 0.0f);
        EXPECT_LE(item->Body()->verticalVelocity, 15.0f);
        EXPECT_EQ(item->desc.name, "pebble " + std::to_string(i));
    }
    c->UpdateDeath(0.01f);
    EXPECT_EQ(Items(), 3);

    CCharacter* player = Dying("player", 1);
    Carry(*player, 2);
    player->UpdateDeath(0.01f);
    EXPECT_EQ(player->Kit().Items().size(), 2u);
    EXPECT_EQ(Items(), 3);
    ClearMessageBoxJournal();
}

TEST_F(Death, TheSquashIsImprintedOnlyAfterLanding) {
    for (const bool coloured : {false, true}) {
        world.EditTerrain().ClearPendingPaint();
        CCharacter* c = Dying("walker", 1);
        c->rotation = 0.5f;
        c->Profile().modelRotation = 90.0f;
        if (coloured) c->SetOverrideColour(0x0000FF); // red
        CRigidBody* body = c->Body();
        body->airborne = true;
        // 0.36 s of squashing, then more while it is in the air.
        for (int i = 0; i < 10; ++i) c->UpdateDeath(0.1f);
        EXPECT_LE(c->Vitals().squashFade, 0.1f);
        EXPECT_NEAR(c->PushPart().squashAmount, 0.95f, 1e-5f);
        EXPECT_EQ(c->Vitals().deathState, 1);
        EXPECT_TRUE(Imprints().empty());
        EXPECT_FALSE(c->IsDead());

        body->airborne = false;
        c->UpdateDeath(0.1f);
        EXPECT_EQ(c->Vitals().deathState, 2);
        EXPECT_TRUE(c->IsDead());
        const auto imprints = Imprints();
        ASSERT_EQ(imprints.size(), 1u);
        const CModelImprint& m = *imprints[0];
        EXPECT_FLOAT_EQ(m.position.x, 10.0f);
        EXPECT_FLOAT_EQ(m.position.y, 10.0f);
        EXPECT_FLOAT_EQ(m.rotation.z, 0.5f * kPiF + 0.5f);
        EXPECT_TRUE(m.drawOutline);
        EXPECT_FLOAT_EQ(m.renderState.ambientScale, 0.5f);
        EXPECT_EQ(m.renderState.overrideDiffuse, coloured);
        if (coloured) {
            EXPECT_FLOAT_EQ(m.renderState.diffuseColor.r, 0.5f);
            EXPECT_FLOAT_EQ(m.renderState.diffuseColor.a, 0.5f);
        }
        // Removed at the end of the collision step: the world loses it.
        const std::size_t before = world.Characters().size();
        Step(0.01f);
        EXPECT_EQ(world.Characters().size(), before - 1);
    }
}

TEST_F(Death, TheBurstMakesItsDrawsAndTheCharacterGoes) {
    const struct {
        std::vector<std::string> particles;
        int draws; // a pick and the emission's five per particle
    } cases[] = {{{}, 0}, {{"no_blood", "no_gore"}, 24 * 6}};
    for (const auto& k : cases) {
        CCharacter* c = Dying("walker", 3);
        c->Vitals().damageParticles = k.particles;
        KestSeedRandom(11);
        std::vector<int> draws;
        for (int i = 0; i <= k.draws; ++i) draws.push_back(KestRand());
        KestSeedRandom(11);
        c->UpdateDeath(0.01f);
        EXPECT_EQ(KestRand(), draws.back()) << k.draws;
        EXPECT_TRUE(c->IsDead());
        EXPECT_TRUE(Imprints().empty());
        const std::size_t before = world.Characters().size();
        Step(0.01f);
        EXPECT_EQ(world.Characters().size(), before - 1);
    }
    ClearMessageBoxJournal();
}

TEST_F(Death, TheDeathScriptRunsOnceAndTheExperienceGoesToThePlayer) {
    CCharacter* player = Make("player", 20.0f, 20.0f);
    Set(*player, "exp", 7.0);
    const struct {
        const char* name;
        bool hasExp;
        double playerExp;
    } cases[] = {{"walker", true, 12.0}, {"walker", false, 12.0}};
    for (const auto& k : cases) {
        CCharacter* c = Make(k.name, 10.0f, 10.0f);
        if (k.hasExp) Set(*c, "exp", 5.0);
        Set(*c, "runs", 0.0);
        c->QueueControl(CControlCommand::Push, "recorder", "", 0);
        c->Update(0.01f);
        c->Vitals().onDeathScript = "this_set_attribute(\"runs\", add(this_get_attribute(\"runs\"), 1));";
        c->Vitals().deathState = 3;
        // Outside the collision step the dead flag keeps it to one run.
        c->UpdateDeath(0.01f);
        c->UpdateDeath(0.01f);
        EXPECT_DOUBLE_EQ(c->Attributes().Get("runs").Value(), 1.0) << k.hasExp;
        EXPECT_DOUBLE_EQ(player->Attributes().Get("exp").Value(), k.playerExp) << k.hasExp;
        EXPECT_EQ(c->Attributes().Find("exp") != nullptr, k.hasExp);
        Step(0.01f);
    }
    // The player's own death gives it nothing.
    player->Vitals().deathState = 3;
    Set(*player, "exp", 7.0);
    player->UpdateDeath(0.01f);
    EXPECT_DOUBLE_EQ(player->Attributes().Get("exp").Value(), 7.0);
    EXPECT_FALSE(ScriptFailed());
}

} // namespace
