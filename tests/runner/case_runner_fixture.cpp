// Cases for the case runner's tests to run: each does one thing a case of
// the suite may do. Run alone they behave the same way.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

TEST(Fixture, Passes) { std::printf("the passing case's line\n"); }

TEST(Fixture, Fails) { ADD_FAILURE() << "the failing case's message"; }

TEST(Fixture, Crashes) {
    std::fprintf(stderr, "about to crash\n");
    std::raise(SIGSEGV);
}

TEST(Fixture, PassesAfterTheCrash) {}

TEST(Fixture, IsSkipped) { GTEST_SKIP() << "not here"; }

// Never end, each in its own way, until the runner stops them as hung: a
// loop that keeps a core busy, and a wait for a signal that never comes.
TEST(Fixture, SpinsForever) {
    volatile unsigned long turns = 0;
    for (;;) turns = turns + 1;
}

TEST(Fixture, WaitsForever) {
    for (;;) pause();
}

// Passes, but the process that ran it exits with code 7 when it ends, as a
// leak found at exit does.
TEST(Fixture, FailsTheProcessAtExit) {
    std::atexit([] { std::_Exit(7); });
}

class Param : public ::testing::TestWithParam<int> {};
TEST_P(Param, NamesWithASlash) { EXPECT_GE(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Values, Param, ::testing::Values(1));
