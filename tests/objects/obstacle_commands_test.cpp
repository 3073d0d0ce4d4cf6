// The obs_* commands run through scripts against a test world: their
// results, counts and effects, the sign of their angles, the group turn,
// obs_make with each argument count, and every message.
#include "objects/obstacles/obstacle.h"

#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "script/command_family.h"
#include "script/command_registry.h"
#include "tests/common/action_world.h"
#include "tests/objects/obstacle_fixtures_world.h"
#include "tests/script/command_fixtures.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The value the expression gives; 99 when the statement was aborted.
double RunObstacleQel(const std::string& expression) { return cmdtest::RunForOut("*out = " + expression + ";"); }

// One degree in radians, rounded to seven places. 90 * kDeg is 1.570797 against an exact 1.570796,
// so the angle checks below need their tolerances.
constexpr float kDeg = 0.0174533f;

// Offers two descriptions that differ in shape: "rock" is a circle with 60 life, "slab" a polygon
// 2 wide and 1 high. The uneven sides of the slab let a quarter turn show in its bounds.
class ObstacleCommands : public obstaclefx::ObstacleWorld {
protected:
    // The base set-up comes first because Load and world come from it. The journal is cleared
    // last, so a test that expects no message sees only what its own commands show.
    void SetUp() override {
        ObstacleWorld::SetUp();
        ASSERT_NE(Load("rock", "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"full\"; *life = 60;"), nullptr);
        ASSERT_NE(Load("slab", "*shape = \"polygon\"; *vert_x = {-1, 1, 1, -1}; *vert_y = {-0.5, -0.5, 0.5, 0.5};"
                               "*vis_res_model = \"full\"; *is_mobile = 0;"),
                  nullptr);
        actionWorld.Set(world.get());
        ClearMessageBoxJournal();
    }
    // The commands select by the type name set here, not by the description name. The result of
    // Make is used unchecked, so desc must be one that SetUp loaded.
    CObstacle* Named(const std::string& desc, const std::string& type, float x, float y) {
        CObstacle* o = Make(desc, x, y);
        o->SetTypeName(type);
        return o;
    }

    // The world the commands act on. It is a member so that a test can take the world away with
    // Set(nullptr) halfway through.
    TestActionWorld actionWorld;
};

} // namespace

TEST(ObstacleCommandNames, TheNineAreRegisteredInOrder) {
    EXPECT_TRUE(cmdtest::RegisteredTogether({"obs_total", "obs_get_x", "obs_get_y", "obs_move", "obs_move_to",
                                             "obs_rotate", "obs_rotate_to", "obs_make", "obs_kill"}));
}

// The "Gate" obstacle differs from the selected ones only in a capital, which shows that type
// names match by exact case. Both "gate" obstacles share a type name but not a description.
TEST_F(ObstacleCommands, QueriesAndMovesActOnEveryObstacleOfTheTypeName) {
    CObstacle* a = Named("rock", "gate", 1.0f, 2.0f);
    CObstacle* b = Named("slab", "gate", 5.0f, 10.0f);
    CObstacle* other = Named("rock", "Gate", 100.0f, 100.0f);
    CObstacle* unnamed = Make("rock", 50.0f, 50.0f);

    EXPECT_EQ(RunObstacleQel("obs_total(\"gate\")"), 2);
    EXPECT_EQ(RunObstacleQel("obs_total(\"\")"), 1); // the empty name selects the unnamed
    // The position queries give the mean over the matches: (1 + 5) / 2 = 3 here and (2 + 10) / 2 =
    // 6 for y. With no match they give 0 instead of aborting.
    EXPECT_EQ(RunObstacleQel("obs_get_x(\"gate\")"), 3);
    EXPECT_EQ(RunObstacleQel("obs_get_y(\"gate\")"), 6);
    EXPECT_EQ(RunObstacleQel("obs_get_x(\"none\")"), 0);
    EXPECT_EQ(RunObstacleQel("obs_get_y(\"none\")"), 0);

    // The return value is the number of obstacles moved. The offset is added to each, so a goes
    // from x 1 to 2.5 and b from y 10 to 9.
    EXPECT_EQ(RunObstacleQel("obs_move(\"gate\", 1.5, -1)"), 2);
    EXPECT_FLOAT_EQ(a->GetX(), 2.5f);
    EXPECT_FLOAT_EQ(b->GetY(), 9.0f);
    // The slab's centre is now at 5 + 1.5 = 6.5, and its right edge lies 1 further.
    EXPECT_FLOAT_EQ(b->PolygonShape()->maxX, 7.5f); // the polygon moved whole
    // Unlike obs_move, this puts every match on the same point, so the spacing between them is
    // lost.
    EXPECT_EQ(RunObstacleQel("obs_move_to(\"gate\", 7, 8)"), 2);
    EXPECT_FLOAT_EQ(a->GetX(), 7.0f);
    EXPECT_FLOAT_EQ(b->GetY(), 8.0f);
    EXPECT_TRUE(a->shape->moved);
    // A name that matches nothing is a normal result of 0, told apart from an aborted statement,
    // which would leave 99.
    for (const char* none : {"obs_move(\"none\", 1, 1)", "obs_move_to(\"none\", 1, 1)", "obs_rotate(\"none\", 9)",
                             "obs_rotate_to(\"none\", 9)", "obs_kill(\"none\")"})
        EXPECT_EQ(RunObstacleQel(none), 0) << none;
    EXPECT_FLOAT_EQ(other->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(unnamed->GetX(), 50.0f);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(ObstacleCommands, RotationsTurnClockwiseAndAGroupTurnsAboutItsMeanCentre) {
    CObstacle* one = Named("slab", "door", 10.0f, 10.0f);
    EXPECT_EQ(RunObstacleQel("obs_rotate_to(\"door\", 90)"), 1);
    EXPECT_NEAR(one->rotation, 2.0f * 3.14159265f - 90.0f * kDeg, 1e-4f); // -90° wrapped
    // The slab is 2 wide and 1 high, so after a quarter turn its height is 2. This proves the
    // vertices turned along with the stored angle.
    EXPECT_NEAR(one->PolygonShape()->maxY - one->PolygonShape()->minY, 2.0f, 1e-4f);
    // The angle is absolute: 0 undoes the earlier 90 whatever the present rotation is.
    EXPECT_EQ(RunObstacleQel("obs_rotate_to(\"door\", 0)"), 1);
    EXPECT_NEAR(one->rotation, 0.0f, 1e-4f);
    // One obstacle turns in place.
    EXPECT_EQ(RunObstacleQel("obs_rotate(\"door\", 30)"), 1);
    // 30° clockwise from 0 is stored as 6.2832 - 0.5236 = 5.7596, because the rotation is kept
    // within one positive turn.
    EXPECT_NEAR(one->rotation, 2.0f * 3.14159265f - 30.0f * kDeg, 1e-4f);
    EXPECT_NEAR(one->GetX(), 10.0f, 1e-4f);
    EXPECT_NEAR(one->GetY(), 10.0f, 1e-4f);

    // Two about their middle (5, 0): their centres turn counter-clockwise
    // by the degrees while each obstacle's rotation falls by them.
    CObstacle* left = Named("rock", "pair", 4.0f, 0.0f);
    CObstacle* right = Named("rock", "pair", 6.0f, 0.0f);
    // The left rock's offset from the middle is (-1, 0), which a quarter turn makes (0, -1), so it
    // lands on (5, -1). The right one's (1, 0) becomes (0, 1) and lands on (5, 1).
    EXPECT_EQ(RunObstacleQel("obs_rotate(\"pair\", 90)"), 2);
    EXPECT_NEAR(left->GetX(), 5.0f, 1e-4f);
    EXPECT_NEAR(left->GetY(), -1.0f, 1e-4f);
    EXPECT_NEAR(right->GetX(), 5.0f, 1e-4f);
    EXPECT_NEAR(right->GetY(), 1.0f, 1e-4f);
    EXPECT_NEAR(right->rotation, 2.0f * 3.14159265f - 90.0f * kDeg, 1e-4f);
}

TEST_F(ObstacleCommands, MakeTakesEachArgumentCount) {
    const float ground = world->GroundHeight(3.0f, 4.0f);
    // The six arguments are description, type name, x, y, z and angle in degrees. This is the
    // shortest form, which leaves life full and sets no timer.
    EXPECT_EQ(RunObstacleQel("obs_make(\"rock\", \"new\", 3, 4, -5, 90)"), 1);
    std::vector<CWorldObstacle*> found;
    world->FindObstaclesByType(found, "new");
    ASSERT_EQ(found.size(), 1u);
    auto* made = dynamic_cast<CObstacle*>(found[0]);
    EXPECT_FLOAT_EQ(made->GetX(), 3.0f);
    EXPECT_FLOAT_EQ(made->GetZ(), ground); // below the ground: on it
    EXPECT_NEAR(made->rotation, 90.0f * kDeg, 1e-5f); // counter-clockwise, unlike obs_rotate
    EXPECT_FLOAT_EQ(made->life, 60.0f);
    EXPECT_FALSE(made->lifetimeActive);

    // Each args string goes on after x and y with z, angle, life as a fraction of the full 60,
    // lifetime, x, y and vertical velocity, and spin in degrees. A fraction of 0.5 gives 30, while
    // 2 is held at 60 and -1 gives -60. A lifetime of 0 or -2 starts no timer.
    const struct {
        const char* args;
        float z, life, lifetime;
        bool timed, airborne;
        Vec2 velocity;
        float spin;
    } cases[] = {
        {"7, 0, 0.5", 7.0f, 30.0f, 0.0f, false, true, {}, 0.0f},             // above the ground: falls
        {"0, 0, 2", 0.0f, 60.0f, 0.0f, false, false, {}, 0.0f},              // full life at most
        {"0, 0, -1, 3", 0.0f, -60.0f, 3.0f, true, false, {}, 0.0f},          // a timed removal
        {"0, 0, 1, 0, 4, 5", 0.0f, 60.0f, 0.0f, false, false, {}, 0.0f},     // velocities checked, not used
        {"0, 0, 1, 0, 4, 5, 6", 0.0f, 60.0f, 0.0f, false, false, {4, 5}, 0.0f},
        {"0, 0, 1, -2, 4, 5, 6, 90", 0.0f, 60.0f, 0.0f, false, false, {4, 5}, 90.0f * kDeg},
    };
    // Every case is made at the same point and stays in the world, so each gets its own type name
    // to be found by.
    int n = 0;
    for (const auto& c : cases) {
        const std::string type = "t" + std::to_string(n++);
        ASSERT_EQ(RunObstacleQel("obs_make(\"rock\", \"" + type + "\", 10, 10, " + c.args + ")"), 1) << c.args;
        world->FindObstaclesByType(found, type);
        ASSERT_EQ(found.size(), 1u) << c.args;
        auto* o = dynamic_cast<CObstacle*>(found[0]);
        EXPECT_FLOAT_EQ(o->GetZ(), std::max(c.z, world->GroundHeight(10.0f, 10.0f))) << c.args;
        // Checked one way only: a false in the table does not claim that the body rests on the
        // ground.
        if (c.airborne) {
            EXPECT_TRUE(o->Body()->airborne) << c.args;
        }
        EXPECT_FLOAT_EQ(o->life, c.life) << c.args;
        EXPECT_EQ(o->lifetimeActive, c.timed) << c.args;
        if (c.timed) {
            EXPECT_FLOAT_EQ(o->lifetimeLeft, c.lifetime) << c.args;
        }
        EXPECT_FLOAT_EQ(o->Body()->velocity.x, c.velocity.x) << c.args;
        EXPECT_FLOAT_EQ(o->Body()->velocity.y, c.velocity.y) << c.args;
        // Both rows with a horizontal velocity pass 6 as the vertical one. The other rows leave
        // the vertical velocity unchecked.
        if (c.velocity.x != 0.0f) {
            EXPECT_FLOAT_EQ(o->Body()->verticalVelocity, 6.0f) << c.args;
        }
        EXPECT_NEAR(o->spin, c.spin, 1e-5f) << c.args;
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(ObstacleCommands, KillMarksThemDeadWithoutDebrisAndTheyLeaveAtTheNextStep) {
    Named("rock", "gone", 1.0f, 1.0f);
    Named("rock", "gone", 3.0f, 1.0f);
    Named("rock", "kept", 5.0f, 1.0f);
    EXPECT_EQ(RunObstacleQel("obs_kill(\"gone\")"), 2);
    // The command only marks the obstacles, so all three are still held until the collision
    // world's update drops the two dead ones.
    EXPECT_EQ(world->Obstacles().size(), 3u);
    world->CollisionWorld().Update(0.02f);
    EXPECT_EQ(world->Obstacles().size(), 1u);
    EXPECT_EQ(RunObstacleQel("obs_total(\"kept\")"), 1);
}

TEST_F(ObstacleCommands, FaultsShowTheirMessagesAndChangeNothing) {
    const std::string q = "QEL Parsing Error|QEL ";
    const struct {
        std::string call, box;
    } cases[] = {
        {"obs_total()", "obs_total: Requires Exactly 1 Arg."},
        {"obs_get_x(1)", "obs_get_x: Arg 1 Must Be A String."},
        {"obs_get_y(\"a\", 1)", "obs_get_y: Requires Exactly 1 Arg."},
        {"obs_move(\"a\", 1)", "obs_move: Requires Exactly 3 Args."},
        {"obs_move_to(2, 1, 1)", "obs_move_to: Arg 1 Must Be A String."},
        {"obs_move(\"a\", \"b\", 1)", "obs_move: Arg 2 Must Be A Number."},
        {"obs_move_to(\"a\", 1, \"c\")", "obs_move_to: Arg 3 Must Be A Number."},
        {"obs_rotate(\"a\")", "obs_rotate: Requires Exactly 2 Args."},
        {"obs_rotate_to(1, 1)", "obs_rotate_to: Arg 1 Must Be A String."},
        {"obs_rotate(\"a\", \"b\")", "obs_rotate: Arg 2 Must Be A Number."},
        {"obs_make(\"stone\", \"a\", 1, 1, 0, 0)", "obs_make: Unknown Obstacle Type: stone"},
    };
    // Clearing the journal for each call makes FirstBox the message of that call. The 99 shows
    // that the statement was aborted before out was assigned.
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        EXPECT_EQ(RunObstacleQel(c.call), 99) << c.call;
        EXPECT_EQ(cmdtest::FirstBox(), q + c.box) << c.call;
    }
    // The common argument check's own words for obs_make and obs_kill.
    for (const char* call : {"obs_make(\"rock\", \"a\", 1, 1, 0)", "obs_make(\"rock\", 2, 1, 1, 0, 0)", "obs_kill(3)"}) {
        ClearMessageBoxJournal();
        EXPECT_EQ(RunObstacleQel(call), 99) << call;
        // Both names are 8 characters long, and rfind from position 0 tests for a prefix. Only the
        // caption and the command name are pinned, not the wording after them.
        EXPECT_EQ(cmdtest::FirstBox().rfind(q + std::string(call).substr(0, 8), 0), 0u) << cmdtest::FirstBox();
    }
    EXPECT_TRUE(world->Obstacles().empty());

    // Without an action world even calls with correct arguments abort. The fixture still owns its
    // world, so its obstacles can be counted afterwards.
    actionWorld.Set(nullptr);
    for (const char* command : {"obs_total(\"a\")", "obs_get_x(\"a\")", "obs_get_y(\"a\")", "obs_move(\"a\", 1, 1)",
                                "obs_move_to(\"a\", 1, 1)", "obs_rotate(\"a\", 1)", "obs_rotate_to(\"a\", 1)",
                                "obs_make(\"rock\", \"a\", 1, 1, 0, 0)", "obs_kill(\"a\")"}) {
        ClearMessageBoxJournal();
        EXPECT_EQ(RunObstacleQel(command), 99) << command;
        const std::string name = std::string(command).substr(0, std::string(command).find('('));
        EXPECT_EQ(cmdtest::FirstBox(), q + name + ": No Kest World Specified.") << command;
    }
    EXPECT_TRUE(world->Obstacles().empty());
}

TEST_F(ObstacleCommands, ScriptsMakeObstaclesUntilTheWorldHoldsTheMost) {
    // obs_make every step made obstacles without end, until a frame took
    // seconds. A world holding the most refuses the next, and says so.
    for (std::size_t i = world->Obstacles().size(); i + 1 < kMostWorldObjects; ++i) Make("rock", 2.0f + i % 30, 2.0f + i / 30);
    // The loop stops one short of kMostWorldObjects, so this call fills the last place and must
    // still succeed.
    EXPECT_EQ(RunObstacleQel("obs_make(\"rock\", \"last\", 3, 4, 0, 0)"), 1);
    ASSERT_EQ(world->Obstacles().size(), kMostWorldObjects);
    ClearMessageBoxJournal();
    EXPECT_EQ(RunObstacleQel("obs_make(\"rock\", \"more\", 3, 4, 0, 0)"), 99);
    EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|QEL obs_make: Too Many Objects In The World.");
    EXPECT_EQ(world->Obstacles().size(), kMostWorldObjects);
}

