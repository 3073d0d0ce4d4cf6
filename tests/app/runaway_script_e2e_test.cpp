// A runaway script in the real program: three lines that double a string,
// started by the new game's own script. The old program took some 40 s a
// frame over it and raised 600 boxes a frame; the game now plays on, each
// frame's scripts stopped at their budget of work, with one box for the lot
// and one for the loop, which jumps back without a wait.
#include "tests/app/e2e_support.h"
#include "tests/common/source_dir.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The game folder's scripts with main.gus starting "grow" first thing.
void ScriptsThatStartTheDoubling(const TempDir& dir) {
    std::string main = TempDir::Read(SourcePath("Data/scripts/main.gus"));
    const std::string first = "#sequence \"main\";\n# ";
    const std::size_t at = main.find(first);
    ASSERT_NE(at, std::string::npos);
    main.insert(at + first.size(), "script_load(\"grow\"); ");
    OwnScripts(dir, {{"main.gus", main},
                     {"grow.gus", "#sequence \"grow\";\n# avar(\"s\", \"0123456789abcdef\");\n"
                                  "# avar(\"s\", add(avar(\"s\"), avar(\"s\"))); seq_jump(\"grow\", 1);\n"}});
}

} // namespace

TEST(RunawayScript, TheGamePlaysOnWithOneBoxForTheWorkAndOneForTheLoop) {
    TempDir dir;
    ScriptsThatStartTheDoubling(dir);
    const GameRun run = RunGame(
        {"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 20), "KEST_FIXED_DT=0.05", MenuGameInput(dir)}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Occurrences(run.errors, "QEL: Too Much Script Work In One Frame."), 1) << run.errors;
    EXPECT_EQ(Occurrences(run.errors, "Infinite Loop Suspected"), 1) << run.errors;
    EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 2) << run.errors;
}
