// The demo road taken in the game's own process, stage by stage as fast as
// its scripts allow: a new game from the main menu on the bundled data and
// scripts, each frame drawn and then updated as the program runs it, the
// hero set down at each waymark, the sluice's stone moved clear and the
// road's foes put down by script, the level's other characters standing
// still but those a test leaves awake. The road's tests derive from
// RoadWalkFixture and look at each frame through Look().
#pragma once

#include "tests/modes/game_fixture.h"

#include "characters/character.h"
#include "characters/skill.h"
#include "physics/world_object.h"
#include "shell/mouse.h"
#include "tests/script/command_fixtures.h"
#include "world/kest_world.h"
#include "world/world_obstacle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class RoadWalkFixture : public DemoGameFixture {
protected:
    void SetUp() override {
        DemoGameFixture::SetUp();
        if (HasFatalFailure()) return;
        for (CWorldCharacter* c : world->Characters()) {
            auto* character = dynamic_cast<CCharacter*>(c);
            if (character && character != player &&
                std::find(awake.begin(), awake.end(), character->Name()) == awake.end())
                character->ClearControllers();
        }
    }

    // A frame as the program makes it, a click answering whatever dialogue
    // holds the world; then what it showed is looked at (Look).
    void Step() {
        g_Mouse.prevLeft = world->DialogueHolds() ? 1 : 0;
        ASSERT_TRUE(Frame());
        Look();
        ++frame;
    }
    void Steps(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) Step();
    }
    // The hero set down at (x, y) on the ground, then n frames.
    void SetDown(float x, float y, int n) {
        player->SetPosition(x, y);
        player->SetZ(world->GroundHeight(x, y));
        Steps(n);
    }
    // Frames until the condition holds, at most n; whether it came.
    template <class Condition> bool StepUntil(Condition holds, int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) {
            if (holds()) return true;
            Step();
        }
        return holds();
    }
    // The statements run by a script instance of their own.
    static void Run(const std::string& statement) { cmdtest::RunForOut(statement + " *out = 0;"); }
    // The number the expression gives, run the same way.
    static double Value(const std::string& expression) { return cmdtest::RunForOut("*out = " + expression + ";"); }
    // Whether the road's hint is the text.
    static bool HintIs(const std::string& text) { return Value("eq(avar(\"hint\"), \"" + text + "\")") == 1.0; }
    // The level's obstacles of the type, as the world finds them.
    std::vector<CWorldObstacle*> Obstacles(const char* type) const {
        std::vector<CWorldObstacle*> found;
        world->FindObstaclesByType(found, type);
        return found;
    }
    CCharacter* Find(const char* name) const { return dynamic_cast<CCharacter*>(world->FindCharacter(name)); }
    bool Alive(const char* name) const {
        const CCharacter* c = Find(name);
        return c && !c->IsDead();
    }

    // The welcome and the elder's gift, the old gate, the sluice jammed and
    // its stone moved 2 clear (as a painted spiral shoves it), the lamp walk
    // at dusk and the flare pouch: the flares in hand. Reading every hint,
    // the hero waits at the sluice for the spring's spray's hint, which
    // dusk's takes the place of at once.
    void WalkToTheLampWalk(bool readEveryHint = false) {
        Steps(80); // the welcome answered
        CCharacter* elder = Find("elder");
        ASSERT_NE(elder, nullptr);
        ASSERT_TRUE(elder->Interact());
        Steps(10); // the gift
        SetDown(24.0f, 19.0f, 10);
        SetDown(24.0f, 15.0f, 1);
        std::vector<CWorldObstacle*> stone;
        ASSERT_TRUE(StepUntil([&] { return !(stone = Obstacles("sluice_stone")).empty(); }, 200));
        Steps(20);
        Run("avar(\"spiral\", 1);"); // a spiral's shove, which the spell's script marks
        stone[0]->WorldObject().SetPosition(28.6f, 14.4f);
        SetDown(24.0f, 15.0f, 60);
        if (readEveryHint) {
            ASSERT_TRUE(StepUntil([] { return HintIs("The spring's spray is yours: hold the right button to spray"); }, 400))
                << "the sluice's hints, the spring's spray the last";
            Steps(20); // its hint read
        }
        SetDown(24.0f, 11.0f, 10); // dusk, whose hint takes the spray's place
        SetDown(24.0f, 9.8f, 1);   // where the flare pouch comes
        ASSERT_TRUE(StepUntil([&] { return player->Kit().SkillAt(3) != nullptr; }, 600)) << "the flares";
    }
    // Once the marksman of the lamp walk stands, he and the stones east of
    // the road are put down: the road goes on to the high pass, where the
    // wisp leads.
    void PutDownTheLampWalksFoes() {
        ASSERT_TRUE(StepUntil([&] { return Alive("shooter"); }, 200)) << "the marksman";
        Run("char_kill(\"shooter\"); char_kill(\"jumper\"); char_kill(\"roller\");");
    }

    // What the frame showed, looked at after each frame.
    virtual void Look() {}

    // The characters that keep their own control (set before SetUp).
    std::vector<std::string> awake;
    int frame = 0;
};
