// The world's script commands and floating_text_make, get_window_width and
// get_window_height: their registration, results, messages and what they do
// to the action world.
#include "effects/particle_system.h"
#include "scene/scene_renderer.h"
#include "world/floating_text.h"
#include "world/kest_world.h"

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/global_var.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"
#include "shell/screen.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/script/command_fixtures.h"
#include "world_fixtures.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The variable must exist before it is written: GetGlobalVarString hands back the string to fill,
// so AddGlobalVar has to come first.
void SetFolder(const char* variable, const std::string& folder) {
    AddGlobalVar(variable, GVT_STRING, false);
    *GetGlobalVarString(variable) = folder;
}

// A world made the action world, with the bundled particles reachable.
class WorldCommandTest : public GLTest {
protected:
    // The world member is already built when this runs, so the steps here only prepare its
    // surroundings. The folders are set before the level, and the world becomes the action world
    // last, once it has a level for the commands to work on.
    void SetUp() override {
        GLTest::SetUp();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        WorldTest::AddTimingVariables();
        const std::string data = SourcePath("Data/");
        SetFolder("path_particle", data + "particles/");
        SetFolder("path_texture", data + "textures/");
        world.NewLevel(16, 16);
        actionWorld.Set(&world);
    }
    // Takes back the two folder variables SetUp added, so that a later test does not look for its
    // particles or textures in this one's folders.
    void TearDown() override {
        GlobalVars().Remove("path_particle");
        GlobalVars().Remove("path_texture");
    }
    // Runs a call that must be refused with the message.
    void ExpectRefused(const std::string& call, const std::string& message) {
        // Emptied first because FirstBox reads the oldest entry, which must be this call's. 99 is
        // what RunForOut answers for a refused call; the accepted calls in these tests expect
        // other values, so the two cannot be confused.
        ClearMessageBoxJournal();
        EXPECT_EQ(cmdtest::RunForOut("*out = " + call + ";"), 99.0) << call;
        EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|" + message) << call;
    }

    // Declared before actionWorld on purpose: members are destroyed in reverse order, so the
    // action world is let go while the world it points to still exists.
    CKestWorld world;
    TestActionWorld actionWorld;
};

} // namespace

// The order of the names is part of the check. floating_text_make and the two window commands are
// not in this list, so it says nothing of their place.
TEST(WorldCommands, RegisteredTogetherInOrder) {
    EXPECT_TRUE(cmdtest::RegisteredTogether(
        {"run_event", "load_event", "get_land_height", "get_water_height", "particle_make", "light_set_ambient"}));
}

// A plain TEST, not the fixture, since the fixture would set an action world. The assertion on
// g_ActionWorld stops the test early if another one left a world behind.
TEST(WorldCommands, WithoutAWorldEachFails) {
    SetMessageBoxLogMode(true);
    ASSERT_EQ(g_ActionWorld, nullptr);
    // Every call has the right number and kinds of arguments, floating_text_make its full 13, so
    // the missing world is the one ground for refusal. Its message names the Action World where
    // the others name the Kest World.
    const char* const calls[][2] = {
        {"run_event(\"x\")", "QEL run_event: No Kest World Specified."},
        {"load_event(\"x\")", "QEL load_event: No Kest World Specified."},
        {"get_land_height(1, 2)", "QEL get_land_height: No Kest World Specified."},
        {"get_water_height(1, 2)", "QEL get_water_height: No Kest World Specified."},
        {"particle_make(\"dust_01\", 1, 2, 3)", "QEL particle_make: No Kest World Specified."},
        {"light_set_ambient(0)", "QEL light_set_ambient: No Kest World Specified."},
        {"floating_text_make(\"hi\", 0, 0, 0, 0, 0, 0, 20, 255, 1, 0, 0, 1)",
         "QEL floating_text_make: No Action World Specified."},
    };
    for (const auto& c : calls) {
        ClearMessageBoxJournal();
        EXPECT_EQ(cmdtest::RunForOut(std::string("*out = ") + c[0] + ";"), 99.0) << c[0];
        EXPECT_EQ(cmdtest::FirstBox(), std::string("QEL Parsing Error|") + c[1]);
    }
    // The window's size needs no world.
    SetScreenSize(640, 480);
    EXPECT_EQ(cmdtest::RunForOut("*out = get_window_width();"), 640.0);
    EXPECT_EQ(cmdtest::RunForOut("*out = get_window_height();"), 480.0);
    // Changed a second time so that a width remembered from the first call would show up as 640.
    SetScreenSize(800, 600);
    EXPECT_EQ(cmdtest::RunForOut("*out = get_window_width();"), 800.0);
}

TEST_F(WorldCommandTest, EventsAreOnlyRequested) {
    // Both commands answer 0 and only store a request: run_event keeps the event's text itself,
    // load_event a name with the file flag set. Nothing starts here because the world is never
    // updated.
    EXPECT_EQ(cmdtest::RunForOut("*out = run_event(\"#prompt hello\");"), 0.0);
    EXPECT_EQ(world.PendingEvent(), "#prompt hello");
    EXPECT_FALSE(world.PendingEventFromFile());
    EXPECT_EQ(cmdtest::RunForOut("*out = load_event(\"intro\");"), 0.0); // a second request replaces the first
    EXPECT_EQ(world.PendingEvent(), "intro");
    EXPECT_TRUE(world.PendingEventFromFile());
    EXPECT_TRUE(MessageBoxJournal().empty()) << cmdtest::FirstBox();

    ExpectRefused("run_event(3)", "QEL run_event: Arg 1 Must Be A String.");
    ExpectRefused("run_event()", "QEL run_event: Requires Exactly 1 Arg.");
    ExpectRefused("load_event(\"a\", \"b\")", "QEL load_event: Requires Exactly 1 Arg.");
    // The three refused calls must leave the last accepted request whole, both its name and its
    // file flag.
    EXPECT_EQ(world.PendingEvent(), "intro");
    EXPECT_TRUE(world.PendingEventFromFile());
}

TEST_F(WorldCommandTest, TerrainHeights) {
    // The expected height comes from the world itself, asked at the same point. 3.5 and 4.25 are
    // exact as floats, so passing them through the script loses nothing and the results can be
    // compared as equal.
    EXPECT_DOUBLE_EQ(cmdtest::RunForOut("*out = get_land_height(3.5, 4.25);"), world.GroundHeight(3.5f, 4.25f));
    EXPECT_DOUBLE_EQ(cmdtest::RunForOut("*out = get_water_height(3.5, 4.25);"), 0.0); // no water lies here
    ExpectRefused("get_land_height(1)", "QEL get_land_height: Requires Exactly 2 Args.");
    ExpectRefused("get_water_height(1, \"y\")", "QEL get_water_height: Arg 2 Must Be A Number.");
}

TEST_F(WorldCommandTest, ParticleMake) {
    // Later counts are measured from this one, so the test does not depend on the system starting
    // empty.
    const int before = world.ParticleSystem().Particles().Count();
    // Four arguments: a particle at rest where it is asked.
    EXPECT_EQ(cmdtest::RunForOut("*out = particle_make(\"dust_01\", 1, 2, 3);"), 1.0);
    ASSERT_EQ(world.ParticleSystem().Particles().Count(), before + 1);
    // Eight: velocity and spin as well.
    EXPECT_EQ(cmdtest::RunForOut("*out = particle_make(\"dust_01\", 4, 5, 6, 0.5, -1, 2, 3);"), 1.0);
    ASSERT_EQ(world.ParticleSystem().Particles().Count(), before + 2);
    EXPECT_TRUE(MessageBoxJournal().empty()) << cmdtest::FirstBox();
    // Each flag stays false unless a particle is found at the position asked for, so a true one
    // proves both that the particle is there and that its values arrived. The values compared are
    // exact in a float, which allows == here.
    bool sawRest = false, sawMoving = false;
    for (CParticle* p : world.ParticleSystem().Particles()) {
        if (p->position.x == 1.0f && p->position.y == 2.0f && p->position.z == 3.0f) sawRest = p->spin == 0.0f;
        if (p->position.x == 4.0f && p->position.z == 6.0f)
            sawMoving = p->velocity.x == 0.5f && p->velocity.y == -1.0f && p->velocity.z == 2.0f && p->spin == 3.0f;
    }
    EXPECT_TRUE(sawRest);
    EXPECT_TRUE(sawMoving);

    // An unknown description answers 1 all the same (its own box says why).
    EXPECT_EQ(cmdtest::RunForOut("*out = particle_make(\"no_such_particle\", 1, 2, 3);"), 1.0);
    // The count is what tells the cases apart: the answer is 1 whether or not a particle was made,
    // so a script cannot learn of the failure from it.
    EXPECT_EQ(world.ParticleSystem().Particles().Count(), before + 2);

    // The argument count is judged in two stages with two messages. Five and six lie between 4 and
    // 8 but are not accepted numbers; three lies outside that range and gets the other text.
    ExpectRefused("particle_make(\"dust_01\", 1, 2, 3, 4)", "QEL particle_make: Requires 4, 7, or 8 Args.");
    ExpectRefused("particle_make(\"dust_01\", 1, 2, 3, 4, 5)", "QEL particle_make: Requires 4, 7, or 8 Args.");
    ExpectRefused("particle_make(\"dust_01\", 1, 2)", "QEL particle_make: Requires 4 To 8 Args.");
    ExpectRefused("particle_make(1, 1, 2, 3)", "QEL particle_make: Arg 1 Must Be A String.");
    EXPECT_EQ(world.ParticleSystem().Particles().Count(), before + 2);
}

TEST_F(WorldCommandTest, LightSetAmbientFromBytesToColour) {
    const ColorRGBA lightBefore = world.Scene().lightManager.GetAmbient();
    // The low 32 bits of the number are split into four bytes, red lowest and alpha highest, each
    // divided by 255. 305419896 is 0x12345678, so red is 0x78, green 0x56, blue 0x34 and alpha
    // 0x12.
    const struct {
        const char* number;
        int r, g, b, a;
    } rows[] = {
        {"4286611584", 128, 128, 128, 255}, // bytes 128, 128, 128, 255 from the lowest
        {"305419896", 0x78, 0x56, 0x34, 0x12},
        {"0", 0, 0, 0, 0},
        {"2.9", 2, 0, 0, 0},                     // truncated
        {"-1", 255, 255, 255, 255},              // the low 32 bits of −1
        {"1099511627781", 5, 0, 0, 0},           // 2^40 + 5: the low 32 bits
        {"100000000000000000000000000000", 0, 0, 0, 0}, // beyond 64 bits: 0
    };
    for (const auto& row : rows) {
        // All rows act on one world, so each must overwrite the colour before it. The last row
        // shows this too: its 0 has to replace the red of 5 left by the row above.
        EXPECT_EQ(cmdtest::RunForOut(std::string("*out = light_set_ambient(") + row.number + ");"), 1.0) << row.number;
        EXPECT_FLOAT_EQ(world.Ambient().r, row.r / 255.0f) << row.number;
        EXPECT_FLOAT_EQ(world.Ambient().g, row.g / 255.0f) << row.number;
        EXPECT_FLOAT_EQ(world.Ambient().b, row.b / 255.0f) << row.number;
        EXPECT_FLOAT_EQ(world.Ambient().a, row.a / 255.0f) << row.number;
    }
    // Only the world's colour: the light changes when the time of day is applied.
    const ColorRGBA lightAfter = world.Scene().lightManager.GetAmbient();
    EXPECT_EQ(lightAfter.r, lightBefore.r);
    EXPECT_EQ(lightAfter.b, lightBefore.b);
    ExpectRefused("light_set_ambient(\"grey\")", "QEL light_set_ambient: Arg 1 Must Be A Number.");
    ExpectRefused("light_set_ambient()", "QEL light_set_ambient: Requires Exactly 1 Arg.");
}

TEST_F(WorldCommandTest, FloatingTextMake) {
    // The arguments in order: text, position (1, 2, 3), velocity (0, 0, 1), size 20, colour,
    // lifetime 3, fade in 0.5, fade out 1, and the flag stored as world.
    EXPECT_EQ(cmdtest::RunForOut("*out = floating_text_make(\"Hello\", 1, 2, 3, 0, 0, 1, 20, 4286595136, 3, 0.5, 1, 1);"), 1.0);
    // The flag is 0 here, and the colour −1 has all its low 32 bits set, which gives full red
    // below.
    EXPECT_EQ(cmdtest::RunForOut("*out = floating_text_make(\"pinned\", 100, 50, 0, 0, 0, 0, 16, -1, 2, 0, 0, 0);"), 1.0);
    EXPECT_TRUE(MessageBoxJournal().empty()) << cmdtest::FirstBox();
    const auto& texts = world.FloatingTexts().Texts();
    ASSERT_EQ(texts.size(), 2u);
    const FloatingText& t = texts[0];
    EXPECT_EQ(t.text, "Hello");
    EXPECT_EQ(t.position.z, 3.0f);
    EXPECT_EQ(t.velocity.z, 1.0f);
    EXPECT_EQ(t.size, 20.0f);
    // 0xFF804040: red 0x40, green 0x40, blue 0x80; the top byte is unused.
    EXPECT_FLOAT_EQ(t.colour.r, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(t.colour.g, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(t.colour.b, 0x80 / 255.0f);
    EXPECT_EQ(t.colour.a, 1.0f);
    EXPECT_EQ(t.lifetime, 3.0f);
    EXPECT_EQ(t.fadeIn, 0.5f);
    EXPECT_EQ(t.fadeOut, 1.0f);
    EXPECT_TRUE(t.world);
    EXPECT_FALSE(texts[1].world);
    EXPECT_EQ(texts[1].colour.r, 1.0f);

    // A valid argument list without its last entry: as it stands it makes 12 arguments, and with
    // two more 14, one to either side of the 13 required.
    const std::string args12 = "\"a\", 0, 0, 0, 0, 0, 0, 20, 255, 1, 0, 0";
    ExpectRefused("floating_text_make(" + args12 + ")", "QEL floating_text_make: Requires Exactly 13 Args.");
    ExpectRefused("floating_text_make(" + args12 + ", 1, 1)", "QEL floating_text_make: Requires Exactly 13 Args.");
    ExpectRefused("floating_text_make(7, 0, 0, 0, 0, 0, 0, 20, 255, 1, 0, 0, 1)",
                  "QEL floating_text_make: Arg 1 Must Be A String.");
    ExpectRefused("floating_text_make(\"a\", 0, 0, 0, 0, 0, 0, 20, \"red\", 1, 0, 0, 1)",
                  "QEL floating_text_make: Arg 9 Must Be A Number.");
    ExpectRefused("get_window_width(1)", "QEL get_window_width: Requires 0 Args.");
    ExpectRefused("get_window_height(\"x\")", "QEL get_window_height: Requires 0 Args.");
    EXPECT_EQ(texts.size(), 2u);
}

// Each call carries the world it acts on: the interpreter hands a call the
// action world of its moment, and a command acts on the world its context
// holds, whatever the action world is then.
namespace {

// A command handler is a plain function and cannot capture anything, so what SeeWorld was given is
// passed to the test through this global.
CScriptWorld* g_seenWorld = nullptr;
int SeeWorld(ScriptCallContext* ctx) {
    g_seenWorld = ctx->world;
    return 1;
}

} // namespace

TEST(ScriptCallWorld, TheInterpreterHandsEachCallTheActionWorldOfItsMoment) {
    SetMessageBoxLogMode(true);
    ClearMessageBoxJournal();
    const auto run = [] {
        CommandTable table; // a run empties its table
        table.Register(SeeWorld, "see_world");
        PropertyBinder binder;
        return table.RunScriptText("see_world();", binder);
    };
    CKestWorld world;
    ASSERT_EQ(g_ActionWorld, nullptr);
    // Set to a real world first, so that the null found after the run must have been written by
    // the handler and is not just the starting value.
    g_seenWorld = &world;
    ASSERT_TRUE(run());
    EXPECT_EQ(g_seenWorld, nullptr);
    // Built after the world and so destroyed before it. The second run differs from the first only
    // in this action world.
    const TestActionWorld acting(&world);
    ASSERT_TRUE(run());
    EXPECT_EQ(WorldOfScript(g_seenWorld), &world);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST(ScriptCallWorld, ACommandActsOnTheWorldItsCallCarries) {
    SetMessageBoxLogMode(true);
    ClearMessageBoxJournal();
    // Two worlds tell the sources apart: the context carries one while the other is the action
    // world. A command that read the action world would leave its event in the wrong one.
    CKestWorld world, other;
    const TestActionWorld acting(&other);
    const auto& registry = ScriptCommandRegistry();
    std::size_t at = 0;
    while (at < registry.size() && registry[at].name != "run_event") ++at;
    ASSERT_LT(at, registry.size());
    // The handler is called directly, without the interpreter, so the test has to size the
    // arguments and set the world itself.
    ScriptCallContext ctx;
    ctx.args.resize(1);
    ctx.args[0].SetString("#prompt hello");
    ctx.world = &world;
    EXPECT_EQ(registry[at].handler(&ctx), 1);
    EXPECT_EQ(world.PendingEvent(), "#prompt hello");
    EXPECT_EQ(other.PendingEvent(), "");
    // A call without a world has the command's message, whatever the
    // action world.
    ctx.world = nullptr;
    // The handler answers −1 for a refusal and 1 for success. With a null world it must not fall
    // back on the action world, so the other world's request stays empty.
    EXPECT_EQ(registry[at].handler(&ctx), -1);
    EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|QEL run_event: No Kest World Specified.");
    EXPECT_EQ(other.PendingEvent(), "");
}
