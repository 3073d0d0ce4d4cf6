// indicator_pos_make, indicator_char_make and indicator_kill: their results,
// what they make on the action world's list (packed colours, icons under
// path_texture through the path gate), and their messages with and without
// a world.
#include "world/indicators.h"
#include "world/kest_world.h"

#include "platform/msgbox.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "tests/script/command_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The action world's list, with an icon "mark.tga" under path_texture.
class IndicatorCommandTest : public GLTest {
protected:
    // The base setup runs first, and the journal is cleared last, so nothing logged while the
    // fixture is being built can pass for a message of the command under test.
    void SetUp() override {
        GLTest::SetUp();
        SetMessageBoxLogMode(true);
        // Any path_texture left by an earlier test is dropped first, so the variable added next is
        // this fixture's own and holds this test's directory.
        GlobalVars().Remove("path_texture");
        AddGlobalVar("path_texture", GVT_STRING, false);
        *GetGlobalVarString("path_texture") = dir.Path();
        // The tests look only at whether the icon loaded and at its name, so the size and colour
        // of this picture don't matter.
        dir.Write("mark.tga", fixture::Tga(2, 2, 32, [](int, int) { return fixture::RGBA{1, 2, 3, 255}; }));
        actionWorld.Set(&world);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        // This is the full name the icon is loaded under, which the test below reads back from
        // spot.icon->name; the bare "mark.tga" would not match it.
        ReleaseTexture(dir.Path() + "mark.tga");
        GlobalVars().Remove("path_texture");
    }
    // Runs a call that must be refused with the message.
    void ExpectRefused(const std::string& call, const std::string& message) {
        // FirstBox reads the journal's first entry, so without this a second refusal in the same
        // test would be compared with the first one's message.
        ClearMessageBoxJournal();
        // The commands here answer 1 or 0, so 99 tells a refused call from one that ran and
        // returned 0.
        EXPECT_EQ(cmdtest::RunForOut("*out = " + call + ";"), 99.0) << call;
        EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|" + message) << call;
    }
    // Finds a record by exact name. A miss is reported as a failure and yields the first record,
    // only so that there is something to refer to; the list must therefore not be empty, which the
    // caller asserts beforehand.
    const CIndicator& Named(const std::string& name) {
        for (const CIndicator& ind : world.Indicators().Indicators())
            if (ind.name == name) return ind;
        ADD_FAILURE() << name;
        return world.Indicators().Indicators().front();
    }

    TempDir dir;
    // Declared before actionWorld, so it is destroyed after it: the holder of the pointer goes
    // while the world it was given still exists.
    CKestWorld world;
    TestActionWorld actionWorld;
};

} // namespace

// A plain TEST, because the fixture would set an action world.
TEST(IndicatorCommands, WithoutAWorldEachFails) {
    SetMessageBoxLogMode(true);
    // With a world left set by another test the calls would succeed and the message checks would
    // mislead, so the test stops here.
    ASSERT_EQ(g_ActionWorld, nullptr);
    // Each call has a valid number and type of arguments, which leaves the absent world as the
    // only ground for refusal.
    const char* const calls[][2] = {
        {"indicator_pos_make(\"a\", 1, 0, 1, 2, 3, 255, 1, 1, 30)", "indicator_pos_make"},
        {"indicator_char_make(\"a\", 1, 0, \"player\", 0, 255, 1, 1, 30)", "indicator_char_make"},
        {"indicator_kill(\"a\", 1)", "indicator_kill"},
    };
    for (const auto& c : calls) {
        ClearMessageBoxJournal();
        EXPECT_EQ(cmdtest::RunForOut(std::string("*out = ") + c[0] + ";"), 99.0) << c[0];
        EXPECT_EQ(cmdtest::FirstBox(), std::string("QEL Parsing Error|QEL ") + c[1] + ": No Action World Specified.");
    }
}

TEST_F(IndicatorCommandTest, PositionAndCharacterIndicatorsTakeTheirArguments) {
    // 0x563412 at alpha 0.5: red 0x12, green 0x34, blue 0x56.
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_pos_make(\"spot\", 2, 4, 1, 2, 3, 5649426.9, 0.5, 0, 24, \"mark.tga\");"),
              1.0);
    // The edge argument 7 checks that a flag need not be exactly 1 to count as set.
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_char_make(\"who\", 0.5, 0, \"guard\", 1, -1, 1, 7, 40);"), 1.0);
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_char_make(\"bare\", 1, 0, \"guard\", 0, 4278190335, 1, 1, 40, \"\");"),
              1.0);
    EXPECT_TRUE(MessageBoxJournal().empty()) << cmdtest::FirstBox();
    // Asserted, not just expected, because Named needs a list that isn't empty.
    ASSERT_EQ(world.Indicators().Indicators().size(), 3u);

    const CIndicator& spot = Named("spot");
    EXPECT_TRUE(spot.positionFlag);
    // The time becomes a rate per second: 1 / 2 s = 0.5 here, and 1 / 0.5 s = 2 for "who" below.
    EXPECT_FLOAT_EQ(spot.fadeRate, 0.5f);
    EXPECT_FLOAT_EQ(spot.bobHeight, 4.0f);
    EXPECT_FLOAT_EQ(spot.position.y, 2.0f);
    EXPECT_FLOAT_EQ(spot.colour.r, 0x12 / 255.0f);
    EXPECT_FLOAT_EQ(spot.colour.g, 0x34 / 255.0f);
    EXPECT_FLOAT_EQ(spot.colour.b, 0x56 / 255.0f);
    EXPECT_FLOAT_EQ(spot.colour.a, 0.5f);
    EXPECT_FALSE(spot.edgeFlag);
    EXPECT_FLOAT_EQ(spot.size, 24.0f);
    ASSERT_NE(spot.icon, nullptr);
    // The name is path_texture and the script's argument joined.
    EXPECT_EQ(spot.icon->name, dir.Path() + "mark.tga");

    const CIndicator& who = Named("who");
    EXPECT_FALSE(who.positionFlag);
    EXPECT_EQ(who.characterName, "guard");
    EXPECT_TRUE(who.healthFlag);
    EXPECT_FLOAT_EQ(who.fadeRate, 2.0f);
    EXPECT_FLOAT_EQ(who.colour.r, 1.0f); // the low 32 bits of −1
    EXPECT_FLOAT_EQ(who.colour.b, 1.0f);
    EXPECT_TRUE(who.edgeFlag);
    // The call for "who" leaves out the optional icon argument.
    EXPECT_EQ(who.icon, nullptr);
    // 0xFF0000FF: red 0xFF, the top byte unused; an empty icon name: none.
    const CIndicator& bare = Named("bare");
    EXPECT_FLOAT_EQ(bare.colour.r, 1.0f);
    EXPECT_FLOAT_EQ(bare.colour.b, 0.0f);
    EXPECT_FALSE(bare.healthFlag);
    EXPECT_EQ(bare.icon, nullptr);

    // Remade as a position indicator under the same name: one record still.
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_pos_make(\"who\", 1, 0, 1, 2, 3, 255, 1, 1, 30);"), 1.0);
    EXPECT_EQ(world.Indicators().Indicators().size(), 3u);
    EXPECT_TRUE(Named("who").positionFlag);
    // The old character name must go with the change of kind, or the record would still carry
    // "guard".
    EXPECT_TRUE(Named("who").characterName.empty());
}

TEST_F(IndicatorCommandTest, RefusedTimesKillsAndIconsAnswerWithoutAnIndicator) {
    // A time that is too short or negative is answered with 0 and no box, unlike a wrong count or
    // type of argument, which posts one and leaves the 99.
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_pos_make(\"a\", 0.000001, 0, 1, 2, 3, 255, 1, 1, 30);"), 0.0);
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_char_make(\"a\", -1, 0, \"x\", 0, 255, 1, 1, 30);"), 0.0);
    EXPECT_TRUE(world.Indicators().Indicators().empty());
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_pos_make(\"a\", 1, 0, 1, 2, 3, 255, 1, 1, 30);"), 1.0);
    // The list holds only "a", so there is nothing of this name to kill.
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_kill(\"b\", 1);"), 0.0);
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_kill(\"a\", 0.00005);"), 0.0);
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_kill(\"a\", 4);"), 1.0);
    // A kill only turns the rate negative, -1 / 4 s = -0.25; the record stays in the list until
    // updates fade it out, and none runs here.
    EXPECT_FLOAT_EQ(world.Indicators().Indicators().front().fadeRate, -0.25f);
    // Checked before the next call, which does post a box.
    EXPECT_TRUE(MessageBoxJournal().empty()) << cmdtest::FirstBox();

    // A name the path gate refuses gives no icon, after the library's box.
    EXPECT_EQ(cmdtest::RunForOut("*out = indicator_pos_make(\"c\", 1, 0, 1, 2, 3, 255, 1, 1, 30, \"../mark.tga\");"),
              1.0);
    EXPECT_EQ(cmdtest::FirstBox(), "Texture Loading Error|Could not open texture file ../mark.tga");
    // "c" is a new name, so its record is the last one, behind the killed "a". The command still
    // answered 1: a refused icon does not stop the indicator from being made.
    EXPECT_EQ(world.Indicators().Indicators().back().icon, nullptr);
}

TEST_F(IndicatorCommandTest, ArgumentChecks) {
    // Nine valid arguments, one below the minimum, so each case can append what it needs: nothing
    // gives 9, three more give 12, and two give 11 with a wrong type in the last place.
    const std::string pos9 = "\"a\", 1, 0, 1, 2, 3, 255, 1, 1";
    ExpectRefused("indicator_pos_make(" + pos9 + ")", "QEL indicator_pos_make: Requires 10 To 11 Args.");
    ExpectRefused("indicator_pos_make(" + pos9 + ", 30, \"i\", 1)", "QEL indicator_pos_make: Requires 10 To 11 Args.");
    ExpectRefused("indicator_pos_make(" + pos9 + ", 30, 5)", "QEL indicator_pos_make: Arg 11 Must Be A String.");
    ExpectRefused("indicator_pos_make(1, 1, 0, 1, 2, 3, 255, 1, 1, 30)", "QEL indicator_pos_make: Arg 1 Must Be A String.");
    ExpectRefused("indicator_char_make(\"a\", 1, 0, 5, 0, 255, 1, 1, 30)",
                  "QEL indicator_char_make: Arg 4 Must Be A String.");
    ExpectRefused("indicator_char_make(\"a\", 1, 0, \"x\", \"no\", 255, 1, 1, 30)",
                  "QEL indicator_char_make: Arg 5 Must Be A Number.");
    ExpectRefused("indicator_char_make(\"a\", 1, 0, \"x\", 0, 255, 1, 1)",
                  "QEL indicator_char_make: Requires 9 To 10 Args.");
    ExpectRefused("indicator_kill(\"a\")", "QEL indicator_kill: Requires Exactly 2 Args.");
    ExpectRefused("indicator_kill(\"a\", \"b\")", "QEL indicator_kill: Arg 2 Must Be A Number.");
    // No refused call left a record behind, not even those whose first argument was a usable name.
    EXPECT_TRUE(world.Indicators().Indicators().empty());
}
