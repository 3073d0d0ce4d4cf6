// The light_* commands run through scripts against a test world: their
// results and effects on each named light's emitter and light, the argument
// and no-world messages, light_make's spot-light rule, light_kill; and,
// under a GL window, a lamp made by a script lighting the floor in the
// world's scene draw and its icon in the world's editor display.
#include "objects/lights/light_object.h"

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "tests/common/action_world.h"
#include "tests/scene/scene_fixtures.h"
#include "tests/script/command_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The value the expression gives; 99 when the statement was aborted.
double RunQel(const std::string& expression) { return cmdtest::RunForOut("*out = " + expression + ";"); }

// Each test gets a fresh world, named as the action world because the commands take no world
// argument and look it up there.
class LightCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages go to a journal that the tests read, so no box waits for a user. The journal
        // outlasts a single test and is therefore emptied here.
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        actionWorld.Set(&world);
    }

    // The base stands at z 1, not 0, so a test can tell a height above the ground from an offset
    // above the base.
    CLightObject* Make(const std::string& name, float x = 0.0f, float y = 0.0f) {
        auto* light = dynamic_cast<CLightObject*>(world.CreateObject(kLightObjectClassId));
        light->name = name;
        light->emitter.position.Set(x, y, 1.0f);
        return light;
    }
    // Searches the current action world, so it finds nothing once that has been set to null.
    std::vector<CLightObject*> Named(const std::string& name) {
        std::vector<CLightObject*> found;
        FindLights(name, found);
        return found;
    }

    CKestWorld world;
    // Declared after the world, so it is destroyed first and does not outlast the world it points
    // to.
    TestActionWorld actionWorld;
};

} // namespace

TEST(LightCommands, TheThirteenAreRegisteredTogether) {
    EXPECT_TRUE(cmdtest::RegisteredTogether({"light_total", "light_get_x", "light_get_y", "light_move",
                                             "light_move_to", "light_height", "light_range", "light_soft",
                                             "light_spot", "light_shadows", "light_color", "light_make",
                                             "light_kill"}));
}

// Two lights share a name and a third does not. Each setter must answer 2, the number of lights it
// changed, and leave the third alone.
TEST_F(LightCommandTest, SettersActOnEveryLightOfTheNameAndAnswerTheCount) {
    CLightObject* a = Make("lamp", 1, 2);
    CLightObject* b = Make("lamp", 5, 10);
    CLightObject* other = Make("other", 100, 100);

    EXPECT_EQ(RunQel("light_total(\"lamp\")"), 2);
    // The getters answer the mean over the lights of the name: (1 + 5) / 2 = 3 for x and (2 + 10)
    // / 2 = 6 for y.
    EXPECT_EQ(RunQel("light_get_x(\"lamp\")"), 3);
    EXPECT_EQ(RunQel("light_get_y(\"lamp\")"), 6);

    EXPECT_EQ(RunQel("light_move(\"lamp\", 1.5, -1)"), 2);
    // The move is relative: 1 + 1.5 = 2.5 here, and 10 - 1 = 9 for the other light's y. The z of
    // the base stays at 1.
    EXPECT_EQ(a->emitter.position.x, 2.5f);
    EXPECT_EQ(b->emitter.position.y, 9.0f);
    EXPECT_EQ(b->emitter.position.z, 1.0f);

    EXPECT_EQ(RunQel("light_move_to(\"lamp\", 7, 8)"), 2);
    EXPECT_EQ(a->emitter.position.x, 7.0f);
    EXPECT_EQ(b->emitter.position.y, 8.0f);
    EXPECT_EQ(a->emitter.position.z, 1.0f);
    // Measured from the base's z, which moving left alone.
    EXPECT_EQ(RunQel("light_height(\"lamp\", 6)"), 2);
    // The height is given above the ground but stored above the base, so 6 - 1 = 5.
    EXPECT_EQ(a->emitter.offset, 5.0f);

    EXPECT_EQ(RunQel("light_range(\"lamp\", 12.5)"), 2);
    EXPECT_EQ(b->emitter.range, 12.5f);
    EXPECT_EQ(RunQel("light_soft(\"lamp\", 9)"), 2);
    EXPECT_EQ(a->emitter.light.spotExponent, 9.0f);
    EXPECT_EQ(RunQel("light_spot(\"lamp\", 0)"), 2);
    EXPECT_FALSE(a->emitter.light.isSpot);
    EXPECT_EQ(RunQel("light_spot(\"lamp\", 0.5)"), 2); // any non-zero value is on
    EXPECT_TRUE(b->emitter.light.isSpot);
    EXPECT_EQ(RunQel("light_shadows(\"lamp\", 0)"), 2);
    EXPECT_FALSE(a->emitter.light.castsShadows);
    EXPECT_EQ(RunQel("light_shadows(\"lamp\", -2)"), 2);
    EXPECT_TRUE(a->emitter.light.castsShadows);

    // Cleared first, so the ones read below must have been written by light_color, which takes
    // only the diffuse colour as arguments and sets the specular to white itself.
    a->emitter.light.specular.Set(0, 0, 0, 0);
    EXPECT_EQ(RunQel("light_color(\"lamp\", 0.25, 0.5, 0.75)"), 2);
    const ColorRGBA d = a->emitter.light.diffuse, s = a->emitter.light.specular;
    EXPECT_TRUE(d.r == 0.25f && d.g == 0.5f && d.b == 0.75f && d.a == 1.0f);
    EXPECT_TRUE(s.r == 1.0f && s.g == 1.0f && s.b == 1.0f && s.a == 1.0f);

    // The other light saw none of it.
    EXPECT_EQ(other->emitter.position.x, 100.0f);
    // 25 and the spot flag are a new light's defaults, so a setter that reached this light would
    // show.
    EXPECT_EQ(other->emitter.range, 25.0f);
    EXPECT_TRUE(other->emitter.light.isSpot);
    EXPECT_EQ(other->emitter.light.diffuse.g, 1.0f);

    // A name no light bears is no error, and the means are then 0.
    for (const char* call : {"light_total(\"none\")", "light_get_x(\"none\")", "light_get_y(\"none\")",
                             "light_move(\"none\", 1, 1)", "light_color(\"none\", 1, 0, 0)", "light_kill(\"none\")"})
        EXPECT_EQ(RunQel(call), 0) << call;
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// The arguments are name, x, y, height, red, green, blue and the spot flag, then range and
// softness, which are read only for a spot light.
TEST_F(LightCommandTest, LightMakeOfAPointLight) {
    EXPECT_EQ(RunQel("light_make(\"lamp\", 3, 4, 6.5, 1, 0.5, 0.25, 0, 99, 99)"), 1);
    const std::vector<CLightObject*> made = Named("lamp");
    ASSERT_EQ(made.size(), 1u);
    const CLightSpriteEmitter& e = made[0]->emitter;
    // The base is put at z 4 whatever height is asked for, and the offset makes up the difference:
    // 6.5 - 4 = 2.5.
    EXPECT_TRUE(e.position.x == 3.0f && e.position.y == 4.0f && e.position.z == 4.0f);
    EXPECT_EQ(e.offset, 2.5f); // the light stands at 6.5
    EXPECT_EQ(e.maximum, 100.0f);
    // The light starts at its full level, so it shines without a further command.
    EXPECT_EQ(e.level, 100.0f);
    EXPECT_EQ(e.total, 100.0f);
    EXPECT_FALSE(e.light.isSpot);
    EXPECT_EQ(e.range, 25.0f); // arguments 9 and 10 are not a point light's
    EXPECT_EQ(e.light.spotExponent, 2.0f);
    EXPECT_EQ(e.light.diffuse.g, 0.5f);
    EXPECT_EQ(e.light.specular.b, 1.0f);
    EXPECT_EQ(e.Manager(), &world.LightSprites());

    EXPECT_EQ(RunQel("light_make(\"small\", 0, 0, 2, 1, 1, 1, 0)"), 1); // eight arguments
    // A height below the base gives a negative offset, 2 - 4 = -2, and is not refused. The at call
    // throws if no light was made, which fails the test instead of reading past the end.
    EXPECT_EQ(Named("small").at(0)->emitter.offset, -2.0f);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(LightCommandTest, LightMakeOfASpotLightNeedsTenArguments) {
    EXPECT_EQ(RunQel("light_make(\"spot\", 1, 2, 8, 1, 1, 1, 1, 6, 4)"), 1);
    CLightObject* spot = Named("spot").at(0);
    EXPECT_TRUE(spot->emitter.light.isSpot);
    EXPECT_EQ(spot->emitter.range, 6.0f);
    EXPECT_EQ(spot->emitter.light.spotExponent, 4.0f);

    // With nine the message, -1, and the light stays as far as it was made.
    EXPECT_EQ(RunQel("light_make(\"half\", 1, 2, 8, 0, 1, 0, 0.5, 6)"), 99);
    ASSERT_FALSE(MessageBoxJournal().empty());
    // A journal entry is checked as the box's title and its text, joined by a bar.
    EXPECT_EQ(cmdtest::Boxes().front(), "QEL Parsing Error|QEL light_make: Requires Exactly 10 Args For Spot Lights.");
    const std::vector<CLightObject*> half = Named("half");
    ASSERT_EQ(half.size(), 1u);
    EXPECT_TRUE(half[0]->emitter.light.isSpot);
    EXPECT_EQ(half[0]->emitter.light.diffuse.r, 0.0f);
    EXPECT_EQ(half[0]->emitter.range, 25.0f);
    EXPECT_EQ(half[0]->emitter.level, 100.0f);
}

// Removal from a light list moves the last entry into the gap. After the first lamp goes, the last
// lamp takes its place, and a loop that deleted while walking forward would step over it. This
// order of names catches that.
TEST_F(LightCommandTest, LightKillDeletesEveryLightOfTheNameAtOnce) {
    Make("lamp");
    Make("keep");
    Make("lamp");
    Make("lamp");
    EXPECT_EQ(RunQel("light_kill(\"lamp\")"), 3);
    EXPECT_EQ(RunQel("light_total(\"lamp\")"), 0);
    EXPECT_EQ(world.Entities().size(), 1u);
    // The entities, the light list and the light sprites are counted separately, since each could
    // keep a pointer to a deleted light.
    EXPECT_EQ(GetWorldLightList(&world).Count(), 1);
    EXPECT_EQ(world.LightSprites().Count(), 1);
    EXPECT_EQ(RunQel("light_total(\"keep\")"), 1);
}

TEST_F(LightCommandTest, ArgumentFaultsAndNoWorldAreReportedAndChangeNothing) {
    CLightObject* a = Make("lamp", 1, 2);
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"light_total()", "QEL light_total: Requires Exactly 1 Arg."},
        {"light_get_x(1)", "QEL light_get_x: Arg 1 Must Be A String."},
        {"light_move(\"lamp\", 1)", "QEL light_move: Requires Exactly 3 Args."},
        {"light_move_to(\"lamp\", 1, \"2\")", "QEL light_move_to: Arg 3 Must Be A Number."},
        {"light_color(\"lamp\", 1, 1)", "QEL light_color: Requires Exactly 4 Args."},
        {"light_make(\"lamp\", 1, 2, 3, 4, 5, 6)", "QEL light_make: Requires 8 To 10 Args."},
        {"light_make(\"lamp\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "QEL light_make: Requires 8 To 10 Args."},
    };
    // The journal is emptied before each call, so the front entry belongs to that call. The two
    // light_make rows have 7 and 11 arguments, one beyond each end of the allowed 8 to 10.
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        EXPECT_EQ(RunQel(c.call), 99) << c.call;
        ASSERT_FALSE(MessageBoxJournal().empty()) << c.call;
        EXPECT_EQ(cmdtest::Boxes().front(), std::string("QEL Parsing Error|") + c.message) << c.call;
    }
    // Faults are found before anything is changed: the lamp has not moved, and the light_make
    // calls left no new light.
    EXPECT_EQ(a->emitter.position.x, 1.0f);
    EXPECT_EQ(world.Entities().size(), 1u);

    actionWorld.Set(nullptr);
    for (const char* command : {"light_total", "light_kill", "light_spot", "light_make"}) {
        const std::string name = command;
        // The arguments are valid for each command, so the missing world is the only thing left to
        // complain about.
        const std::string args = name == "light_make" ? "(\"x\", 0, 0, 1, 1, 1, 1, 0)"
                                 : name == "light_spot" ? "(\"lamp\", 0)"
                                                        : "(\"lamp\")";
        ClearMessageBoxJournal();
        EXPECT_EQ(RunQel(name + args), 99) << command;
        ASSERT_FALSE(MessageBoxJournal().empty()) << command;
        EXPECT_EQ(cmdtest::Boxes().front(), "QEL Parsing Error|QEL " + name + ": No Kest World Specified.");
    }
    // The lamp still exists because the fixture owns the world. Only the action world was unset,
    // so light_spot with 0 must not have reached it.
    EXPECT_TRUE(a->emitter.light.isSpot);
    EXPECT_EQ(world.Entities().size(), 1u);
}

// A white floor under a dim ambient term: a lamp a script makes above it
// lights it once the world's light sprites have stepped.
class LightCommandDrawTest : public GLTest {};

TEST_F(LightCommandDrawTest, AMadeLampBrightensTheFloorInTheSceneDraw) {
    CKestWorld world;
    // Without the terrain, the test's own floor is the only surface at the measured point.
    world.ShowTerrain(false);
    const TestActionWorld acting(&world);
    SceneRenderer& scene = world.Scene();
    scene.lightManager.SetAmbient({0.2f, 0.2f, 0.2f}, 0.0f);
    scene.lightManager.SetAmbientOn(true);
    // Outlines and highlights would add colour of their own, and the pixel has to show the
    // lighting alone.
    scene.outlinesEnabled = false;
    scene.highlightsEnabled = false;
    scenefx::MeshRenderable floor(scenefx::FloorMesh(12.0f), {});
    floor.castsShadow = false;
    scene.AddRenderable(&floor);

    // The sprites are stepped before the draw, because that step puts the lights into the scene. A
    // step of 0 does so without passing any time. The camera matrix is returned so that a floor
    // point can be turned into a pixel.
    auto frame = [&] {
        world.LightSprites().Update(0.0f);
        scenefx::ResetGameState();
        const Matrix4 c = scenefx::ApplyCamera(scene, {0, -14, 12}, {0, 0, 0});
        scene.Draw();
        return c;
    };
    const Matrix4 dark = frame();
    const int before = scenefx::PixelAt(dark, {0, 0, 0})[0];
    // White under an ambient term of 0.2 gives 0.2 × 255 = 51.
    EXPECT_NEAR(before, 51, 2);

    EXPECT_EQ(RunQel("light_make(\"lamp\", 0, 0, 5, 1, 1, 1, 1, 6, 2)"), 1);
    const Matrix4 lit = frame();
    // The spot light hangs at height 5 straight above the measured point. The margin of 60 is far
    // above the tolerance of 2 used for equal frames.
    EXPECT_GT(scenefx::PixelAt(lit, {0, 0, 0})[0], before + 60);

    EXPECT_EQ(RunQel("light_kill(\"lamp\")"), 1);
    const Matrix4 again = frame();
    // A light left in the scene after light_kill would keep this pixel bright.
    EXPECT_NEAR(scenefx::PixelAt(again, {0, 0, 0})[0], before, 2);
    // The floor is a local destroyed before the world, so the scene must let go of its pointer
    // first.
    scene.RemoveRenderable(&floor);
}

// The world's editor display finds light objects through their light: the
// icon stands at the light's x and y, its bulb in the diffuse colour.
TEST_F(LightCommandDrawTest, TheWorldShowsAMadeLightsIcon) {
    CKestWorld world;
    const TestActionWorld acting(&world);
    EXPECT_EQ(RunQel("light_make(\"lamp\", 2, 3, 5, 1, 0.5, 0, 0)"), 1);
    world.LightSprites().Update(0.0f); // places the light above its base
    testgl::ResetForPixels();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10.0, 10.0, -10.0, 10.0, -100.0, 100.0); // 40 pixels a unit across, 30 up
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    world.DrawLightIcons();
    // The centre of the view is pixel (400, 300). A light at x 2 lies 80 pixels to the right.
    // Sampling at 2.7, a little below its y of 3, is 81 pixels up, so the row is 219.
    const auto bulb = testgl::ReadPixel(400 + 2 * 40, 300 - static_cast<int>(2.7f * 30.0f));
    EXPECT_EQ(bulb[0], 255);
    // A green of 0.5 is 127.5 in a byte, which may round either way.
    EXPECT_NEAR(bulb[1], 128, 1);
    EXPECT_EQ(bulb[2], 0);
    EXPECT_EQ(testgl::ReadPixel(100, 500)[0], 0); // nothing elsewhere
}
