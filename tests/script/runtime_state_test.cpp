// The script runtime's record in saved games: its exact bytes, the restore
// of scripts at their saved steps, and records that are cut off or corrupt.
#include "tests/script/runtime_fixture.h"

#include "script/runtime_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

using namespace rttest;

namespace {

using Strings = std::vector<std::string>;

std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string Z(const std::string& text) { return text + std::string(1, '\0'); }
std::string F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
}

const char* const kPatrol =
    "#sequence \"walk\";\n# note(\"w0\");\n# note(\"w1\"); lvar(\"laps\", 2); wait(3);\n# note(\"w2\"); wait(9);\n"
    "#sequence \"idle\";\n# note(\"i0\");\n";

class SavedState : public RuntimeTest {
protected:
    std::string Save() {
        std::ostringstream out;
        EXPECT_TRUE(WriteScriptRuntimeState(out));
        return out.str();
    }
    bool Load(const std::string& bytes) {
        std::istringstream in(bytes);
        return ReadScriptRuntimeState(in);
    }
    // A runtime with an avar, a running and a paused timer, and the patrol
    // script held by its wait.
    void Populate() {
        Gus("patrol", kPatrol);
        Run("avar(\"gold\", 5); timer_make(\"t\", 2.5, \"x();\"); timer_make(\"p\", 1, \"y();\"); timer_stop(\"p\");");
        QueueGlobalScriptLoad("patrol");
        UpdateScriptRuntime(0.5f);
        ASSERT_EQ(Notes(), (Strings{"w0", "w1"}));
        Notes().clear();
    }
};

} // namespace

TEST_F(SavedState, AnEmptyRuntimeWritesThreeZeroCounts) {
    EXPECT_EQ(Save(), std::string(12, '\0'));
    // Not even unsaved avars add to it.
    Rt().avars.AddGlobalVar("scratch", GVT_DOUBLE, false);
    EXPECT_EQ(Save(), std::string(12, '\0'));
}

TEST_F(SavedState, TheRecordHoldsAvarsTimersAndScriptsToTheByte) {
    Populate();
    Run("timer_set(\"t\", 2.5);");
    const std::string expected =
        U32(1) + Z("gold") + U32(GVT_DOUBLE) + std::string("\0\0\0\0\0\0\x14\x40", 8) + // avars
        U32(2) + Z("p") + std::string("\x00\x00\x80\x3f", 4) + Z("y();") + '\0' +         // paused
        Z("t") + std::string("\x00\x00\x20\x40", 4) + Z("x();") + '\x01' +                  // timers
        U32(1) + Z("patrol") +                                                               // scripts
        U32(1) + Z("walk") + U32(2) +                                                        // the frame
        std::string("\x00\x00\x20\x40", 4) + U32(SEQ_WAIT_HOLD) +                            // 3 - 0.5 left
        U32(1) + Z("laps") + U32(GVT_DOUBLE) + std::string("\0\0\0\0\0\0\0\x40", 8) +        // lvars
        '\0';                                                                                // not killed
    EXPECT_EQ(Save(), expected);
}

TEST_F(SavedState, ARestoredScriptResumesAtItsStepWithTheCurrentFilesOperations) {
    Populate();
    const std::string saved = Save();
    ResetScriptRuntime();
    // The file changed since: the restored frame takes the new texts.
    Gus("patrol", std::string(kPatrol).replace(std::string(kPatrol).find("w2"), 2, "W2"));
    Run("avar(\"other\", 1); timer_make(\"gone\", 1, \"\");");
    QueueGlobalScriptLoad("queued");

    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(Rt().avars.GetNumber("gold"), 5.0);
    EXPECT_EQ(Rt().avars.GetType("other"), 0);
    EXPECT_EQ(Rt().timers.count("gone"), 0u);
    EXPECT_EQ(Rt().timers.at("p").running, 0);
    EXPECT_TRUE(Rt().loadQueue.empty());
    ASSERT_EQ(Rt().scripts.count("patrol"), 1u);
    const CGlobalScript& patrol = *Rt().scripts.at("patrol");
    EXPECT_EQ(patrol.LocalVars().GetNumber("laps"), 2.0);
    EXPECT_FLOAT_EQ(patrol.Wait().remaining, 2.5f);

    UpdateScriptRuntime(2.5f); // the wait runs out in this frame
    EXPECT_EQ(Notes(), Strings{});
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Notes(), Strings{"W2"});
}

TEST_F(SavedState, AScriptSavedAsKilledRunsOnceMoreAndGoes) {
    Gus("once", "#sequence \"s\";\n# note(\"ran\"); wait(1);\n");
    const std::string record = std::string(8, '\0') + U32(1) + Z("once") + U32(1) + Z("s") + U32(0) +
                               std::string(8, '\0') + U32(0) + '\x01';
    ASSERT_TRUE(Load(record));
    EXPECT_EQ(Rt().scripts.at("once")->killed, 1);
    UpdateScriptRuntime(0.1f);
    EXPECT_EQ(Notes(), Strings{"ran"});
    EXPECT_TRUE(Rt().scripts.empty());
}

TEST_F(SavedState, ACutOffOrCorruptRecordFailsAndLeavesTheLiveRuntimeAlone) {
    Populate();
    const std::string good = Save();
    Gus("plain", "#sequence \"s\";\n# wait(1);\n");
    const std::string avarsAndTimers = std::string(4, '\0') + U32(0);
    const std::string emptyRunner = U32(1) + Z("s") + U32(0) + std::string(8, '\0') + U32(0);

    std::vector<std::string> bad;
    // Cut off anywhere, also exactly where the timer or script count begins.
    for (std::size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));
    bad.push_back(U32(0xFFFFFFF0));                                     // avars counted beyond the bytes
    bad.push_back(std::string(4, '\0') + U32(0x00FFFFFF) + Z("t"));     // timers counted beyond the bytes
    bad.push_back(avarsAndTimers + U32(5) + Z("plain") + emptyRunner + '\0');          // scripts beyond
    bad.push_back(avarsAndTimers + U32(1) + Z("missing") + emptyRunner + '\0');        // no such file
    bad.push_back(avarsAndTimers + U32(1) + Z("../patrol") + emptyRunner + '\0');      // refused name
    bad.push_back(avarsAndTimers + U32(1) + Z("plain") + U32(1) + Z("gone") + U32(0) + // unknown sequence
                  std::string(8, '\0') + U32(0) + '\0');
    bad.push_back(avarsAndTimers + U32(1) + Z("plain") + U32(1) + Z("s") + U32(2) +    // step past the end
                  std::string(8, '\0') + U32(0) + '\0');
    // Times no timer or wait command stores: they would never run out.
    for (float time : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        bad.push_back(std::string(4, '\0') + U32(1) + Z("t") + F32(time) + Z("x();") + '\1' + U32(0));
        bad.push_back(avarsAndTimers + U32(1) + Z("plain") + U32(1) + Z("s") + U32(0) + F32(time) +
                      U32(1) + U32(0) + '\0');
    }

    for (const std::string& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(Load(bytes));
        EXPECT_EQ(Rt().avars.GetNumber("gold"), 5.0);
        EXPECT_EQ(Rt().timers.size(), 2u);
        ASSERT_EQ(Rt().scripts.size(), 1u);
        EXPECT_EQ(Rt().scripts.begin()->first, "patrol");
        EXPECT_EQ(Save(), good);
    }
    EXPECT_EQ(Notes(), Strings{});
}

TEST_F(SavedState, AScriptWhoseNameLeadsToAFolderDoesNotOpen) {
    // On Linux a folder opens like a file and fails only when read.
    std::filesystem::create_directory(dir.File("hollow.gus"));
    EXPECT_FALSE(LoadGlobalScriptNow("hollow"));
    QueueGlobalScriptLoad("hollow");
    UpdateScriptRuntime(0.1f);
    EXPECT_TRUE(Rt().scripts.empty());

    Populate();
    const std::string good = Save();
    const std::string naming = std::string(4, '\0') + U32(0) + U32(1) + Z("hollow") + U32(0) +
                               std::string(8, '\0') + U32(0) + '\0';
    EXPECT_FALSE(Load(naming));
    EXPECT_EQ(Save(), good);
    EXPECT_EQ(Boxes(), Strings{}); // a file that does not open says nothing
}
