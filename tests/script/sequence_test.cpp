// Sequence runners: stepping with waits, jumps, the stack, lvars and the
// runaway guard; their description texts; and the runner record of saves.
#include "tests/script/runtime_fixture.h"

#include "script/command_registry.h"
#include "script/sequence.h"
#include "script/sequence_wait_state.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rttest;

namespace {

using Strings = std::vector<std::string>;

// Tests drive one runner by hand through Run(seconds), then read what its operations noted from
// Notes() and what was reported from Boxes(). Both keep growing until they are cleared, so a test
// that loads or runs in several rounds clears them in between.
class Sequences : public RuntimeTest {
protected:
    // Loads a description into the runner; no box may appear.
    void Load(const std::string& text) {
        // A failed ASSERT returns from Load but not from the test that called it, and it compiles
        // here because Load returns void. Since the journal has to be empty, a test that has
        // already raised a box clears it before calling Load.
        ASSERT_TRUE(runner.LoadSequences(text, "test"));
        ASSERT_EQ(Boxes(), Strings{});
    }
    // Gives "" for an empty stack as well as for a top frame whose name is "".
    std::string TopName() const { return runner.Stack().empty() ? "" : runner.Stack().back().name; }

    CSequenceScript runner;
};

// The runner that `nested_op` runs an operation of, inside another runner's operation.
CSequenceRunner* g_inner = nullptr;
// Runs an operation on a second runner while the outer runner is still inside its own. With
// g_inner null it just yields 1.
int NestedOp(ScriptCallContext* ctx) {
    if (g_inner) g_inner->ExecuteOperation("lvar(\"inner\", 1); wait(7);");
    ctx->result.SetNumber(1.0);
    return 1;
}
// The constructor of this static object registers the command before main starts the tests, so
// nested_op is known by the time a description uses it.
const struct NestedCommand {
    NestedCommand() { RegisterScriptCommand(NestedOp, "nested_op"); }
} s_nested;

} // namespace

TEST_F(Sequences, AWaitHoldsFromItsFrameAndTheNextOperationRunsWhenItsTimeIsUsedUp) {
    Load("#sequence \"main\";\n# note(\"a\");\n# wait(2);\n# note(\"b\");\n# wait(100);\n");
    // The frame that reaches the wait already takes its own time off it: 2 - 0.5 = 1.5. The fourth
    // frame brings it to 0 but still runs nothing; "b" comes in the frame after that.
    const float expected[] = {1.5f, 1.0f, 0.5f, 0.0f};
    for (float remaining : expected) {
        runner.Run(0.5f);
        EXPECT_EQ(Notes(), Strings{"a"});
        EXPECT_FLOAT_EQ(runner.Wait().remaining, remaining);
    }
    runner.Run(0.5f);
    EXPECT_EQ(Notes(), (Strings{"a", "b"}));
    EXPECT_EQ(runner.Wait().mode, SEQ_WAIT_HOLD);
}

TEST_F(Sequences, ZeroAndPassingWaitsHoldNothing) {
    // All three notes come in one frame, as neither wait(0) nor a wait with 1 as second argument
    // holds. The closing wait(100) keeps the sequence from wrapping round to its first operation
    // and noting again.
    Load("#sequence \"main\";\n# note(1); wait(0);\n# note(2); wait(5, 1);\n# note(3);\n# wait(100);\n");
    runner.Run(0.1f);
    EXPECT_EQ(Notes(), (Strings{"1", "2", "3"}));
}

TEST_F(Sequences, ARunawaySequenceStopsAt300OperationsAndIsReportedOncePerRunner) {
    // Past its last operation a sequence starts again at its first, so three notes without a wait
    // spin for ever. 300 steps make 100 rounds: note 299 is "2" (299 % 3 = 2), and the next frame
    // goes on with "0".
    Load("#sequence \"spin\";\n# note(0);\n# note(1);\n# note(2);\n");
    runner.Run(0.1f);
    ASSERT_EQ(Notes().size(), 300u);
    EXPECT_EQ(Notes()[299], "2");
    EXPECT_EQ(Boxes(), Strings{"Script Error|Infinite Loop Suspected"});
    EXPECT_EQ(MessageBoxJournal().back().flags, unsigned(MB_OK | MB_ICONEXCLAMATION));

    // It keeps stepping from where it stood, but the box is not shown every frame.
    runner.Run(0.1f);
    ASSERT_EQ(Notes().size(), 600u);
    EXPECT_EQ(Notes()[300], "0");
    EXPECT_EQ(Boxes().size(), 1u);

    // A sequence whose 300th operation is a wait is no runaway.
    CSequenceScript waiting;
    // The box of the first runner is still in the journal. The guard reports once per runner, so
    // the new runner could raise its own, and the journal has to be empty to show that it does
    // not.
    ClearMessageBoxJournal();
    std::string text = "#sequence \"w\";\n";
    for (int i = 0; i < 299; ++i) text += "# note(0);\n";
    text += "# wait(1);\n";
    ASSERT_TRUE(waiting.LoadSequences(text, "w"));
    waiting.Run(0.1f);
    EXPECT_EQ(Boxes(), Strings{});
}

TEST_F(Sequences, PushRunsTheOtherSequenceFromItsStartAndPopReturnsAfterThePush) {
    Load("#sequence \"a\";\n# note(\"a0\");\n# note(\"a1\");\n# seq_push(\"b\");\n# note(\"a3\");\n# wait(9);\n"
         "#sequence \"b\";\n# note(\"b0\"); wait(1);\n# note(\"b1\");\n# seq_pop();\n");
    // A frame of 0 seconds steps operations but uses up no wait, so b's wait(1) keeps its full
    // second for the next Run.
    runner.Run(0.0f);
    EXPECT_EQ(Notes(), (Strings{"a0", "a1", "b0"}));
    ASSERT_EQ(runner.Stack().size(), 2u);
    EXPECT_EQ(runner.Stack()[0].step, 2); // on its push until b pops
    runner.Run(1.0f);                     // the wait ends
    // One frame runs b1, the pop and a3. The pop moves a on from step 2 to step 3; were a left on
    // its push, b would be entered again.
    runner.Run(0.0f);
    EXPECT_EQ(Notes(), (Strings{"a0", "a1", "b0", "b1", "a3"}));
    EXPECT_EQ(runner.Stack().size(), 1u);
    EXPECT_EQ(TopName(), "a");
}

TEST_F(Sequences, JumpReplacesTheTopFrameAndStartsAtThePosition) {
    // Positions count from 0, so a jump to 1 passes over b0.
    Load("#sequence \"a\";\n# seq_jump(\"b\", 1);\n#sequence \"b\";\n# note(\"b0\");\n# note(\"b1\"); wait(5);\n");
    runner.Run(0.0f);
    EXPECT_EQ(Notes(), Strings{"b1"});
    ASSERT_EQ(runner.Stack().size(), 1u);
    EXPECT_EQ(TopName(), "b");
    // A whole-number position is cut toward zero.
    Load("#sequence \"a\";\n# seq_jump(\"b\", 1.9);\n#sequence \"b\";\n# note(\"b0\");\n# note(\"b1\"); wait(5);\n");
    Notes().clear();
    // The first round ended held by wait(5). Loading a description has to drop that wait, or this
    // frame would run nothing.
    runner.Run(0.0f);
    EXPECT_EQ(Notes(), Strings{"b1"});
}

TEST_F(Sequences, FaultyCommandsReportChangeNothingAndTheSequenceGoesOn) {
    struct Case {
        std::string op;
        // A text without '|' gets the title "QEL Parsing Error" put before it below; one with '|'
        // is compared as it stands.
        std::string box;
    } cases[] = {
        {"seq_jump(\"b\", 2);",
         "QEL seq_jump: Incorrect Operation Position Given In Call To: b.\n    Value Given: 2\n    Valid Range: [0 ... 2)"},
        {"seq_push(\"b\", -1);",
         "QEL seq_push: Incorrect Operation Position Given In Call To: b.\n    Value Given: -1\n    Valid Range: [0 ... 2)"},
        {"seq_jump(\"empty\");",
         "QEL seq_jump: Incorrect Operation Position Given In Call To: empty.\n    Value Given: 0\n    Valid Range: [0 ... 0)"},
        {"seq_push(\"nope\");", "QEL seq_push: Unknown Sequence:\nnope"},
        {"seq_pop();", "QEL seq_pop: Base Sequence Can Not Be Popped."},
        {"seq_pop(1);", "QEL seq_pop: Requires 0 Args."},
        {"seq_jump();", "QEL seq_jump: Requires 1 To 2 Args."},
        {"wait(\"x\");", "QEL wait: Arg 1 Must Be A Number."},
        {"wait(1, 2, 3);", "QEL wait: Requires 1 To 2 Args."},
        {"lvar(3);", "QEL lvar: Arg 1 Must Be A String."},
        {"lvar(\"v\", {1});", "QEL lvar: Arg 2 Must Be A Number Or A String."},
        // Where the operation stands: the description, the sequence and
        // the operation's place, counted as seq_jump counts.
        {"this is not qel", "QEL Parsing Error|Error In test, Sequence a, Operation 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        ClearMessageBoxJournal();
        // Sequence b has two operations, hence the range [0 ... 2) with its upper end left out,
        // and in "empty" even the default position 0 is out of range. The wait(1) after "next"
        // ends the frame before the sequence wraps round and raises the faulty operation's box a
        // second time.
        Load("#sequence \"a\";\n# " + c.op + "\n# note(\"next\"); wait(1);\n"
             "#sequence \"b\";\n# note(\"b0\");\n# note(\"b1\");\n#sequence \"empty\";\n");
        Notes().clear();
        runner.Run(0.0f);
        EXPECT_EQ(Notes(), Strings{"next"});
        ASSERT_EQ(Boxes().size(), 1u);
        const std::string box = c.box.find('|') == std::string::npos ? "QEL Parsing Error|" + c.box : c.box;
        EXPECT_EQ(Boxes()[0], box);
        EXPECT_EQ(runner.Stack().size(), 1u);
        EXPECT_EQ(TopName(), "a");
    }
}

TEST_F(Sequences, LvarReadsCreatesAndRetypesLocalVariables) {
    // A variable that does not exist yet reads as 0, and a call that sets one gives back the new
    // value. Setting 3 over "full" changes the type as well, which the last read and the
    // GVT_DOUBLE check confirm.
    Load("#sequence \"a\";\n# note(lvar(\"hp\"));\n# note(lvar(\"hp\", \"full\"));\n"
         "# note(lvar(\"hp\", 3));\n# note(lvar(\"hp\"));\n# wait(1);\n");
    runner.Run(0.0f);
    EXPECT_EQ(Notes(), (Strings{"0", "full", "3", "3"}));
    EXPECT_EQ(runner.LocalVars().GetType("hp"), GVT_DOUBLE);
    ASSERT_NE(runner.LocalVars().Find("hp"), nullptr);
    EXPECT_TRUE(runner.LocalVars().Find("hp")->saved);
}

TEST_F(Sequences, SequencesWithoutOperationsAreNeverSteppedInto) {
    for (const char* text : {"#sequence \"empty\";\n", "#sequence \"empty\";\n#sequence \"b\";\n# note(1);\n"}) {
        SCOPED_TRACE(text);
        Load(text);
        ASSERT_EQ(runner.Stack().size(), 1u);
        EXPECT_TRUE(runner.Stack()[0].operations.empty());
        // The base frame is there but has nothing to step. The runner must neither fall through to
        // sequence b nor spin on the empty one until the runaway guard reports it.
        runner.Run(0.5f);
        runner.Run(0.5f);
        EXPECT_EQ(Notes(), Strings{});
        EXPECT_EQ(Boxes(), Strings{});
    }
    // And a runner with nothing loaded does nothing at all.
    CSequenceScript blank;
    blank.Run(1.0f);
    EXPECT_TRUE(blank.Stack().empty());
}

TEST_F(Sequences, AnOperationThatRunsAnotherRunnersOperationKeepsItsOwnCommands) {
    CSequenceScript inner;
    ASSERT_TRUE(inner.LoadSequences("#sequence \"i\";\n# wait(100);\n", "inner"));
    g_inner = &inner;
    Load("#sequence \"a\";\n# nested_op(); wait(5); lvar(\"outer\", 2);\n# note(\"held\");\n");
    // The wait(5) and the lvar come after nested_op in the same operation, so they show whether
    // the outer runner is again the one commands act on once the inner operation ends. Its wait is
    // then 5 - 1 = 4; the inner one stays at 7, because ExecuteOperation passes no time.
    runner.Run(1.0f);
    // The pointer is global and inner is a local of this test, so it must not stay set after the
    // test ends.
    g_inner = nullptr;
    EXPECT_EQ(Notes(), Strings{});
    EXPECT_FLOAT_EQ(runner.Wait().remaining, 4.0f);
    EXPECT_EQ(runner.LocalVars().GetNumber("outer"), 2.0);
    // GetType gives 0 for a name that is not there: the inner operation's lvar did not land in the
    // outer runner.
    EXPECT_EQ(runner.LocalVars().GetType("inner"), 0);
    EXPECT_EQ(inner.LocalVars().GetNumber("inner"), 1.0);
    EXPECT_FLOAT_EQ(inner.Wait().remaining, 7.0f);
}

// ---- descriptions ----

TEST_F(Sequences, DescriptionsFillTheTableAndTheBaseFrame) {
    Load("preamble\n#sequence \"a\";\n# note(1);\n#SEQUENCE \"b\";\n# note(2);\n# note(3);\n#Sequence \"c\";\n");
    // Text before the first '#' is dropped, the word "sequence" is matched in any case, and an
    // operation keeps the blank after its '#'. The first sequence in the text becomes the base
    // frame.
    ASSERT_EQ(runner.Sequences().size(), 3u);
    EXPECT_EQ(runner.Sequences().at("b").operations, (Strings{" note(2);", " note(3);"}));
    EXPECT_TRUE(runner.Sequences().at("c").operations.empty());
    ASSERT_EQ(runner.Stack().size(), 1u);
    EXPECT_EQ(TopName(), "a");
    EXPECT_EQ(runner.Stack()[0].operations, Strings{" note(1);"});

    // An empty text: nothing to run, no error.
    Load("");
    EXPECT_TRUE(runner.Sequences().empty());
    EXPECT_TRUE(runner.Stack().empty());
    // A first header whose text does not read (the run says so, naming the
    // description) names the sequence "".
    EXPECT_TRUE(runner.LoadSequences("#sequence ;\n# note(1);\n", "test"));
    // The load succeeds although a box was raised, which is why it is called directly and not
    // through Load.
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|Error In test"});
    EXPECT_EQ(TopName(), "");
}

TEST_F(Sequences, DescriptionErrorsAreReportedInTheParsersBox) {
    // An unreadable header after "a" is reported as a second "a", unlike an unreadable first
    // header, which loads under the name "". In the last case the missing blank after '#' makes
    // "wait" a directive to interpret instead of an operation.
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"# note(1);\n#sequence \"a\";\n", "Sequence Operation\n note(1);\nGiven Outside Of Sequence."},
        {"#sequence \"a\";\n#sequence \"a\";\n", "Sequence Name Conflict.\nTwo Or More Sequences Have The Name\na"},
        {"#sequence \"a\";\n# note(1);\n#sequence ;\n", "Sequence Name Conflict.\nTwo Or More Sequences Have The Name\na"},
        {"#sequence \"a\";\n#wait(1);\n", "Could Not Interpret Term: wait."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClearMessageBoxJournal();
        EXPECT_FALSE(runner.LoadSequences(c.text, "guard"));
        ASSERT_FALSE(Boxes().empty());
        // Only the last box is compared, since a header that does not read can raise a box of its
        // own before the parser's.
        EXPECT_EQ(Boxes().back(), std::string("DED Parsing Error In guard|") + c.box);
    }
}

// ---- the wait state and the runner record ----

TEST(SequenceWaitState, SavesEightBytesAndRefusesShortOrForeignRecords) {
    CSequenceWaitState w;
    w.remaining = 2.5f;
    w.mode = SEQ_WAIT_HOLD;
    std::ostringstream out;
    ASSERT_TRUE(w.Save(out));
    // The length 8 is needed because the literal starts with a zero byte; without it the string
    // would end there and be empty.
    EXPECT_EQ(out.str(), std::string("\x00\x00\x20\x40\x01\x00\x00\x00", 8));

    CSequenceWaitState r;
    // From four bytes on the time could be read but the mode could not. Since remaining is still 0
    // then, Load must change nothing until the whole record has been read and accepted.
    for (std::size_t n = 0; n < 8; ++n) {
        std::istringstream in(out.str().substr(0, n));
        EXPECT_FALSE(r.Load(in)) << n;
        EXPECT_EQ(r.remaining, 0.0f);
        EXPECT_EQ(r.mode, 0);
    }
    std::istringstream bad(std::string("\x00\x00\x20\x40\x03\x00\x00\x00", 8));
    EXPECT_FALSE(r.Load(bad));
    std::istringstream in(out.str());
    ASSERT_TRUE(r.Load(in));
    EXPECT_EQ(r.remaining, 2.5f);
    EXPECT_EQ(r.mode, SEQ_WAIT_HOLD);
    r.Reset();
    EXPECT_EQ(r.remaining, 0.0f);
    EXPECT_EQ(r.mode, 0);
}

namespace {

// One Run(0) leaves a at step 1 and b at step 2. A frame that pushed stays on its push until the
// pop, while a frame that waits already points at the operation after the wait. The record tests
// below build on this state.
const char* const kTwoSequences =
    "#sequence \"a\";\n# note(\"a0\");\n# seq_push(\"b\");\n# note(\"a2\"); wait(1);\n"
    "#sequence \"b\";\n# note(\"b0\");\n# lvar(\"n\", 4); wait(2.5);\n# note(\"b2\");\n# seq_pop();\n";

// Writes a runner record by hand: the frame count, each frame's name ended by a zero byte and its
// step, then the wait and the lvars. The count is not checked against the frames given, so a test
// can make a record that claims too many.
std::string Record(std::uint32_t frames, const std::vector<std::pair<std::string, std::int32_t>>& f,
                   const std::string& wait, const std::string& lvars) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((frames >> (8 * i)) & 0xFF);
    for (const auto& [name, step] : f) {
        s += name;
        s += '\0';
        // The step is made unsigned before the shift, so a negative one gives its plain two's
        // complement bytes: -2 becomes FE FF FF FF, lowest byte first.
        for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<std::uint32_t>(step) >> (8 * i)) & 0xFF);
    }
    return s + wait + lvars;
}

const std::string kWait(std::string("\x00\x00\x20\x40\x01\x00\x00\x00", 8));               // 2.5, hold
// A hex escape takes in every hex digit that follows it. "\x00n" works because n is not one; a
// variable named with a letter from a to f would need the literal split there.
const std::string kLvars(std::string("\x01\x00\x00\x00n\x00\x0b\x00\x00\x00", 10) +        // one double n
                         std::string("\x00\x00\x00\x00\x00\x00\x10\x40", 8));              // 4.0

} // namespace

TEST_F(Sequences, TheRunnerRecordHoldsTheStackTheWaitAndTheLvars) {
    Load(kTwoSequences);
    runner.Run(0.0f);
    ASSERT_EQ(Notes(), (Strings{"a0", "b0"}));
    std::ostringstream out;
    ASSERT_TRUE(runner.SaveState(out));
    EXPECT_EQ(out.str(), Record(2, {{"a", 1}, {"b", 2}}, kWait, kLvars));

    // A fresh runner of the same description resumes where the record stood.
    CSequenceScript restored;
    ASSERT_TRUE(restored.LoadSequences(kTwoSequences, "test"));
    std::istringstream in(out.str());
    ASSERT_TRUE(restored.LoadState(in));
    ASSERT_EQ(restored.Stack().size(), 2u);
    // The record holds names and steps but no operations. These four come from the description,
    // which is why it has to be loaded before the state.
    EXPECT_EQ(restored.Stack()[1].operations.size(), 4u);
    EXPECT_EQ(restored.LocalVars().GetNumber("n"), 4.0);
    Notes().clear();
    restored.Run(2.5f); // the wait still holds in this frame
    restored.Run(0.0f);
    EXPECT_EQ(Notes(), (Strings{"b2", "a2"}));
}

TEST_F(Sequences, AShortOrCorruptRunnerRecordFailsAndLeavesTheRunnerAsItWas) {
    Load(kTwoSequences);
    runner.Run(0.0f);
    std::ostringstream saved;
    ASSERT_TRUE(runner.SaveState(saved));
    const std::string good = saved.str();

    const std::string wait0(8, '\0');
    const std::string noLvars(4, '\0');
    std::vector<std::string> bad;
    // Every proper prefix of a good record, from empty to one byte short. The longest ones hold
    // the whole stack and wait and break off inside the lvars.
    for (std::size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));
    bad.push_back(Record(1, {{"gone", 0}}, wait0, noLvars));        // a sequence the text no longer has
    // Sequence a has operations 0 to 2. Steps -1 and 3, one beyond either end, are accepted, as
    // the next test shows, so -2 and 4 are the nearest refused.
    bad.push_back(Record(1, {{"a", 4}}, wait0, noLvars));           // step past the end
    bad.push_back(Record(1, {{"a", -2}}, wait0, noLvars));          // step before the start
    bad.push_back(Record(0x10000000, {{"a", 0}}, wait0, noLvars));  // more frames than bytes
    bad.push_back(Record(1, {{"a", 0}}, std::string("\0\0\0\0\x07\0\0\0", 8), noLvars)); // unknown wait mode

    for (const std::string& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        std::istringstream in(bytes);
        EXPECT_FALSE(runner.LoadState(in));
        // The same runner meets all the bad records in turn. Stack, wait and lvars are checked
        // after each, so a load that stored its first parts before failing on a later one would
        // show here.
        ASSERT_EQ(runner.Stack().size(), 2u);
        EXPECT_EQ(runner.Stack()[0].step, 1);
        EXPECT_EQ(TopName(), "b");
        EXPECT_FLOAT_EQ(runner.Wait().remaining, 2.5f);
        EXPECT_EQ(runner.Wait().mode, SEQ_WAIT_HOLD);
        EXPECT_EQ(runner.LocalVars().GetNumber("n"), 4.0);
    }
}

TEST_F(Sequences, SavedStepsAtEitherEndStartTheSequenceAgain) {
    Load(kTwoSequences);
    for (std::int32_t step : {-1, 3}) {
        SCOPED_TRACE(step);
        // With a zero wait the sequence starts in the very next frame. That frame goes on through
        // the push to b0, so only the first note is compared.
        std::istringstream in(Record(1, {{"a", step}}, std::string(8, '\0'), std::string(4, '\0')));
        ASSERT_TRUE(runner.LoadState(in));
        Notes().clear();
        runner.Run(0.0f);
        ASSERT_FALSE(Notes().empty());
        EXPECT_EQ(Notes()[0], "a0");
    }
    // An empty stack is a record too.
    std::istringstream none(Record(0, {}, std::string(8, '\0'), std::string(4, '\0')));
    ASSERT_TRUE(runner.LoadState(none));
    EXPECT_TRUE(runner.Stack().empty());
}

TEST_F(Sequences, ACopyTakesTheWholeRunnerStateAndRunsOnItsOwnWait) {
    Load(kTwoSequences);
    runner.Run(0.0f);
    std::ostringstream before;
    ASSERT_TRUE(runner.SaveState(before));

    CSequenceScript copied(runner);
    CSequenceScript assigned;
    assigned = runner;
    for (CSequenceScript* copy : {&copied, &assigned}) {
        std::ostringstream record;
        ASSERT_TRUE(copy->SaveState(record));
        // Equal records prove equal stack, wait and lvars. The table of sequences is not part of a
        // record and is compared on its own, by its size.
        EXPECT_EQ(record.str(), before.str());
        EXPECT_EQ(copy->Sequences().size(), runner.Sequences().size());
        // A wait shared between copy and source would run down for both as soon as either one
        // stepped.
        EXPECT_NE(&copy->Wait(), &runner.Wait());
    }

    // Each steps on by itself: the copy's wait and lvars run out and change
    // while the source's stay.
    Notes().clear();
    copied.Run(2.5f);
    copied.Run(0.0f);
    EXPECT_EQ(Notes(), (Strings{"b2", "a2"}));
    EXPECT_FLOAT_EQ(runner.Wait().remaining, 2.5f);
    EXPECT_EQ(runner.Wait().mode, SEQ_WAIT_HOLD);
    copied.LocalVars().Remove("n");
    EXPECT_EQ(runner.LocalVars().GetNumber("n"), 4.0);
    std::ostringstream after;
    ASSERT_TRUE(runner.SaveState(after));
    EXPECT_EQ(after.str(), before.str());

    // Assigning over a runner that had its own state replaces all of it.
    assigned = copied;
    // By now copied is held by a's wait(1), while assigned still had b's wait of 2.5 until the
    // assignment.
    EXPECT_EQ(assigned.Wait().mode, copied.Wait().mode);
    EXPECT_FLOAT_EQ(assigned.Wait().remaining, copied.Wait().remaining);
    // copied lost its n above and assigned still had one, so finding none shows that assignment
    // replaces the old lvars and does not merge the two sets.
    EXPECT_EQ(assigned.LocalVars().GetType("n"), 0);
}
