// Characters of a 40 by 40 world hopping and rolling: the factions "good"
// (1) and "evil" (2) declared, a camera looking straight down (pixel (x, y)
// is the ground point (x / 10, y / 10) on an 800 by 600 screen), and a
// helper that pushes a controller by name with its parameter text exactly
// as a queued command would. And a picture drawn straight down, for what
// asks what the player sees.
#pragma once

#include "tests/characters/actions_fixture.h"

#include "physics/rigid_body.h"
#include "shell/screen.h"
#include "world/faction_file.h"

#include <string>

namespace moverfx {

// The world's camera looks straight down on an 800 by 600 screen: pixel
// (x, y) is the ground point (x / 10, y / 10).
inline void LookStraightDown(CKestWorld& world) {
    // Clip x = x / 40 - 1, clip y = 1 - y / 30, depth along -z.
    Matrix4 down;
    down.m[0] = 2.0f / 80.0f;
    down.m[5] = -2.0f / 60.0f;
    down.m[10] = -0.01f;
    down.m[12] = -1.0f;
    down.m[13] = 1.0f;
    down.m[15] = 1.0f;
    Matrix4 identity;
    for (int i : {0, 5, 10, 15}) identity.m[i] = 1.0f;
    world.Camera().projectionMatrix = down;
    world.Camera().viewMatrix = identity;
}

// The picture last drawn looked straight down on an 800 by 600 screen
// with the window's left edge at ground x = left: pixel (x, y) showed the
// ground point (left + x / 10, y / 10).
inline void DrawnLookingDown(CKestWorld& world, float left) {
    Matrix4 drawn;
    drawn.m[0] = 2.0f / 80.0f;
    drawn.m[5] = -2.0f / 60.0f;
    drawn.m[10] = -0.01f;
    drawn.m[12] = -1.0f - left / 40.0f;
    drawn.m[13] = 1.0f;
    drawn.m[15] = 1.0f;
    world.Camera().viewProjectionMatrix = drawn;
}

class MoverTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        Factions().Clear();
        Factions().Add("good", 1);
        Factions().Add("evil", 2);
        m_oldWidth = GetScreenWidth();
        m_oldHeight = GetScreenHeight();
        SetScreenSize(800, 600);
        LookStraightDown(world);
    }
    void TearDown() override {
        SetScreenSize(m_oldWidth, m_oldHeight);
        Factions().Clear();
        ActionsTest::TearDown();
    }

    // The new top controller as T, or null when the push made none.
    template <typename T>
    T* Push(CCharacter& c, const std::string& kind, const std::string& text) {
        CControlCommand command(CControlCommand::Push, kind, text, 0);
        c.PushControlFromCommand(command);
        return c.Controllers().empty() ? nullptr : dynamic_cast<T*>(c.Controllers().back());
    }
    // The body goes; the character is left without one.
    static void DropBody(CCharacter& c) {
        delete c.shape->body;
        c.shape->body = nullptr;
    }
    static bool PopQueued(const CCharacter& c) {
        return !c.CommandQueue().empty() && c.CommandQueue().back().op == CControlCommand::Pop;
    }

    int m_oldWidth = 0;
    int m_oldHeight = 0;
};

} // namespace moverfx
