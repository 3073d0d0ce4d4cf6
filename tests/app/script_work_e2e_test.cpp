// Scripts that would freeze the real program, each started by the new game's
// own script and played for 600 frames: a script asking for a megabyte's
// script fifty times a step, a statement 200,000 calls deep, 300 items made
// a frame; and scripts whose errors would bury the player in boxes. Each
// frame's scripts stop at their budget of work, the game plays on, and what
// went wrong is told in a box or a few.
#include "tests/app/e2e_support.h"
#include "tests/common/source_dir.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

constexpr int kFramesPlayed = 600;

// The bundled main.gus with `first` put at the start of its first operation,
// and `more` added at its end.
std::string MainStarting(const std::string& first, const std::string& more = "") {
    std::string main = TempDir::Read(SourcePath("Data/scripts/main.gus"));
    const std::string opening = "#sequence \"main\";\n# ";
    const std::size_t at = main.find(opening);
    if (at == std::string::npos) return std::string();
    main.insert(at + opening.size(), first + " ");
    return main + more;
}

// Plays a new game for kFramesPlayed frames with these scripts beside the
// bundled ones; the run's logged boxes.
std::string PlayWith(const TempDir& dir, const Files& scripts) {
    OwnScripts(dir, scripts);
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + kFramesPlayed),
                                 "KEST_FIXED_DT=0.05", MenuGameInput(dir)},
                                dir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.errors;
}

} // namespace

TEST(ScriptWorkInPlay, AScriptAskingForItsMegabyteFileFiftyTimesAStepPlaysOn) {
    // It drew no frame after the menu in 150 s: each step read and parsed
    // the file fifty times.
    std::string asks;
    for (int i = 0; i < 50; ++i) asks += "script_load(\"main\"); ";
    const std::string main = MainStarting(asks, "#sequence \"pad\";\n# " + std::string(std::size_t(1) << 20, ' ') + "nop();\n");
    ASSERT_FALSE(main.empty());
    TempDir dir;
    const std::string errors = PlayWith(dir, {{"main.gus", main}});
    EXPECT_LE(Occurrences(errors, "MessageBox"), 1) << errors;
}

TEST(ScriptWorkInPlay, AStatement200000CallsDeepIsNeverReadAndSaidOnce) {
    // It failed to read a few hundred characters in and was read again a
    // hundred times a frame, some 12 s a frame.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "add(1, ";
    deep += "1" + std::string(200000, ')');
    TempDir dir;
    const std::string errors = PlayWith(dir, {{"main.gus", MainStarting("script_load(\"deep\");")},
                                              {"deep.gus", "#sequence \"deep\";\n# avar(\"n\", " + deep + "); wait(0.01);\n"}});
    EXPECT_EQ(Occurrences(errors, "QEL: Too Much Script Work In One Frame."), 1) << errors;
    EXPECT_EQ(Occurrences(errors, "MessageBox"), 1) << errors;
}

TEST(ScriptWorkInPlay, ItemsMadeEveryStepStopAtTheMostAWorldHolds) {
    // 300 a frame took the frame to seconds within a second of play.
    std::string make;
    for (int i = 0; i < 300; ++i) make += "item_make(\"coin\", add(8, rand(32)), add(4, rand(32))); ";
    TempDir dir;
    const std::string errors = PlayWith(dir, {{"main.gus", MainStarting("script_load(\"coins\");")},
                                              {"coins.gus", "#sequence \"coins\";\n# " + make + "wait(0.01);\n"}});
    EXPECT_EQ(Occurrences(errors, "QEL item_make: Too Many Objects In The World."), 1) << errors;
    EXPECT_EQ(Occurrences(errors, "MessageBox"), 1) << errors;
}

TEST(ScriptWorkInPlay, ErrorsAreToldOnceEachAFewDozenAtMostAndNamedWhereTheyStand) {
    // A name growing each step, refused once it is too long: every name was
    // a box of its own (15,511 in 600 frames). A sequence jumping to itself
    // without a wait ran silent; it takes all the work its frames have left,
    // so it is named to run after the others. A statement that does not read
    // named no script.
    TempDir dir;
    const std::string errors =
        PlayWith(dir, {{"main.gus", MainStarting("script_load(\"names\"); script_load(\"spin\"); script_load(\"bad\");")},
                       {"names.gus", "#sequence \"start\";\n# avar(\"n\", \"n\"); seq_jump(\"grow\");\n"
                                     "#sequence \"grow\";\n# script_load(avar(\"n\", add(avar(\"n\"), \"abcdefghij\"))); "
                                     "wait(0.01);\n"},
                       {"spin.gus", "#sequence \"spin\";\n# seq_jump(\"spin\");\n"},
                       {"bad.gus", "#sequence \"bad\";\n# wait(0.01);\n# this is not qel\n# wait(1000);\n"}});
    EXPECT_EQ(Occurrences(errors, "QEL: Too Many Script Errors. Further Ones Are Not Shown."), 1) << errors;
    EXPECT_EQ(Occurrences(errors, "Infinite Loop Suspected"), 1) << errors;
    EXPECT_EQ(Occurrences(errors, "Error In bad, Sequence bad, Operation 1"), 1) << errors;
    EXPECT_LE(Occurrences(errors, "Too Much Script Work In One Frame."), 1) << errors;
    EXPECT_GE(Occurrences(errors, "Invalid File Name"), 20) << errors;
    EXPECT_LE(Occurrences(errors, "MessageBox"), 35) << errors;
}
