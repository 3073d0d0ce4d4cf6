// The camera_* commands: their registration order, results and messages,
// and the action world's camera they act on.
#include "camera/camera_controller.h"

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "tests/common/action_world.h"
#include "tests/script/command_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using cmdtest::FirstBox;
// Runs one command as a script assignment and returns what the script stored. In the tests below,
// a refused call comes back as 99.0, a value that no successful call here answers.
double Call(const std::string& text) { return cmdtest::RunForOut("*out = " + text + ";"); }

class CameraCommandTest : public ::testing::Test {
protected:
    // Log mode comes first so that messages land in the journal, which is then emptied of what
    // earlier tests left. Last, the fixture's world becomes the one the commands act on.
    void SetUp() override {
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        actionWorld.Set(&world);
    }

    // The order of these members matters: camera refers into world, and actionWorld, which is
    // given a pointer to world, is destroyed before it.
    CKestWorld world;
    CCameraController& camera = world.Camera();
    TestActionWorld actionWorld;
};

// The expected registration order. The test without an action world also pairs these names by
// index with its own list of calls, so both lists must change together.
const char* const kCommands[] = {
    "camera_set_pos_mode", "camera_set_look_mode", "camera_set_tilt",        "camera_set_view_height",
    "camera_set_fov",      "camera_set_pos",       "camera_set_rel_look",    "camera_set_abs_look",
    "camera_shake",        "camera_set_follow_char", "camera_set_accel",     "camera_set_drag",
    "camera_snap_to_char", "camera_reset",
};

} // namespace

TEST(CameraCommands, RegisteredTogetherInOrder) {
    EXPECT_TRUE(cmdtest::RegisteredTogether({std::begin(kCommands), std::end(kCommands)}));
}

TEST(CameraCommands, WithoutAnActionWorldEachFails) {
    SetMessageBoxLogMode(true);
    // Set is not called on this one, so the commands find no world to act on.
    const TestActionWorld none;
    // The arguments are well formed, so the missing world is the only reason left for a call to
    // fail.
    const char* const calls[] = {
        "camera_set_pos_mode(\"free\")", "camera_set_look_mode(\"follow\")", "camera_set_tilt(20, 1)",
        "camera_set_view_height(8, 1)",  "camera_set_fov(30, 0)",           "camera_set_pos(1, 2, 3, 0)",
        "camera_set_rel_look(0, 0, -1, 0)", "camera_set_abs_look(1, 2, 0, 1)", "camera_shake(1, 2)",
        "camera_set_follow_char(\"guide\")", "camera_set_accel(5)",           "camera_set_drag(2)",
        "camera_snap_to_char()",          "camera_reset()",
    };
    // The bound is the length of both lists and must grow with them.
    for (std::size_t i = 0; i < 14; ++i) {
        ClearMessageBoxJournal();
        EXPECT_EQ(Call(calls[i]), 99.0) << calls[i];
        EXPECT_EQ(FirstBox(), std::string("QEL Parsing Error|QEL ") + kCommands[i] + ": No Action World Specified.");
    }
}

TEST_F(CameraCommandTest, RefusedCallsShowTheirMessageAndChangeNothing) {
    // Some rows pin down the order of the checks: camera_set_fov("wide") is refused for its count
    // of one argument before its type is looked at. The row with "Orbit" expects "orbit" in the
    // message, as the name is put into lower case before it is compared.
    const char* const cases[][2] = {
        {"camera_set_tilt()", "QEL camera_set_tilt: Requires Positive Multiples Of 2 Arguments."},
        {"camera_set_tilt(1, 2, 3)", "QEL camera_set_tilt: Requires Positive Multiples Of 2 Arguments."},
        {"camera_set_pos(1, 2, 3, 4, 5, 6)", "QEL camera_set_pos: Requires Positive Multiples Of 4 Arguments."},
        {"camera_set_abs_look(1, 2, \"3\", 4)", "QEL camera_set_abs_look: All Args Must Be Numbers"},
        {"camera_set_fov(\"wide\")", "QEL camera_set_fov: Requires Positive Multiples Of 2 Arguments."},
        {"camera_set_look_mode(\"side\")", "QEL camera_set_look_mode: Unrecognized Mode Name: side"},
        {"camera_set_pos_mode(\"Orbit\")", "QEL camera_set_pos_mode: Unrecognized Mode Name: orbit"},
        {"camera_set_pos_mode(1)", "QEL camera_set_pos_mode: Arg 1 Must Be A String."},
        {"camera_shake(1)", "QEL camera_shake: Requires Exactly 2 Args."},
        {"camera_set_follow_char(3)", "QEL camera_set_follow_char: Arg 1 Must Be A String."},
        {"camera_set_accel(\"fast\")", "QEL camera_set_accel: Arg 1 Must Be A Number."},
        {"camera_set_drag()", "QEL camera_set_drag: Requires Exactly 1 Arg."},
        {"camera_reset(1)", "QEL camera_reset: Requires Exactly 0 Args."},
    };
    // Gives the track a key that a refused camera_set_fov could disturb; the empty tracks would
    // only show keys being added.
    camera.fieldOfView.AddKey(25.0f, 0.0f);
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        EXPECT_EQ(Call(c[0]), 99.0) << c[0];
        EXPECT_EQ(FirstBox(), std::string("QEL Parsing Error|") + c[1]);
    }
    // Apart from the key added above, these are the values of a newly made camera, so any
    // difference comes from a refused call.
    EXPECT_EQ(camera.positionMode, CCameraController::kPositionFree);
    EXPECT_EQ(camera.lookMode, CCameraController::kLookFollow);
    EXPECT_TRUE(camera.tilt.values.empty());
    EXPECT_TRUE(camera.eye.values.empty());
    EXPECT_EQ(camera.fieldOfView.values, std::vector<float>{25.0f});
    EXPECT_EQ(camera.accel, 200.0f);
    EXPECT_TRUE(camera.followName.empty());
}

TEST_F(CameraCommandTest, ModesInAnyCase) {
    // Set beforehand so that the mode change can be seen to clear it.
    camera.arrived = 1;
    EXPECT_EQ(Call("camera_set_pos_mode(\"FoLLow\")"), 0.0);
    EXPECT_EQ(camera.positionMode, CCameraController::kPositionFollow);
    EXPECT_FALSE(camera.arrived);
    EXPECT_EQ(Call("camera_set_pos_mode(\"free\")"), 1.0);

    // This key must outlast the next two mode changes and go only with the third.
    camera.absoluteLook.AddKey({1, 2, 3}, 0.0f);
    EXPECT_EQ(Call("camera_set_look_mode(\"RELATIVE\")"), 2.0);
    EXPECT_EQ(Call("camera_set_look_mode(\"absolute\")"), 3.0);
    EXPECT_EQ(camera.absoluteLook.values.size(), 1u) << "the modes leave the keys";
    EXPECT_EQ(Call("camera_set_look_mode(\"Follow\")"), 1.0);
    EXPECT_TRUE(camera.absoluteLook.values.empty()) << "follow clears the absolute look";
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(CameraCommandTest, KeysStartFromTheTracksValueAndSlope) {
    // 60 over 2 s from the present 40 and its slope; the answer is the last
    // argument.
    camera.fieldOfView.AddKey(20.0f, 0.0f);
    camera.fieldOfView.AddKey(60.0f, 2.0f);
    // Halfway through the two seconds the track is in motion, between its keys.
    camera.fieldOfView.clock = 1.0f;
    // Both are read before the command, which replaces the keys and restarts the clock.
    const float value = camera.fieldOfView.Evaluate();
    const float slope = camera.fieldOfView.Slope();
    EXPECT_EQ(Call("camera_set_fov(60, 2)"), 2.0);
    EXPECT_EQ(camera.fieldOfView.values, (std::vector<float>{value, 60.0f}));
    EXPECT_EQ(camera.fieldOfView.times, (std::vector<float>{0.0f, 2.0f}));
    // The new first key takes over the old slope, so the movement goes on without a jerk. Key
    // times count from the call, which is why the clock is back at 0.
    EXPECT_EQ(camera.fieldOfView.tangents[0], slope);
    EXPECT_EQ(camera.fieldOfView.clock, 0.0f);

    // An earlier group is skipped without a message.
    EXPECT_EQ(Call("camera_set_fov(60, 2, 30, 1)"), 1.0);
    // The key at 2 s goes in first, so the one at 1 s would lie before it and is dropped. The
    // answer is still the last argument, 1, though its group was not used.
    EXPECT_EQ(camera.fieldOfView.times, (std::vector<float>{0.0f, 2.0f}));
    // Time 0: at once.
    EXPECT_EQ(Call("camera_set_fov(30, 0)"), 0.0);
    EXPECT_EQ(camera.fieldOfView.Evaluate(), 30.0f);

    // The Vec3 tracks take quadruples.
    EXPECT_EQ(Call("camera_set_pos(1, 2, 3, 0.5, 4, 5, 6, 1)"), 1.0);
    // Two quadruples make three keys, because the starting value is put in front at time 0. The
    // given points are therefore at indexes 1 and 2, with times 0.5 and 1.
    ASSERT_EQ(camera.eye.values.size(), 3u);
    EXPECT_EQ(camera.eye.values[2], (Vec3{4, 5, 6}));
    EXPECT_EQ(camera.eye.times[1], 0.5f);
    EXPECT_EQ(Call("camera_set_rel_look(0, -1, -2, 0)"), 0.0);
    EXPECT_EQ(camera.relativeLook.Evaluate(), (Vec3{0, -1, -2}));
    EXPECT_EQ(Call("camera_set_abs_look(7, 8, 0, 3)"), 3.0);
    // Looking at the last key checks the target without depending on where the track started.
    EXPECT_EQ(camera.absoluteLook.values.back(), (Vec3{7, 8, 0}));
    EXPECT_EQ(Call("camera_set_tilt(30, 1)"), 1.0);
    EXPECT_EQ(camera.tilt.values.back(), 30.0f);
    EXPECT_EQ(Call("camera_set_view_height(12, 1.5)"), 1.5);
    EXPECT_EQ(camera.viewHeight.values.back(), 12.0f);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(CameraCommandTest, ShakeFollowChaseSnapAndReset) {
    EXPECT_EQ(Call("camera_shake(0.5, 2)"), 0.5);
    // The shake rises from 0 to the first argument, holds it and falls back to 0. Unlike the
    // commands that add keys, it answers its first argument, not its last.
    EXPECT_EQ(camera.shake.values, (std::vector<float>{0.0f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(Call("camera_set_accel(50)"), 50.0);
    EXPECT_EQ(camera.accel, 50.0f);
    EXPECT_EQ(Call("camera_set_drag(2.5)"), 2.5);
    EXPECT_EQ(camera.drag, 2.5f);

    camera.followName = "player";
    camera.arrived = 1;
    // Naming the character already followed changes nothing, so arrived stays set. A different
    // name clears it, because the camera has yet to reach the new character.
    EXPECT_EQ(Call("camera_set_follow_char(\"player\")"), 0.0);
    EXPECT_TRUE(camera.arrived);
    EXPECT_EQ(Call("camera_set_follow_char(\"guide\")"), 0.0);
    EXPECT_EQ(camera.followName, "guide");
    EXPECT_FALSE(camera.arrived);

    // The call before this one left arrived false, so finding it true is the work of the snap. The
    // look mode is still the one a new camera starts with.
    EXPECT_EQ(Call("camera_snap_to_char()"), 0.0);
    EXPECT_TRUE(camera.arrived) << "follow look mode snaps";
    // At this point the camera follows "guide" and has arrived, so the checks below show that the
    // reset undoes both.
    EXPECT_EQ(Call("camera_reset()"), 0.0);
    EXPECT_EQ(camera.followName, "player");
    EXPECT_FALSE(camera.arrived);
    EXPECT_EQ(camera.boundsMax.x, 100.0f);
    EXPECT_TRUE(MessageBoxJournal().empty());
}
