// The action world of a test. Script commands and the game's objects reach
// the world of the level in play through the program-wide g_ActionWorld; a
// test that set it and then failed or returned before clearing it would
// hand the next test a world that is gone. A TestActionWorld makes a world
// the action world while it lives (or another, or none, through Set) and
// puts back the one before it when it goes. Declare it after the world it
// names, so that it goes first.
#pragma once

#include "world/kest_world.h"

class TestActionWorld {
public:
    explicit TestActionWorld(CKestWorld* world = nullptr) : m_before(g_ActionWorld) { g_ActionWorld = world; }
    ~TestActionWorld() { g_ActionWorld = m_before; }
    TestActionWorld(const TestActionWorld&) = delete;
    TestActionWorld& operator=(const TestActionWorld&) = delete;

    void Set(CKestWorld* world) { g_ActionWorld = world; }

private:
    CKestWorld* m_before;
};
