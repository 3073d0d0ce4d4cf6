// The general script commands: avar, gvar, rand, the number and text
// conversions, timers, sound and music (through a recorder in the audio
// manager's place, and once on the loopback device), global-script queues.
#include "tests/script/runtime_fixture.h"

#include "audio/internal/sound_device.h"
#include "audio/sound_manager.h"
#include "script/internal/general_commands.h"
#include "tests/audio/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

using namespace rttest;

namespace {

using Strings = std::vector<std::string>;

// Sets no audio of its own; the rows expecting "No Sound Handler Specified" rely on that.
class Commands : public RuntimeTest {};

// Runs the sound and music commands against a recorder, so tests can check the exact calls that
// reach the audio side and choose whether loads succeed and voices go on playing.
class SoundCommands : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        SetScriptAudio(&audio);
    }
    void TearDown() override {
        RuntimeTest::TearDown(); // the sounds go before the recorder
    }
    // As a member it is destroyed with the fixture, after TearDown has run, so it outlives the
    // sounds that refer to it.
    RecordingAudio audio;
};

} // namespace

// Reading a missing avar creates it as the number 0. A second argument stores its value and
// changes the type to match, so "hp" goes from number to text and back. An empty text still makes
// a string variable.
TEST_F(Commands, AvarCreatesReadsAndRetypesRuntimeVariables) {
    EXPECT_EQ(Value("avar(\"hp\")"), 0.0);
    EXPECT_EQ(Rt().avars.GetType("hp"), GVT_DOUBLE);
    EXPECT_EQ(Text("avar(\"hp\", \"full\")"), "full");
    EXPECT_EQ(Rt().avars.GetType("hp"), GVT_STRING);
    EXPECT_EQ(Text("avar(\"hp\")"), "full");
    EXPECT_EQ(Value("avar(\"hp\", 7.5)"), 7.5);
    EXPECT_EQ(Rt().avars.GetType("hp"), GVT_DOUBLE);
    EXPECT_EQ(Text("avar(\"s\", \"\")"), "");
    EXPECT_EQ(Rt().avars.GetType("s"), GVT_STRING);
    EXPECT_TRUE(Rt().avars.Find("hp")->saved);
}

// Unlike avar, gvar creates nothing: a missing name reads as 0, shows no box and still has type 0
// afterwards.
TEST_F(Commands, GvarReadsGlobalsWithoutChangingThem) {
    SetFolderVar("gvtest_text", "abc");
    GlobalVars().AddGlobalVar("gvtest_int", GVT_INT, false);
    *static_cast<std::int32_t*>(GlobalVars().GetGlobalVar("gvtest_int", GVT_INT)) = -4;
    EXPECT_EQ(Text("gvar(\"gvtest_text\")"), "abc");
    EXPECT_EQ(Value("gvar(\"gvtest_int\")"), -4.0);
    EXPECT_EQ(Value("gvar(\"gvtest_missing\")"), 0.0);
    EXPECT_EQ(GlobalVars().GetType("gvtest_missing"), 0);
    EXPECT_EQ(Boxes(), Strings{});
    // The global table is shared by the whole test program, so the names are taken out again.
    GlobalVars().Remove("gvtest_text");
    GlobalVars().Remove("gvtest_int");
}

TEST_F(Commands, RandBuildsThirtyBitsFromTwoFifteenBitDrawsLowHalfFirst) {
    KestSeedRandom(77);
    // Declarators in one statement are evaluated in order, so low is surely the first draw. Two
    // calls inside one sum would have no fixed order.
    const int low = KestRand(), high = KestRand();
    KestSeedRandom(77);
    // Each draw has 15 bits, and the second is moved up by 32768. The largest value is 32767 +
    // 32767 * 32768 = 1073741823, one below the divisor of 2 to the 30th, so the result stays
    // below 1.
    EXPECT_EQ(DrawScriptRandom(), (low + high * 32768.0) / 1073741824.0);

    // The ranges: [0, 1), [0, 6), and (lo, hi] when hi is below lo.
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
        const double u = Value("rand()");
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        seen.insert(u);
        const double six = Value("rand(6)");
        EXPECT_GE(six, 0.0);
        EXPECT_LT(six, 6.0);
        const double up = Value("rand(10, 20)");
        EXPECT_GE(up, 10.0);
        EXPECT_LT(up, 20.0);
        // With the bounds reversed the open end changes sides, as in 20 - 10u: u = 0 gives 20,
        // while 10 is never reached because u stays below 1.
        const double down = Value("rand(20, 10)");
        EXPECT_GT(down, 10.0);
        EXPECT_LE(down, 20.0);
    }
    // With 30 bits, repeats among 200 draws are very unlikely; a generator giving only a few
    // values would fail here.
    EXPECT_GT(seen.size(), 190u);
}

TEST_F(Commands, NumbersAndTextsConvert) {
    const struct {
        const char* expression;
        const char* text;
    } toText[] = {
        {"num_to_str(2.5, 1)", "2.5"},   {"num_to_str(2.5)", "2"},          {"num_to_str(-2.9)", "-2"},
        {"num_to_str(2.9, 0)", "2"},     {"num_to_str(1234567, 1)", "1.23457e+06"},
        {"num_to_str(0.1, 1)", "0.1"},   {"num_to_str(1e20)", "2147483647"},
    };
    // With no second argument, or with 0, the number is cut toward zero, so -2.9 gives "-2", and
    // 1e20 is held at the largest 32-bit integer. With 1 it is written as a stream does by
    // default, in six significant digits, so 1234567 becomes "1.23457e+06".
    for (const auto& c : toText) EXPECT_EQ(Text(c.expression), c.text) << c.expression;

    const struct {
        const char* text;
        double value;
    } toNumber[] = {{"12abc", 12}, {"abc", 0}, {"  -3.5", -3.5}, {"+4", 4}, {"1e3x", 1000},
                    {".5", 0.5},   {"", 0},    {"inf", 0},       {"- 1", 0}, {"0x10", 0},
                    // As a stream reads them: an exponent without digits reads
                    // nothing, one beyond range gives the largest number.
                    {"1e", 0},     {"1e999", 1.7976931348623157e308}};
    // The longest leading number counts and the rest is ignored: "12abc" gives 12, and "0x10"
    // stops after its 0. Text with no number at the front gives 0, and no box tells that apart
    // from a real zero.
    for (const auto& c : toNumber)
        EXPECT_EQ(Value(std::string("str_to_num(\"") + c.text + "\")"), c.value) << c.text;
}

// Make, start and stop answer 1 for success; get, set and kill answer with the timer's time. No
// runtime step runs in between, so the times stay exact and the timers' code is not run.
TEST_F(Commands, TimerCommandsMakeReadSetStopAndKill) {
    EXPECT_EQ(Value("timer_make(\"t\", 3, \"note(1);\")"), 1.0);
    EXPECT_EQ(Value("timer_get(\"t\")"), 3.0);
    EXPECT_EQ(Value("timer_set(\"t\", 2.5)"), 2.5);
    EXPECT_EQ(Value("timer_stop(\"t\")"), 1.0);
    EXPECT_EQ(Rt().timers.at("t").running, 0);
    EXPECT_EQ(Value("timer_start(\"t\")"), 1.0);
    // Making it again restarts it with the new time and code.
    Run("timer_stop(\"t\"); timer_make(\"t\", 4, \"note(2);\");");
    // The timer was stopped just before, so a running state of 1 shows that timer_make starts an
    // existing timer again.
    EXPECT_EQ(Rt().timers.at("t").running, 1);
    EXPECT_EQ(Rt().timers.at("t").code, "note(2);");
    // Kill returns the time that was left, here the 4 set by the second timer_make.
    EXPECT_EQ(Value("timer_kill(\"t\")"), 4.0);
    EXPECT_TRUE(Rt().timers.empty());

    // Commands that return a time answer -1 for an unknown name, which keeps it apart from a timer
    // standing at 0.
    for (const char* unknown : {"timer_get(\"u\")", "timer_set(\"u\", 1)", "timer_kill(\"u\")"})
        EXPECT_EQ(Value(unknown), -1.0) << unknown;
    // Commands that return success answer 0 instead. None of the five creates the timer it was
    // asked for.
    for (const char* unknown : {"timer_start(\"u\")", "timer_stop(\"u\")"}) EXPECT_EQ(Value(unknown), 0.0) << unknown;
    EXPECT_TRUE(Rt().timers.empty());
    EXPECT_EQ(Boxes(), Strings{});
}

// Each row is one bad call with the single box it must raise. The variable and timer named "keep"
// are made first and used in many of the calls, so a command that acted before checking all its
// arguments would show in the final checks.
TEST_F(Commands, FaultyCallsReportAndChangeNothing) {
    Run("avar(\"keep\", 1); timer_make(\"keep\", 1, \"\");");
    const struct {
        const char* call;
        const char* box;
    } cases[] = {
        {"avar()", "QEL avar: Requires Exactly 1 Or 2 Args."},
        {"avar(1)", "QEL avar: Arg 1 Must Be A String Var Name."},
        {"avar(\"keep\", {1})", "QEL avar: Arg 2 Must Be A Number Or String."},
        {"gvar(1)", "QEL gvar: Arg 1 Must Be A String."},
        {"gvar()", "QEL gvar: Requires Exactly 1 Arg."},
        {"rand(1, 2, 3)", "QEL rand: Requires 2 Or Fewer Args."},
        {"rand(1, \"2\")", "QEL rand: All Args Must Be Numbers."},
        {"num_to_str(\"1\")", "QEL num_to_str: Arg 1 Must Be A Number."},
        {"str_to_num(1)", "QEL str_to_num: Arg 1 Must Be A String."},
        {"timer_make(\"keep\", 1)", "QEL timer_make: Requires Exactly 3 Args."},
        {"timer_make(1, 1, \"\")", "QEL timer_make: Arg 1 Must Be A String."},
        {"timer_make(\"keep\", \"1\", \"\")", "QEL timer_make: Arg 2 Must Be A Number."},
        {"timer_make(\"keep\", 1, 2)", "QEL timer_make: Arg 3 Must Be A String."},
        {"timer_kill()", "QEL timer_kill: Requires Exactly 1 Arg."},
        {"timer_stop(3)", "QEL timer_stop: Arg 1 Must Be A String."},
        {"timer_start(\"a\", \"b\")", "QEL timer_start: Requires Exactly 1 Arg."},
        {"timer_get(2)", "QEL timer_get: Arg 1 Must Be A String."},
        {"timer_set(\"keep\")", "QEL timer_set: Requires Exactly 2 Args."},
        {"timer_set(\"keep\", \"x\")", "QEL timer_set: Arg 2 Must Be A Number."},
        {"script_load(1)", "QEL script_load: Arg 1 Must Be A String."},
        {"script_kill()", "QEL script_kill: Requires Exactly 1 Arg."},
        {"script_load(\"../../etc/x\")", "QEL script_load: Invalid File Name: ../../etc/x.gus."},
        {"sound_play(\"a.wav\")", "QEL sound_play: No Sound Handler Specified."},
        {"sound_stop(0.5)", "QEL sound_stop: No Sound Handler Specified."},
        {"music_play(\"a.mid\")", "QEL music_play: No Sound Handler Specified."},
        {"music_stop(1, 2)", "QEL music_stop: No Sound Handler Specified."},
        {"sound_play(1)", "QEL sound_play: Arg 1 Must Be A String."},
        {"music_stop(\"x\")", "QEL music_stop: Arg 1 Must Be A Number."},
    };
    for (const auto& c : cases) {
        // The journal gathers boxes across calls; clearing it leaves just this row's box to
        // compare.
        ClearMessageBoxJournal();
        Run(std::string(c.call) + ";");
        // The whole list is compared, so a second box would fail as well. The rows sound_play(1)
        // and music_stop("x") also show that arguments are checked before the missing audio is
        // reported.
        EXPECT_EQ(Boxes(), Strings{std::string("QEL Parsing Error|") + c.box}) << c.call;
    }
    // Still the one variable and the one timer from the start, with their first values, and the
    // refused script_load has queued nothing.
    EXPECT_EQ(Rt().avars.Records().size(), 1u);
    EXPECT_EQ(Rt().avars.GetNumber("keep"), 1.0);
    EXPECT_EQ(Rt().timers.size(), 1u);
    EXPECT_EQ(Rt().timers.at("keep").time, 1.0f);
    EXPECT_TRUE(Rt().loadQueue.empty());
    EXPECT_TRUE(Rt().killQueue.empty());
}

// Both commands just note the name for a later runtime step, so scripts is still empty. The answer
// 1 means queued: killing "other", which is not loaded, gives it too.
TEST_F(Commands, ScriptLoadAndKillOnlyQueue) {
    EXPECT_EQ(Value("script_load(\"intro\")"), 1.0);
    EXPECT_EQ(Value("script_kill(\"other\")"), 1.0);
    EXPECT_EQ(Rt().loadQueue, Strings{"intro"});
    EXPECT_EQ(Rt().killQueue, Strings{"other"});
    EXPECT_TRUE(Rt().scripts.empty());
}

// ---- sound and music ----

TEST_F(SoundCommands, SoundPlayFormsPassPathsPositionsDistancesLoopAndVolume) {
    // The number of arguments picks the form. Up to three mean path, loop and volume for a flat
    // sound; four or more mean path, x, y, z, then minimum distance, loop and volume for a placed
    // one. The expected volumes match 20 * log10 of the argument, cut to whole decibels, times
    // 100: 0.3 is -10.46, giving -1000. They are held between -6000 and 0, so 0 gives -6000 and 7
    // gives 0.
    const struct {
        const char* call;
        bool is3D;
        Vec3 position;
        float minDistance;
        bool loop;
        int volume;
    } cases[] = {
        {"sound_play(\"a.wav\")", false, {}, -1, false, 0},
        {"sound_play(\"a.wav\", 1)", false, {}, -1, true, 0},
        {"sound_play(\"a.wav\", 0, 0.5)", false, {}, -1, false, -600},
        {"sound_play(\"sub\\\\b.wav\", 1, 2, 3)", true, {1, 2, 3}, 12, false, 0},
        {"sound_play(\"b.wav\", 1, 2, 3, 5)", true, {1, 2, 3}, 5, false, 0},
        {"sound_play(\"b.wav\", 1, 2, 3, 5, 2)", true, {1, 2, 3}, 5, true, 0},
        {"sound_play(\"b.wav\", -1, 0, 4, 5, 0, 0)", true, {-1, 0, 4}, 5, false, -6000},
        {"sound_play(\"b.wav\", 1, 2, 3, 5, 0, 0.0000001)", true, {1, 2, 3}, 5, false, -6000},
        {"sound_play(\"b.wav\", 1, 2, 3, 5, 0, 7)", true, {1, 2, 3}, 5, false, 0},
        {"sound_play(\"b.wav\", 1, 2, 3, 5, 0, 0.3)", true, {1, 2, 3}, 5, false, -1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::size_t before = audio.sounds.size();
        const double handle = Value(c.call);
        // Must stop the test when no sound was added, since back() below would otherwise read a
        // wrong or missing entry.
        ASSERT_EQ(audio.sounds.size(), before + 1);
        const RecordingAudio::SoundCall& s = audio.sounds.back();
        // The row in a subfolder is the one placed sound with the default distance of 12. Its
        // backslash has become a slash in the path.
        EXPECT_EQ(s.path, dir.Path() + (c.is3D && c.minDistance == 12 ? "sub/b.wav" : c.is3D ? "b.wav" : "a.wav"));
        EXPECT_EQ(s.buffers, 3);
        EXPECT_EQ(s.is3D, c.is3D);
        EXPECT_TRUE(s.attached);
        EXPECT_EQ(s.positioned, c.is3D);
        if (c.is3D) {
            EXPECT_EQ(s.position.x, c.position.x);
            EXPECT_EQ(s.position.y, c.position.y);
            EXPECT_EQ(s.position.z, c.position.z);
            EXPECT_EQ(s.minDistance, c.minDistance);
            // The far distance is not an argument but 24 times the near one: 12 gives 288 and 5
            // gives 120.
            EXPECT_EQ(s.maxDistance, 24 * c.minDistance);
        }
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_TRUE(s.played);
        EXPECT_EQ(s.loop, c.loop);
        // The returned handle is the key under which the runtime keeps the sound, and it lies in
        // the range of DrawScriptRandom.
        ASSERT_EQ(Rt().sounds.count(handle), 1u);
        EXPECT_GE(handle, 0.0);
        EXPECT_LT(handle, 1.0);
    }
    EXPECT_EQ(Boxes(), Strings{});
}

// Seeding twice alike makes the second sound's first draw equal the key already in use, so the two
// handles can differ only if a taken handle is drawn again.
TEST_F(SoundCommands, HandlesAreUniqueWhileTheFirstSoundIsKept) {
    KestSeedRandom(5);
    const double first = Value("sound_play(\"a.wav\")");
    KestSeedRandom(5); // the same draws again: the handle is drawn anew
    const double second = Value("sound_play(\"a.wav\")");
    EXPECT_NE(first, second);
    EXPECT_EQ(Rt().sounds.size(), 2u);

    char call[64];
    // Seventeen significant digits bring a double back exactly. With fewer, the script could name
    // a number that is not the key, and the stop would find nothing.
    std::snprintf(call, sizeof call, "sound_stop(%.17g)", second);
    EXPECT_EQ(Value(call), second);
    EXPECT_TRUE(audio.sounds.back().stopped);
    EXPECT_FALSE(audio.sounds.front().stopped);
    // An unknown handle answers 0 and raises no error.
    EXPECT_EQ(Value("sound_stop(0.123)"), 0.0);
    EXPECT_EQ(Rt().sounds.size(), 2u); // stopped sounds wait for the runtime
}

// A sound has to pass two conditions before it is dropped: its first second is over, and its voice
// no longer plays.
TEST_F(SoundCommands, SoundsAreKeptASecondAndUntilTheyStopPlaying) {
    Run("sound_play(\"a.wav\");");
    audio.voicesPlay = false; // it ended at once
    // Five steps of 0.2 s reach the full second but do not pass it, so the silent sound is still
    // held; the sixth step drops it.
    for (int i = 0; i < 5; ++i) {
        UpdateScriptRuntime(0.2f);
        EXPECT_EQ(Rt().sounds.size(), 1u) << i;
    }
    UpdateScriptRuntime(0.2f);
    EXPECT_TRUE(Rt().sounds.empty());

    // A looping one stays until it is stopped.
    audio.voicesPlay = true;
    Run("sound_play(\"a.wav\", 1);");
    for (int i = 0; i < 20; ++i) UpdateScriptRuntime(0.2f);
    EXPECT_EQ(Rt().sounds.size(), 1u);
    audio.voicesPlay = false;
    // Its second passed long ago, during the 20 steps, so a single step is enough once the voice
    // stops.
    UpdateScriptRuntime(0.2f);
    EXPECT_TRUE(Rt().sounds.empty());
}

// A name whose part after the last dot is "wav" in any case loads as a wave, and so does plain
// "wav"; the rest load as midi. The volume is cut to an integer and held between -9600 and 0. In
// the recorded play line the script's second argument comes last.
TEST_F(SoundCommands, MusicPlayLoadsByExtensionLimitsTheVolumeAndIsWatchedUntilItEnds) {
    const struct {
        const char* call;
        const char* load;
        const char* play;
    } cases[] = {
        {"music_play(\"theme.MID\")", "theme.MID midi", "play 4 0 0 0"},
        {"music_play(\"theme.Wav\", 2.5, -300, 1)", "theme.Wav wave", "play 4 -300 1 2.5"},
        {"music_play(\"noext\", 0, 500)", "noext midi", "play 4 0 0 0"},
        {"music_play(\"a.b.ogg\", 0, -20000, 0)", "a.b.ogg midi", "play 4 -9600 0 0"},
        {"music_play(\"wav\", 0, -100.9)", "wav wave", "play 4 -100 0 0"},
    };
    // Every load gets the same id, so the five plays leave one watched entry rather than five.
    audio.nextMusicId = 4;
    for (const auto& c : cases) {
        audio.music.clear();
        EXPECT_EQ(Value(c.call), 4.0) << c.call;
        // The stop between load and play is expected on each call, even the first.
        EXPECT_EQ(audio.music, (Strings{"load " + dir.Path() + c.load, "stop 4 0", c.play})) << c.call;
    }
    EXPECT_EQ(Rt().music.size(), 1u);
    audio.music.clear();
    // The id is cut to an integer, so 4.7 means 4. The next call's 65540 is 65536 + 4, which
    // leaves 4 in 16 bits.
    EXPECT_EQ(Value("music_stop(4.7, 1.5)"), 1.0);
    EXPECT_EQ(Value("music_stop(65540)"), 1.0); // cut to 16 bits
    EXPECT_EQ(audio.music, (Strings{"stop 4 1.5", "stop 4 0"}));

    // Watched for a second at least, then unloaded once it no longer plays.
    audio.music.clear();
    audio.musicPlaying[4] = true;
    // Eight steps of 0.25 s make two seconds, past the minimum, yet nothing is called while the
    // music plays.
    for (int i = 0; i < 8; ++i) UpdateScriptRuntime(0.25f);
    EXPECT_EQ(audio.music, Strings{});
    audio.musicPlaying[4] = false;
    UpdateScriptRuntime(0.25f);
    // The music is stopped before it is unloaded, and the runtime then forgets the id.
    EXPECT_EQ(audio.music, (Strings{"stop 4 0", "unload 4"}));
    EXPECT_TRUE(Rt().music.empty());
    EXPECT_EQ(Boxes(), Strings{});
}

TEST_F(SoundCommands, MissingFoldersRefusedNamesAndFailedLoadsAreScriptErrors) {
    const struct {
        const char* call;
        Strings boxes;
    } cases[] = {
        {"sound_play(\"../a.wav\")", {"QEL Parsing Error|QEL sound_play: Invalid File Name: ../a.wav."}},
        {"sound_play(\"/etc/a.wav\", 1, 2, 3)", {"QEL Parsing Error|QEL sound_play: Invalid File Name: /etc/a.wav."}},
        {"music_play(\"..\\\\..\\\\a.mid\")", {"QEL Parsing Error|QEL music_play: Invalid File Name: ..\\..\\a.mid."}},
        {"music_play(\"\")", {"QEL Parsing Error|QEL music_play: Invalid File Name: ."}},
    };
    // Names that climb with "..", by either slash, absolute paths and the empty name are refused,
    // each with one box that shows the name as the script gave it.
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        Run(std::string(c.call) + ";");
        EXPECT_EQ(Boxes(), c.boxes) << c.call;
    }

    GlobalVars().Remove("path_sound");
    GlobalVars().Remove("path_music");
    ClearMessageBoxJournal();
    Run("sound_play(\"a.wav\"); music_play(\"a.mid\");");
    // Each failure leaves two boxes, the global lookup's warning first and the command's own after
    // it. The music_play boxes also show that a failed statement does not stop the next one.
    EXPECT_EQ(Boxes(), (Strings{"Global Var Error|path_sound does not exist or is of the incorrect type.",
                                "QEL Parsing Error|QEL sound_play: Failed Loading Sound: a.wav.",
                                "Global Var Error|path_music does not exist or is of the incorrect type.",
                                "QEL Parsing Error|QEL music_play: Failed Loading Music: a.mid."}));
    GlobalVars().Remove("path_script");
    ClearMessageBoxJournal();
    Run("script_load(\"a\");");
    EXPECT_EQ(Boxes().back(), "QEL Parsing Error|QEL script_load: Failed Loading Script: a.gus.");

    // The folder is back, so this failure comes from the load itself and brings no lookup warning.
    SetFolderVar("path_sound", dir.Path());
    audio.loadSucceeds = false;
    ClearMessageBoxJournal();
    Run("sound_play(\"gone.wav\");");
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|QEL sound_play: Failed Loading Sound: gone.wav."});
    // A sound that failed to load is not kept, and no music call in this test got as far as the
    // recorder.
    EXPECT_TRUE(Rt().sounds.empty());
    EXPECT_TRUE(audio.music.empty());
}

// Calls from game code take the script command's route, so path, volume and handle come out the
// same way. The near distance is 24 here instead of 12, and the far one 24 * 24 = 576.
TEST_F(SoundCommands, GameObjectsPlayPositionedSoundsThroughTheSameCommand) {
    const double handle = PlayScriptSound("step.wav", Vec3{4, 5, 6}, true, 0.5f);
    ASSERT_EQ(Rt().sounds.count(handle), 1u);
    const RecordingAudio::SoundCall& s = audio.sounds.back();
    EXPECT_EQ(s.path, dir.Path() + "step.wav");
    EXPECT_TRUE(s.is3D);
    EXPECT_EQ(s.position.z, 6.0f);
    EXPECT_EQ(s.minDistance, 24.0f);
    EXPECT_EQ(s.maxDistance, 576.0f);
    EXPECT_TRUE(s.loop);
    EXPECT_EQ(s.volume, -600);

    audio.loadSucceeds = false;
    EXPECT_EQ(PlayScriptSound("gone.wav", Vec3{}, false, 1.0f), 0.0);
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|QEL sound_play: Failed Loading Sound: gone.wav."});
    // A game without sound: its objects' sounds are silence, with no box (a
    // script's own sound_play still says why it fails).
    SetScriptAudio(nullptr);
    EXPECT_EQ(PlayScriptSound("step.wav", Vec3{}, false, 1.0f), 0.0);
    EXPECT_EQ(PlayPlainScriptSound("level.wav"), 0.0);
    // Still the one box of the failed load: the two calls without audio returned 0 and added none.
    EXPECT_EQ(Boxes().size(), 1u);
}

// ---- the real audio manager on the loopback device ----

class LoopbackCommands : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The output has to be chosen before Initialize, so that the manager opens the loopback
        // device.
        SetSoundOutput(SoundOutput::Loopback);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(manager.Initialize());
        SetScriptSoundHandler(&manager);
    }
    // The order matters: the runtime lets go of its sounds while the manager is still open, the
    // handler is unset before the manager closes, and the output choice, shared by the whole
    // program, goes back to the system's for later tests.
    void TearDown() override {
        RuntimeTest::TearDown();
        SetScriptSoundHandler(nullptr);
        manager.Shutdown();
        SetSoundOutput(SoundOutput::System);
    }
    DirectSoundManager manager;
};

TEST_F(LoopbackCommands, APlayedSoundSoundsAndIsRetiredAfterItEnds) {
    dir.Write("tone.wav", audiotest::ToneWave(440, 0.2));
    const double handle = Value("sound_play(\"tone.wav\", 0, 0.5)");
    ASSERT_EQ(Rt().sounds.count(handle), 1u);
    // This reference is good only while the runtime keeps the sound; the steps below remove it, so
    // it must not be used after them.
    ScriptSound& sound = *Rt().sounds.at(handle);
    EXPECT_TRUE(sound.voice.IsPlaying());
    // Room for 2205 frames of two channels, interleaved.
    std::vector<std::int16_t> samples(2 * 2205);
    manager.Device()->RenderSamples(samples.data(), 2205);
    // A mean level above 1000 shows that the tone reached the output, even at volume 0.5; silence
    // would give 0.
    EXPECT_GT(audiotest::Rms(samples).Mean(), 1000.0);

    // Played out on the device, it goes at the first step after its second.
    for (int i = 0; i < 12; ++i) {
        manager.Device()->RenderSamples(samples.data(), 2205);
        manager.Update(0.1f);
        UpdateScriptRuntime(0.1f);
    }
    EXPECT_TRUE(Rt().sounds.empty());
    EXPECT_EQ(Boxes(), Strings{});
}

// The runtime still holds a looping flat sound, a placed one and music when their manager closes,
// so releasing them must not need an open device. The fixture's TearDown shuts the manager down a
// second time, which has to be harmless too.
TEST_F(LoopbackCommands, SoundsOutliveTheAudioManagersShutdownSafely) {
    dir.Write("tone.wav", audiotest::ToneWave(440, 0.5));
    dir.Write("song.wav", audiotest::ToneWave(220, 0.5));
    Run("sound_play(\"tone.wav\", 1); sound_play(\"tone.wav\", 1, 2, 3); music_play(\"song.wav\");");
    EXPECT_EQ(Rt().sounds.size(), 2u);
    EXPECT_TRUE(manager.IsMusicPlaying(0));
    // The program's shut-down order: the audio first, then the runtime.
    manager.Shutdown();
    ResetScriptRuntime();
    EXPECT_TRUE(Rt().sounds.empty());
    EXPECT_TRUE(Rt().music.empty());
}
