// What a frame's scripts read counted as work (script/script_work.h): a
// global script's file loaded from the queue by its size, each name queued
// once.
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
