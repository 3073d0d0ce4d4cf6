// The script controller: its motion commands' messages, the walk towards the
// target (full speed, slowing, done within 0.15 squared), the three turn
// modes, animation timers on a model with a 2 s "wave", the answers that hold
// the sequence, the saved motion state byte for byte (and cut or hostile
// records), a round trip through the character record, and a patrol walked
// by the collision world's steps.
#include "controllers/internal/script_controller.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "tests/characters/actions_fixture.h"
#include "tests/common/source_dir.h"
#include "tests/scene/model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kRotSpeed = 4.0f;

class ScriptControllerTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        for (const char* name : {"col_time", "update_time"}) charfx::SetFloatVar(name, 0.0f);
        models.Write("waver", modelfx::Tetra());
        ModelLibrary::Request("waver");
        ModelLibrary::LoadRequested();
        walker = Make("walker", 10.0f, 10.0f);
        ASSERT_NE(walker, nullptr);
        ASSERT_TRUE(ModelLibrary::Find("waver")->Attach(&walker->Model()));
        Set(*walker, "speed", 2.0);
        Set(*walker, "rot_speed", kRotSpeed);
        script = std::make_unique<CScriptController>(walker);
        script->ParseParameters("", "inline");
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        script.reset();
        ModelLibrary::Clear();
        ActionsTest::TearDown();
    }

    // The force a push of the direction makes on the walker.
    Vec2 ForceOf(Vec2 direction) {
        walker->Body()->force = {};
        walker->ScaleMoveBySpeed(direction);
        const Vec2 f = walker->Body()->force;
        walker->Body()->force = {};
        return f;
    }
    // One update of the controller alone: the force and torque it made.
    std::pair<Vec2, float> Drive(float dt = 0.0f) {
        walker->Body()->force = {};
        walker->torque = 0.0f;
        script->Update(dt);
        return {walker->Body()->force, walker->torque};
    }
    // The script engine's reports since the journal was cleared.
    static std::vector<std::string> ScriptErrors() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : MessageBoxJournal())
            if (r.caption == "QEL Parsing Error") texts.push_back(r.text);
        return texts;
    }
    ScriptMotionState& M() { return script->Motion(); }

    modelfx::ModelFolder models;
    CCharacter* walker = nullptr;
    std::unique_ptr<CScriptController> script;
};

TEST_F(ScriptControllerTest, EachCommandReportsItsOwnMessagesAndSucceedsWithOne) {
    struct Case {
        const char* call;
        const char* message; // "" for success
    };
    const Case cases[] = {
        {"move(1)", "QEL move: Requires 2 Or 3 Args."},
        {"move_to(1, 2, 3, 4)", "QEL move_to: Requires 2 Or 3 Args."},
        {"move(1, \"a\")", "QEL move: Arg 2 Must Be A Number."},
        {"move_to(1, 2, \"fast\")", "QEL move_to: Arg 3 Must Be A Number."},
        {"rotate()", "QEL rotate: Requires 1 Or 2 Args."},
        {"rotate_to(1, 2, 3)", "QEL rotate_to: Requires 1 Or 2 Args."},
        {"rotate_to(\"x\")", "QEL rotate_to: Arg 1 Must Be A Number."},
        {"rotate(90, \"slow\")", "QEL rotate: Arg 2 Must Be A Number."},
        {"animate()", "QEL animate: Requires 1 To 4 Args."},
        {"animate(\"wave\", 1, 1, 1, 1)", "QEL animate: Requires 1 To 4 Args."},
        {"animate(1)", "QEL animate: Arg 1 Must Be A String."},
        {"animate(\"wave\", 1, \"f\")", "QEL animate: Arg 3 Must Be A Number."},
        {"animate(\"nope\")", "QEL animate: Unknown Animation:\nnope"},
        {"move(1, 2)", ""},
        {"move_to(1, 2, 3)", ""},
        {"rotate(90)", ""},
        {"rotate_to(90, 2)", ""},
        {"animate(\"wave\", 1, 1, 50)", ""},
    };
    for (const Case& k : cases) {
        ClearMessageBoxJournal();
        script->LocalVars().Remove("r");
        script->ExecuteOperation(std::string("lvar(\"r\", ") + k.call + ");");
        const std::vector<std::string> errors = ScriptErrors();
        if (*k.message) {
            ASSERT_FALSE(errors.empty()) << k.call;
            EXPECT_EQ(errors[0], k.message) << k.call;
            EXPECT_EQ(script->LocalVars().Find("r"), nullptr) << k.call; // the statement stopped
        } else {
            EXPECT_TRUE(errors.empty()) << k.call << ": " << errors[0];
            ASSERT_NE(script->LocalVars().Find("r"), nullptr) << k.call;
            EXPECT_EQ(script->LocalVars().Find("r")->Number(), 1.0) << k.call;
        }
    }
}

TEST_F(ScriptControllerTest, WalksAtFullSpeedFarAwaySlowsInsideThreeAndIsDoneWithinPointFifteenSquared) {
    struct Case {
        const char* call;
        Vec2 push; // the direction handed to the character's walk
        int canStep;
    };
    const float near = std::sqrt(0.15f);
    const Case cases[] = {
        {"move(10, 0)", {1.0f, 0.0f}, -1},
        {"move_to(10, 4)", {0.0f, -1.0f}, -1},
        {"move(-1.5, 0)", {-0.5f, 0.0f}, -1},
        {"move(0, 3, 2)", {0.0f, 2.0f}, -1},
        {"move(30, 0, 50)", {20.0f, 0.0f}, -1}, // speed at most 20
        {"move(0, 0)", {0.0f, 0.0f}, 1},        // done at once
    };
    for (const Case& k : cases) {
        script->ExecuteOperation(std::string(k.call) + ";");
        const Vec2 expected = ForceOf(k.push);
        const Vec2 force = Drive().first;
        EXPECT_NEAR(force.x, expected.x, 1e-3f) << k.call;
        EXPECT_NEAR(force.y, expected.y, 1e-3f) << k.call;
        EXPECT_EQ(script->CanStep(), k.canStep) << k.call;
    }
    // Completion at 0.15 squared from the target.
    for (float d : {near * 1.01f, near * 0.99f}) {
        M().target = walker->GetPosition2D() + Vec2{0.0f, d};
        EXPECT_EQ(script->CanStep(), d > near ? -1 : 1) << d;
    }
}

TEST_F(ScriptControllerTest, RotateTurnsByTheAngleAcrossTheWrapAndStopsAtAnOvershoot) {
    struct Frame {
        float rotation;    // the walker's rotation when the frame runs
        float torque;      // turn speed × rot_speed × r
        float turnValue;   // left to turn afterwards
    };
    struct Case {
        const char* call;
        float start;
        std::vector<Frame> frames;
    };
    const float q = 90.0f * kDegreesToRadiansRoughF;
    const Case cases[] = {
        // From 1.0 a quarter turn: 1.0 + q > 2 asks for 3.0; done past the quarter.
        {"rotate(90)", 1.0f, {{1.0f, 3.0f * kRotSpeed, q}, {1.8f, 3.0f * kRotSpeed, q - 0.8f}, {2.7f, 3.0f * kRotSpeed, 0.0f}}},
        // Backwards from 0.5 across 0: the rotation comes back near 2π.
        {"rotate(-90)", 0.5f, {{0.5f, -1.5f * kRotSpeed, -q}, {6.0f, -1.5f * kRotSpeed, -q + (0.5f + 6.2831855f - 6.0f)}}},
        // Slow turns are held at 0.05, fast ones at 20.
        {"rotate(30, 0.01)", 0.0f, {{0.0f, 0.05f * 1.5f * kRotSpeed, 30.0f * kDegreesToRadiansRoughF}}},
        {"rotate(-200, 50)", 1.0f, {{1.0f, -20.0f * 3.0f * kRotSpeed, -200.0f * kDegreesToRadiansRoughF}}},
        {"rotate(0)", 2.0f, {{2.0f, 0.0f, 0.0f}}},
    };
    for (const Case& k : cases) {
        walker->rotation = k.start;
        script->ExecuteOperation(std::string(k.call) + ";");
        for (const Frame& f : k.frames) {
            walker->rotation = f.rotation;
            EXPECT_NEAR(Drive().second, f.torque, 1e-4f) << k.call << " at " << f.rotation;
            EXPECT_NEAR(M().turnValue, f.turnValue, 1e-5f) << k.call << " at " << f.rotation;
            EXPECT_EQ(M().lastHeading, f.rotation) << k.call;
        }
        EXPECT_EQ(script->CanStep(), k.frames.back().turnValue == 0.0f ? 1 : -1) << k.call;
    }
}

TEST_F(ScriptControllerTest, RotateToTurnsByTheUnwrappedDifferenceToAGoalWrappedIntoOneTurn) {
    struct Case {
        const char* call;
        float rotation;
        float goal;   // stored, radians
        float torque; // rot_speed × r
        int canStep;
    };
    const Case cases[] = {
        // From 10° to 350° the long way round, through 180°.
        {"rotate_to(350)", 10.0f * kDegreesToRadiansRoughF, 350.0f * kDegreesToRadiansRoughF, 3.141592f * kRotSpeed, -1},
        {"rotate_to(10)", 350.0f * kDegreesToRadiansRoughF, 10.0f * kDegreesToRadiansRoughF, -3.141592f * kRotSpeed, -1},
        {"rotate_to(100, 2)", 90.0f * kDegreesToRadiansRoughF, 100.0f * kDegreesToRadiansRoughF, 2.0f * 10.0f * kDegreesToRadiansRoughF * kRotSpeed, -1},
        {"rotate_to(92)", 90.0f * kDegreesToRadiansRoughF, 92.0f * kDegreesToRadiansRoughF, 2.0f * kDegreesToRadiansRoughF * kRotSpeed, 1},
        // Goals outside one turn are wrapped, so they can be reached.
        {"rotate_to(-90)", 270.0f * kDegreesToRadiansRoughF, 270.0f * kDegreesToRadiansRoughF, 0.0f, 1},
        {"rotate_to(450)", 90.0f * kDegreesToRadiansRoughF, 90.0f * kDegreesToRadiansRoughF, 0.0f, 1},
        {"rotate_to(360)", 6.27f, 6.283184f, (6.283184f - 6.27f) * kRotSpeed, 1},
        {"rotate_to(-725)", 355.0f * kDegreesToRadiansRoughF, 355.0f * kDegreesToRadiansRoughF, 0.0f, 1},
    };
    for (const Case& k : cases) {
        walker->rotation = k.rotation;
        script->ExecuteOperation(std::string(k.call) + ";");
        EXPECT_EQ(M().turnMode, ScriptMotionState::kTurnToHeading) << k.call;
        EXPECT_NEAR(M().turnValue, k.goal, 1e-4f) << k.call;
        EXPECT_NEAR(Drive().second, k.torque, 2e-3f) << k.call;
        EXPECT_EQ(script->CanStep(), k.canStep) << k.call;
    }
}

TEST_F(ScriptControllerTest, WalkingFacesItsWayLessSoNearTheTargetAndNotAtAll) {
    struct Case {
        Vec2 offset; // target minus position
        float rotation;
        float r; // wanted turn
    };
    const Case cases[] = {
        {{5.0f, 0.0f}, 0.0f, kPiF / 2.0f},                // east, fully
        {{2.5f, 0.0f}, 0.0f, kPiF / 4.0f},                // half within 3.5
        {{1.4f, 0.0f}, 0.0f, 0.0f},                      // none within 1.5
        {{-5.0f, 0.0f}, 0.1f, 1.5f * kPiF - 0.1f - 2.0f * kPiF}, // west the short way
        {{0.0f, 0.0f}, 1.0f, 0.0f},                      // standing: no turn
    };
    for (const Case& k : cases) {
        script->ExecuteOperation("");
        walker->rotation = k.rotation;
        M().target = walker->GetPosition2D() + k.offset;
        EXPECT_NEAR(Drive().second, k.r * kRotSpeed, 2e-3f) << k.offset.x;
    }
}

TEST_F(ScriptControllerTest, AnimateHoldsForLengthTimesLoopsOverSpeedThenTakesTheAnimationOff) {
    CModelInstance& model = walker->Model();
    const std::int32_t wave = model.FindAnimation("wave"); // 2 s long
    script->ExecuteOperation("animate(\"wave\", 2, 0.5);");
    ASSERT_EQ(M().timers.size(), 1u);
    EXPECT_FLOAT_EQ(M().timers[0].timeLeft, 8.0f);
    const CAnimationState& state = model.animationStates[static_cast<std::size_t>(wave)];
    EXPECT_EQ(state.speed, 0.5f);
    EXPECT_EQ(state.targetWeight, 100.0f);
    EXPECT_EQ(state.position, 0.0f);
    int frames = 0;
    while (script->CanStep() < 0 && frames < 20) {
        Drive(1.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 9); // eight seconds, then the frame that finds it run out
    EXPECT_EQ(std::count(model.activeAnimations.begin(), model.activeAnimations.end(), wave), 0);

    // A second call on the same animation keeps only its own timer.
    script->ExecuteOperation("animate(\"walk\", 3); animate(\"wave\"); animate(\"walk\", 1, 2, 7);");
    ASSERT_EQ(M().timers.size(), 2u);
    EXPECT_EQ(M().timers[0], (ScriptMotionState::AnimationTimer{wave, 2.0f}));
    EXPECT_EQ(M().timers[1], (ScriptMotionState::AnimationTimer{model.FindAnimation("walk"), 0.5f}));

    // A controller removed with a timer pending leaves the animation playing.
    script.reset();
    EXPECT_EQ(std::count(model.activeAnimations.begin(), model.activeAnimations.end(), wave), 1);
}

TEST_F(ScriptControllerTest, TheRunnersOwnWaitAnswersFirst) {
    struct Case {
        const char* operation;
        int canStep;
    };
    const Case cases[] = {
        {"wait(1);", -1},            // a holding wait
        {"move(5, 0); wait(1);", -1},
        {"move(5, 0);", -1},         // walking
        {"rotate(10);", -1},         // turning
        {"animate(\"walk\");", -1},  // animating
        {"", 1},
    };
    for (const Case& k : cases) {
        script->ExecuteOperation(k.operation);
        EXPECT_EQ(script->CanStep(), k.canStep) << k.operation;
    }
    // A passing wait that has run out lets the runner step even mid-walk.
    script->ExecuteOperation("move(5, 0);");
    M().mode = SEQ_WAIT_PASS;
    M().remaining = 0.0f;
    EXPECT_EQ(script->CanStep(), 1);
}

TEST_F(ScriptControllerTest, TheMotionStateSavesByteForByteAndRefusesCutAndHostileRecords) {
    M().remaining = 1.0f;
    M().mode = SEQ_WAIT_HOLD;
    M().target = {2.0f, 0.5f};
    M().speed = 3.0f;
    M().turnValue = -1.0f;
    M().lastHeading = 4.0f;
    M().turnSpeed = 0.5f;
    M().turnMode = ScriptMotionState::kTurnBy;
    M().timers = {{1, 2.0f}};
    const std::string bytes("\x00\x00\x80\x3F" "\x01\x00\x00\x00" "\x00\x00\x00\x40" "\x00\x00\x00\x3F"
                            "\x00\x00\x40\x40" "\x00\x00\x80\xBF" "\x00\x00\x80\x40" "\x00\x00\x00\x3F"
                            "\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x00\x00\x00\x40",
                            48);
    std::ostringstream out;
    ASSERT_TRUE(M().Save(out));
    EXPECT_EQ(out.str(), bytes);

    ScriptMotionState back(walker);
    std::istringstream in(bytes);
    ASSERT_TRUE(back.Load(in));
    std::ostringstream again;
    back.Save(again);
    EXPECT_EQ(again.str(), bytes);

    // Every cut record fails and changes nothing.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ScriptMotionState cut(walker);
        std::istringstream part(bytes.substr(0, n));
        EXPECT_FALSE(cut.Load(part)) << n;
        EXPECT_EQ(cut.target, Vec2{}) << n;
        EXPECT_TRUE(cut.timers.empty()) << n;
    }
    const auto patched = [&](std::size_t at, const std::string& four) {
        std::string b = bytes;
        b.replace(at, 4, four);
        return b;
    };
    const std::string hostile[] = {
        patched(36, std::string("\x01\x04\x00\x00", 4)),                       // 1025 timers
        patched(36, std::string("\xFF\xFF\xFF\xFF", 4)),                       // a negative count
        patched(36, std::string("\x02\x00\x00\x00", 4)),                       // more than the bytes left
        patched(32, std::string("\x03\x00\x00\x00", 4)),                       // no such turn mode
        patched(8, std::string("\x00\x00\xC0\x7F", 4)),                        // a target that is no number
        patched(44, std::string("\x00\x00\xC0\x7F", 4)),                       // nor a time left
        bytes.substr(0, 36) + std::string("\x01\x04\x00\x00", 4) + std::string(1025 * 8, '\0'), // 1025 in full
    };
    for (const std::string& h : hostile) {
        ScriptMotionState refused(walker);
        std::istringstream hin(h);
        EXPECT_FALSE(refused.Load(hin));
        EXPECT_TRUE(refused.timers.empty());
        EXPECT_EQ(refused.speed, 1.0f);
    }
}

TEST_F(ScriptControllerTest, ARunningPatrolComesBackWithItsCharacterFromTheRecord) {
    const std::string patrol = "#sequence \"patrol\";\n# move_to(20, 10);\n# wait(5);\n"
                               "#sequence \"rest\";\n# rotate(45); animate(\"wave\", 3);\n";
    walker->QueuePushControl("script", patrol, 0);
    walker->Update(0.0f);
    ASSERT_EQ(walker->Controllers().size(), 1u);
    auto* running = dynamic_cast<CScriptController*>(walker->Controllers()[0]);
    ASSERT_NE(running, nullptr);
    running->ExecuteOperation("seq_push(\"rest\"); lvar(\"laps\", 3);");
    running->Update(0.1f); // the rotate and the animation start
    std::ostringstream saved;
    ASSERT_TRUE(walker->Save(saved));

    CCharacter back;
    std::istringstream in(saved.str());
    ASSERT_TRUE(back.Load(in));
    ASSERT_EQ(back.Controllers().size(), 1u);
    auto* restored = dynamic_cast<CScriptController*>(back.Controllers()[0]);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Stack().size(), 2u);
    EXPECT_EQ(restored->Motion().turnMode, ScriptMotionState::kTurnBy);
    EXPECT_EQ(restored->Motion().timers, running->Motion().timers);
    EXPECT_EQ(restored->Motion().target, running->Motion().target);
    std::ostringstream a, b;
    running->SaveState(a);
    restored->SaveState(b);
    EXPECT_EQ(a.str(), b.str());
}

TEST_F(ScriptControllerTest, ThePatrolIsWalkedByTheWorldsStepsAndNeverEndsByItself) {
    // Walking and turning as the bundled characters do: damped by drag and friction.
    Set(*walker, "speed", 10.0);
    Set(*walker, "rot_speed", 30.0);
    walker->drag = 1.0f;
    walker->staticFriction = walker->kineticFriction = 8.0f;
    walker->QueuePushControl("script",
                             "#sequence \"patrol\";\n# lvar(\"lap\", add(lvar(\"lap\"), 1)); move_to(16, 10);\n"
                             "# rotate_to(180);\n# lvar(\"back\", 1); move_to(10, 10);\n",
                             0);
    const auto lvar = [&](const char* name) {
        const GlobalVar* v = dynamic_cast<CScriptController*>(walker->Controllers().at(0))->LocalVars().Find(name);
        return v ? v->Number() : 0.0;
    };
    int turnedAt = -1, lapAt = -1;
    for (int frame = 0; frame < 600 && lapAt < 0; ++frame) {
        const float rotation = walker->rotation; // as the step's update sees it
        Step(0.05f);
        ASSERT_EQ(walker->Controllers().size(), 1u);
        const Vec2 at = walker->GetPosition2D();
        if (turnedAt < 0 && lvar("back") == 1.0) {
            turnedAt = frame; // arrived at the far end and turned round
            EXPECT_LE((at - Vec2{16.0f, 10.0f}).Dot(at - Vec2{16.0f, 10.0f}), 0.15f);
            EXPECT_NEAR(rotation, kPiF, 0.05f);
        }
        if (lapAt < 0 && lvar("lap") == 2.0) {
            lapAt = frame; // home again: the sequence starts over
            EXPECT_LE((at - Vec2{10.0f, 10.0f}).Dot(at - Vec2{10.0f, 10.0f}), 0.15f);
        }
    }
    EXPECT_GT(turnedAt, 0);
    EXPECT_GT(lapAt, turnedAt);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(ScriptControllerTest, ANestedRunGivesTheOuterControllerBackAndAGoneOneIsForgotten) {
    CScriptController other(walker);
    CurrentScriptController() = script.get();
    other.ParseParameters("#sequence \"s\";\n# move(1, 1);\n", "inline");
    other.Update(0.0f);
    EXPECT_EQ(CurrentScriptController(), script.get());
    EXPECT_EQ(other.Motion().target, (walker->GetPosition2D() + Vec2{1.0f, 1.0f}));
    script.reset();
    EXPECT_EQ(CurrentScriptController(), nullptr);
}

} // namespace

namespace {

// The bundled patroller walks its beat from where it stands: 6 east, a look
// about, and home again, without a box.
TEST_F(ScriptControllerTest, TheBundledPatrollerWalksItsBeatAndComesHome) {
    const InSourceDir root; // the figure's texture is a Data/ path
    ASSERT_TRUE(root.Ok());
    charfx::SetStringVar("path_character", SourcePath("Data/characters/"));
    charfx::SetStringVar("path_model", SourcePath("Data/models/"));
    Set(*walker, "attract", 1.0); // the fixture's walker stands in the same world
    CCharacter* villager = Make("patroller", 12.0f, 20.0f);
    ASSERT_TRUE(villager->LoadNpcFile("patroller"));
    villager->SetPosition(12.0f, 20.0f);
    float farthest = 0.0f;
    bool home = false;
    for (int frame = 0; frame < 600 && !home; ++frame) {
        Step(0.05f);
        farthest = std::max(farthest, villager->GetX());
        home = farthest > 17.0f && std::fabs(villager->GetX() - 12.0f) < 0.4f;
    }
    EXPECT_NEAR(farthest, 18.0f, 1.0f); // it comes to rest within 0.4 after an overshoot
    EXPECT_TRUE(home);
    EXPECT_TRUE(charfx::Boxes().empty()) << charfx::Boxes()[0];
}

} // namespace
