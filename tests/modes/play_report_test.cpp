// What a run steering the program is told between frames (modes/play_report.h),
// checked against the frame drawn next, as the program draws it: the
// hero's window pixel and a world point's are where that frame shows them,
// also when a command has just set the hero down elsewhere (his model is
// drawn there from his next update, and the camera follows him there).
#include "tests/modes/game_fixture.h"

#include "camera/camera_controller.h"
#include "characters/character.h"
#include "modes/play_report.h"
#include "tests/script/command_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class PlayReportTest : public DemoGameFixture {
protected:
    // The report's pixel of the hero and of his ground point, then the next
    // frame drawn: each must be where that frame shows it, within a pixel.
    void ExpectTheNextFrameShowsWhatIsTold(const std::string& when) {
        SCOPED_TRACE(when);
        PlayReport report;
        ASSERT_TRUE(ReportPlay(report));
        const CharacterReport* hero = nullptr;
        for (const CharacterReport& c : report.world.characters)
            if (c.name == "player") hero = &c;
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(hero->shows);
        const Vec3 ground{player->GetX(), player->GetY(), player->GetZ()};
        Vec2 told;
        ASSERT_TRUE(PlayWindowPoint(ground.x, ground.y, &ground.z, told));

        ASSERT_TRUE(MainDrawFrame(kStep));
        // The model's matrix that frame was drawn with, and its view.
        const float* m = player->RenderPart().WorldMatrix().m;
        const float up = 0.5f * hero->height;
        const CCameraController& drawn = world->Camera();
        Vec2 shown, groundShown;
        ASSERT_TRUE(drawn.WindowPoint({m[8] * up + m[12], m[9] * up + m[13], m[10] * up + m[14]}, shown));
        ASSERT_TRUE(drawn.WindowPoint(ground, groundShown));
        EXPECT_NEAR(hero->window.x, shown.x, 1.0f);
        EXPECT_NEAR(hero->window.y, shown.y, 1.0f);
        EXPECT_NEAR(told.x, groundShown.x, 1.0f);
        EXPECT_NEAR(told.y, groundShown.y, 1.0f);
        ASSERT_TRUE(MainUpdate(kStep));
    }
};

} // namespace

TEST_F(PlayReportTest, TheHeroIsToldWhereTheNextFrameDrawsHimAlsoWhenSetDownElsewhere) {
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Frame());
    ExpectTheNextFrameShowsWhatIsTold("standing");
    // Set down 12 north between frames, as a dialogue's answer does, and
    // through the frames in which his model and the camera come there.
    const float x = player->GetX(), y = player->GetY() - 12.0f;
    EXPECT_EQ(cmdtest::RunForOut("teleport_player(\"demo\", " + std::to_string(x) + ", " + std::to_string(y) +
                                 "); *out = 0;"),
              0.0);
    ASSERT_NEAR(player->GetY(), y, 0.01f);
    ExpectTheNextFrameShowsWhatIsTold("just set down");
    ExpectTheNextFrameShowsWhatIsTold("a frame later");
    ExpectTheNextFrameShowsWhatIsTold("two frames later");
}
