// The camera controller's logic: Reset from the global settings, the follow
// point worked out by hand for a character in a test world and kept inside
// the bounds, the chase and the arrival, the look, the shake, following and
// losing a character, and the camera record.
#include "camera/camera_controller.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "shell/screen.h"
#include "terrain/terrain.h"
#include "tests/camera/camera_fixtures.h"
#include "tests/common/action_world.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kSettings[] = {"cam_tilt", "cam_play_screen_height", "cam_accel", "cam_drag", "cam_fov",
                                     "ch_int_detect_range"};

void SetSetting(const char* name, float value) {
    AddGlobalVar(name, GVT_FLOAT, false);
    *static_cast<float*>(GetGlobalVar(name, GVT_FLOAT)) = value;
}

#define EXPECT_VEC3_NEAR(v, ex, ey, ez, tol)                                                                           \
    do {                                                                                                               \
        const Vec3 at_ = (v);                                                                                          \
        EXPECT_NEAR(at_.x, (ex), (tol));                                                                               \
        EXPECT_NEAR(at_.y, (ey), (tol));                                                                               \
        EXPECT_NEAR(at_.z, (ez), (tol));                                                                               \
    } while (0)

// The game's settings, a world that is the action world, and its character
// "player" standing at (50, 40) on a base height of 2.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        if (!ScreenLockReady()) InitScreenLock();
        SetScreenSize(800, 600);
        SetSetting("cam_tilt", 23.0f);
        SetSetting("cam_play_screen_height", 10.0f);
        SetSetting("cam_accel", 200.0f);
        SetSetting("cam_drag", 6.0f);
        SetSetting("cam_fov", 45.0f);
        SetSetting("ch_int_detect_range", 5.0f); // read by a new character
        actionWorld.Set(&world);
        player = MakeCharacter("player", 50.0f, 40.0f, 2.0f);
    }
    void TearDown() override {
        for (const char* name : kSettings) GlobalVars().Remove(name);
    }

    CCharacter* MakeCharacter(const char* name, float x, float y, float z) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (!c) return nullptr;
        c->SetName(name);
        c->SetPosition(x, y);
        c->SetZ(z);
        return c;
    }
    // Follow position and look mode after Reset, as the playing game sets it.
    void Follow() {
        camera.Reset();
        camera.positionMode = CCameraController::kPositionFollow;
        camera.lookMode = CCameraController::kLookFollow;
        camera.absoluteLook.Clear();
    }

    CKestWorld world;
    TestActionWorld actionWorld;
    CCharacter* player = nullptr;
    CCameraController camera;
};

} // namespace

TEST_F(CameraControllerTest, ResetTakesTheGlobalSettingsAndKeepsTheModes) {
    camera.eye.AddKey({1, 2, 3}, 0.0f);
    camera.eye.AddKey({5, 6, 7}, 2.0f);
    camera.eye.clock = 1.0f;
    const Vec3 midway = camera.eye.Evaluate();
    camera.lookMode = CCameraController::kLookRelative;
    ASSERT_TRUE(camera.SetFollowedCharacter(player));
    GlobalVars().Remove("cam_play_screen_height");
    camera.Reset();

    EXPECT_EQ(camera.positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(camera.lookMode, CCameraController::kLookRelative);
    EXPECT_EQ(camera.followName, "player");
    EXPECT_EQ(camera.FollowedCharacter(), nullptr) << "found again by the next follow computation";
    EXPECT_EQ(player->cameraFollowers.Count(), 0);
    EXPECT_EQ(camera.tilt.values, std::vector<float>{23.0f});
    EXPECT_EQ(camera.viewHeight.values, std::vector<float>{0.0f}) << "a missing setting reads 0";
    EXPECT_EQ(camera.fieldOfView.values, std::vector<float>{45.0f});
    EXPECT_EQ(camera.shake.values, std::vector<float>{0.0f});
    EXPECT_EQ(camera.accel, 200.0f);
    EXPECT_EQ(camera.drag, 6.0f);
    ASSERT_EQ(camera.eye.values.size(), 1u);
    EXPECT_EQ(camera.eye.values[0], midway);
    EXPECT_EQ(camera.eye.times[0], 0.0f);
    EXPECT_EQ(camera.eye.clock, 0.0f);
    EXPECT_EQ(camera.relativeLook.values.size(), 1u);
    EXPECT_EQ(camera.absoluteLook.values.size(), 1u);
    EXPECT_EQ(camera.boundsMax.x, 100.0f);
    EXPECT_EQ(camera.boundsMax.y, 100.0f);
}

TEST_F(CameraControllerTest, TheFollowPointStandsAboveTheCharacterOnItsPlusYSide) {
    Follow();
    // 0.5 H / tan 22.5 + 1 above the base; on the +y side by the midpoint of
    // the near and far ground distances (worked out by hand).
    EXPECT_VEC3_NEAR(camera.ComputeFollowEye(), 50.0f, 46.707642f, 15.071068f, 1e-3f);
    EXPECT_EQ(camera.FollowedCharacter(), player);
    EXPECT_EQ(player->cameraFollowers.Count(), 1);

    // Tilt and field of view at or below 0 take the settings, else 23 and 45.
    for (const bool settings : {true, false}) {
        if (!settings) {
            GlobalVars().Remove("cam_tilt");
            GlobalVars().Remove("cam_fov");
        }
        camera.tilt.Clear();
        camera.tilt.AddKey(-5.0f, 0.0f);
        camera.fieldOfView.Clear();
        EXPECT_VEC3_NEAR(camera.ComputeFollowEye(), 50.0f, 46.707642f, 15.071068f, 1e-3f);
        EXPECT_EQ(camera.tilt.values, std::vector<float>{23.0f});
        EXPECT_EQ(camera.fieldOfView.values, std::vector<float>{45.0f});
    }
}

TEST_F(CameraControllerTest, TheViewStaysInsideTheBoundsAsFarAsItKeepsTheCharacterInTheMiddle) {
    Follow();
    struct Case {
        float x, y;
        Vec2 max;
        Vec3 expected;
    } cases[] = {
        {40.0f, 30.0f, {100, 100}, {40.0f, 36.707642f, 13.071068f}},   // well inside: not moved
        // Pushed up from the minimum only so far that the character stands
        // kMiddleOfWindow of the half window above the centre (the whole way,
        // 13.30, would put it 65 pixels under the window's top), and across
        // only so far that it stands as far left of the centre (8.77 would
        // put it at the window's side).
        {2.0f, 2.0f, {100, 100}, {6.775073f, 11.438926f, 13.071068f}},
        // Pushed down from the maximum, but only until the character stands
        // as far below and right of the centre.
        {98.0f, 99.0f, {100, 100}, {94.06702f, 101.343864f, 13.071068f}},
        {5.0f, 5.0f, {10, 10}, {5.0f, 11.707642f, 13.071068f}}, // wider and deeper than the bounds: centred
        // A character outside bounds smaller than the view is still seen.
        {30.0f, 20.0f, {10, 10}, {26.06702f, 22.343864f, 13.071068f}},
    };
    // The view is measured from the ground the character stands on: on
    // ground 20 high the same view, 20 higher.
    for (const float ground : {0.0f, 20.0f})
        for (const Case& c : cases) {
            player->SetPosition(c.x, c.y);
            player->SetZ(ground);
            camera.boundsMax = c.max;
            EXPECT_VEC3_NEAR(camera.ComputeFollowEye(), c.expected.x, c.expected.y, c.expected.z + ground, 1e-3f);
        }
}

TEST_F(CameraControllerTest, AFollowViewOutOfRangeIsHeldWhereItStaysFinite) {
    Follow();
    // A tilt of 90 and more, a field of view of 180 and more: the curves keep
    // them, the follow view works with 169 and 89 - 169 / 2. Its follow
    // point, midway between the near and far edges, would show the
    // character at 0.82 of the half window above the centre (and the far
    // edge 6.6 below the minimum asks for 6.6 more): it is held at
    // kMiddleOfWindow, 22.65 back.
    for (const float tilt : {90.0f, 200.0f})
        for (const float fov : {180.0f, 400.0f}) {
            camera.tilt.Clear();
            camera.tilt.AddKey(tilt, 0.0f);
            camera.fieldOfView.Clear();
            camera.fieldOfView.AddKey(fov, 0.0f);
            EXPECT_VEC3_NEAR(camera.ComputeFollowEye(), 50.0f, 55.584321f, 3.481445f, 1e-2f);
            camera.Update(0.1f);
            const Vec3 eye = camera.eye.Evaluate();
            EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
            EXPECT_TRUE(std::isfinite(camera.lookVector.y) && std::isfinite(camera.lookDistance));
            EXPECT_EQ(camera.tilt.values.back(), tilt);
            EXPECT_EQ(camera.fieldOfView.values.back(), fov);
        }
}

// The world's camera stands on its terrain: the view is drawn from the eye
// track's point, but never less than kGroundClearance above the ground under
// the eye or under the point looked at, and, while following, never farther
// than kFarthestFromTarget from the follow point. The track keeps its keys
// unless they are no numbers.
TEST_F(CameraControllerTest, TheWorldsViewStaysAboveTheGroundNearItsTargetAndFinite) {
    CCameraController& view = world.Camera();
    ASSERT_EQ(view.ground, &world.Terrain());
    world.EditTerrain().Resize(100, 100, 1.0f, 1.0f);
    for (int row = 0; row < 100; ++row)
        for (int col = 60; col < 100; ++col) world.EditTerrain().SetGround(col, row, 10000.0f); // 20 high from x = 60
    const struct {
        Vec3 eye, at;
        float z;
    } cases[] = {
        {{30, 40, 5}, {30, 30, 0}, 5.0f},         // above low ground: as keyed
        {{30, 40, 1}, {30, 30, 0}, 2.0f},         // too close to it
        {{70, 40, 5}, {70, 30, 20}, 22.0f},       // inside the plateau
        {{50, 40, 5}, {70, 40, 20}, 22.0f},       // over low ground, looking at the plateau
        {{80, 40, -1e30f}, {80, 30, 20}, 22.0f},
    };
    for (const auto& c : cases) {
        AimCamera(view, c.eye, c.at);
        EXPECT_EQ(view.eye.Evaluate(), c.eye);
        const Vec3 held = view.ViewEye();
        EXPECT_VEC3_NEAR(held, c.eye.x, c.eye.y, c.z, 1e-4f);
        const Vec3 look = c.at - held;
        EXPECT_NEAR(view.lookDistance, std::sqrt(look.Dot(look)), 1e-3f) << "looking from the held eye";
    }

    // Following the player, the view comes no farther than 40 from the follow
    // point while the eye still chases from far away.
    view.Reset();
    view.positionMode = CCameraController::kPositionFollow;
    view.lookMode = CCameraController::kLookFollow;
    view.SnapToCharacter();
    const Vec3 target = view.eye.Evaluate();
    view.arrived = 0;
    view.eye.Clear();
    view.eye.AddKey(target.PlusXYZ(0.0f, 200.0f, 0.0f), 0.0f);
    view.Update(0.05f);
    EXPECT_GT(view.eye.Evaluate().y, target.y + 150.0f);
    const Vec3 off = view.ViewEye() - target;
    EXPECT_NEAR(std::sqrt(off.Dot(off)), CCameraController::kFarthestFromTarget, 1e-3f);

    // Keys that are no numbers (a body's velocity or place gone bad) leave
    // the track finite at the next update: the chase starts from the point.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    view.eye.values[0].x = nan;
    view.eye.tangents[0].y = nan;
    view.Update(0.05f);
    ASSERT_FALSE(view.eye.values.empty());
    for (std::size_t i = 0; i < view.eye.values.size(); ++i) {
        const Vec3 v = view.eye.values[i], t = view.eye.tangents[i];
        EXPECT_TRUE(std::isfinite(v.x + v.y + v.z + t.x + t.y + t.z)) << i;
    }
    const Vec3 eye = view.ViewEye();
    EXPECT_TRUE(std::isfinite(eye.x + eye.y + eye.z));
    std::ostringstream record;
    EXPECT_TRUE(view.Save(record));
    CCameraController back;
    std::istringstream in(record.str());
    EXPECT_TRUE(back.Load(in)) << "the record loads";
}

TEST_F(CameraControllerTest, SnapPlacesEyeAndLookAtOnce) {
    Follow();
    player->MakeRigidBody();
    player->Body()->velocity = {1.0f, -2.0f};
    player->Body()->verticalVelocity = 0.5f;
    camera.SnapToCharacter();

    EXPECT_TRUE(camera.arrived);
    ASSERT_EQ(camera.eye.values.size(), 1u);
    EXPECT_VEC3_NEAR(camera.eye.values[0], 50.0f, 46.707642f, 15.071068f, 1e-3f);
    EXPECT_VEC3_NEAR(camera.eye.tangents[0], 1.0f, -2.0f, 0.5f, 0.0f);
    // 23 degrees from straight down towards -y, ending on the base height.
    const float t = 23.0f * kDegreesToRadiansRoughF;
    EXPECT_VEC3_NEAR(camera.lookVector, 0.0f, -std::sin(t), -std::cos(t), 1e-5f);
    EXPECT_NEAR(camera.lookDistance, (15.071068f - 2.0f) / std::cos(t), 1e-3f);
    EXPECT_VEC3_NEAR(camera.absoluteLook.Evaluate(), 50.0f, 46.707642f - std::tan(t) * 13.071068f, 2.0f, 1e-3f);
    EXPECT_EQ(camera.relativeLook.Evaluate(), camera.absoluteLook.Evaluate() - camera.eye.Evaluate());

    // Free position and relative look: nothing happens.
    camera.positionMode = CCameraController::kPositionFree;
    camera.lookMode = CCameraController::kLookRelative;
    player->SetPosition(10.0f, 10.0f);
    camera.SnapToCharacter();
    EXPECT_VEC3_NEAR(camera.eye.values[0], 50.0f, 46.707642f, 15.071068f, 1e-3f);
}

TEST_F(CameraControllerTest, TheEyeChasesThenBlendsOntoTheFollowPointInTwoSeconds) {
    Follow();
    const Vec3 target{50.0f, 46.707642f, 15.071068f};
    const Vec3 start = target.PlusXYZ(0.0f, 30.0f, 0.0f);
    camera.eye.Clear();
    camera.eye.AddKey(start, 0.0f);

    // One step of 0.1 s far away: v = 0.1 accel d, less 0.1 drag of it.
    camera.Update(0.1f);
    EXPECT_FALSE(camera.arrived);
    ASSERT_EQ(camera.eye.values.size(), 1u);
    EXPECT_VEC3_NEAR(camera.eye.tangents[0], 0.0f, -8.0f, 0.0f, 1e-3f);
    EXPECT_VEC3_NEAR(camera.eye.values[0], start.x, start.y - 0.8f, start.z, 1e-3f);

    // It closes in, then arrives: a key at the point 2 s on.
    int steps = 0;
    while (!camera.arrived && steps++ < 100) camera.Update(0.1f);
    ASSERT_TRUE(camera.arrived);
    ASSERT_EQ(camera.eye.values.size(), 2u);
    EXPECT_EQ(camera.eye.times[1], 2.0f);
    EXPECT_VEC3_NEAR(camera.eye.values[1], target.x, target.y, target.z, 1e-3f);
    EXPECT_LT(camera.eye.tangents[0].y, 0.0f) << "it keeps its speed as it starts to blend";

    for (int i = 0; i < 19; ++i) camera.Update(0.1f);
    EXPECT_EQ(camera.eye.values.size(), 2u);
    camera.Update(0.11f);
    ASSERT_EQ(camera.eye.values.size(), 1u) << "collapsed past the last key";
    EXPECT_VEC3_NEAR(camera.eye.Evaluate(), target.x, target.y, target.z, 1e-3f);

    // Pinned: it moves with the character and carries its velocity.
    player->MakeRigidBody();
    player->Body()->velocity = {3.0f, 0.0f};
    player->SetPosition(53.0f, 40.0f);
    camera.Update(0.1f);
    EXPECT_VEC3_NEAR(camera.eye.Evaluate(), 53.0f, target.y, target.z, 1e-3f);
    EXPECT_VEC3_NEAR(camera.eye.tangents[0], 3.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(CameraControllerTest, FollowLookSwingsOverThenTracksTheCharacter) {
    Follow();
    camera.SnapToCharacter();
    camera.absoluteLook.Clear();
    camera.Update(0.0f);
    ASSERT_EQ(camera.absoluteLook.values.size(), 2u);
    EXPECT_EQ(camera.absoluteLook.times[1], 1.5f);
    camera.Update(1.6f); // past the swing
    const float t = 23.0f * kDegreesToRadiansRoughF;
    EXPECT_VEC3_NEAR(camera.absoluteLook.Evaluate(), 50.0f, 46.707642f - std::tan(t) * 13.071068f, 2.0f, 1e-3f);

    // Relative mode drives the look from its own track and rewrites the
    // absolute one; absolute mode the other way round.
    camera.lookMode = CCameraController::kLookRelative;
    camera.relativeLook.Clear();
    camera.relativeLook.AddKey({0.0f, 0.0f, -4.0f}, 0.0f);
    camera.Update(0.0f);
    EXPECT_VEC3_NEAR(camera.lookVector, 0.0f, 0.0f, -1.0f, 0.0f);
    EXPECT_EQ(camera.absoluteLook.Evaluate(), (camera.eye.Evaluate() + Vec3{0.0f, 0.0f, -4.0f}));
    camera.lookMode = CCameraController::kLookAbsolute;
    camera.absoluteLook.Clear();
    camera.absoluteLook.AddKey(camera.eye.Evaluate() + Vec3{3.0f, 0.0f, 0.0f}, 0.0f);
    camera.Update(0.0f);
    EXPECT_VEC3_NEAR(camera.relativeLook.Evaluate(), 3.0f, 0.0f, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.lookDistance, 3.0f, 1e-4f);
}

TEST_F(CameraControllerTest, LosingTheCharacterAndFindingAnother) {
    Follow();
    camera.SnapToCharacter();
    ASSERT_EQ(camera.FollowedCharacter(), player);
    EXPECT_FALSE(camera.SetFollowedCharacter(player)) << "already following it";

    // The character goes: the camera follows nobody and keeps its eye.
    const Vec3 eye = camera.eye.Evaluate();
    world.DeleteObject(player);
    EXPECT_EQ(camera.FollowedCharacter(), nullptr);
    EXPECT_FALSE(camera.SetFollowedCharacter(nullptr));
    camera.Update(0.1f);
    EXPECT_EQ(camera.eye.Evaluate(), eye);

    // A new name: arrived clears and the camera chases that character.
    CCharacter* guide = MakeCharacter("guide", 20.0f, 20.0f, 0.0f);
    camera.SetFollowName("guide");
    EXPECT_FALSE(camera.arrived);
    camera.Update(0.1f);
    EXPECT_EQ(camera.FollowedCharacter(), guide);
    camera.SetFollowName("guide");
    camera.arrived = 1;
    camera.SetFollowName("guide");
    EXPECT_TRUE(camera.arrived) << "the same name keeps it";

    // Renamed away: lost at the next follow computation.
    guide->SetName("wanderer");
    camera.Update(0.1f);
    EXPECT_EQ(camera.FollowedCharacter(), nullptr);
    EXPECT_EQ(guide->cameraFollowers.Count(), 0);
}

TEST_F(CameraControllerTest, TracksCollapseOnlyOnceTheyRanPastTheirLastKey) {
    camera.shake.AddKey(1.0f, 0.0f);
    camera.shake.clock = 0.25f;
    camera.tilt.AddKey(10.0f, 0.0f);
    camera.tilt.AddKey(30.0f, 1.0f);
    camera.Update(0.5f);
    EXPECT_EQ(camera.shake.clock, 0.25f) << "a last key at 0 never advances";
    EXPECT_EQ(camera.tilt.clock, 0.5f);
    EXPECT_EQ(camera.tilt.values.size(), 2u);
    camera.Update(0.6f);
    EXPECT_EQ(camera.tilt.values, std::vector<float>{30.0f});
    EXPECT_EQ(camera.tilt.times, std::vector<float>{0.0f});
    EXPECT_EQ(camera.tilt.clock, 0.0f);
    EXPECT_EQ(camera.farDistance, 10000.0f);
}

TEST_F(CameraControllerTest, ShakeRampsHoldsAndFalls) {
    struct Case {
        float time;
        std::vector<float> times, values;
    } cases[] = {
        {2.0f, {0.0f, 0.1f, 1.9f, 2.0f}, {0.25f, 3.0f, 3.0f, 0.0f}},
        {0.5f, {0.0f, 0.05f, 0.45f, 0.5f}, {0.25f, 3.0f, 3.0f, 0.0f}},
        {-1.0f, {0.0f}, {0.25f}},
    };
    for (const Case& c : cases) {
        camera.shake.Clear();
        camera.shake.AddKey(0.25f, 0.0f);
        camera.Shake(3.0f, c.time);
        EXPECT_EQ(camera.shake.values, c.values) << c.time;
        ASSERT_EQ(camera.shake.times.size(), c.times.size());
        for (std::size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(camera.shake.times[i], c.times[i], 1e-6f);
    }
}

TEST_F(CameraControllerTest, SetLookVectorKeepsTheDistanceAndASquareUpVector) {
    struct Case {
        Vec3 v, look, up;
        float distance;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f},        // no direction at all
        {{0, 0, -5}, {0, 0, -1}, {0, -1, 0}, 5.0f},     // straight down
        {{3, 4, 0}, {0.6f, 0.8f, 0}, {0, 0, 1}, 5.0f},  // level
        {{0, -3, -4}, {0, -0.6f, -0.8f}, {0, -0.8f, 0.6f}, 5.0f},
    };
    for (const Case& c : cases) {
        camera.SetLookVector(c.v);
        EXPECT_NEAR(camera.lookDistance, c.distance, 1e-6f);
        EXPECT_VEC3_NEAR(camera.lookVector, c.look.x, c.look.y, c.look.z, 1e-6f);
        EXPECT_VEC3_NEAR(camera.upVector, c.up.x, c.up.y, c.up.z, 1e-6f);
    }
}

namespace {

// The record of a fresh camera, field by field.
std::string FreshRecord() {
    std::ostringstream out;
    const auto emptyTrack = [&out] {
        bin::WriteI32(out, 0);
        bin::WriteF32(out, 0.0f);
    };
    bin::WriteI32(out, 1); // free
    bin::WriteI32(out, 1); // follow look
    bin::WriteU8(out, 0);  // no name
    emptyTrack();          // tilt
    emptyTrack();          // view height
    bin::WriteF32(out, 200.0f);
    bin::WriteF32(out, 6.0f);
    bin::WriteU8(out, 0);
    for (int i = 0; i < 4; ++i) emptyTrack(); // relative, absolute, fov, shake
    bin::WriteF32(out, 10000.0f);
    emptyTrack(); // eye
    for (int i = 0; i < 6; ++i) bin::WriteF32(out, 0.0f); // look and up vectors
    bin::WriteF32(out, 20.0f);
    for (int i = 0; i < 4 + 48; ++i) bin::WriteF32(out, 0.0f); // bounds, matrices
    return out.str();
}

std::string Saved(CCameraController& camera) {
    std::ostringstream out;
    EXPECT_TRUE(camera.Save(out));
    return out.str();
}

} // namespace

TEST_F(CameraControllerTest, TheRecordOfAFreshCameraAndARoundTrip) {
    CCameraController fresh;
    EXPECT_EQ(Saved(fresh), FreshRecord());
    EXPECT_EQ(FreshRecord().size(), 314u);

    Follow();
    camera.eye.AddKey({50.0f, 80.0f, 15.0f}, 0.0f);
    camera.Update(0.1f);
    camera.Shake(0.5f, 1.0f);
    camera.viewMatrix.m[3] = 7.0f;
    ASSERT_EQ(camera.FollowedCharacter(), player);
    const std::string record = Saved(camera);

    CCameraController back;
    ASSERT_TRUE(back.SetFollowedCharacter(player));
    std::istringstream in(record);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(Saved(back), record);
    EXPECT_EQ(back.followName, "player");
    EXPECT_EQ(back.FollowedCharacter(), nullptr) << "until its next follow computation";
    back.Update(0.0f);
    EXPECT_EQ(back.FollowedCharacter(), player);
}

TEST_F(CameraControllerTest, ARecordCutShortOrWithAnOverlongNameIsRefused) {
    Follow();
    camera.Update(0.1f);
    const std::string record = Saved(camera);
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        CCameraController back;
        std::istringstream in(record.substr(0, cut));
        EXPECT_FALSE(back.Load(in)) << cut;
    }
    camera.followName.assign(CCameraController::kMaxFollowName + 1, 'a');
    std::istringstream in(Saved(camera));
    CCameraController back;
    EXPECT_FALSE(back.Load(in));
    camera.followName.pop_back();
    std::istringstream longest(Saved(camera));
    EXPECT_TRUE(back.Load(longest));
    EXPECT_EQ(back.followName.size(), CCameraController::kMaxFollowName);
}
