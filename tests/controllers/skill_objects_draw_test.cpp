// The skills' flat objects drawn under the test window, in window pixels:
// the bomb blast's disc, a fan round its centre out to its radius, and the
// doofus shot's streak, a line from head to tail. The render state's
// diffuse colour stands in for their flicker.
#include "controllers/skills/internal/boom_skill.h"
#include "controllers/skills/internal/doofus_skill.h"

#include "platform/gl.h"
#include "render/render_state.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

namespace {

class SkillObjectsDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        testgl::ResetForPixels();
        state.emissionScale = -1.0f;
        state.overrideDiffuse = true;
        state.diffuseColor = ColorRGBA(0.0f, 1.0f, 0.0f);
    }
    static bool Lit(int x, int y) { return testgl::ReadPixel(x, y)[1] > 200; }

    CRenderState state;
};

TEST_F(SkillObjectsDraw, TheBlastIsADiscOfItsRadius) {
    CBombBlast blast; // no world: the disc lies at height 0.5
    blast.x = 400.0f;
    blast.y = 300.0f;
    blast.radius = 100.0f;
    blast.Draw(&state);
    for (const auto& [x, y] : {std::pair{400, 300}, {490, 300}, {400, 210}, {350, 350}})
        EXPECT_TRUE(Lit(x, y)) << x << " " << y;
    for (const auto& [x, y] : {std::pair{510, 300}, {400, 410}, {480, 380}})
        EXPECT_FALSE(Lit(x, y)) << x << " " << y;
}

TEST_F(SkillObjectsDraw, TheShotIsAStreakFromHeadToTail) {
    CDoofus shot;
    shot.head = {300.0f, 200.0f, 0.5f};
    shot.tail = {100.0f, 200.0f, 0.5f};
    shot.Draw(&state);
    for (const int x : {110, 200, 290}) EXPECT_TRUE(Lit(x, 200)) << x;
    EXPECT_FALSE(Lit(200, 204));
    EXPECT_FALSE(Lit(320, 200));
    EXPECT_FALSE(Lit(80, 200));
}

} // namespace
