// The player's steering: keys and the pointer read into the steering record
// through a camera that looks straight down (pixel (x, y) is the ground point
// (x / 10, y / 10)), the record driven into body forces and a turn, and the
// human and stun controllers running on characters of a 40 by 40 world.
#include "controllers/internal/controller_kinds.h"

#include "characters/skill.h"
#include "core/math_constants.h"
#include "core/vector.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/controllers/mover_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class SteeringTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        m_oldWidth = GetScreenWidth();
        m_oldHeight = GetScreenHeight();
        SetScreenSize(800, 600);
        moverfx::LookStraightDown(world);
        player = Make("player", 20.0f, 20.0f);
        ASSERT_NE(player, nullptr);
        Set(*player, "speed", 2.0);
        Set(*player, "rot_speed", 4.0);
        g_Keyboard.Clear();
        g_Mouse = MouseState();
    }
    void TearDown() override {
        g_Keyboard.Clear();
        g_Mouse = MouseState();
        SetScreenSize(m_oldWidth, m_oldHeight);
        ActionsTest::TearDown();
    }

    static void Press(KeyboardState& keys, const std::string& held) {
        keys.Clear();
        for (char k : held) {
            int vk = k;
            switch (k) {
            case '<': vk = VK_LEFT; break;
            case '>': vk = VK_RIGHT; break;
            case '^': vk = VK_UP; break;
            case 'v': vk = VK_DOWN; break;
            default: break;
            }
            keys.current[vk] = 1;
        }
    }
    static MouseState Pointer(int x, int y, bool right, bool prevRight) {
        MouseState mouse;
        mouse.x = x;
        mouse.y = y;
        mouse.right = right ? 1 : 0;
        mouse.prevRight = prevRight ? 1 : 0;
        return mouse;
    }
    Vec2 TakeForce() {
        CRigidBody* body = player->Body();
        const Vec2 f = body->force;
        body->force = {0.0f, 0.0f};
        return f;
    }
    // The force ScaleMoveBySpeed makes of the direction.
    Vec2 ForceOf(Vec2 direction) {
        TakeForce();
        player->ScaleMoveBySpeed(direction);
        return TakeForce();
    }
    void Hold() { puller.Add(&player->PushPart().link); }

    CCharacter* player = nullptr;
    CPuller puller;
    int m_oldWidth = 0;
    int m_oldHeight = 0;
};

TEST_F(SteeringTest, TheCameraStandInMapsPixelsToTheGround) {
    const Vec2 p = world.ScreenToWorldRay(150, 250);
    EXPECT_NEAR(p.x, 15.0f, 1e-3f);
    EXPECT_NEAR(p.y, 25.0f, 1e-3f);
}

TEST_F(SteeringTest, KeysMoveOnTheGroundPlaneAndOppositeKeysCancel) {
    struct Case {
        const char* keys; // letters, or < > ^ v for the arrows
        Vec2 move;
    };
    const Case cases[] = {{"", {0, 0}},      {"A", {-1, 0}},  {"D", {1, 0}},     {"W", {0, -1}},
                          {"S", {0, 1}},     {"AD", {0, 0}},  {"WS", {0, 0}},    {"<", {-1, 0}},
                          {"^>", {1, -1}},   {"v", {0, 1}},   {"SWD", {1, 0}},   {"A<", {-1, 0}},
                          {"WASD", {0, 0}}};
    for (const Case& k : cases) {
        SteeringState s;
        s.mode = SteeringState::kMoveDirection;
        s.move = {5.0f, 5.0f};
        s.speedFactor = s.turnFactor = 0.25f;
        KeyboardState keys;
        Press(keys, k.keys);
        s.ReadPlayerInput(*player, keys, Pointer(100, 50, false, false));
        EXPECT_EQ(s.mode, SteeringState::kMoveDirection) << k.keys;
        EXPECT_EQ(s.move, k.move) << k.keys;
        // The character looks at the pointer's ground point, which it also aims at.
        EXPECT_EQ(s.lookMode, SteeringState::kLookAtPoint);
        EXPECT_NEAR(s.lookPoint.x, 10.0f, 1e-3f);
        EXPECT_NEAR(s.lookPoint.y, 5.0f, 1e-3f);
        EXPECT_EQ(player->Profile().aimPoint, s.lookPoint);
        EXPECT_EQ(s.speedFactor, 1.0f);
        EXPECT_EQ(s.turnFactor, 1.0f);
    }
}

TEST_F(SteeringTest, ARightClickWalksToThePointerOnTheTerrainUntilWithinHalfAUnit) {
    KeyboardState none;
    SteeringState s;
    // The pointer beyond the terrain's far corner: the walk goes to the corner.
    s.ReadPlayerInput(*player, none, Pointer(700, 550, true, false));
    EXPECT_EQ(s.mode, SteeringState::kWalkToPoint);
    EXPECT_EQ(s.move, (Vec2{40.0f, 40.0f}));
    // Holding the button keeps the target on the pointer (left of the terrain: x 0).
    s.ReadPlayerInput(*player, none, Pointer(-30, 300, true, true));
    EXPECT_NEAR(s.move.x, 0.0f, 1e-6f);
    EXPECT_NEAR(s.move.y, 30.0f, 1e-3f);
    // Released, the walk goes on to the last target.
    s.ReadPlayerInput(*player, none, Pointer(100, 100, false, true));
    EXPECT_EQ(s.mode, SteeringState::kWalkToPoint);
    EXPECT_NEAR(s.move.y, 30.0f, 1e-3f);
    // Arrival is strictly nearer than 0.5.
    player->SetPosition(0.5f, 30.0f);
    s.ReadPlayerInput(*player, none, Pointer(100, 100, false, false));
    EXPECT_EQ(s.mode, SteeringState::kWalkToPoint);
    player->SetPosition(0.49f, 30.0f);
    s.ReadPlayerInput(*player, none, Pointer(100, 100, false, false));
    EXPECT_EQ(s.mode, SteeringState::kMoveDirection);
    EXPECT_EQ(s.move, (Vec2{0.0f, 0.0f}));

    // A key cancels a walk at once; a button held since before starts none.
    s.ReadPlayerInput(*player, none, Pointer(100, 100, true, false));
    ASSERT_EQ(s.mode, SteeringState::kWalkToPoint);
    KeyboardState w;
    Press(w, "W");
    s.ReadPlayerInput(*player, w, Pointer(100, 100, true, true));
    EXPECT_EQ(s.mode, SteeringState::kMoveDirection);
    EXPECT_EQ(s.move, (Vec2{0.0f, -1.0f}));
    s.ReadPlayerInput(*player, none, Pointer(100, 100, true, true));
    EXPECT_EQ(s.mode, SteeringState::kMoveDirection);
    EXPECT_EQ(s.move, (Vec2{0.0f, 0.0f}));
}

TEST_F(SteeringTest, AHeldCharacterIgnoresKeysAndDoesNotTurnButWalksToAClick) {
    Hold();
    SteeringState& s = player->Steering();
    s.mode = SteeringState::kMoveDirection;
    s.move = {1.0f, 0.0f};
    KeyboardState keys;
    Press(keys, "W");
    s.ReadPlayerInput(*player, keys, Pointer(100, 50, false, false));
    EXPECT_EQ(s.move, (Vec2{1.0f, 0.0f})); // neither the key nor the stop
    s.ReadPlayerInput(*player, keys, Pointer(300, 200, true, false));
    EXPECT_EQ(s.mode, SteeringState::kWalkToPoint);
    EXPECT_NEAR(s.move.x, 30.0f, 1e-3f);
    TakeForce();
    player->torque = 0.0f;
    s.Drive(*player);
    const Vec2 f = TakeForce();
    const Vec2 expected = ForceOf({1.0f, 0.0f}); // the walk goes on, due +x
    EXPECT_NEAR(f.x, expected.x, 1e-3f);
    EXPECT_NEAR(f.y, expected.y, 1e-3f);
    EXPECT_EQ(player->torque, 0.0f);
}

TEST_F(SteeringTest, DrivePushesAlongTheWantedMoveThroughTheCharactersSpeed) {
    struct Case {
        std::int32_t mode;
        Vec2 move;
        float speedFactor;
        Vec2 direction; // what ScaleMoveBySpeed is given
    };
    const Case cases[] = {
        {SteeringState::kMoveDirection, {3.0f, -4.0f}, 1.0f, {0.6f, -0.8f}},
        {SteeringState::kMoveDirection, {1.0f, 1.0f}, 0.5f, {0.5f * 0.70710678f, 0.5f * 0.70710678f}},
        {SteeringState::kWalkToPoint, {20.0f, 26.0f}, 1.0f, {0.0f, 1.0f}}, // the target less the position
        {SteeringState::kMoveDirection, {0.0000099f, -0.0000099f}, 1.0f, {0.0f, 0.0f}}, // near zero: no push
        {SteeringState::kWalkToPoint, {20.0f, 20.0f}, 1.0f, {0.0f, 0.0f}},
        {7, {1.0f, 0.0f}, 1.0f, {0.0f, 0.0f}}, // an unknown mode wants nothing
    };
    for (const Case& k : cases) {
        SteeringState s;
        s.mode = k.mode;
        s.move = k.move;
        s.speedFactor = k.speedFactor;
        const Vec2 expected = ForceOf(k.direction);
        s.Drive(*player);
        const Vec2 f = TakeForce();
        EXPECT_NEAR(f.x, expected.x, 1e-3f) << k.move.x;
        EXPECT_NEAR(f.y, expected.y, 1e-3f) << k.move.y;
    }
    // A vector just outside ±0.00001 moves the character.
    SteeringState s;
    s.move = {0.00001f, 0.0f};
    s.Drive(*player);
    EXPECT_GT(TakeForce().x, 0.0f);
}

TEST_F(SteeringTest, DriveTurnsTowardsTheLookPointByTheWrappedDifference) {
    struct Case {
        float rotation;
        Vec2 look; // from the character
        float turnFactor;
        float delta; // the wrapped heading difference
    };
    const Case cases[] = {
        {0.5f, {1.0f, 0.0f}, 1.0f, kPiF / 2.0f - 0.5f},
        {0.1f, {-1.0f, 0.0f}, 1.0f, 1.5f * kPiF - 0.1f - 6.283184f}, // the short way round
        {6.0f, {0.0f, 1.0f}, 0.5f, kPiF - 6.0f},
        {0.0f, {0.0f, -1.0f}, 1.0f, 2.0f * kPiF - 6.283184f},           // (0, -1) heads 2π
        {1.0f, {0.0f, 0.0f}, 1.0f, 1.5f * kPiF - 1.0f - 6.283184f},     // its own position: 3π/2
    };
    for (const Case& k : cases) {
        SteeringState s;
        s.lookMode = SteeringState::kLookAtPoint;
        s.lookPoint = Vec2{20.0f, 20.0f} + k.look;
        s.turnFactor = k.turnFactor;
        player->rotation = k.rotation;
        player->torque = 0.25f; // added to
        s.Drive(*player);
        EXPECT_NEAR(player->torque, 0.25f + k.delta * 4.0f * k.turnFactor, 1e-4f) << k.rotation;
    }
    SteeringState still; // look mode 1: no turn
    still.lookPoint = {0.0f, 0.0f};
    player->torque = 0.0f;
    still.Drive(*player);
    EXPECT_EQ(player->torque, 0.0f);
}

TEST_F(SteeringTest, TurnsWrapWithTheirOwnBoundsAndNearZeroIsStrict) {
    const std::pair<float, float> turns[] = {{3.141592f, 3.141592f}, {3.1416f, 3.1416f - 6.283184f},
                                             {-3.1416f, -3.1416f + 6.283184f}, {-3.141592f, -3.141592f},
                                             {12.0f, 12.0f - 2.0f * 6.283184f}, {0.0f, 0.0f}};
    for (const auto& [in, out] : turns) EXPECT_FLOAT_EQ(WrapTurn(in), out) << in;
    EXPECT_TRUE(NearZero({0.0f, 0.0f}));
    EXPECT_TRUE(NearZero({0.0000099f, -0.0000099f}));
    EXPECT_FALSE(NearZero({0.00001f, 0.0f}));
    EXPECT_FALSE(NearZero({0.0f, -0.00001f}));
}

TEST_F(SteeringTest, TheHumanControllerWalksThePlayerAndTriggersItsSkillWhileTheButtonIsHeld) {
    // The bundled player's body and pace; in this world the body does not
    // settle on the ground (it moves at a third of its strength and without
    // friction), so the ground's friction of 8 joins the drag.
    player->Body()->mass = 70.0f;
    player->drag = 9.0f;
    Set(*player, "speed", 27.0);
    ASSERT_TRUE(player->Kit().SetSlotCount(1));
    ASSERT_TRUE(player->SetSkill(0, "interact"));
    player->Kit().SelectSkill(0);
    ASSERT_EQ(player->Kit().SelectedSkill(), 0);
    player->QueuePushControl("human", "", 0);
    Step(0.05f);
    ASSERT_EQ(player->Controllers().size(), 1u);
    ASSERT_NE(dynamic_cast<CHumanController*>(player->Controllers()[0]), nullptr);
    CSkill& skill = *player->Kit().SkillAt(0);

    // W held for a second: the player moves towards -y.
    g_Keyboard.current['W'] = 1;
    for (int i = 0; i < 20; ++i) Step(0.05f);
    g_Keyboard.current['W'] = 0;
    EXPECT_LT(player->GetY(), 19.5f);
    EXPECT_NEAR(player->GetX(), 20.0f, 0.01f);
    EXPECT_EQ(skill.trigger, 0);

    // The click frame triggers the skill; the release frame does not.
    CController& human = *player->Controllers()[0];
    g_Mouse = Pointer(300, 150, true, false);
    human.Update(0.05f);
    EXPECT_EQ(skill.trigger, 1);
    EXPECT_EQ(player->Steering().mode, SteeringState::kWalkToPoint);
    skill.trigger = 0;
    g_Mouse = Pointer(300, 150, true, true);
    human.Update(0.05f);
    EXPECT_EQ(skill.trigger, 1);
    skill.trigger = 0;
    g_Mouse = Pointer(300, 150, false, true);
    human.Update(0.05f);
    EXPECT_EQ(skill.trigger, 0);

    // The walk to (30, 15) ends within half a unit of it.
    for (int i = 0; i < 400 && player->Steering().mode == SteeringState::kWalkToPoint; ++i) Step(0.05f);
    EXPECT_EQ(player->Steering().mode, SteeringState::kMoveDirection);
    for (int i = 0; i < 40; ++i) Step(0.05f);
    EXPECT_LT(std::hypot(player->GetX() - 30.0f, player->GetY() - 15.0f), 0.5f);
}

TEST_F(SteeringTest, TheStunStaggersForItsTimeThenPopsItself) {
    struct Case {
        const char* text;
        float dt;
        int frames; // updates that push before the pop is queued
    };
    // 0.25 s runs out in the third frame of 0.1 s; the default second in the
    // fourth of 0.25 s (exactly 0 counts as out); 0 or less lasts one frame.
    const Case cases[] = {{"*time = 0.25;", 0.1f, 3}, {"", 0.25f, 4}, {"*time = 0;", 0.1f, 1}, {"*time = -2;", 0.1f, 1}};
    for (const Case& k : cases) {
        player->ClearControllers();
        player->QueuePushControl("do nothing", "", 0);
        player->QueuePushControl("stun", k.text, 0);
        player->Update(0.0f); // applies the pushes; the stun's first frame runs with dt 0
        ASSERT_EQ(player->Controllers().size(), 2u) << k.text;
        CController& stun = *player->Controllers().back();
        player->DropControlCommands();
        for (int frame = 1; frame <= k.frames; ++frame) {
            EXPECT_TRUE(player->CommandQueue().empty()) << k.text << " frame " << frame;
            KestSeedRandom(frame);
            const int x = KestRand() % 1001 - 500;
            const int y = KestRand() % 1001 - 500;
            const Vec2 expected = ForceOf(NormalizedOrUp({static_cast<float>(x), static_cast<float>(y)}));
            KestSeedRandom(frame);
            stun.Update(k.dt);
            const Vec2 f = TakeForce();
            EXPECT_NEAR(f.x, expected.x, 1e-3f);
            EXPECT_NEAR(f.y, expected.y, 1e-3f);
        }
        ASSERT_EQ(player->CommandQueue().size(), 1u) << k.text;
        EXPECT_EQ(player->CommandQueue().front().op, CControlCommand::Pop);
        player->Update(0.1f);
        EXPECT_EQ(player->Controllers().size(), 1u); // the controller beneath takes over
    }
}

TEST_F(SteeringTest, TheStunsTimeMayBeAnyExpressionOnItsOwner) {
    player->QueuePushControl("stun", "*time = sub(this_x(), 18);", 0);
    player->Update(0.0f);
    ASSERT_EQ(player->Controllers().size(), 1u);
    EXPECT_FLOAT_EQ(dynamic_cast<CStunController&>(*player->Controllers()[0]).time, 2.0f);
}

} // namespace
