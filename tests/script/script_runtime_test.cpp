// The script runtime's step: timers under a fixed time step, global scripts
// and their queues, kill_this, the time scale, the reset and the debugger text.
#include "tests/script/runtime_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rttest;

namespace {

using Strings = std::vector<std::string>;

class Runtime : public RuntimeTest {
protected:
    bool Running(const std::string& name) { return Rt().scripts.count(name) != 0; }
};

} // namespace

TEST_F(Runtime, TimersCountDownAndFireOnceTheirTimeIsBelowZero) {
    Run("timer_make(\"t\", 1, \"note(\\\"fired\\\");\");");
    for (int frame = 0; frame < 4; ++frame) UpdateScriptRuntime(0.25f);
    // Exactly 0 left is not yet due.
    EXPECT_EQ(Notes(), Strings{});
    EXPECT_EQ(Rt().timers.at("t").time, 0.0f);
    UpdateScriptRuntime(0.25f);
    EXPECT_EQ(Notes(), Strings{"fired"});
    EXPECT_TRUE(Rt().timers.empty());
    UpdateScriptRuntime(0.25f);
    EXPECT_EQ(Notes(), Strings{"fired"});
}

TEST_F(Runtime, DueTimersFireInNameOrderAfterAllWereCountedDown) {
    // Each reads the other's time: both were counted down before either fired.
    Run("timer_make(\"b\", 0.5, \"note(\\\"b\\\", timer_get(\\\"a\\\"));\");"
        "timer_make(\"a\", 0.5, \"note(\\\"a\\\", timer_get(\\\"b\\\"));\");"
        "timer_make(\"c\", 5, \"note(\\\"c\\\");\");");
    UpdateScriptRuntime(1.0f);
    EXPECT_EQ(Notes(), (Strings{"a,-0.5", "b,-1"})); // a was erased before b ran
    EXPECT_EQ(Rt().timers.size(), 1u);
}

TEST_F(Runtime, ATimerThatGivesItselfTimeAgainStaysAndFiresAgain) {
    Run("timer_make(\"tick\", 0.1, \"note(\\\"tick\\\"); timer_set(\\\"tick\\\", 1);\");");
    UpdateScriptRuntime(0.2f);
    ASSERT_EQ(Rt().timers.count("tick"), 1u);
    EXPECT_FLOAT_EQ(Rt().timers.at("tick").time, 1.0f);
    UpdateScriptRuntime(1.5f);
    EXPECT_EQ(Notes(), (Strings{"tick", "tick"}));
    // A timer whose code sets it to exactly 0 is erased all the same.
    Run("timer_make(\"zero\", 0.1, \"timer_set(\\\"zero\\\", 0);\");");
    UpdateScriptRuntime(0.2f);
    EXPECT_EQ(Rt().timers.count("zero"), 0u);
}

TEST_F(Runtime, PausedTimersKeepTheirTimeAndStillFireWhenAlreadyDue) {
    Run("timer_make(\"p\", 2, \"note(\\\"p\\\");\"); timer_stop(\"p\");");
    UpdateScriptRuntime(5.0f);
    EXPECT_EQ(Value("timer_get(\"p\")"), 2.0);
    Run("timer_start(\"p\");");
    UpdateScriptRuntime(1.5f);
    EXPECT_EQ(Value("timer_get(\"p\")"), 0.5);

    Run("timer_stop(\"p\"); timer_set(\"p\", -1);");
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Notes(), Strings{"p"});
    EXPECT_TRUE(Rt().timers.empty());
}

TEST_F(Runtime, OnlyAPositiveTimeStepStepsAndTheScaleAppliesAfterTheTest) {
    Gus("main", "#sequence \"m\";\n# note(\"ran\"); wait(1);\n");
    Run("timer_make(\"t\", -1, \"note(\\\"timer\\\");\");");
    QueueGlobalScriptLoad("main");
    for (float dt : {0.0f, -1.0f, std::nanf("")}) UpdateScriptRuntime(dt);
    EXPECT_EQ(Notes(), Strings{});
    EXPECT_FALSE(Running("main"));

    // With the scale at 0 the step runs with dt 0: queues and scripts move,
    // times do not.
    SetScriptTimeScale(0.0f);
    Run("timer_make(\"t\", 1, \"note(\\\"timer\\\");\");");
    UpdateScriptRuntime(0.5f);
    EXPECT_EQ(Notes(), Strings{"ran"});
    EXPECT_TRUE(Running("main"));
    EXPECT_EQ(Value("timer_get(\"t\")"), 1.0);
    EXPECT_FLOAT_EQ(Rt().scripts.at("main")->Wait().remaining, 1.0f);

    SetScriptTimeScale(2.0f);
    UpdateScriptRuntime(0.25f);
    EXPECT_EQ(Value("timer_get(\"t\")"), 0.5);
    EXPECT_FLOAT_EQ(Rt().scripts.at("main")->Wait().remaining, 0.5f);
}

TEST_F(Runtime, QueuedScriptsStartRunAndStopWithinTheStep) {
    Gus("main", "#sequence \"m\";\n# note(\"main\", lvar(\"n\")); wait(1);\n");
    Gus("short", "#sequence \"s\";\n# note(\"short\"); wait(1);\n");

    // A load and a kill queued before one step: loaded, run once, deleted.
    Run("script_load(\"short\"); script_kill(\"short\"); script_load(\"main\");");
    EXPECT_TRUE(Rt().scripts.empty()); // nothing happens at call time
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Notes(), (Strings{"main,0", "short"}));
    EXPECT_FALSE(Running("short"));
    EXPECT_TRUE(Running("main"));
    EXPECT_TRUE(Rt().loadQueue.empty());
    EXPECT_TRUE(Rt().killQueue.empty());

    // Loading a running script starts it afresh: its lvars are gone.
    Rt().scripts.at("main")->LocalVars().AddGlobalVar("left_over", GVT_DOUBLE, true);
    QueueGlobalScriptLoad("main");
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Rt().scripts.at("main")->LocalVars().GetType("left_over"), 0);

    // Unknown kills are ignored; a script that is not there is not started.
    QueueGlobalScriptKill("nobody");
    QueueGlobalScriptLoad("missing");
    QueueGlobalScriptLoad("../outside");
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Rt().scripts.size(), 1u);
    EXPECT_EQ(Boxes(), Strings{});
}

TEST_F(Runtime, KillThisEndsTheScriptAfterItsRun) {
    Gus("once", "#sequence \"s\";\n# note(1); kill_this();\n# note(2); wait(1);\n");
    QueueGlobalScriptLoad("once");
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Notes(), (Strings{"1", "2"}));
    EXPECT_TRUE(Rt().scripts.empty());

    // Killed in its last operation, as a new game's opening ends, a script
    // does not start its sequence over before it goes: the opening runs once.
    Gus("opening", "#sequence \"s\";\n# note(\"opening\"); wait(1);\n# note(\"welcome\"); kill_this();\n");
    QueueGlobalScriptLoad("opening");
    UpdateScriptRuntime(0.1f);
    UpdateScriptRuntime(1.0f);
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Notes(), (Strings{"1", "2", "opening", "welcome"}));
    EXPECT_FALSE(Running("opening"));

    Gus("bad", "#sequence \"s\";\n# kill_this(1); wait(1);\n");
    QueueGlobalScriptLoad("bad");
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|QEL kill_this: Requires Exactly 0 Args."});
    EXPECT_EQ(Rt().scripts.size(), 1u);
    // Timer code has no kill_this of its own.
    ClearMessageBoxJournal();
    Run("kill_this();");
    EXPECT_EQ(Rt().scripts.size(), 1u);
}

TEST_F(Runtime, AScriptWhoseDescriptionFailsIsNotStarted) {
    Gus("broken", "#sequence \"a\";\n#sequence \"a\";\n");
    EXPECT_FALSE(LoadGlobalScriptNow("broken"));
    EXPECT_EQ(Boxes(), Strings{"DED Parsing Error In broken|Sequence Name Conflict.\nTwo Or More Sequences Have The Name\na"});
    EXPECT_TRUE(Rt().scripts.empty());

    // A missing folder variable is said once, by the variable table.
    ClearMessageBoxJournal();
    GlobalVars().Remove("path_script");
    EXPECT_FALSE(LoadGlobalScriptNow("broken"));
    EXPECT_EQ(Boxes(), Strings{"Global Var Error|path_script does not exist or is of the incorrect type."});
}

TEST_F(Runtime, AStatementThatDoesNotReadIsNamedByWhereItStands) {
    // "Error In " named nothing for a global script's operations, headers
    // and timers: the player was told of an error and not where.
    Gus("road", "#sequence \"start\";\n# wait(0.01);\n# note(1); this is not qel\n# wait(100);\n");
    Gus("sign", "#sequence ;\n# wait(100);\n");
    QueueGlobalScriptLoad("road");
    QueueGlobalScriptLoad("sign");
    Run("timer_make(\"clock\", 0.01, \"note(2); nor this\");");
    UpdateScriptRuntime(0.02f);
    UpdateScriptRuntime(0.02f);
    EXPECT_EQ(Notes(), (Strings{"2", "1"}));
    EXPECT_EQ(Boxes(), (Strings{"QEL Parsing Error|Error In Timer clock", "QEL Parsing Error|Error In sign",
                                "QEL Parsing Error|Error In road, Sequence start, Operation 1"}));
}

TEST_F(Runtime, ResetForgetsEverythingButTheScaleAndTheAudio) {
    RecordingAudio audio;
    SetScriptAudio(&audio);
    Gus("main", "#sequence \"m\";\n# wait(1);\n");
    Run("avar(\"a\", 1); timer_make(\"t\", 1, \"\"); sound_play(\"s.wav\"); music_play(\"m.mid\");"
        "script_load(\"main\");");
    UpdateScriptRuntime(0.1f);
    QueueGlobalScriptLoad("main");
    QueueGlobalScriptKill("main");
    SetScriptTimeScale(0.5f);
    audio.music.clear();

    ResetScriptRuntime();
    EXPECT_TRUE(Rt().avars.Records().empty());
    EXPECT_TRUE(Rt().timers.empty());
    EXPECT_TRUE(Rt().sounds.empty());
    EXPECT_TRUE(Rt().music.empty());
    EXPECT_TRUE(Rt().scripts.empty());
    EXPECT_TRUE(Rt().loadQueue.empty());
    EXPECT_TRUE(Rt().killQueue.empty());
    EXPECT_EQ(audio.music, (Strings{"stop 0 0", "unload 0"}));
    EXPECT_EQ(GetScriptTimeScale(), 0.5f);
    EXPECT_EQ(GetScriptAudio(), &audio);
}

TEST_F(Runtime, TheDebuggerTextListsAvarsAndTimers) {
    EXPECT_EQ(GetScriptDebuggerText(), "Avars:\n\n\n\nTimers:\n\n");
    Run("avar(\"hp\", 12.5); avar(\"who\", \"Mara\");"
        "timer_make(\"door\", 2.125, \"note(1);\"); timer_make(\"bell\", 1.0, \"x();\"); timer_stop(\"bell\");");
    EXPECT_EQ(GetScriptDebuggerText(),
              "Avars:\n\nhp: 12.5,    who: Mara,    \n\nTimers:\n\n"
              "Name: bell\nTime: 1 (paused)\nCode: \nx();\n\n"
              "Name: door\nTime: 2.125\nCode: \nnote(1);\n\n");
}
