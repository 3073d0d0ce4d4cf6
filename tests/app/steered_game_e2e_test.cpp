// The program steered by a test in lock step (KEST_CONTROL), its answers
// checked against the game itself: a short new game whose own level script
// fires two shots at the hero, one from out of view and one from in view,
// then the welcome and the elder's gift taken by what the screen shows.
#include "tests/app/e2e_support.h"
#include "tests/app/play_driver.h"
#include "tests/app/steered_game.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// The level's own script of this run: two shots at the hero along the
// window's x axis, the first from 14 east of it (the view shows some 5 to
// each side), the second from 2 east of it.
constexpr const char* kShotsScript =
    "demo: two shots at the hero.\n\n"
    "#sequence \"demo\";\n"
    "# wait(0.5);\n"
    "# projectile_make(add(char_get_x(\"player\"), 14), char_get_y(\"player\"), add(char_get_z(\"player\"), 1), "
    "-20, 0, 0, 0, 0, 0, 3); wait(1.5);\n"
    "# projectile_make(add(char_get_x(\"player\"), 2), char_get_y(\"player\"), add(char_get_z(\"player\"), 1), "
    "-20, 0, 0, 0, 0, 0, 4); kill_this(); wait(1);\n";

// The frame whose picture is compared with the answers: the hero stands
// still, before the shots.
constexpr int kPictureFrame = 24;

// The pixels of the hero's blue tunic in a picture within 50 of a
// window pixel, and their middle.
struct Tunic {
    int pixels = 0;
    Pixel middle;
};
Tunic TunicNear(const std::vector<std::uint8_t>& rgb, const Pixel& at) {
    Tunic t;
    for (int y = std::max(0, int(at.y) - 50); y < std::min(600, int(at.y) + 50); ++y)
        for (int x = std::max(0, int(at.x) - 50); x < std::min(800, int(at.x) + 50); ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            if (p[2] > 90 && p[2] > 1.6 * p[0] && p[2] > 1.3 * p[1]) {
                t.middle.x += x;
                t.middle.y += y;
                ++t.pixels;
            }
        }
    if (t.pixels) t.middle = {t.middle.x / t.pixels, t.middle.y / t.pixels};
    return t;
}

} // namespace

// Through the menus by what the game answers; the hero and the camera as
// the picture shows them; the hits with where they came from; the welcome's
// prompt and answer and the hint and marker after it; the elder talked to
// where he shows and his gift chosen by its answer's text; a line that does
// not read refused; and the program ending in order, saving the game, once
// the test goes.
TEST(SteeredGame, AnswersWhatTheGameShowsAndTakesItsInput) {
    TempDir dir;
    OwnScripts(dir, {{"demo.gus", kShotsScript}});
    SteeredGame game(dir, {"KEST_FIXED_DT=0.05", ShotsAt({kPictureFrame}, dir)});
    ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
    PlayDriver d(game);
    EXPECT_EQ(d.Frame(), 0);
    ASSERT_TRUE(d.ToMainMenu()) << d.Why();
    ASSERT_TRUE(d.NewGame()) << d.Why();
    EXPECT_EQ(d.State().game, "Tobrin");

    ASSERT_TRUE(d.WaitUntil([](const GameState& s) { return s.frame >= kPictureFrame; }, 100, "the picture"));
    {
        const GameState& s = d.State();
        ASSERT_TRUE(s.unread.empty()) << s.unread[0];
        const GameCharacter* hero = s.Hero();
        ASSERT_TRUE(hero);
        EXPECT_TRUE(hero->view && hero->shows);
        // The answer's window pixel is the camera's own: the hero's tunic
        // shows there in the picture of that frame, and "window" says the same.
        const Tunic tunic = TunicNear(ShotAt(kPictureFrame, dir), hero->window);
        EXPECT_GT(tunic.pixels, 60);
        EXPECT_NEAR(tunic.middle.x, hero->window.x, 12.0);
        EXPECT_NEAR(tunic.middle.y, hero->window.y, 12.0);
        const std::optional<Pixel> middle = game.Window({hero->at.x, hero->at.y, hero->at.z + 0.5 * hero->height});
        ASSERT_TRUE(middle);
        EXPECT_NEAR(middle->x, hero->window.x, 0.01);
        EXPECT_NEAR(middle->y, hero->window.y, 0.01);
        // The camera looks down at the hero from above and south of him.
        EXPECT_GT(s.eye.z, hero->at.z + 3.0);
        EXPECT_GT(s.eye.y, hero->at.y);
        EXPECT_EQ(s.follows, "player");
        const GameCharacter* elder = s.Find("elder");
        ASSERT_TRUE(elder);
        EXPECT_TRUE(elder->awake && !elder->dead && elder->health > 0.0);
        EXPECT_GT(elder->window.x, hero->window.x) << "the elder stands east of the hero";
        EXPECT_TRUE(s.hudShown);
        EXPECT_EQ(s.health, 1.0);
        EXPECT_EQ(s.money, 0);
    }

    // The two shots: the first from out of view, the second from in view.
    ASSERT_TRUE(d.WaitUntil([&](const GameState&) { return d.HeroDamage().size() >= 2; }, 80, "two hits"));
    const std::vector<GameDamage>& hits = d.HeroDamage();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hits[0].marked && !hits[0].view);
    EXPECT_TRUE(hits[1].marked && hits[1].view);
    EXPECT_GT(hits[0].from.x, hits[1].from.x + 10.0);
    EXPECT_GT(hits[0].amount, 0.0);
    EXPECT_GT(hits[1].amount, hits[0].amount) << "4 after 3, through the same resistance";

    // The welcome: its prompt, its one answer inside the panel; chosen, it
    // goes, and the hint and the marker over the elder show.
    ASSERT_TRUE(d.WaitUntil([](const GameState& s) { return s.dialogue; }, 100, "the welcome")) << d.Why();
    EXPECT_NE(d.State().prompt.find("The village lies quiet"), std::string::npos) << d.State().prompt;
    ASSERT_EQ(d.State().answers.size(), 1u);
    EXPECT_EQ(d.State().answers[0].text, "Onward.");
    EXPECT_TRUE(d.State().answers[0].panel);
    ASSERT_TRUE(d.Choose("Onward.")) << d.Why();
    EXPECT_FALSE(d.State().dialogue);
    ASSERT_TRUE(d.WaitUntil([](const GameState& s) { return s.ShowsText("Right click the elder"); }, 40,
                            "the elder's hint"))
        << d.Why();
    const GameMarker* way = d.State().Marker("way");
    const GameCharacter* elder = d.State().Find("elder");
    ASSERT_TRUE(way && elder);
    EXPECT_EQ(way->on, "elder");
    EXPECT_NEAR(way->at.x, elder->at.x, 0.01);
    EXPECT_NEAR(way->at.y, elder->at.y, 0.01);
    EXPECT_TRUE(way->view);

    // A line that does not read is refused, and the game goes on.
    EXPECT_FALSE(game.Input("fly away"));
    ASSERT_TRUE(d.Step());

    // The elder, right clicked where he shows, talks; his gift, chosen by
    // its answer's text, puts the bombs in the hero's kit, the talking skill
    // in hand.
    ASSERT_TRUE(d.TalkTo("elder")) << d.Why();
    ASSERT_TRUE(d.Choose("Teach me")) << d.Why();
    ASSERT_TRUE(d.Answer("Hold the left button", "I will try.")) << d.Why();
    ASSERT_TRUE(d.WaitUntil([](const GameState& s) { return !s.dialogue; }, 10, "the end of the talk")) << d.Why();
    EXPECT_EQ(d.State().skill, "interact");

    // The run goes: the program ends in order, the game saved.
    const GameRun run = game.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(GameFolder(dir) + "Data/saves/Tobrin/lump.sav"));
}
