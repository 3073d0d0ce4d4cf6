// What a frame's scripts read counted as work (script/script_work.h): a
// global script's file loaded from the queue by its size, each name queued
// once, and a run's text by its length before any of it is read.
#include "platform/msgbox.h"
#include "script/script_work.h"
#include "tests/script/runtime_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

using namespace rttest;

namespace {

using Lines = std::vector<std::string>;

class TextWork : public RuntimeTest {
protected:
    void TearDown() override {
        SetScriptFrameBudget(kScriptFrameWork);
        RuntimeTest::TearDown();
    }
    // A global script whose first operation notes "start", asks for
    // `again` `times` times and waits; a sequence of `padding` blanks
    // makes its file as long as wanted.
    static std::string Asking(const std::string& again, int times, std::size_t padding) {
        std::string op = "# note(\"start\");";
        for (int i = 0; i < times; ++i) op += " script_load(\"" + again + "\");";
        return "#sequence \"s\";\n" + op + " wait(0.01);\n#sequence \"pad\";\n# " + std::string(padding, ' ') +
               "nop();\n";
    }
};

} // namespace

TEST_F(TextWork, AScriptAskedForManyTimesAStepLoadsOnceAndItsTextIsCounted) {
    // A script asking for itself fifty times a step was read and parsed
    // fifty times the next step, for one call's work each: on a megabyte's
    // script the game drew no frame after the menu in 150 s. It loads once
    // a step now, its text counted before it is read.
    const std::string text = Asking("again", 50, 300000);
    Gus("again", text);
    QueueGlobalScriptLoad("again");
    for (int frame = 0; frame < 5; ++frame) {
        Notes().clear();
        UpdateScriptRuntime(0.02f);
        EXPECT_EQ(Notes(), Lines{"start"}) << frame;
        EXPECT_EQ(Rt().loadQueue, Lines{"again"}) << frame;
        EXPECT_GE(ScriptFrameWorkDone(), GlobalScriptTextWork(text)) << frame;
        EXPECT_LE(ScriptFrameWorkDone(), ScriptFrameBudget()) << frame;
    }
    EXPECT_EQ(Boxes(), Lines{});
}

TEST_F(TextWork, AQueuedLoadWaitsForAFrameWithTheWorkLeftAndOneNoFrameCanPayForIsRefused) {
    const std::string text = Asking("big", 1, 100000);
    const std::size_t work = GlobalScriptTextWork(text);
    const struct {
        const char* what;
        std::size_t budget;
        std::size_t spentBefore; // work done in the frame before the step
        Lines notes;             // in the frame, then in the next
        Lines boxes;
    } cases[] = {
        {"loaded at once", 2 * work, 0, {"start", "start"}, {}},
        {"waiting a frame", 2 * work, work + work / 2, {"", "start"}, {}},
        {"too large", work - 1, 0, {"", ""}, {"QEL Parsing Error|Script Larger Than A Frame Can Load: $."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScriptRuntime();
        ClearMessageBoxJournal();
        SetScriptFrameBudget(c.budget);
        Gus("big", text);
        QueueGlobalScriptLoad("big");
        Lines notes;
        for (int frame = 0; frame < 2; ++frame) {
            Notes().clear();
            {
                const CScriptFrame scripts;
                if (frame == 0) ASSERT_TRUE(ChargeScriptWork(c.spentBefore));
                UpdateScriptRuntime(0.02f);
                EXPECT_LE(ScriptFrameWorkDone(), c.budget);
            }
            notes.push_back(Notes().empty() ? "" : Notes()[0]);
        }
        EXPECT_EQ(notes, c.notes);
        Lines boxes = c.boxes;
        for (std::string& box : boxes) box.replace(box.find('$'), 1, dir.Path() + "big.gus");
        EXPECT_EQ(Boxes(), boxes);
    }
}

TEST_F(TextWork, NewNamesQueuedWithoutEndQueueAFramesWorkOfLoadsAndNoMore) {
    // Each new name pays for opening its file when it is queued: a script
    // naming new scripts without end fills the queue with a frame's work of
    // them, which the next step empties.
    Gus("names", "#sequence \"s\";\n# script_load(num_to_str(avar(\"n\", add(avar(\"n\"), 1))));\n");
    QueueGlobalScriptLoad("names");
    for (int frame = 0; frame < 4; ++frame) {
        UpdateScriptRuntime(0.02f);
        EXPECT_LE(Rt().loadQueue.size(), ScriptFrameBudget() / kScriptLoadWork) << frame;
        EXPECT_GT(Rt().loadQueue.size(), 8u) << frame;
    }
}

TEST_F(TextWork, ALongOperationIsCountedByItsLengthHoweverLittleOfItReads) {
    // A statement nested 20,000 calls deep fails to read at the limit of
    // nesting, some hundred characters in, and was read again a hundred
    // times a frame for a run's flat work (150 to 200 ms a frame; one
    // 200,000 deep, 12 s). Its length is counted now: the frame reads it as
    // often as its work allows and says once where it fails; one too long
    // for any frame is never read, and the frame says so.
    const auto deep = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "add(1, ";
        text += "1";
        text.append(static_cast<std::size_t>(depth), ')');
        return "#sequence \"s\";\n# avar(\"n\", " + text + "); wait(0.01);\n";
    };
    const struct {
        const char* what;
        int depth;
        Lines boxes;
    } cases[] = {
        {"read and failing", 20000, {"QEL Parsing Error|Error In deep, Sequence s, Operation 0"}},
        {"too long for a frame", 200000, {"QEL Parsing Error|QEL: Too Much Script Work In One Frame."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScriptRuntime();
        ClearMessageBoxJournal();
        const std::string text = deep(c.depth);
        Gus("deep", text);
        QueueGlobalScriptLoad("deep");
        UpdateScriptRuntime(0.02f); // loaded and first stepped
        for (int frame = 0; frame < 4; ++frame) {
            UpdateScriptRuntime(0.02f);
            EXPECT_LE(ScriptFrameWorkDone(), ScriptFrameBudget());
            // Read, it is counted whole; too long, it is refused unread.
            if (ScriptRunWork(text.size()) < ScriptFrameBudget())
                EXPECT_GE(ScriptFrameWorkDone(), ScriptRunWork(text.size()));
            else
                EXPECT_LT(ScriptFrameWorkDone(), kScriptRunWork);
        }
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

TEST_F(TextWork, AListOfTextCountsTheElementsItMakesAndItsSizeOnce) {
    // The elements a list written out in the text makes were not counted,
    // and each level of lists in lists counted the bytes of all it held
    // again: 1,000 lists nested 255 deep took 1.5 s to read.
    std::string many = "var l = {1";
    for (int i = 1; i < 20000; ++i) many += ",1";
    many += "};";
    {
        const CScriptFrame frame;
        SetScriptFrameBudget(SIZE_MAX);
        Run(many);
        EXPECT_GE(ScriptFrameWorkDone(), 20000 * 3 * sizeof(ScriptValue));
    }
    // Counted once, a nested list's size is still its size: a limit of
    // exactly that takes it, one byte less refuses it.
    std::string nested = "{}";
    for (int i = 0; i < 200; ++i) nested = "{1, " + nested + "}";
    const std::size_t bytes = ScriptEmptyListBytes() + 200 * (ScriptEmptyListBytes() + sizeof(ScriptValue));
    for (const std::size_t limit : {bytes, bytes - 1}) {
        SCOPED_TRACE(limit);
        SetScriptValueLimit(limit);
        ClearMessageBoxJournal();
        Rt().avars.Clear();
        Run("var l = " + nested + "; avar(\"read\", 1);");
        EXPECT_EQ(Rt().avars.GetNumber("read"), limit == bytes ? 1.0 : 0.0);
        EXPECT_EQ(Boxes().size(), limit == bytes ? 0u : 2u); // the limit, and the statement
    }
    SetScriptValueLimit(kScriptValueLimit);
}
