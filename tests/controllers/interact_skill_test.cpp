// The interact skill in a 40 by 40 world: where its probe is dropped, and
// what the probe does in the collision step after: it asks the
// interactables it overlaps until one interacts, then stops the player.
// Stand-in interactables (circles with a caster of their own) answer as each
// test wants and write down that they were asked.
#include "controllers/skills/internal/interact_skill.h"

#include "characters/casters.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "tests/characters/actions_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string g_asked; // the names of the stand-ins asked, in order

class StandIn : public CWorldObject, public CInteractable {
public:
    StandIn(std::string label, bool answer, std::uint32_t category) : name(std::move(label)), succeeds(answer) {
        SetCategoryFlags(category);
        deleteWhenRemoved = false;
    }
    float DistanceTo(float, float, float) override { return 0.0f; }
    void Highlight(float) override {}
    bool Interact() override {
        g_asked += name;
        return succeeds;
    }
    std::string name;
    bool succeeds;
};

StandIn* StandInFromShape(CCollisionShape* shape) { return dynamic_cast<StandIn*>(WorldObjectOwning(shape)); }

class InteractSkillTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        RegisterInteractableCaster<StandIn, StandInFromShape>();
        g_asked.clear();
        // Reach enough to probe well away from the player: every character is
        // interactable too, and one without an interaction always succeeds.
        charfx::SetFloatVar("ch_int_detect_range", 10.0f);
        player = Make("player", 20.0f, 20.0f);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->Kit().SkillAt(0), nullptr);
        // Walking towards a point, and moving.
        player->Steering().mode = SteeringState::kWalkToPoint;
        player->Steering().move = {30.0f, 20.0f};
        player->Body()->velocity = {3.0f, 0.0f};
    }
    void TearDown() override {
        for (auto& s : standIns) s->DropShape();
        Step(0.0f);
        standIns.clear();
        ActionsTest::TearDown();
    }
    // A stand-in circle of radius 0.5 at (x, y), linked in at the next step.
    StandIn& AddStandIn(const std::string& label, bool answer, float x, float y, std::uint32_t category = 0x4000) {
        standIns.push_back(std::make_unique<StandIn>(label, answer, category));
        StandIn& s = *standIns.back();
        s.MakeCircle(x, y, 0.5f);
        world.CollisionWorld().Add(s.shape);
        return s;
    }
    // The character's interact skill activated with its pointer at (x, y).
    void ActivateAt(CCharacter& c, float x, float y) {
        c.Profile().aimPoint = {x, y};
        c.Kit().SkillAt(0)->Activate();
        c.Kit().SkillAt(0)->Deactivate();
    }
    int Probes() {
        TObjectList* list = world.GetTypeList(kInteractProbeClassId);
        return list ? list->Count() : 0;
    }
    bool PlayerStopped() const {
        return player->Steering().mode == SteeringState::kMoveDirection && player->Steering().move.x == 0.0f &&
               player->Steering().move.y == 0.0f && player->Body()->velocity.x == 0.0f;
    }

    CCharacter* player = nullptr;
    std::vector<std::unique_ptr<StandIn>> standIns;
};

TEST_F(InteractSkillTest, AProbeIsDroppedOnlyWithinReachLessItsRadius) {
    struct Case {
        float range, distance;
        bool made;
    };
    const Case cases[] = {
        {2.5f, 1.5f, true}, {2.5f, 1.51f, false}, {2.5f, 0.0f, true}, {1.0f, 0.0f, true}, {1.0f, 0.01f, false},
    };
    for (const Case& c : cases) {
        charfx::SetFloatVar("ch_int_detect_range", c.range);
        const float x = player->GetX(), y = player->GetY() + c.distance; // the player drifts
        ActivateAt(*player, x, y);
        ASSERT_EQ(Probes(), c.made ? 1 : 0) << c.range << " " << c.distance;
        if (c.made) {
            auto* probe = world.GetTypeList(kInteractProbeClassId)->As<CInteractProbe>(0);
            EXPECT_FLOAT_EQ(probe->CWorldObject::GetY(), y);
            EXPECT_EQ(probe->categoryFlags, kCategorySensing);
        }
        Step(0.05f);
        EXPECT_EQ(Probes(), 0);
    }
    // Without the variable: its box, and no probe.
    GlobalVars().Remove("ch_int_detect_range");
    ClearMessageBoxJournal();
    ActivateAt(*player, 20.0f, 20.0f);
    EXPECT_EQ(Probes(), 0);
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

TEST_F(InteractSkillTest, EachActivationDropsOneProbeThatLastsOneStep) {
    player->Kit().SkillAt(0)->selected = 1;
    for (int i = 0; i < 3; ++i) ActivateAt(*player, 26.0f, 20.0f);
    EXPECT_EQ(Probes(), 3);
    Step(0.05f);
    EXPECT_EQ(Probes(), 0);
    EXPECT_FALSE(PlayerStopped());
}

TEST_F(InteractSkillTest, TheFirstInteractionThatSucceedsEndsTheProbeAndStopsThePlayer) {
    AddStandIn("a", false, 26.0f, 20.2f);
    AddStandIn("b", true, 26.2f, 20.0f);
    AddStandIn("c", true, 25.8f, 19.8f);
    Step(0.0f);
    ActivateAt(*player, 26.0f, 20.0f);
    Step(0.05f);
    // Asked in the step's order until one succeeded: "a" may come first,
    // then exactly one of the two that succeed, and nothing after it.
    ASSERT_FALSE(g_asked.empty());
    EXPECT_TRUE(g_asked == "b" || g_asked == "c" || g_asked == "ab" || g_asked == "ac") << g_asked;
    EXPECT_TRUE(PlayerStopped());
    EXPECT_EQ(Probes(), 0);
}

TEST_F(InteractSkillTest, FailedOrUnaskedInteractionsStopNothing) {
    struct Case {
        const char* what;
        bool answer;
        std::uint32_t category;
        const char* asked;
    };
    // An item answers false; a shape without the interactable bit is never asked.
    const Case cases[] = {{"item", false, 0x4000 | 0x40000, "i"}, {"no bit", true, 0x80, ""}};
    for (const Case& c : cases) {
        g_asked.clear();
        AddStandIn("i", c.answer, 26.0f, 20.0f, c.category);
        Step(0.0f);
        ActivateAt(*player, 26.0f, 20.0f);
        Step(0.05f);
        EXPECT_EQ(g_asked, c.asked) << c.what;
        EXPECT_FALSE(PlayerStopped()) << c.what;
        EXPECT_EQ(Probes(), 0) << c.what;
        standIns.back()->DropShape();
    }
}

TEST_F(InteractSkillTest, ItIsAlwaysThePlayerThatStops) {
    CCharacter* other = Make("elder", 10.0f, 10.0f);
    ASSERT_NE(other, nullptr);
    AddStandIn("x", true, 16.0f, 10.0f);
    Step(0.0f);
    ActivateAt(*other, 16.0f, 10.0f);
    Step(0.05f);
    EXPECT_EQ(g_asked, "x");
    EXPECT_TRUE(PlayerStopped());

    // Without a living player the interaction still happens.
    player->SetName("player2");
    g_asked.clear();
    ActivateAt(*other, 16.0f, 10.0f);
    Step(0.05f);
    EXPECT_EQ(g_asked, "x");
}

TEST_F(InteractSkillTest, AProbeReadFromARecordTouchesNothing) {
    CWorldEntity* made = world.CreateObject(kInteractProbeClassId);
    ASSERT_NE(made, nullptr);
    std::ostringstream out;
    ASSERT_TRUE(made->Save(out));
    EXPECT_TRUE(out.str().empty());
    std::istringstream in(out.str());
    ASSERT_TRUE(made->Load(in));
    auto* probe = dynamic_cast<CInteractProbe*>(made);
    EXPECT_TRUE(probe->Finished());
    probe->SetPosition(26.0f, 20.0f);
    AddStandIn("r", true, 26.0f, 20.0f);
    Step(0.05f);
    EXPECT_EQ(g_asked, "");
    EXPECT_EQ(Probes(), 0);
}

} // namespace
