// The case runner: a batch files every case's result under the case's own
// name, whatever the case did to its process, and a report prints a filed
// result once or runs the case alone.
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

struct Ran {
    int code = -1;
    std::string output;
};

Ran Run(const std::string& command) {
    Ran ran;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.output.append(buffer, n);
    const int status = pclose(pipe);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// Runs a batch of these cases, each allowed limit seconds of processor
// time; the results folder is dir's "results".
Ran Batch(const TempDir& dir, const std::string& cases, int limit = 300) {
    dir.Write("cases.txt", cases);
    return Run(std::string(KEST_CASE_RUNNER) + " batch " + dir.File("cases.txt") + " " + dir.File("results") + " " +
               std::to_string(limit) + " " + KEST_RUNNER_FIXTURE);
}

Ran Report(const TempDir& dir, const std::string& name) {
    return Run(std::string(KEST_CASE_RUNNER) + " report " + dir.File("results") + " '" + name + "' " +
               KEST_RUNNER_FIXTURE);
}

// A case's filed result as its report should give it: the exit code and a
// line the output shows.
struct Filed {
    const char* name;
    int code;
    const char* shows;
};

// Reports each case; the outputs, by case name, for further checks.
std::vector<std::pair<std::string, std::string>> ExpectFiled(const TempDir& dir, std::initializer_list<Filed> cases) {
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const Filed& c : cases) {
        const Ran filed = Report(dir, c.name);
        EXPECT_EQ(filed.code, c.code) << c.name << "\n" << filed.output;
        EXPECT_NE(filed.output.find(c.shows), std::string::npos) << c.name << "\n" << filed.output;
        outputs.emplace_back(c.name, filed.output);
    }
    return outputs;
}

} // namespace

// Each case's result is filed and reported once under its own name: a
// crash fails only the case it happened in, and the cases after it run on
// in a fresh process. A report that finds nothing filed runs the case alone.
TEST(CaseRunner, ABatchFilesEachCasesOwnResultWhateverTheCaseDid) {
    TempDir dir;
    const Ran batch = Batch(dir, "Fixture.Passes\nFixture.Fails\nFixture.Crashes\nFixture.PassesAfterTheCrash\n"
                                 "Fixture.IsSkipped\nValues/Param.NamesWithASlash/0\n");
    ASSERT_EQ(batch.code, 0) << batch.output;
    const auto outputs = ExpectFiled(dir, {
                                              {"Fixture.Passes", 0, "the passing case's line"},
                                              {"Fixture.Fails", 1, "the failing case's message"},
                                              {"Fixture.Crashes", 1, "during this case"},
                                              {"Fixture.PassesAfterTheCrash", 0, "[       OK ] Fixture.PassesAfterTheCrash"},
                                              {"Fixture.IsSkipped", 0, "[  SKIPPED ] Fixture.IsSkipped"},
                                              {"Values/Param.NamesWithASlash/0", 0,
                                               "[       OK ] Values/Param.NamesWithASlash/0"},
                                          });
    for (const auto& [name, output] : outputs) {
        if (name != "Fixture.Passes") {
            EXPECT_EQ(output.find("the passing case's line"), std::string::npos)
                << name << ": only its own lines\n" << output;
        }
    }
    // Read once: the next report of a case runs it alone.
    const Ran alone = Report(dir, "Fixture.Fails");
    EXPECT_EQ(alone.code, 1);
    EXPECT_NE(alone.output.find("Running 1 test from 1 test suite"), std::string::npos) << alone.output;
}

// The process of a batch fails after its cases passed (a leak found at
// exit): the cases run once more alone, and the one that fails alone takes
// the failure; the others keep their passes.
TEST(CaseRunner, AProcessThatFailsAfterItsCasesIsPinnedOnTheCaseThatFailsAlone) {
    TempDir dir;
    const Ran batch = Batch(dir, "Fixture.Passes\nFixture.FailsTheProcessAtExit\nFixture.PassesAfterTheCrash\n");
    ASSERT_EQ(batch.code, 0) << batch.output;
    const Ran exitFails = Report(dir, "Fixture.FailsTheProcessAtExit");
    EXPECT_EQ(exitFails.code, 1) << exitFails.output;
    EXPECT_NE(exitFails.output.find("run alone, the process exited with code 7"), std::string::npos)
        << exitFails.output;
    for (const char* passes : {"Fixture.Passes", "Fixture.PassesAfterTheCrash"}) {
        const Ran r = Report(dir, passes);
        EXPECT_EQ(r.code, 0) << passes << "\n" << r.output;
    }
}

// A case that never ends is stopped as hung and fails by its own name, and
// the cases after it run on: one that keeps a core busy once it has used the
// limit of processor time (here 2 s), one that waits for nothing once the
// limit passes on the clock while it uses under a hundredth of it.
TEST(CaseRunner, ACaseThatSpinsOrWaitsForeverIsStoppedAsHung) {
    TempDir dir;
    const Ran batch = Batch(dir, "Fixture.SpinsForever\nFixture.WaitsForever\nFixture.Passes\n", 2);
    ASSERT_EQ(batch.code, 0) << batch.output;
    ExpectFiled(dir, {
                         {"Fixture.SpinsForever", 1,
                          "the case used more than 2 s of processor time and its process was stopped"},
                         {"Fixture.WaitsForever", 1,
                          "the case used under 0.02 s of processor time in 2 s and its process was stopped"},
                         {"Fixture.Passes", 0, "[       OK ] Fixture.Passes"},
                     });
}
