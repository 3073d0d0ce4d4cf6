// The world clock: its text reached through updates, its rate and pause, the
// current clock, the time commands, and the day's light at a clock time.
#include "world/world_clock.h"

#include "platform/msgbox.h"
#include "tests/script/command_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void ExpectColour(const ColorRGBA& c, float r, float g, float b, float a, const std::string& where) {
    EXPECT_NEAR(c.r, r, 1e-4f) << where;
    EXPECT_NEAR(c.g, g, 1e-4f) << where;
    EXPECT_NEAR(c.b, b, 1e-4f) << where;
    EXPECT_NEAR(c.a, a, 1e-4f) << where;
}

} // namespace

TEST(WorldClock, TextOfTimesReachedThroughUpdates) {
    // Each row starts at `from` and runs one update of `dt` seconds at rate 60
    // (a game minute a second).
    const struct {
        float from, dt;
        const char* text;
    } rows[] = {
        {0.0f, 60.0f, "1:00 a.m."},    {0.0f, 0.0f, "0:00 a.m."},     {700.0f, 25.0f, "12:05 p.m."},
        {1300.0f, 90.0f, "11:10 p.m."}, {600.0f, 60.0f, "11:00 a.m."}, {720.0f, 0.0f, "12:00 p.m."},
        {720.0f, 60.0f, "1:00 p.m."},  {59.0f, 0.99f, "0:59 a.m."},   {5.0f, 4.0f, "0:09 a.m."},
        // A day or more keeps the rules: 25 hours less 12 is 13.
        {1440.0f, 60.0f, "13:00 p.m."}, {2880.0f, 0.0f, "36:00 p.m."},
        // Below 0 shows the same time of the first day.
        {0.0f, -60.0f, "11:00 p.m."},  {-1440.0f, 0.0f, "0:00 a.m."}, {0.0f, -0.5f, "11:59 p.m."},
        {-2000.0f, -10.0f, "2:30 p.m."},
    };
    for (const auto& row : rows) {
        CWorldClock clock;
        clock.time = row.from;
        clock.Update(row.dt);
        EXPECT_FLOAT_EQ(clock.time, row.from + row.dt) << row.text;
        EXPECT_EQ(clock.Label().Text(), row.text) << row.from << " + " << row.dt;
    }
}

TEST(WorldClock, BuiltAtOneInTheMorningCentredInItsFrame) {
    CWorldClock clock;
    EXPECT_FLOAT_EQ(clock.time, 60.0f);
    EXPECT_FLOAT_EQ(clock.rate, 60.0f);
    EXPECT_FALSE(clock.paused);
    EXPECT_EQ(clock.width, 105.0f);
    EXPECT_EQ(clock.height, 30.0f);
    EXPECT_TRUE(clock.framed);
    EXPECT_FALSE(clock.hasTitleBar);
    EXPECT_TRUE(clock.Contains(const_cast<CTextLabel*>(&clock.Label())));
    EXPECT_EQ(clock.Label().Text(), "1:00 a.m.");
    EXPECT_EQ(clock.Label().textHeight, 16.0f);
    ExpectColour(clock.Label().color, 0, 0, 0, 1, "black");
    // Nine set-1 glyphs 9 wide: (103 − 2 − 81) / 2 and (28 − 2 − 16) / 2.
    EXPECT_FLOAT_EQ(clock.Label().x, 10.0f);
    EXPECT_FLOAT_EQ(clock.Label().y, 5.0f);
    clock.time = 725.0f; // "12:05 p.m.", one glyph wider
    clock.Update(0.0f);
    EXPECT_FLOAT_EQ(clock.Label().x, 5.5f);
}

TEST(WorldClock, RateAndPause) {
    CWorldClock clock;
    // The default rate: 60 seconds of frames make an hour.
    for (int i = 0; i < 240; ++i) clock.Update(0.25f);
    EXPECT_EQ(clock.time, 120.0f);
    EXPECT_EQ(clock.Label().Text(), "2:00 a.m.");

    // Rate 0 stands still without pausing: a time set is shown.
    clock.rate = 0.0f;
    clock.time = 90.0f;
    clock.Update(5.0f);
    EXPECT_EQ(clock.time, 90.0f);
    EXPECT_EQ(clock.Label().Text(), "1:30 a.m.");

    // A negative rate turns it back, past midnight.
    clock.rate = -120.0f;
    clock.Update(60.0f);
    EXPECT_FLOAT_EQ(clock.time, -30.0f);
    EXPECT_EQ(clock.Label().Text(), "11:30 p.m.");

    // Paused: neither the time nor the text moves, even when the time is set.
    clock.rate = 60.0f;
    clock.paused = true;
    clock.Update(30.0f);
    EXPECT_FLOAT_EQ(clock.time, -30.0f);
    clock.time = 600.0f;
    clock.Update(1.0f);
    EXPECT_EQ(clock.Label().Text(), "11:30 p.m.");
    clock.paused = false;
    clock.Update(0.0f);
    EXPECT_EQ(clock.Label().Text(), "10:00 a.m.");
}

TEST(WorldClock, TheLastBuiltIsCurrentUntilItGoes) {
    auto first = std::make_unique<CWorldClock>();
    EXPECT_EQ(CurrentWorldClock(), first.get());
    auto second = std::make_unique<CWorldClock>();
    EXPECT_EQ(CurrentWorldClock(), second.get());
    first.reset(); // not current: nothing changes
    EXPECT_EQ(CurrentWorldClock(), second.get());
    auto third = std::make_unique<CWorldClock>();
    third.reset();
    EXPECT_EQ(CurrentWorldClock(), nullptr); // the older clock does not come back
    second.reset();
    EXPECT_EQ(CurrentWorldClock(), nullptr);
}

TEST(TimeCommands, ActOnTheCurrentClock) {
    SetMessageBoxLogMode(true);
    ClearMessageBoxJournal();
    {
        CWorldClock clock;
        EXPECT_EQ(cmdtest::RunForOut("*out = time_get();"), 60.0);
        EXPECT_EQ(cmdtest::RunForOut("*out = time_set(725);"), 1.0);
        EXPECT_EQ(clock.time, 725.0f);
        EXPECT_EQ(clock.Label().Text(), "1:00 a.m."); // until the next update
        EXPECT_EQ(cmdtest::RunForOut("*out = time_set_rate(-30);"), 1.0);
        EXPECT_EQ(clock.rate, -30.0f);
        clock.Update(2.0f);
        EXPECT_EQ(cmdtest::RunForOut("*out = time_get();"), 724.0);
        EXPECT_EQ(clock.Label().Text(), "12:04 p.m.");
        EXPECT_TRUE(MessageBoxJournal().empty()) << cmdtest::FirstBox();

        // The argument check comes first and leaves the clock alone.
        const char* const refused[][2] = {
            {"*out = time_get(1);", "QEL time_get: Requires Exactly 0 Args."},
            {"*out = time_set();", "QEL time_set: Requires Exactly 1 Arg."},
            {"*out = time_set(\"noon\");", "QEL time_set: Arg 1 Must Be A Number."},
            {"*out = time_set_rate(1, 2);", "QEL time_set_rate: Requires Exactly 1 Arg."},
        };
        for (const auto& r : refused) {
            ClearMessageBoxJournal();
            EXPECT_EQ(cmdtest::RunForOut(r[0]), 99.0) << r[0];
            EXPECT_EQ(cmdtest::FirstBox(), std::string("QEL Parsing Error|") + r[1]);
        }
        EXPECT_EQ(clock.time, 724.0f);
        EXPECT_EQ(clock.rate, -30.0f);
    }
    // Once the clock has gone, there is none to act on.
    for (const char* command : {"time_get", "time_set", "time_set_rate"}) {
        ClearMessageBoxJournal();
        const std::string args = std::string(command) == "time_get" ? "()" : "(1)";
        EXPECT_EQ(cmdtest::RunForOut(std::string("*out = ") + command + args + ";"), 99.0) << command;
        EXPECT_EQ(cmdtest::FirstBox(), std::string("QEL Parsing Error|QEL ") + command + ": No Action Clock Specified.");
    }
}

TEST(TimeOfDay, DayColourOverKeyHoursAndWrappedTimes) {
    const struct {
        float time;
        float r, g, b;
    } rows[] = {
        {0.0f, 0.2f, 0.2f, 0.2f},   {540.0f, 0.4f, 0.6f, 0.3f},  {720.0f, 1.0f, 1.0f, 1.0f},
        {1080.0f, 0.7f, 0.3f, 0.2f}, {1140.0f, 0.3f, 0.3f, 0.3f}, {1260.0f, 0.1f, 0.1f, 0.4f},
        {1440.0f, 0.2f, 0.2f, 0.2f}, // exactly 24 takes key 24 alone
        {630.0f, 0.7f, 0.8f, 0.65f}, // halfway from 9 to 12
        // One hour before midnight is 23:00, two thirds from 21 to 24.
        {-60.0f, 0.1f + 0.1f * 2 / 3, 0.1f + 0.1f * 2 / 3, 0.4f - 0.2f * 2 / 3},
        {-1440.0f, 0.2f, 0.2f, 0.2f},
        // 25 hours lights like 1:00, a ninth from 0 to 9.
        {1500.0f, 0.2f + 0.2f / 9, 0.2f + 0.4f / 9, 0.2f + 0.1f / 9},
        {2880.0f, 0.2f, 0.2f, 0.2f}, {-1380.0f, 0.2f + 0.2f / 9, 0.2f + 0.4f / 9, 0.2f + 0.1f / 9},
    };
    for (const auto& row : rows)
        ExpectColour(DayColour(row.time), row.r, row.g, row.b, 1.0f, std::to_string(row.time));
}

TEST(TimeOfDay, WeightMixesTheWorldsAmbient) {
    const ColorRGBA ambient = ColorRGBA().Set(0.6f, 0.4f, 0.0f, 0.5f);
    for (float time : {0.0f, 630.0f, -60.0f, 1500.0f}) {
        const ColorRGBA day = DayColour(time);
        const std::string where = std::to_string(time);
        ExpectColour(TimeOfDayAmbient(ambient, 0.0f, time), 0.6f, 0.4f, 0.0f, 0.5f, where);
        ExpectColour(TimeOfDayAmbient(ambient, 1.0f, time), day.r, day.g, day.b, 1.0f, where);
        ExpectColour(TimeOfDayAmbient(ambient, 0.5f, time), (0.6f + day.r) / 2, (0.4f + day.g) / 2, day.b / 2, 0.75f,
                     where);
    }
}
