// The controllers that watch a faction, on characters of a 40 by 40 world
// with the random source seeded: the range faction's decisions (band,
// backing off, closing in, jukes, prediction, avoidance, no target), its
// drive, facing and action, held with the shots of its scripts while the
// player does not see the hunter; the wait for faction's checks (range in three
// dimensions, hurt and healed owners, no faction, the push again after a
// pop); and the character's queued push and remaining health.
#include "controllers/internal/faction_controllers.h"

#include "core/vector.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "script/script_runtime.h"
#include "shell/screen.h"
#include "tests/characters/actions_fixture.h"
#include "tests/common/source_dir.h"
#include "tests/controllers/mover_fixture.h"
#include "world/class_id.h"
#include "world/kest_world.h"
#include "world/world_entity.h"
#include "world/faction_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kHunted = 1; // "prey"
constexpr std::int32_t kShunned = 2; // "crowd"

class FactionControllersTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        m_factions = Factions();
        Factions().Clear();
        Factions().Add("prey", kHunted);
        Factions().Add("crowd", kShunned);
        for (const char* name : {"col_time", "update_time"}) charfx::SetFloatVar(name, 0.0f);
        hunter = Make("hunter", 20.0f, 20.0f);
        ASSERT_NE(hunter, nullptr);
        Set(*hunter, "speed", 9.0);
        Set(*hunter, "rot_speed", 4.0);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        Factions() = m_factions;
        ResetScriptRuntime();
        ActionsTest::TearDown();
    }

    // A range faction controller on the hunter, parsed from the text.
    std::unique_ptr<CRangeFactionController> Range(const std::string& text) {
        auto c = std::make_unique<CRangeFactionController>(hunter);
        EXPECT_TRUE(c->ParseParameters(text, "inline"));
        return c;
    }
    // The centre distance that leaves a rim gap of `gap` between the hunter and other.
    float CentreDistance(const CCharacter& other, float gap) const {
        return gap + 0.5f * (hunter->GetSize() + other.GetSize());
    }
    static double AVar(const char* name) {
        const GlobalVar* v = TheScriptRuntime().avars.Find(name);
        return v ? v->Number() : -1.0;
    }

    CCharacter* hunter = nullptr;

private:
    FactionRegistry m_factions;
};

TEST_F(FactionControllersTest, ParsingSquaresTheDistancesClampsTheWeightAndNamesTheMasks) {
    struct Case {
        const char* text;
        float minDist, maxDist, weight;
        std::uint32_t faction, avoid;
    };
    const Case cases[] = {
        {"", 0.0f, -1.0f, 1.0f, 0, 0},
        {"*faction = \"prey\"; *min_dist = 8; *max_dist = 15;", 64.0f, 225.0f, 1.0f, kHunted, 0},
        {"*max_dist = -3; *avoid_faction = \"crowd\";", 0.0f, -3.0f, 1.0f, 0, kShunned}, // never squared
        {"*predict_weight = 1.5;", 0.0f, -1.0f, 1.0f, 0, 0},
        {"*predict_weight = -0.2; *faction = \"nobody\";", 0.0f, -1.0f, 0.0f, 0, 0},
        {"*min_dist = 2; *nothing = 1; *max_dist = 4;", 4.0f, -1.0f, 1.0f, 0, 0}, // stops, still applied
    };
    for (const Case& k : cases) {
        auto c = Range(k.text);
        EXPECT_EQ(c->minDist, k.minDist) << k.text;
        EXPECT_EQ(c->maxDist, k.maxDist) << k.text;
        EXPECT_EQ(c->predictWeight, k.weight) << k.text;
        EXPECT_EQ(c->factionMask, k.faction) << k.text;
        EXPECT_EQ(c->avoidMask, k.avoid) << k.text;
        EXPECT_EQ(c->decisionTimer, -1.0f);
    }
}

TEST_F(FactionControllersTest, DecisionsBackOffCloseInOrHoldByTheRimGap) {
    CCharacter* prey = Make("prey", 20.0f, 20.0f, kHunted);
    struct Case {
        const char* text;
        float gap;  // rim to rim, along +x
        float move; // the x of the move decided (y stays 0)
        bool mayAct;
    };
    const char* band = "*faction = \"prey\"; *min_dist = 8; *max_dist = 15;";
    const char* shy = "*faction = \"prey\"; *min_dist = 8; *max_dist = 15; *aggressive = 0;";
    const Case cases[] = {
        // Aggressive with nothing to avoid: the raw gap vector, or its reverse.
        {band, 8.0f, 0.0f, true},     // in the band around the minimum
        {band, 8.05f, 0.0f, true},    // 8.05² is within 2 % of 64
        {band, 5.0f, -5.0f, false},   // backing off
        {band, 12.0f, 12.0f, true},   // closing in and acting
        {band, 20.0f, 20.0f, false},  // closing in
        {"*faction = \"prey\"; *min_dist = 8;", 12.0f, 12.0f, false}, // no maximum: only the band acts
        // Not aggressive: full drive, or standing in range.
        {shy, 5.0f, -1000.0f, false},
        {shy, 12.0f, 0.0f, true},
        {shy, 20.0f, 1000.0f, false},
        {"*faction = \"prey\"; *min_dist = 8; *aggressive = 0;", 12.0f, 1000.0f, false},
    };
    for (const Case& k : cases) {
        prey->SetPosition(20.0f - CentreDistance(*prey, k.gap), 20.0f);
        auto c = Range(k.text);
        c->Decide(0.1f);
        // A target to the west: the move's x is mirrored.
        EXPECT_NEAR(c->move.x, -k.move, 1e-3f) << k.text << " gap " << k.gap;
        EXPECT_NEAR(c->move.y, 0.0f, 1e-3f) << k.text << " gap " << k.gap;
        EXPECT_EQ(c->mayAct != 0, k.mayAct) << k.text << " gap " << k.gap;
        EXPECT_GE(c->decisionTimer, 0.3f);
        EXPECT_LE(c->decisionTimer, 0.7f);
        EXPECT_EQ(c->targetPosition.x, prey->GetX());
    }
}

TEST_F(FactionControllersTest, AJukeTurnsTheMoveAThirdOfTheTimeEachWayWhenOneDrawInSixAllows) {
    CCharacter* prey = Make("prey", 20.0f, 20.0f - 0.0f, kHunted);
    prey->SetPosition(20.0f, 20.0f + CentreDistance(*prey, 10.0f)); // due south of the hunter
    // Expected from the same draws: the decision's, then one in six, then the turn.
    struct Seen {
        bool turned;
        int way; // -1, 0, +1 quarter turns
    };
    std::vector<Seen> seen;
    bool ways[3] = {};
    bool still = false;
    for (unsigned seed = 1; seed < 200 && !(ways[0] && ways[1] && ways[2] && still); ++seed) {
        KestSeedRandom(seed);
        KestRand();
        const bool turned = KestRand() % 6 == 0;
        const int way = turned ? KestRand() % 3 - 1 : 0;
        KestSeedRandom(seed);
        auto c = Range("*faction = \"prey\"; *min_dist = 8; *max_dist = 15; *aggressive = 0; *juke = 1;");
        c->Decide(0.0f);
        EXPECT_TRUE(c->mayAct);
        if (!turned) {
            still = true;
            EXPECT_EQ(c->move, Vec2{}) << seed;
            continue;
        }
        ways[way + 1] = true;
        // South (0, 1) turned by way × 90°: x' = x cos + y sin, y' = y cos - x sin.
        EXPECT_NEAR(c->move.x, 1000.0f * static_cast<float>(way), 0.1f) << seed;
        EXPECT_NEAR(c->move.y, way == 0 ? 1000.0f : 0.0f, 0.1f) << seed;
    }
    EXPECT_TRUE(ways[0] && ways[1] && ways[2] && still);
}

TEST_F(FactionControllersTest, PredictionLeadsAMovingTargetByItsWeightWithinThePredictionDistance) {
    CCharacter* prey = Make("prey", 20.0f, 26.0f, kHunted);
    prey->Body()->velocity = {3.0f, 0.0f};
    hunter->drag = 1.0f;
    hunter->staticFriction = 8.0f; // chase speed 9 / 9 = 1, raised to 3.1 by the target's speed
    struct Case {
        const char* text;
        float centres; // distance south
        float weight;  // of the intercept in the move; 0 for none
    };
    const Case cases[] = {
        {"*predict_dist = 10; *predict_weight = 0.5;", 6.0f, 0.5f},
        {"*predict_dist = 10;", 6.0f, 1.0f},
        {"*predict_dist = 5;", 6.0f, 0.0f},              // beyond it
        {"*predict_weight = 1;", 0.9f, 1.0f},            // the default -1 squares to 1
        {"*predict_weight = 1;", 1.1f, 0.0f},
        {"*predict_dist = 10; *predict_weight = -1;", 6.0f, 0.0f},
    };
    for (const Case& k : cases) {
        prey->SetPosition(20.0f, 20.0f + k.centres);
        auto c = Range(std::string("*faction = \"prey\"; *min_dist = 100; ") + k.text);
        c->Decide(0.0f);
        const Vec2 at = hunter->GetPosition2D();
        const Vec2 meet = CController::PredictIntercept(*prey, at, 1.0f);
        Vec2 m = (meet - at).Scaled(k.weight) + (prey->GetPosition2D() - at).Scaled(1.0f - k.weight);
        m = m - NormalizedOrUp(m).Scaled(0.5f * (prey->GetSize() + hunter->GetSize()));
        // min_dist 100: backing off along the reversed gap.
        EXPECT_NEAR(c->move.x, -m.x, 1e-3f) << k.text << " at " << k.centres;
        EXPECT_NEAR(c->move.y, -m.y, 1e-3f) << k.text << " at " << k.centres;
    }
}

TEST_F(FactionControllersTest, AvoidedCharactersWithinTheirDistancePushTheMoveAway) {
    CCharacter* prey = Make("prey", 20.0f, 35.0f, kHunted); // far south: closing in
    CCharacter* near = Make("near", 20.0f, 20.0f, kShunned);
    CCharacter* far = Make("far", 20.0f, 20.0f, kShunned);
    const float rims = 0.5f * (hunter->GetSize() + near->GetSize());
    near->SetPosition(20.0f + rims + 0.5f, 20.0f);  // 0.5 rim to rim, east
    far->SetPosition(20.0f, 20.0f - rims - 2.5f);   // 2.5 rim to rim, north: ignored
    struct Case {
        const char* text;
        Vec2 move;
    };
    // South, plus half the normalised push west.
    const Case cases[] = {
        {"*aggressive = 1; *avoid_dist = 2;", {-500.0f, 1000.0f}},
        {"*aggressive = 0; *avoid_dist = 2;", {-500.0f, 1000.0f}},
        {"*aggressive = 0; *avoid_dist = 3;", {-500.0f * 2.5f / std::sqrt(2.5f * 2.5f + 0.5f * 0.5f),
                                              1000.0f + 500.0f * 0.5f / std::sqrt(2.5f * 2.5f + 0.5f * 0.5f)}},
        {"*aggressive = 1; *avoid_dist = 0.25;", {0.0f, 15.0f - rims}}, // nobody near enough: the raw gap
    };
    for (const Case& k : cases) {
        auto c = Range(std::string("*faction = \"prey\"; *avoid_faction = \"crowd\"; ") + k.text);
        c->Decide(0.0f);
        EXPECT_NEAR(c->move.x, k.move.x, 0.05f) << k.text;
        EXPECT_NEAR(c->move.y, k.move.y, 0.05f) << k.text;
    }
    (void)prey;
}

TEST_F(FactionControllersTest, WithoutATargetTheLastDecisionStands) {
    auto c = Range("*faction = \"prey\"; *min_dist = 8; *max_dist = 15; *action = \"avar(\\\"acted\\\", 1);\";");
    c->Update(0.1f);
    EXPECT_EQ(c->move, Vec2{});
    EXPECT_FALSE(c->mayAct);
    EXPECT_EQ(AVar("acted"), -1.0);
    // A decision in range, then the target goes: its move and flag stay.
    CCharacter* prey = Make("prey", 20.0f, 20.0f, kHunted);
    prey->SetPosition(20.0f, 20.0f + CentreDistance(*prey, 10.0f));
    c->decisionTimer = -1.0f;
    c->Decide(0.0f);
    EXPECT_TRUE(c->mayAct);
    prey->Vitals().hurtTotal = 1000.0f; // no longer living
    c->decisionTimer = -1.0f;
    c->Decide(0.0f);
    EXPECT_TRUE(c->mayAct);
    EXPECT_EQ(c->targetPosition.y, prey->GetY());
}

TEST_F(FactionControllersTest, TheFrameDrivesAlongTheMoveAndFacesItOnlyWhileRunningAggressively) {
    CCharacter* prey = Make("prey", 20.0f, 30.0f, kHunted); // south: heading π
    struct Case {
        const char* text;
        Vec2 move;      // set after the decision
        Vec2 velocity;  // the hunter's
        float heading;  // faced
        bool drives;
    };
    const Case cases[] = {
        {"*aggressive = 1;", {5.0f, 0.0f}, {3.0f, 0.0f}, 1.5707964f, true},   // running: its way, east
        {"*aggressive = 1;", {5.0f, 0.0f}, {1.0f, 0.0f}, 3.1415927f, true},   // slow: the target
        {"*aggressive = 0;", {-5.0f, 0.0f}, {3.0f, 0.0f}, 3.1415927f, true},  // never its way
        {"*aggressive = 1;", {0.5f, 0.5f}, {0.0f, 0.0f}, 3.1415927f, false},  // |move|² 0.5: no drive
    };
    for (const Case& k : cases) {
        auto c = Range(std::string("*faction = \"prey\"; *min_dist = 100; ") + k.text);
        c->Decide(0.0f);
        c->move = k.move;
        hunter->rotation = 0.5f;
        hunter->torque = 0.0f;
        hunter->Body()->velocity = k.velocity;
        hunter->Body()->force = {};
        c->Update(0.0f); // between decisions
        EXPECT_NEAR(hunter->torque, WrapTurn(k.heading - 0.5f) * 4.0f, 1e-3f) << k.text << k.move.x;
        Vec2 expected = NormalizedOrUp(k.move);
        hunter->Body()->force.x -= 0.0f;
        const Vec2 force = hunter->Body()->force;
        hunter->Body()->force = {};
        if (k.drives) {
            hunter->ScaleMoveBySpeed(expected);
            EXPECT_NEAR(force.x, hunter->Body()->force.x, 1e-2f) << k.text;
            EXPECT_NEAR(force.y, hunter->Body()->force.y, 1e-2f) << k.text;
        } else {
            EXPECT_EQ(force, Vec2{}) << k.text;
        }
    }
    (void)prey;
}

TEST_F(FactionControllersTest, TheActionSeesTheTargetsPlaceAndSetsItsOwnCoolDown) {
    CCharacter* prey = Make("prey", 20.0f, 20.0f + CentreDistance(*hunter, 10.0f), kHunted);
    prey->SetZ(prey->GetZ() + 0.25f);
    // x, y and z are copies; wait is the cool-down.
    auto c = Range("*faction = \"prey\"; *min_dist = 8; *max_dist = 15; *action = \""
                   "avar(\\\"runs\\\", add(avar(\\\"runs\\\"), 1)); avar(\\\"x\\\", *x); avar(\\\"y\\\", *y);"
                   " avar(\\\"z\\\", *z); *x = 0; *wait = 0.25;\";");
    c->Update(0.05f);
    EXPECT_EQ(AVar("runs"), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(AVar("x")), prey->GetX());
    EXPECT_FLOAT_EQ(static_cast<float>(AVar("y")), prey->GetY());
    EXPECT_FLOAT_EQ(static_cast<float>(AVar("z")), prey->GetZ());
    EXPECT_EQ(c->targetPosition.x, prey->GetX());
    EXPECT_EQ(c->waitTimer, 0.25f);
    // 0.25 s of cool-down: frames at 0.05 lower it to 0.20, 0.15, ... and
    // the action runs again once it is below 0.
    int frames = 0;
    while (AVar("runs") == 1.0 && frames < 20) {
        c->Update(0.05f);
        ++frames;
    }
    EXPECT_EQ(frames, 6);

    // An action that never sets wait runs in every frame the controller may act.
    auto every = Range("*faction = \"prey\"; *min_dist = 8; *max_dist = 15; *action = \"avar(\\\"every\\\", add(avar(\\\"every\\\"), 1));\";");
    for (int i = 0; i < 5; ++i) every->Update(0.05f);
    EXPECT_EQ(AVar("every"), 5.0);
    EXPECT_TRUE(charfx::Boxes().empty()) << charfx::Boxes()[0];
}

TEST_F(FactionControllersTest, AHunterThePlayerDoesNotSeeHoldsItsActionAndMakesNoShot) {
    const int width = GetScreenWidth(), height = GetScreenHeight();
    SetScreenSize(800, 600);
    const auto shots = [this] {
        TObjectList* list = world.GetTypeList(kProjectileClassId);
        return list ? list->Count() : 0;
    };
    Make("prey", 20.0f, 20.0f + CentreDistance(*hunter, 10.0f), kHunted);
    const std::string shot = "avar(\\\"made\\\", projectile_make(this_x(), this_y(), add(this_z(), 1), 0, 15, 0, 0, 0, 0, 6));";
    // The hunter stands at (20, 20): pixel x (20 - left) * 10 of the picture drawn.
    for (const float left : {21.0f, 0.0f}) {
        SCOPED_TRACE(left);
        const bool seen = left == 0.0f;
        moverfx::DrawnLookingDown(world, left);
        TheScriptRuntime().avars.Remove("made");
        auto c = Range("*faction = \"prey\"; *min_dist = 8; *max_dist = 15; *action = \"" + shot + "\";");
        const int before = shots();
        for (int i = 0; i < 5; ++i) c->Update(0.05f);
        EXPECT_EQ(AVar("made"), seen ? 1.0 : -1.0); // -1: never run
        EXPECT_EQ(shots() - before, seen ? 5 : 0);

        // A script run for the hunter, as a script controller's is, makes
        // no shot out of view: projectile_make answers 0.
        CScriptInstance script;
        c->RegisterThisCommands(script);
        TheScriptRuntime().avars.Remove("made");
        ASSERT_TRUE(CController::RunParameterText(script, "avar(\"made\", projectile_make(20, 22, 5, 0, 15, 0, 0, 0, 0, 6));"));
        EXPECT_EQ(AVar("made"), seen ? 1.0 : 0.0);
        EXPECT_EQ(shots() - before, seen ? 6 : 0);
    }
    EXPECT_TRUE(charfx::Boxes().empty()) << charfx::Boxes()[0];
    SetScreenSize(width, height);
}

// ---- wait for faction

class WaitForFactionTest : public FactionControllersTest {
protected:
    std::unique_ptr<CWaitForFactionController> Wait(const std::string& text) {
        auto c = std::make_unique<CWaitForFactionController>(hunter);
        EXPECT_TRUE(c->ParseParameters(text, "inline"));
        return c;
    }
    // The pushes the hunter has queued, as "name|text|flag".
    std::vector<std::string> Pushes() {
        std::vector<std::string> v;
        for (const CControlCommand& command : hunter->CommandQueue())
            v.push_back(std::to_string(command.op) + ":" + command.name + "|" + command.parameters + "|" +
                        std::to_string(command.flag));
        hunter->DropControlCommands();
        return v;
    }
};

TEST_F(WaitForFactionTest, AMemberWithinTheRangeInThreeDimensionsWakesIt) {
    CCharacter* prey = Make("prey", 20.0f, 20.0f, kHunted);
    struct Case {
        const char* text;
        Vec3 offset; // of the prey's centre and base
        bool wakes;
    };
    const Case cases[] = {
        {"*faction = \"prey\";", {0.5f, 0.0f, 0.5f}, true},      // 0.5 < 1
        {"*faction = \"prey\";", {0.5f, 0.0f, 0.9f}, false},     // 1.06: its height counts
        {"*faction = \"prey\";", {0.0f, 1.0f, 0.0f}, false},     // exactly 1 is not below
        {"*faction = \"prey\"; *range = 3;", {2.0f, 2.0f, 0.0f}, true},
        {"*faction = \"prey\"; *range = 3;", {2.0f, 2.0f, 1.5f}, false},
        {"*range = 30;", {0.5f, 0.0f, 0.0f}, false},             // no faction: nobody matches
    };
    for (const Case& k : cases) {
        prey->SetPosition(20.0f + k.offset.x, 20.0f + k.offset.y);
        prey->SetZ(hunter->GetZ() + k.offset.z);
        auto c = Wait(std::string(k.text) + " *control = \"stun\"; *init = \"*time = 2;\";");
        c->Update(0.1f); // the first update checks
        EXPECT_EQ(Pushes(), k.wakes ? std::vector<std::string>{"1:stun|*time = 2;|0"} : std::vector<std::string>{})
            << k.text << " " << k.offset.z;
        EXPECT_GE(c->checkTimer, 0.2f);
        EXPECT_LE(c->checkTimer, 0.5f);
    }
}

TEST_F(WaitForFactionTest, AnyChangeOfHealthWakesItUnlessTurnedOff) {
    struct Case {
        const char* text;
        float hurt;
        double health;
        bool wakes;
    };
    const Case cases[] = {
        {"", 0.0f, 100.0, false},
        {"", 5.0f, 100.0, true},                         // hurt
        {"", 0.0f, 120.0, true},                         // healed above the start
        {"*push_on_hurt = 0;", 5.0f, 100.0, false},
        {"*control = \"\";", 5.0f, 100.0, true},        // an empty name is queued all the same
    };
    for (const Case& k : cases) {
        hunter->Vitals().hurtTotal = 0.0f;
        Set(*hunter, "health", 100.0);
        auto c = Wait(std::string("*control = \"guard\"; *init = \"alarm\"; *file = 1; ") + k.text);
        hunter->Vitals().hurtTotal = k.hurt;
        Set(*hunter, "health", k.health);
        c->Update(0.0f);
        const std::string name = std::string(k.text).find("\"\"") != std::string::npos ? "" : "guard";
        EXPECT_EQ(Pushes(), k.wakes ? std::vector<std::string>{"1:" + name + "|alarm|1"} : std::vector<std::string>{})
            << k.text;
    }
}

TEST_F(WaitForFactionTest, ItChecksEveryFifthToHalfSecondAndPushesAgainAfterEachPop) {
    hunter->QueuePushControl("wait for faction", "*control = \"stun\"; *init = \"*time = 0;\";", 0);
    hunter->Update(0.0f);
    ASSERT_EQ(hunter->Controllers().size(), 1u);
    auto* wait = dynamic_cast<CWaitForFactionController*>(hunter->Controllers()[0]);
    ASSERT_NE(wait, nullptr);
    hunter->Vitals().hurtTotal = 1.0f; // stays hurt
    int pushes = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Step(0.05f);
        if (hunter->Controllers().size() == 2) ++pushes;
        ASSERT_LE(hunter->Controllers().size(), 2u);
    }
    // 2 s: a stun of one frame after each check, the checks 0.2 to 0.5 s apart.
    EXPECT_GE(pushes, 4);
    EXPECT_LE(pushes, 10);
    EXPECT_EQ(hunter->Controllers()[0], wait);
}

TEST_F(WaitForFactionTest, RemainingHealthIsTheStatLessTheHurtAndWarnsOfAMissingStat) {
    Set(*hunter, "health", 80.0);
    hunter->Vitals().hurtTotal = 30.0f;
    EXPECT_EQ(hunter->GetRemainingHealth(), 50.0f);
    CCharacter bare;
    ClearMessageBoxJournal();
    EXPECT_EQ(bare.GetRemainingHealth(), 0.0f);
    EXPECT_EQ(charfx::Boxes(), (charfx::Strings{"TStatTracker Warning|health created from Get() call."}));
    // The queued push carries copies of its three values.
    std::string name = "guard", text = "*range = 2;";
    hunter->QueuePushControl(name, text, 1);
    name = text = "changed";
    EXPECT_EQ(Pushes(), (std::vector<std::string>{"1:guard|*range = 2;|1"}));
}

} // namespace

namespace {

// The bundled guard stands until the player comes within 6 of it, then
// closes in under "range faction"; the bundled skirmisher keeps 2.5 to 4.5,
// inside the view that follows the player.
TEST_F(WaitForFactionTest, TheBundledGuardWakesWhenThePlayerComesNear) {
    const InSourceDir root; // the figure's texture is a Data/ path
    ASSERT_TRUE(root.Ok());
    ASSERT_TRUE(LoadFactionFile(SourcePath("Data/factions/default.fac")));
    charfx::SetStringVar("path_character", SourcePath("Data/characters/"));
    charfx::SetStringVar("path_model", SourcePath("Data/models/"));
    Set(*hunter, "attract", 1.0);
    hunter->FactionPart().SetFaction("wild");
    CCharacter* guard = Make("guard", 10.0f, 20.0f);
    ASSERT_TRUE(guard->LoadNpcFile("guard"));
    CCharacter skirmisher; // outside the world
    ASSERT_TRUE(skirmisher.LoadNpcFile("skirmisher"));
    ASSERT_EQ(skirmisher.CommandQueue().size(), 1u);
    EXPECT_EQ(skirmisher.CommandQueue()[0].name, "range faction");
    CRangeFactionController range(&skirmisher);
    ASSERT_TRUE(range.ParseParameters(skirmisher.Profile().localControlText, "local"));
    EXPECT_EQ(range.minDist, 6.25f);
    EXPECT_EQ(range.maxDist, 20.25f);
    EXPECT_EQ(range.factionMask, static_cast<std::uint32_t>(GetFactionBits("player")));
    EXPECT_NE(range.action.find("*wait = 2;"), std::string::npos);
    CCharacter* player = Make("player", 30.0f, 20.0f);
    ASSERT_TRUE(player->LoadNpcFile("player"));
    for (int frame = 0; frame < 20; ++frame) Step(0.05f);
    ASSERT_EQ(guard->Controllers().size(), 1u);
    EXPECT_EQ(guard->Controllers()[0]->name, "wait for faction");

    player->SetPosition(15.0f, 20.0f); // 5 from the guard
    for (int frame = 0; frame < 40; ++frame) Step(0.05f);
    ASSERT_EQ(guard->Controllers().size(), 2u);
    EXPECT_EQ(guard->Controllers()[1]->name, "range faction");
    EXPECT_GT(guard->GetX(), 10.5f); // on its way to the player
    EXPECT_TRUE(charfx::Boxes().empty()) << charfx::Boxes()[0];
}

} // namespace
