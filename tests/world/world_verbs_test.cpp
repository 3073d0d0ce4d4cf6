// The world's verbs, each called by its name and checked by what the world
// answers afterwards: the camera started on, following, held and shaken;
// a character hidden; the segment queries against linked bodies; the
// clock, the markers' clear boxes and leaving play; the ground's settings
// and the ambient term; strokes and texts handed to the world.
#include "camera/camera_controller.h"
#include "effects/screen_fx_manager.h"
#include "scene/scene_renderer.h"
#include "shell/gui/widget_container.h"
#include "terrain/terrain.h"
#include "world/floating_text.h"
#include "world/indicators.h"
#include "world/kest_world.h"
#include "world/stroke.h"
#include "world/world_clock.h"
#include "world/world_report.h"

#include "characters/character.h"
#include "platform/msgbox.h"
#include "render/texture.h"
#include "scene/model_desc.h"
#include "script/global_var.h"
#include "shell/screen.h"
#include "tests/common/action_world.h"
#include "tests/scene/mesh_fixtures.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Calls the world's verbs on a real level and reads the effects back through reports, queries and
// the parts the world hands out. WorldVerbsTest sets up the screen, the camera variables and a
// large level, and its helpers make characters, step the world and take snapshots. The cube
// obstacles and their factory give the segment queries bodies with exactly known faces. Camera
// tests need updates between a verb and its check, except where the effect is expected at once.
// The names listed here are the variables SetUp adds and TearDown removes, so the two must stay in
// step.
constexpr const char* kCameraSettings[] = {"cam_tilt", "cam_play_screen_height", "cam_accel", "cam_drag", "cam_fov",
                                           "ch_int_detect_range"};

// Adds the variable first, so that the typed lookup has a float to point at, then writes the value
// through that pointer.
void SetFloat(const char* name, float value) {
    AddGlobalVar(name, GVT_FLOAT, false);
    *static_cast<float*>(GetGlobalVar(name, GVT_FLOAT)) = value;
}

// An obstacle whose picture and pushable mesh are a cube of side 2 centred
// on (x, y, 1): what a shot or a brush stroke meets and what blocks sight.
class CubeObstacle : public TestObstacle {
public:
    // The model must outlive the obstacle, since the cube is attached to it. At z = 1 the cube
    // reaches from 0 to 2, and its sides lie one unit from (x, y), as far as the circle's radius.
    explicit CubeObstacle(CModelDesc& model, float x, float y) {
        model.Attach(&cube.instance);
        cube.instance.offset = {x, y, 1.0f};
        MakeCircle(x, y, 1.0f);
    }
    // Starts from the base's parts and replaces just the picture and the pushable. Both pointers
    // lead into this obstacle, so they are good only while it lives.
    WorldBody BodyParts() override {
        WorldBody body = TestObstacle::BodyParts();
        body.renderable = &cube.instance;
        body.pushable = &cube;
        return body;
    }
    meshfx::FakePushable cube;
};

class CubeFactory : public TestObstacleFactory {
public:
    // Every cube made here shares the factory's one model, so the factory must stay alive until
    // the last of them is gone.
    CWorldObstacle* MakeFromDescription(int, float x, float y) override { return new CubeObstacle(model, x, y); }
    CModelDesc model;
};

// A world of 200 × 200 cells that is the action world, the camera's
// settings as the game has them, and characters made by name and place.
class WorldVerbsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        // The lock may still be ready from an earlier test in the same process, so it is set up
        // only when needed.
        if (!ScreenLockReady()) InitScreenLock();
        SetScreenSize(800, 600);
        SetFloat("cam_tilt", 23.0f);
        SetFloat("cam_play_screen_height", 10.0f);
        SetFloat("cam_accel", 200.0f);
        SetFloat("cam_drag", 6.0f);
        SetFloat("cam_fov", 45.0f);
        SetFloat("ch_int_detect_range", 5.0f);
        world.NewLevel(200, 200);
    }
    void TearDown() override {
        for (const char* name : kCameraSettings) GlobalVars().Remove(name);
        WorldTest::TearDown();
    }

    // Gives null if the world makes no CCharacter. Names need not be unique, and the height is
    // read from the ground at the same x and y, so the character stands on it.
    CCharacter* Make(const char* name, float x, float y) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (!c) return nullptr;
        c->SetName(name);
        c->SetPosition(x, y);
        c->SetZ(world.GroundHeight(x, y));
        return c;
    }
    // A snapshot by value: it does not follow the world, so take a new one after each Run or verb.
    WorldReport Report() {
        WorldReport r;
        world.Report(r);
        return r;
    }
    // The report of the character that is the index-th in the world's list.
    static const CharacterReport& Of(const WorldReport& r, std::size_t index) { return r.characters.at(index); }
    // Steps of 0.05 until the sum reaches the given seconds. The sum is rounded at each step, so
    // one step more than the plain quotient may run.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) world.Update(0.05f);
    }

    CKestWorld world;
    // Declared after the world because it is given the world's address; it is also destroyed
    // first.
    TestActionWorld actionWorld{&world};
};

} // namespace

TEST_F(WorldVerbsTest, TheCameraStartsOnANamedCharacterAtOnceAndFollowsTheVeryOneItIsGiven) {
    CCharacter* ann = Make("Ann", 50.0f, 40.0f);
    CCharacter* other = Make("Ann", 50.0f, 10.0f);
    ASSERT_TRUE(ann && other);

    // Both characters bear the name, and the search by name settles on the one made first.
    world.StartCameraOn("Ann");
    WorldReport r = Report();
    EXPECT_EQ(r.follows, "Ann");
    EXPECT_TRUE(Of(r, 0).inView) << "at once, before any update";
    EXPECT_FALSE(Of(r, 1).inView);
    EXPECT_NEAR(Of(r, 0).window.x, 400.0f, 2.0f);
    EXPECT_GT(r.eye.y, 40.0f) << "on the character's +y side";
    const Vec2 followed = Of(r, 0).window;

    // Bound to the second of the same name, the camera goes there.
    world.FollowWithCamera(*other, "Ann");
    // The second character stands at y = 10, near the edge of the starting bounds. Wider bounds
    // keep them from shifting the view, so she can settle where the first one stood.
    world.SetCameraBounds({-100.0f, -100.0f}, {300.0f, 300.0f});
    Run(6.0f);
    r = Report();
    EXPECT_EQ(r.follows, "Ann");
    EXPECT_TRUE(Of(r, 1).inView);
    EXPECT_NEAR(Of(r, 1).window.x, followed.x, 2.0f) << "where the first stood in the window";
    EXPECT_NEAR(Of(r, 1).window.y, followed.y, 2.0f);
}

// Starting on a character takes the bounds back to (0, 0)-(100, 100).
TEST_F(WorldVerbsTest, TheBoundsKeepTheGroundBeyondThemOutOfTheWindow) {
    // At x = 3 a centred view would show ground west of 0, so the bounds must push the character
    // off the window's middle, 400 of 800.
    ASSERT_NE(Make("player", 3.0f, 50.0f), nullptr);
    world.StartCameraOn("player");
    const float nearEdge = Of(Report(), 0).window.x;
    EXPECT_GT(std::fabs(nearEdge - 400.0f), 20.0f) << "the ground west of x = 0 stays out of the window";
    EXPECT_TRUE(Of(Report(), 0).inView);

    world.SetCameraBounds({-100.0f, -100.0f}, {200.0f, 200.0f});
    Run(4.0f);
    EXPECT_NEAR(Of(Report(), 0).window.x, 400.0f, 2.0f);
    // The same bounds that StartCameraOn set, now given by hand, must bring the character back to
    // the same place in the window.
    world.SetCameraBounds({0.0f, 0.0f}, {100.0f, 100.0f});
    Run(4.0f);
    EXPECT_NEAR(Of(Report(), 0).window.x, nearEdge, 2.0f);
}

TEST_F(WorldVerbsTest, AHeldCameraStaysWhereItIsPutAndAShakeDiesAwayInItsTime) {
    ASSERT_NE(Make("player", 50.0f, 40.0f), nullptr);
    world.StartCameraOn("player");
    world.Camera().Free();
    world.Camera().HoldAt({10.0f, 20.0f, 30.0f}, {10.0f, 25.0f, 0.0f});
    Run(1.0f);
    WorldReport r = Report();
    EXPECT_EQ(r.follows, "");
    EXPECT_NEAR(r.eye.x, 10.0f, 1e-3f);
    EXPECT_NEAR(r.eye.y, 20.0f, 1e-3f);
    EXPECT_NEAR(r.eye.z, 30.0f, 1e-3f);
    EXPECT_NEAR(r.look.y, 25.0f, 1e-2f);
    EXPECT_NEAR(r.look.z, 0.0f, 1e-2f);

    world.ShakeCamera(2.0f, 1.0f);
    Run(0.5f);
    // Between its two keys at the magnitude the curve bulges above it.
    EXPECT_GE(world.Camera().shake.Evaluate(), 2.0f);
    // Together with the 0.5 before, this makes 1.1 seconds, past the shake's length of 1, so the
    // curve must be at exactly zero.
    Run(0.6f);
    EXPECT_EQ(world.Camera().shake.Evaluate(), 0.0f);
}

TEST_F(WorldVerbsTest, AHiddenCharacterLeavesThePictureAndThePushesButIsStillFound) {
    CCharacter* ann = Make("Ann", 50.0f, 40.0f);
    ASSERT_NE(ann, nullptr);
    // Counts are compared with those from before the hiding, so whatever else the level holds does
    // not matter.
    const std::size_t drawn = world.Scene().Renderables().size();
    const int pushed = world.Pushables().Count();

    world.HideCharacter(*ann);
    EXPECT_EQ(world.Scene().Renderables().size(), drawn - 1);
    EXPECT_EQ(world.Pushables().Count(), pushed - 1);
    EXPECT_EQ(world.FindCharacter("Ann"), ann);
    EXPECT_EQ(world.Characters().size(), 1u);
}

TEST_F(WorldVerbsTest, TheSegmentQueriesMeetTheNearestLinkedBody) {
    CubeFactory cubes;
    ASSERT_TRUE(meshfx::ReadModel(cubes.model, meshfx::ModelOf(meshfx::Cube())));
    // The world now makes its obstacles through a local object, so the fixture's factory must be
    // put back before this body ends.
    SetObstacleFactory(&cubes);
    CWorldObstacle* nearer = world.MakeObstacle(10.0f, 0.0f, 0);
    CWorldObstacle* farther = world.MakeObstacle(20.0f, 0.0f, 0);
    ASSERT_TRUE(nearer && farther);
    const CPushable* first = &static_cast<CubeObstacle*>(nearer)->cube;
    const CPushable* second = &static_cast<CubeObstacle*>(farther)->cube;

    float t = -1.0f;
    // The ray runs at the height of the cubes' centres. The first cube, centred on x = 10, has its
    // near face at 9; with that cube passed as the one to skip, the next face is at 20 - 1 = 19.
    EXPECT_EQ(world.FirstPushableHit({0, 0, 1}, {1, 0, 0}, 100.0f, nullptr, &t), first);
    EXPECT_NEAR(t, 9.0f, 1e-3f);
    EXPECT_EQ(world.FirstPushableHit({0, 0, 1}, {1, 0, 0}, 100.0f, first, &t), second);
    EXPECT_NEAR(t, 19.0f, 1e-3f);
    t = -1.0f;
    EXPECT_EQ(world.FirstPushableHit({0, 0, 1}, {1, 0, 0}, 5.0f, nullptr, &t), nullptr);
    EXPECT_EQ(t, -1.0f) << "a miss leaves *at alone";
    // At y = 5 the ray passes both cubes, which reach only from -1 to 1. It also shows that the
    // distance may be left out with a null pointer.
    EXPECT_EQ(world.FirstPushableHit({0, 5, 1}, {1, 0, 0}, 100.0f, nullptr, nullptr), nullptr);

    EXPECT_FALSE(world.LineOfSight({0, 0, 1}, {30, 0, 1}));
    EXPECT_TRUE(world.LineOfSight({0, 5, 1}, {30, 5, 1}));
    EXPECT_TRUE(world.LineOfSight({0, 0, 1}, {5, 0, 1})) << "short of the first cube";
    SetObstacleFactory(&factory);
    world.NewLevel(4, 4); // the cubes go while their model lives
}

TEST_F(WorldVerbsTest, TheClockStandsAtTheBottomTheMarkersKeepClearAndLeavingPlayClearsTheOverlays) {
    world.ShowClock(800, 600);
    EXPECT_TRUE(world.Widgets().Contains(&world.Clock()));
    EXPECT_FLOAT_EQ(world.Clock().x, (800.0f - CWorldClock::kWidth) / 2.0f);
    EXPECT_FLOAT_EQ(world.Clock().y, 600.0f - CWorldClock::kHeight);
    // The third argument is the share of the clock's height pushed below the window's edge. It
    // stops at 1, so 3 puts the top at 600 and no lower.
    world.ShowClock(800, 600, 0.5f);
    EXPECT_FLOAT_EQ(world.Clock().y, 600.0f - CWorldClock::kHeight / 2.0f);
    world.ShowClock(800, 600, 3.0f);
    EXPECT_FLOAT_EQ(world.Clock().y, 600.0f) << "out of sight at most";
    world.ShowClock(800, 600);

    // A screen text's box, the clock's and the given one; a world text's not.
    world.ShowFloatingText({.text = "Hint", .size = 20.0f, .colour = ColorRGBA(1, 1, 1), .position = {100.0f, 50.0f, 0.0f}, .lifetime = 5.0f});
    world.ShowFloatingText({.text = "Far", .size = 20.0f, .colour = ColorRGBA(1, 1, 1), .world = true, .lifetime = 5.0f});
    world.KeepMarkersClearOf({{0.0f, 0.0f, 10.0f, 10.0f}});
    const std::vector<ScreenBox>& kept = world.Indicators().KeptClear();
    // The order is fixed: the boxes given by the caller, then the clock's, then those of screen
    // texts. Three boxes for two texts means the world text added none.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_FLOAT_EQ(kept[0].right, 10.0f);
    EXPECT_FLOAT_EQ(kept[1].left, world.Clock().x);
    EXPECT_FLOAT_EQ(kept[1].bottom, 600.0f);
    EXPECT_FLOAT_EQ(kept[2].left, 100.0f);
    EXPECT_FLOAT_EQ(kept[2].top, 50.0f);
    EXPECT_GT(kept[2].right, 100.0f);

    // Play is entered and an indicator and an effect are made first, so that each check after
    // LeavePlay has something to see removed.
    world.SetPlaying(true);
    ASSERT_TRUE(world.Indicators().MakePositionIndicator("spot", 1.0f, 0.0f, {}, ColorRGBA(), true, 1.0f, nullptr));
    ASSERT_TRUE(world.ScreenEffects().MakeEffect("bars", "letter box", ""));
    world.LeavePlay();
    EXPECT_FALSE(world.Playing());
    EXPECT_TRUE(world.Indicators().Indicators().empty());
    EXPECT_EQ(world.ScreenEffects().FindEffect("bars"), nullptr);
    EXPECT_FALSE(world.Widgets().Contains(&world.Clock()));
}

TEST_F(WorldVerbsTest, TheGroundsSettingsAndTheAmbientTermAreHandedOn) {
    world.SetSmallSplats(true);
    EXPECT_TRUE(world.Terrain().SmallSplats());
    world.SetSmallSplats(false);
    EXPECT_FALSE(world.Terrain().SmallSplats());
    world.SetPaintTiles(64, 64, 32);
    EXPECT_EQ(world.Terrain().TileSize(), 32);
    CTexture water;
    world.SetWaterTexture(&water);
    EXPECT_EQ(world.Terrain().WaterTexture(), &water);
    // The texture is local to this test while the world belongs to the fixture, so the pointer is
    // taken back before the texture is destroyed.
    world.SetWaterTexture(nullptr);

    const ColorRGBA dusk(0.5f, 0.3f, 0.2f), night(0.1f, 0.1f, 0.3f);
    world.FadeAmbient(true, dusk, 0.0f);
    EXPECT_TRUE(world.AmbientOn());
    EXPECT_FLOAT_EQ(world.Ambient().r, 0.5f) << "kept as the level's";
    EXPECT_NEAR(world.Scene().lightManager.GetAmbient().g, 0.3f, 1e-4f) << "at once";
    // The stored term changes at once, but the light takes two seconds. With no update run in
    // between, green is still dusk's 0.3, not night's 0.1.
    world.FadeAmbient(false, night, 2.0f);
    EXPECT_FALSE(world.AmbientOn());
    EXPECT_FLOAT_EQ(world.Ambient().b, 0.3f);
    EXPECT_NEAR(world.Scene().lightManager.GetAmbient().g, 0.3f, 1e-4f) << "the fade has only begun";
}

TEST_F(WorldVerbsTest, AStrokeJoinsTheWorldsStrokesOnce) {
    CShape stroke;
    world.AddStroke(stroke);
    // The second call finds the stroke already owned by the world's strokes and must not list it
    // twice.
    world.AddStroke(stroke);
    EXPECT_EQ(stroke.owner, &world.Strokes());
    EXPECT_EQ(world.Strokes().Count(), 1);
}
