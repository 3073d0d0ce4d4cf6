// What hurts the hero on the demo road, played in the game's own process on
// the bundled data and scripts as the program runs them (RoadWalkFixture,
// road_walk.h), the foes keeping their own control: no foe wakes before its
// stage, whoever comes near or hurts it, nor in a game loaded from the
// road's saves; what they shoot at the hero is fired from inside the
// window, where the player sees it coming; and the hero's own bombs spare
// him wherever the player sees them fall.
#include "tests/modes/road_walk.h"

#include "characters/controller.h"
#include "characters/paint_brush.h"
#include "objects/effects/projectile.h"
#include "world/class_id.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "world/world_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The road's word once the lamp walk's foes are down.
const char* const kStill = "The stones lie still. A wisp of light leads on to the high pass";

// Where a world point shows in the 800 × 600 window, through the view of
// the last frame; false when behind the eye.
bool WindowPoint(const CKestWorld& world, const Vec3& p, float& x, float& y) {
    const float* m = world.Camera().viewProjectionMatrix.m;
    const float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    x = (cx / cw + 1.0f) * 400.0f;
    y = 600.0f - (cy / cw + 1.0f) * 300.0f;
    return cw > 0.0f;
}

class RoadFoesTest : public RoadWalkFixture {
protected:
    RoadFoesTest() { awake = {"pusher", "jumper", "roller", "skirmisher", "guard"}; }

    // The behaviour on top of the character's control stack, "" for none.
    std::string Top(const char* name) const {
        const CCharacter* c = Find(name);
        return c && !c->Controllers().empty() ? c->Controllers().back()->name : std::string();
    }
    // The hero beside each foe named, each hurt a little there (what a
    // stray bolt or blast does): then none of them may have woken.
    void ProvokeAsleep(const std::vector<const char*>& names, const char* when) {
        for (const char* name : names) {
            const CCharacter* c = Find(name);
            ASSERT_NE(c, nullptr) << name;
            SetDown(c->GetX() - 1.2f, c->GetY() + 0.6f, 1);
            Run(std::string("char_damage(\"") + name + "\", 1);");
            Steps(20);
            EXPECT_EQ(Top(name), "do nothing") << name << " woke " << when;
        }
    }
};

// Asleep from the start, each foe of the road stays so with the hero beside
// it and hurt, until its stage: the pusher keeps its watch from the elder's
// gift, the stones wake once the marksman is down, the skirmisher with the
// rockfall's rocklings; a game loaded from the save the road makes once the
// stones are still finds the skirmisher asleep (measured before: every one
// awake at once, the skirmisher too, and at the lamp walk the stones and the
// skirmisher woken by a touch or a stray bolt).
TEST_F(RoadFoesTest, NoFoeWakesBeforeItsStage) {
    Steps(80);
    ProvokeAsleep({"pusher", "jumper", "roller", "skirmisher"}, "before the gift");
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Top("pusher"), "script") << "the pusher sent home once the sluice jammed";
    ProvokeAsleep({"jumper", "roller", "skirmisher"}, "at the lamp walk");

    ASSERT_TRUE(StepUntil([&] { return Alive("shooter"); }, 200)) << "the marksman";
    Run("char_kill(\"shooter\");");
    ASSERT_TRUE(StepUntil([&] { return Top("jumper") == "jumper" && Top("roller") == "roller"; }, 600))
        << "the stones woken once the marksman is down: " << Top("jumper") << ", " << Top("roller");
    EXPECT_EQ(Top("skirmisher"), "do nothing");
    Run("char_kill(\"jumper\"); char_kill(\"roller\");");
    // The road saves as it says so.
    ASSERT_TRUE(StepUntil([] { return HintIs(kStill); }, 400))
        << "the stones still";
    Steps(1);
    Run("game_load();");
    Steps(10);
    player = dynamic_cast<CCharacter*>(world->FindCharacter("player"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Top("skirmisher"), "do nothing") << "the skirmisher in the game loaded";
    ProvokeAsleep({"skirmisher"}, "before the rockfall");

    SetDown(24.0f, 7.8f, 1);
    ASSERT_TRUE(StepUntil([&] { return Alive("rockling"); }, 600)) << "the rockfall";
    EXPECT_EQ(Top("skirmisher"), "do nothing") << "not before the rocklings";
    EXPECT_TRUE(StepUntil([&] { return Top("skirmisher") == "range faction"; }, 100)) << "the skirmisher woken";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// Every shot at the hero starts inside the window: the marksman's across
// the lamp walk, where a stray bolt hits the skirmisher too, and the
// skirmisher's once the rockfall has woken it, the hero standing at the
// flare pouch and then below the pass's rocks (measured before: the
// skirmisher, woken by the stray bolt and keeping 8 to 15 from the hero,
// fired its shots from beyond the window's edge), each firing every 2 s,
// the skirmisher holding 2.5 to 4.5 from the hero while he stands.
class RoadShotsTest : public RoadFoesTest {
protected:
    RoadShotsTest() { awake = {"skirmisher"}; }
    // A shot is new when the last frame held none at its address from its
    // muzzle: a spent shot's memory is soon given to the next one.
    void Look() override {
        const TObjectList* shots = world->GetTypeList(kProjectileClassId);
        std::map<const CProjectile*, Vec3> now;
        for (int i = 0; shots && i < shots->Count(); ++i) {
            const CProjectile* shot = shots->As<CProjectile>(i);
            now[shot] = shot->origin;
            const auto before = last.find(shot);
            const bool known = before != last.end() && before->second.x == shot->origin.x &&
                               before->second.y == shot->origin.y && before->second.z == shot->origin.z;
            if (known || shot->damage <= 0.0f) continue;
            ++fired;
            const Vec3& p = shot->position;
            float x = 0.0f, y = 0.0f;
            if (!(WindowPoint(*world, p, x, y) && x >= 0.0f && x <= 800.0f && y >= 0.0f && y <= 600.0f))
                unseen.push_back("frame " + std::to_string(frame) + ": a shot from (" + std::to_string(p.x) + ", " +
                                 std::to_string(p.y) + "), the window's (" + std::to_string(x) + ", " +
                                 std::to_string(y) + ")");
        }
        last = std::move(now);
        if (watchRange) HoldsRange();
    }
    // While the hero has stood still for the last two seconds, the
    // skirmisher is in its range of 2.5 to 4.5, rim to rim, or heading back
    // into it (it jukes and needs a moment to come back).
    void HoldsRange() {
        const CCharacter* skirmisher = Find("skirmisher");
        if (!skirmisher || skirmisher->IsDead()) return;
        trail.push_back(player->GetPosition2D());
        const float apart = std::hypot(skirmisher->GetX() - player->GetX(), skirmisher->GetY() - player->GetY()) -
                            0.5f * (skirmisher->GetSize() + player->GetSize());
        const float before = lastApart;
        lastApart = apart;
        closedIn = closedIn || apart < 4.5f;
        if (!closedIn || trail.size() < 40) return;
        bool still = true;
        for (std::size_t k = trail.size() - 40; k < trail.size(); ++k)
            still = still && std::hypot(trail[k].x - trail.back().x, trail[k].y - trail.back().y) < 0.05f;
        if (!still) return;
        if (apart > 2.0f && apart < 5.0f) ++heldChecks;
        if (apart <= 2.0f) {
            EXPECT_GE(apart, before) << "frame " << frame << ": too close, and closing";
        }
        if (apart >= 5.0f) {
            EXPECT_LE(apart, before) << "frame " << frame << ": too far, and leaving";
        }
    }
    bool watchRange = false;
    std::vector<Vec2> trail;
    float lastApart = 0.0f;
    bool closedIn = false;
    int heldChecks = 0;
    std::map<const CProjectile*, Vec3> last;
    int fired = 0;
    std::vector<std::string> unseen;
};

TEST_F(RoadShotsTest, EveryShotAtTheHeroStartsInTheWindow) {
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil(
        [&] {
            const CCharacter* marksman = Find("shooter");
            return marksman && marksman->Active();
        },
        600))
        << "the marksman woken";
    Run("char_damage(\"skirmisher\", 1);"); // a stray bolt of the fight
    SetDown(24.0f, 9.8f, 200);
    // One shot every 2 s: 5 in the 10 s.
    const int marksman = fired;
    EXPECT_GE(marksman, 4) << "the marksman's shots";
    Run("char_kill(\"shooter\"); char_kill(\"jumper\"); char_kill(\"roller\");");
    SetDown(24.0f, 7.8f, 1);
    ASSERT_TRUE(StepUntil([&] { return Alive("rockling"); }, 600)) << "the rockfall";
    Steps(80);
    Run("char_kill(\"rockling\");");
    watchRange = true;
    SetDown(24.0f, 8.0f, 300);
    // Some 5 s to come into range, then one every 2 s.
    EXPECT_GE(fired - marksman, 4) << "the skirmisher's shots";
    EXPECT_TRUE(closedIn) << "the skirmisher closed in";
    EXPECT_GT(heldChecks, 50) << "the skirmisher held its range while the hero stood";
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " of " << fired << " shots from outside the window, the first "
                                << unseen.front();
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The hero's bombs, in hand, dropped by a right click straight ahead of him
// where the window shows the ground below the hint at its top (the click
// walks the hero toward the bomb, as every right click does): a bomb at his
// feet hurts him, one he sees fall 2.4 ahead or more spares him (measured
// before: -25 from each of them, the hero walking into a blast of radius
// 3.5 that came a second after the click).
TEST_F(RoadWalkFixture, TheHerosBombsSpareHimWhereHeSeesThemFall) {
    Steps(80);
    Run("char_set_skill(\"player\", 1, \"boom\");");
    const struct {
        float ahead;
        bool hurts;
    } drops[] = {{1.0f, true}, {2.4f, false}, {2.8f, false}, {3.2f, false}};
    for (const auto& drop : drops) {
        g_Keyboard.current['S'] = 1; // a key ends the walk the last click began
        Step();
        g_Keyboard.current['S'] = 0;
        SetDown(24.0f, 24.0f, 30); // the view settled on the hero
        float x = 0.0f, y = 0.0f;
        const Vec3 at{24.0f, 24.0f - drop.ahead, world->GroundHeight(24.0f, 24.0f - drop.ahead)};
        ASSERT_TRUE(WindowPoint(*world, at, x, y));
        EXPECT_GT(y, 115.0f) << drop.ahead << " ahead shows below the hint, whose line ends at 112";
        EXPECT_LT(y, 600.0f) << drop.ahead << " ahead shows in the window";
        const float hurt = player->HurtTotal();
        for (int i = 0; i < 40; ++i) {
            g_Mouse.x = static_cast<int>(x);
            g_Mouse.y = static_cast<int>(y);
            g_Mouse.right = i == 0 ? 1 : 0;
            player->Brush().grasper.paintLevel = 0.0f; // no paint to soak the blast
            Step();
        }
        EXPECT_EQ(player->HurtTotal() > hurt + 5.0f, drop.hurts) << "a bomb " << drop.ahead << " ahead";
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

} // namespace
