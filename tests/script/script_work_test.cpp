// The work a frame's scripts may do: the budget that stops a runaway script
// as the cap of steps does, the commands that grow a value checking sizes
// before they copy anything, and a fault shown once in play.
#include "script/qel_command_table.h"
#include "script/script_work.h"
#include "tests/script/runtime_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace rttest;

namespace {

using Strings = std::vector<std::string>;

class ScriptWork : public RuntimeTest {
protected:
    void TearDown() override {
        SetScriptFrameBudget(kScriptFrameWork);
        SetScriptValueLimit(kScriptValueLimit);
        RuntimeTest::TearDown();
    }
    static std::size_t AvarLength(const std::string& name) {
        const GlobalVar* v = Rt().avars.Find(name);
        return v && v->Type() == GVT_STRING ? static_cast<const std::string*>(v->GetData(GVT_STRING))->size() : 0;
    }
};

const std::string kWorkBox = "QEL Parsing Error|QEL: Too Much Script Work In One Frame.";

} // namespace

TEST_F(ScriptWork, TheDoublingScriptRunsUnderTheFrameBudget) {
    // Three lines that double a string: with values of up to 32 MB and 300
    // steps a frame, some 40 s and 600 boxes a frame. Every frame now does
    // at most its budget of work, counted as the copies and statements are
    // made, and the runner stops where a step cap would stop it.
    Gus("grow", "#sequence \"grow\";\n"
                "# avar(\"s\", \"0123456789abcdef\");\n"
                "# avar(\"s\", add(avar(\"s\"), avar(\"s\"))); seq_jump(\"grow\", 1);\n");
    QueueGlobalScriptLoad("grow");
    std::size_t longest = 0;
    for (int frame = 0; frame < 8; ++frame) {
        UpdateScriptRuntime(0.02f);
        EXPECT_LE(ScriptFrameWorkDone(), ScriptFrameBudget()) << frame;
        EXPECT_GT(ScriptFrameWorkDone(), ScriptFrameBudget() / 2) << frame; // it works right up to the budget
        longest = std::max(longest, AvarLength("s"));
    }
    // The text grew as far as a frame's work reaches (an operation cut
    // short counts as run, so the next frame starts the text anew), and the
    // script goes on.
    ASSERT_EQ(Rt().scripts.count("grow"), 1u);
    EXPECT_GE(longest, std::size_t(1) << 18);
    EXPECT_LE(longest, ScriptFrameBudget());
    // One box for all the frames the script was stopped in.
    EXPECT_EQ(Boxes(), Strings{kWorkBox});
}

TEST_F(ScriptWork, ASpentFrameStopsItsRunsAndTheNextGoesOnWhereItStopped) {
    // A runner stepping without a wait, in frames of about thirty steps:
    // each frame stops it where the work ran out, and the next frame goes
    // on from there, nothing skipped or done twice.
    const std::string op = " note(avar(\"n\", add(avar(\"n\"), 1)));";
    SetScriptFrameBudget(30 * (ScriptRunStartWork(op.size()) + 3 * kScriptCallWork));
    Run("avar(\"n\", 0);");
    Gus("count", "#sequence \"s\";\n#" + op + "\n");
    QueueGlobalScriptLoad("count");
    std::vector<std::size_t> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        const std::size_t before = Notes().size();
        UpdateScriptRuntime(0.02f);
        perFrame.push_back(Notes().size() - before);
        EXPECT_LE(ScriptFrameWorkDone(), ScriptFrameBudget());
    }
    for (std::size_t n : perFrame) {
        EXPECT_GE(n, 20u);
        EXPECT_LE(n, 30u);
    }
    for (std::size_t i = 0; i < Notes().size(); ++i) EXPECT_EQ(Notes()[i], std::to_string(i + 1));
    // A frame the last operation spent says so, once.
    EXPECT_TRUE(Boxes().empty() || Boxes() == Strings{kWorkBox}) << ::testing::PrintToString(Boxes());

    // A level read in the middle of a spent frame runs each of its files
    // whole; so does everything outside a frame.
    const CScriptFrame frame;
    ASSERT_FALSE(ChargeScriptWork(SIZE_MAX));
    ASSERT_TRUE(ScriptFrameSpent());
    Notes().clear();
    {
        const CScriptWorkExempt loading;
        Run("note(1); note(2); note(3);");
    }
    EXPECT_EQ(Notes(), (Strings{"1", "2", "3"}));
}

TEST_F(ScriptWork, PushBackAndAddCheckEverySizeBeforeTheyCopy) {
    // A value near the size limit pushed onto a list that has no room left
    // for it, or joined to itself, line after line: each line copied the
    // value and only then refused it (40 pushes of a 32 MB list took 7.7 to
    // 9.5 s). Counted in a frame without a budget, the work is now the
    // making of the value, the lines themselves and the counting of sizes,
    // a few values visited for a text, every element for a list.
    constexpr std::size_t kLimit = 1 << 20;
    SetScriptValueLimit(kLimit);
    SetScriptFrameBudget(SIZE_MAX);
    std::string list = "{";
    for (int i = 0; i < 9000; ++i) list += "\"item\",";
    list += "\"last\"}";
    const struct {
        const char* what;
        std::string start;
        std::string line;
        const char* box;
        std::size_t visits; // values a refusal counts, at most
    } cases[] = {
        {"a long list pushed", "var v = " + list + "; var l = {v};", "push_back(&l, v);",
         "QEL push_back: List Larger Than The Size Limit.", 2 * 9002},
        {"a long text pushed", "var v = \"" + std::string(kLimit * 3 / 4, 'x') + "\"; var l = {v};",
         "push_back(&l, v);", "QEL push_back: List Larger Than The Size Limit.", 3},
        {"a long text joined to itself", "var v = \"" + std::string(kLimit * 3 / 4, 'x') + "\";",
         "add(v, v);", "QEL +: Result Larger Than The Size Limit.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CScriptFrame frame;
        Run(c.start);
        const std::size_t start = ScriptFrameWorkDone();
        std::string text = c.start;
        for (int i = 0; i < 40; ++i) text += c.line;
        Notes().clear();
        ClearMessageBoxJournal();
        ForgetShownScriptErrors();
        Run(text + "note(\"after\");");
        // The run makes the value again, then reads the forty lines.
        const std::size_t lines = ScriptFrameWorkDone() - 2 * start;
        EXPECT_LT(lines, kLimit / 2 + 40 * c.visits * kScriptCountWork);
        EXPECT_EQ(Notes(), Strings{"after"}); // each line is refused, and the run goes on
        EXPECT_EQ(Boxes(), Strings{std::string("QEL Parsing Error|") + c.box}); // once in a frame
    }
}

TEST_F(ScriptWork, ARefusedPushCountsTheListOnceAndAsWork) {
    // A push refused for a list at the size limit counted the list whole,
    // the value and the list both, and in play for nothing (60 ms a
    // refusal in the fuzzing build): now it counts no further than the
    // push could fit, a list pushed onto itself once, and pays for it.
    constexpr std::size_t kLimit = 1 << 20;
    SetScriptValueLimit(kLimit);
    SetScriptFrameBudget(SIZE_MAX);
    std::string setup = "var l = {1, 2, 3, 4, 5, 6, 7, 8};";
    for (int i = 0; i < 16; ++i) setup += "push_back(&l, l);";
    std::size_t work[2] = {};
    const char* lines[2] = {"push_back(&l, l);", "push_back(&l, 1);"};
    for (int k = 0; k < 2; ++k) {
        const CScriptFrame frame;
        Run(setup);
        const std::size_t start = ScriptFrameWorkDone();
        std::string text = setup;
        for (int i = 0; i < 20; ++i) text += lines[k];
        ClearMessageBoxJournal();
        ForgetShownScriptErrors();
        Run(text);
        work[k] = ScriptFrameWorkDone() - 2 * start - ScriptRunWork(text.size()) + ScriptRunWork(setup.size());
        EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|QEL push_back: List Larger Than The Size Limit."});
    }
    // Some nine thousand values visited a refusal, half as many for the
    // list onto itself as for a number onto the list.
    EXPECT_GT(work[1], 20 * 5000 * kScriptCountWork);
    EXPECT_LT(work[0], work[1] * 6 / 10);
    EXPECT_GT(work[0], work[1] * 4 / 10);

    // In play a frame counts as far as its work goes, then stops its runs.
    SetScriptFrameBudget(kScriptFrameWork);
    ClearMessageBoxJournal();
    ForgetShownScriptErrors();
    Notes().clear();
    {
        const CScriptFrame frame;
        std::string text = setup;
        for (int i = 0; i < 20; ++i) text += "push_back(&l, l);";
        Run(text + "note(\"after\");");
        EXPECT_LE(ScriptFrameWorkDone(), ScriptFrameBudget());
    }
    EXPECT_EQ(Notes(), Strings{});
    const Strings boxes = Boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kWorkBox), 1);
    SetScriptValueLimit(kScriptValueLimit);
}

TEST_F(ScriptWork, ValuesLentToTheCommandsThatGrowThemAreCopiesAllTheSame) {
    // push_back and add are lent the variables they read: what they keep is
    // what a copy made when the argument was read would have given.
    Run("var l = {1, \"a\"}; push_back(&l, l); var e = l[2]; note(e[1]); push_back(&l, 5); note(l[3]);"
        "var c = {}; var m = {2}; push_back(&c, m); push_back(&m, 3); var f = c[0]; note(f[0], m[1]);"
        "var s = \"ab\"; var t = add(s, s, \"c\"); note(t, s);"
        "var k = {{1}}; push_back(&k, k[0]); var g = k[1]; note(g[0]);");
    EXPECT_EQ(Notes(), (Strings{"a", "5", "2,3", "ababc,ab", "1"}));
}

TEST_F(ScriptWork, InPlayAFaultIsShownOnceUntilTheRuntimeIsReset) {
    Gus("bad", "#sequence \"s\";\n# sqrt(-1); wait(0.01);\n");
    QueueGlobalScriptLoad("bad");
    for (int frame = 0; frame < 5; ++frame) UpdateScriptRuntime(0.02f);
    const std::string fault = "QEL Parsing Error|QEL sqrt: Arg 1 Must Be Nonnegative.";
    EXPECT_EQ(Boxes(), Strings{fault});
    // Outside play every fault shows; after a reset the first one in play again.
    Run("sqrt(-1);");
    EXPECT_EQ(Boxes(), (Strings{fault, fault}));
    ResetScriptRuntime();
    QueueGlobalScriptLoad("bad");
    for (int frame = 0; frame < 3; ++frame) UpdateScriptRuntime(0.02f);
    EXPECT_EQ(Boxes(), (Strings{fault, fault, fault}));
}

TEST_F(ScriptWork, PastAFewDozenDifferentFaultsInPlayOneBoxSaysNoMoreAreShown) {
    // A fault whose text changes at every step (a sequence's name counted
    // up): each new text raised a box, and past 4,096 of them every fault
    // did again, the spent budget's with them (15,511 boxes in 600 frames).
    Gus("count", "#sequence \"s\";\n# seq_jump(num_to_str(avar(\"n\", add(avar(\"n\"), 1)))); wait(0.01);\n");
    QueueGlobalScriptLoad("count");
    for (int frame = 0; frame < 100; ++frame) {
        UpdateScriptRuntime(0.02f);
        // The budget spent in some frames past the limit too.
        if (frame % 10 == 5) {
            const CScriptFrame spent;
            EXPECT_FALSE(ChargeScriptWork(SIZE_MAX));
        }
    }
    Strings expected;
    for (int n = 1; n <= 6; ++n) expected.push_back("QEL Parsing Error|QEL seq_jump: Unknown Sequence:\n" + std::to_string(n));
    expected.push_back(kWorkBox);
    for (int n = 7; n <= 32; ++n) expected.push_back("QEL Parsing Error|QEL seq_jump: Unknown Sequence:\n" + std::to_string(n));
    expected.push_back("QEL Parsing Error|QEL: Too Many Script Errors. Further Ones Are Not Shown.");
    EXPECT_EQ(Boxes(), expected);

    // A reset starts the count again, and the budget's message with it.
    ResetScriptRuntime();
    ClearMessageBoxJournal();
    QueueGlobalScriptLoad("count");
    UpdateScriptRuntime(0.02f);
    {
        const CScriptFrame spent;
        EXPECT_FALSE(ChargeScriptWork(SIZE_MAX));
    }
    EXPECT_EQ(Boxes(), (Strings{"QEL Parsing Error|QEL seq_jump: Unknown Sequence:\n1", kWorkBox}));
}

TEST_F(ScriptWork, ALoopTheBudgetCutsShortIsToldOfAsOneTheCapStops) {
    // A sequence jumping to itself without a wait stopped at the budget
    // some hundred steps a frame, never reaching the cap of 300 steps a
    // Run, and the frame, never refused, said nothing: the loop ran silent.
    // Its steps count on from frame to frame until a wait holds it.
    SetScriptFrameBudget(40 * (kScriptRunStartWork + 2 * kScriptCallWork));
    const struct {
        const char* what;
        std::string gus;
        int told;
    } cases[] = {
        {"a loop", "#sequence \"s\";\n# seq_jump(\"s\");\n", 1},
        {"steps with a wait between", "#sequence \"s\";\n# nop();\n# nop();\n# nop(); wait(0.01);\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScriptRuntime();
        ClearMessageBoxJournal();
        Gus("loop", c.gus);
        QueueGlobalScriptLoad("loop");
        for (int frame = 0; frame < 20; ++frame) UpdateScriptRuntime(0.02f);
        const Strings boxes = Boxes();
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Script Error|Infinite Loop Suspected"), c.told);
    }
}

TEST_F(ScriptWork, AScriptsVariablesAndTimersHoldAtMostOneValuesSizeLimit) {
    // New names made without end, each with a long text: the avars, a
    // runner's lvars and the timers each stop at the size limit of one value
    // and say so; what is there stays usable.
    constexpr std::size_t kLimit = 64 * 1024;
    SetScriptValueLimit(kLimit);
    const std::string text = "\"" + std::string(1000, 't') + "\"";
    const struct {
        const char* what;
        std::string call; // $ stands for a new name
        std::string box;
    } cases[] = {
        {"avars", "avar(\"$\", " + text + ");", "QEL avar: Variables Larger Than The Size Limit."},
        {"lvars", "lvar(\"$\", " + text + ");", "QEL lvar: Variables Larger Than The Size Limit."},
        {"timers", "timer_make(\"$\", 100, " + text + ");", "QEL timer_make: Timers Larger Than The Size Limit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScriptRuntime();
        ClearMessageBoxJournal();
        std::string op = "#";
        for (int i = 0; i < 100; ++i) {
            std::string call = c.call;
            call.replace(call.find('$'), 1, "v" + std::to_string(i));
            op += " " + call;
        }
        Gus("fill", "#sequence \"s\";\n" + op + " note(\"done\"); wait(100);\n");
        QueueGlobalScriptLoad("fill");
        Notes().clear();
        UpdateScriptRuntime(0.02f);
        EXPECT_EQ(Notes(), Strings{"done"});
        EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|" + c.box});
        const CGlobalScript& fill = *Rt().scripts.at("fill");
        std::size_t held = 0;
        for (const auto& [name, timer] : Rt().timers) held += kScriptVariableBytes + name.size() + timer.code.size();
        if (c.what == std::string("avars")) held = ScriptVariableBytes(Rt().avars);
        if (c.what == std::string("lvars")) held = ScriptVariableBytes(fill.LocalVars());
        EXPECT_LE(held, kLimit);
        EXPECT_GT(held, kLimit - 1200);
    }
}

TEST_F(ScriptWork, TimersAFrameHasNoWorkLeftForFireInTheNextAndStopNothingElse) {
    // Two timers whose code the frame can copy for one of them only: the
    // first fires, the second waits for the next frame, and the frame's
    // other scripts still run in both. Counting both before either fired
    // spent every frame at the timers, firing nothing and stopping every
    // other script, frame after frame.
    const std::string pad(100000, ' ');
    const std::string code = "note(\"a\");" + pad;
    SetScriptFrameBudget(ScriptTimerFiringWork(code) + ScriptRunStartWork(code.size()) + 8 * kScriptRunWork);
    Rt().timers["a"] = ScriptTimer{-1.0f, code};
    Rt().timers["b"] = ScriptTimer{-1.0f, "note(\"b\");" + pad};
    Gus("tick", "#sequence \"s\";\n# note(\"tick\"); wait(0.01);\n");
    QueueGlobalScriptLoad("tick");
    std::vector<Strings> frames;
    for (int frame = 0; frame < 3; ++frame) {
        Notes().clear();
        UpdateScriptRuntime(0.02f);
        frames.push_back(Notes());
    }
    EXPECT_EQ(frames, (std::vector<Strings>{{"a", "tick"}, {"b", "tick"}, {"tick"}}));
    EXPECT_TRUE(Rt().timers.empty());
    EXPECT_TRUE(Boxes().empty());

    // Code no frame could fire is refused when the timer is made: code twice
    // as long, and code whose copies leave a whole frame too little work to
    // start its run.
    const std::string box = "QEL Parsing Error|QEL timer_make: Code Larger Than A Frame Can Fire.";
    for (std::size_t length : {2 * pad.size(), pad.size() + kScriptRunWork}) {
        SCOPED_TRACE(length);
        ClearMessageBoxJournal();
        Run("var code = \"note(1);" + std::string(length, ' ') + "\"; timer_make(\"big\", 0, code);");
        EXPECT_EQ(Rt().timers.count("big"), 0u);
        EXPECT_EQ(Boxes(), Strings{box});
    }
}

TEST_F(ScriptWork, AnOperationOrATimerTheFrameHasNoWorkLeftToStartWaitsForTheNextFrame) {
    // A sequence's next operation and a due timer, when the frame's work is
    // all but done, too little left to start a run or to read its first
    // statement: nothing of either runs, and both run in the next frame
    // rather than the operation being stepped past and the timer dropped.
    for (std::size_t left : {std::size_t(100), kScriptRunWork + 100}) {
        SCOPED_TRACE(left);
        ResetScriptRuntime();
        Notes().clear();
        Gus("story", "#sequence \"s\";\n# wait(0.01);\n# note(\"one\");\n# note(\"two\"); wait(100);\n");
        QueueGlobalScriptLoad("story");
        UpdateScriptRuntime(0.02f); // it starts, and waits
        Rt().timers["t"] = ScriptTimer{-1.0f, "note(\"t\");"};
        {
            const CScriptFrame frame;
            ASSERT_TRUE(ChargeScriptWork(ScriptFrameBudget() - left));
            UpdateScriptRuntime(0.02f);
            EXPECT_TRUE(Notes().empty());
        }
        UpdateScriptRuntime(0.02f);
        EXPECT_EQ(Notes(), (Strings{"t", "one", "two"}));
    }
}
