// The real program, started as a player would start it (on the bundled
// data, in a folder of its own with its own saves root) and run unattended
// for a few frames: through the front end, its input scripted (KEST_INPUT).
#include "core/math_constants.h"
#include "tests/app/e2e_support.h"
#include "tests/app/play_driver.h"
#include "tests/app/road_steps.h"
#include "tests/app/steered_game.h"
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Counts of what a frame of the demo level shows.
struct DemoCounts {
    int ground = 0;                // lit grass
    int robe = 0;                  // the elder's plum robe
    int tunic = 0;                 // around the player: its blue tunic
    int clockLight = 0, clockInk = 0;
    double robeY = 0.0;            // the robe's mean row
    int hudFrame = 0, moneyLight = 0;
};
DemoCounts CountDemo(const std::vector<std::uint8_t>& rgb) {
    DemoCounts n;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            const int r = p[0], g = p[1], b = p[2];
            if (g > 90 && g > r + 8 && g > b + 25) ++n.ground;
            if (r > 60 && r > g + 20 && b > g + 10) {
                ++n.robe;
                n.robeY += y;
            }
            // Where the player stands at the start, above the middle.
            if (x >= 340 && x < 460 && y >= 150 && y < 290) {
                n.tunic += b > 80 && b > 1.4 * r && b > 1.15 * g;
            }
            // The HUD, 30 × 170 at the bottom left: its dark grey frame's top
            // edge and right side, and the money line "$:0" 340 above its
            // bottom edge, white on a black shadow.
            const bool grey = r > 15 && r < 45 && std::abs(r - g) < 10 && std::abs(r - b) < 10;
            if (x < 30 && y >= 430 && (y < 432 || x >= 28)) n.hudFrame += grey;
            if (x < 45 && y >= 255 && y < 290) n.moneyLight += r > 200 && g > 200 && b > 200;
            // The world's clock, 105 × 30 on the bottom edge from (347, 570).
            if (y >= 572 && y < 598 && x >= 349 && x < 450) {
                n.clockLight += r > 200 && g > 200 && b > 200;
                n.clockInk += r < 100 && g < 100 && b < 100;
            }
        }
    if (n.robe) n.robeY /= n.robe;
    return n;
}

} // namespace

// The program goes from its intro and splash to the main menu, and New Game
// and Play start a new game: the start-level mode reads the demo level the
// build wrote, and the playing mode over it makes the player from
// Data/characters/player.npc. Once the opening's flight is over (just
// before the welcome) the camera follows the player over the lit grass of
// the level; the elder in its plum robe stands beside it, the world's clock
// shows at the bottom centre and the HUD at the bottom left. The run shuts
// down in order without a box, saving the game.
TEST(Tarrowmere, StartsANewGameOnTheDemoLevelAndShutsDownInOrder) {
    TempDir dir;
    const std::string shot = dir.File("last.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 57), "KEST_FIXED_DT=0.05",
                                 "KEST_SCREENSHOT=" + shot, MenuGameInput(dir)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::string png = TempDir::Read(shot);
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, width, height)) << "no frame was drawn";
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);
    const DemoCounts n = CountDemo(DecodeRgb(png, 800, 600));
    EXPECT_GT(n.ground, 100000) << "the level's ground";
    EXPECT_GT(n.robe, 100) << "the elder";
    EXPECT_GT(n.tunic, 100) << "the player's figure";
    EXPECT_GT(n.clockLight, 1500) << "the clock's face";
    EXPECT_GT(n.clockInk, 60) << "the time written on it";
    // Measured: 392 frame and 122 money pixels.
    EXPECT_GT(n.hudFrame, 300) << "the HUD's frame";
    EXPECT_GT(n.moneyLight, 60) << "the HUD's money line";
    // Ended with the game running, the program saved it as it shut down.
    EXPECT_GT(TempDir::Read(GameFolder(dir) + "Data/saves/Tobrin/lump.sav").size(), 20u);
}

// Three seconds in, after the opening, the game's main script shows the bundled event
// "welcome" in the world's dialogue window, 740 × 285 at (30, 285): the
// prompt's letters on the text box's pale face, and below it the answer,
// highlighted white. The dialogue holds the game until it is answered (the
// scene above it stands still), and the run still ends after its frames.
TEST(Tarrowmere, TheMainScriptWelcomesWithADialogueThatHoldsTheGame) {
    TempDir dir;
    const std::vector<std::vector<std::uint8_t>> frames = FramesAfter({80, 92}, dir);
    ASSERT_EQ(frames.size(), 2u);
    for (const std::vector<std::uint8_t>& rgb : frames) ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    for (const std::vector<std::uint8_t>& rgb : frames) {
        const auto at = [&rgb](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3]; };
        int face = 0, ink = 0, highlight = 0;
        for (int y = 320; y < 440; ++y)
            for (int x = 46; x < 754; ++x) {
                const std::uint8_t* p = at(x, y);
                face += p[0] > 170 && p[1] > 170 && p[2] > 200;
                ink += p[0] < 60 && p[1] < 60 && p[2] < 90;
            }
        for (int y = 462; y < 478; ++y)
            for (int x = 300; x < 750; ++x) {
                const std::uint8_t* p = at(x, y);
                highlight += p[0] > 235 && p[1] > 235 && p[2] > 235;
            }
        EXPECT_GT(face, 25000) << "the text box";
        // Measured: 32,186 face, 2,104 ink and 7,196 highlight pixels.
        EXPECT_GT(ink, 1500) << "the prompt";
        EXPECT_GT(highlight, 5000) << "the answer";
    }
    int moved = 0;
    for (int y = 100; y < 285; ++y)
        for (int x = 200; x < 700; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(frames[0][i + c]) - int(frames[1][i + c])));
            moved += d > 24;
        }
    EXPECT_LT(moved, 50) << "the game above the window stands still";
}

// The key C opens the character screen over the game: the player's figure
// in its view at the top right, the two tonics every new game gives it in
// the item list at the bottom left (two 150 × 30 slate entries), and the
// attributes and the skill points in white on the skill panel at the bottom
// right. A double click on the first tonic (a click, then the window's
// double-click message) uses it: one entry is left. Escape closes the
// screen, and the game shows again. (The welcome answered first.)
TEST(Tarrowmere, TheKeyCOpensTheCharacterScreenWhereADoubleClickUsesATonic) {
    TempDir dir;
    constexpr int w = kWelcomed;
    const int open = kGameStart + w + 9, used = kGameStart + w + 18, closed = kGameStart + w + 30;
    const std::string doubleClick = At(w + 10, "move 77 305") + At(w + 11, "buttondown left") +
                                    At(w + 12, "buttonup left") + At(w + 13, "dblclick left") +
                                    At(w + 14, "buttonup left");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(closed), "KEST_FIXED_DT=0.05",
                                 ShotsAt({open, used, closed}, dir),
                                 MenuGameInput(dir, AnswerWelcome() + PressKey(kGameStart + w, "C") + doubleClick +
                                                        PressKey(kGameStart + w + 20, "Esc"))},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int shot : {open, used, closed}) {
        frames.push_back(ShotAt(shot, dir));
        ASSERT_EQ(frames.back().size(), 800u * 600u * 3u);
    }
    struct Counts {
        int tunic = 0, entries = 0, text = 0;
    };
    Counts counts[3];
    for (int i = 0; i < 3; ++i) {
        const auto at = [&rgb = frames[i]](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3]; };
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const std::uint8_t* p = at(x, y);
                const int r = p[0], g = p[1], b = p[2];
                if (x >= 422 && y >= 20 && y < 268) counts[i].tunic += b > r + 30 && b > g + 30 && b < 230;
                if (x >= 422 && y >= 290 && y < 536) counts[i].text += r > 200 && g > 200 && b > 200;
            }
        counts[i].entries = ItemEntryPixels(frames[i], 0) + ItemEntryPixels(frames[i], 1);
    }
    // Measured: open, 8,806 entry and 822 text pixels;
    // closed again, the demo level's grass and sky.
    EXPECT_GT(counts[0].tunic, 2000) << "the figure";
    EXPECT_GT(counts[0].entries, 7000) << "the two tonics";
    EXPECT_GT(counts[0].text, 450) << "the attributes and the skill points";
    EXPECT_GT(counts[1].entries, 2500) << "one tonic left";
    EXPECT_LT(counts[1].entries, 5500) << "one tonic used";
    const DemoCounts game = CountDemo(frames[2]);
    EXPECT_GT(game.ground, 100000) << "the game again";
    EXPECT_GT(game.hudFrame, 300) << "the HUD again";
    EXPECT_LT(counts[2].entries, 1000) << "the list gone";
}

// The demo level is read from Data/levels/demo.lvl. With that file cut in
// half the program says so (the reader's box, then the start-level mode's)
// and ends, its first update failed (the main loop's box).
TEST(Tarrowmere, ADamagedStartLevelIsReportedAndEndsTheProgram) {
    TempDir dir;
    GameFolder(dir, true);
    const std::string level = TempDir::Read(SourcePath("Data/levels/demo.lvl"));
    ASSERT_GT(level.size(), 100u);
    dir.Write("game/Data/levels/demo.lvl", level.substr(0, level.size() / 2));
    const GameRun run =
        RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 10), "KEST_FIXED_DT=0.05", MenuGameInput(dir)},
                dir);
    EXPECT_NE(run.errors.find("MessageBox [LevelIO Error] The level\\n  demo\\ncould not be opened because its file "
                              "is damaged."),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("MessageBox [Level Loading Errror!] Failed Loading Starting Level: demo"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("MessageBox [MAIN LOOP ERROR] MainUpdate Failed."), std::string::npos) << run.errors;
}

// The player steers the hero, the camera following it, once the welcome
// is answered: W held through the key table for 25 frames walks it towards
// -y, and in a second run a right click on the ground below it (a ground
// point: the interact skill's probe finds nothing to act on there) walks it
// there, towards the camera. Its figure stays in view where it stood, and
// the elder, who stays where he is, moves down the screen behind the walk
// up it and up the screen behind the walk towards the camera, from where he
// stood before. No box is shown.
TEST(Tarrowmere, WHeldOrARightClickWalksThePlayerWithTheCameraFollowing) {
    TempDir dir;
    constexpr int w = kWelcomed;
    const int standing = kGameStart + w + 1, walked = kGameStart + w + 36;
    const std::string inputs[2] = {AnswerWelcome() + HoldKey(kGameStart + w + 1, "W", kGameStart + w + 26),
                                   AnswerWelcome() + WalkTo(kGameStart + w + 1, {430, 470})};
    DemoCounts counts[3];
    for (int i = 0; i < 2; ++i) {
        const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(walked), "KEST_FIXED_DT=0.05",
                                     ShotsAt({standing, walked}, dir), MenuGameInput(dir, inputs[i])},
                                    dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
        for (int shot : {standing, walked}) {
            if (shot == standing && i > 0) continue;
            const std::vector<std::uint8_t> rgb = ShotAt(shot, dir);
            ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
            DemoCounts& n = counts[shot == standing ? 0 : i + 1];
            n = CountDemo(rgb);
            EXPECT_GT(n.tunic, 100) << inputs[i] << shot << ": the player's figure, followed";
            EXPECT_GT(n.robe, 100) << inputs[i] << shot << ": the elder";
        }
    }
    // Measured: the robe's mean row 313 standing, 536 after W, 115 after the click.
    EXPECT_GT(counts[1].robeY, counts[0].robeY + 100.0) << "W walked up the screen";
    EXPECT_LT(counts[2].robeY, counts[0].robeY - 100.0) << "the click walked towards the camera";
}

// Escape during play asks whether to quit; answered Yes, the game ends: the
// playing mode writes the save into the saves root's folder of the game's
// name, and the screen behind the game shows again. No box but the question.
// Before it the player walks, paints a circle with the left button and
// walks to a right click while the level's hunters go about their business:
// the same input played again, at the same fixed step, saves the same
// bytes, so a run of the game follows from its input alone.
TEST(Tarrowmere, EscapeAnsweredYesSavesTheGameAndTheSameInputSavesTheSameGame) {
    std::string play = At(2, "keydown W") + At(10, "keyup W") + At(13, "move 480 380") + At(13, "buttondown left");
    for (int k = 1; k <= 16; ++k) {
        const double a = kTwoPi * k / 16.0;
        play += At(13 + k, "move " + std::to_string(400 + static_cast<int>(std::lround(80.0 * std::cos(a)))) + " " +
                               std::to_string(380 + static_cast<int>(std::lround(60.0 * std::sin(a)))));
    }
    play += At(30, "buttonup left") + WalkTo(kGameStart + 31, {430, 470}) + HoldKey(kGameStart + 36, "Esc", kGameStart + 37);
    std::string saved[2][2];
    for (int i = 0; i < 2; ++i) {
        TempDir dir;
        const int last = kGameStart + 44;
        const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(last), "KEST_FIXED_DT=0.05",
                                     ShotsAt({last}, dir), "KEST_MESSAGE_ANSWERS=Yes", MenuGameInput(dir, play)},
                                    dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::string question = "MessageBox [Kest] Are you sure you want to quit?";
        const std::size_t at = run.errors.find(question);
        EXPECT_NE(at, std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("MessageBox", at + question.size()), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("MessageBox"), at) << run.errors;
        const std::string saves = GameFolder(dir) + "Data/saves/Tobrin/";
        const char* const files[2] = {"lump.sav", "demo.lvl"};
        for (int f = 0; f < 2; ++f) {
            saved[i][f] = TempDir::Read(saves + files[f]);
            EXPECT_GT(saved[i][f].size(), 20u) << files[f];
        }
        const std::vector<std::uint8_t> rgb = ShotAt(last, dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
        EXPECT_LT(CountDemo(rgb).ground, 1000) << "the level is gone";
    }
    EXPECT_TRUE(saved[0][0] == saved[1][0]) << "the saved games differ";
    EXPECT_TRUE(saved[0][1] == saved[1][1]) << "the saved levels differ";
}

// The demo level's pusher lies west of the old gate behind three loose
// rocks, pale on the grass, asleep till the elder's gift sets it watching.
// The welcome answered and the gift taken, the hero walks north up the road
// to the gate and stands: as it stops, no rock lies where it stands at the
// middle of the view; in the next four seconds the pusher, woken, walks
// behind one and shoves it into the hero, and the rock shows there (the
// most of the frames taken every half second from two seconds on).
TEST(Tarrowmere, ThePusherShovesARockAtThePlayer) {
    TempDir dir;
    SteeredGame game(dir, {"KEST_FIXED_DT=0.05"});
    ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
    PlayDriver d(game);
    ASSERT_TRUE(NewGameWelcomed(d)) << d.Why();
    const GameCharacter* pusher = d.State().Find("pusher");
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(pusher->control, "do nothing") << "asleep before the gift";
    ASSERT_TRUE(ElderGift(d)) << d.Why();
    ASSERT_TRUE(d.WalkTo({24.0, 21.0})) << d.Why();
    std::vector<int> rock;
    for (int n = 0; n <= 90; n += n == 0 ? 40 : 10) {
        ASSERT_TRUE(d.Step(n == 0 ? 0 : (n == 40 ? 39 : 9))) << d.Why();
        const std::string shot = dir.File("pusher" + std::to_string(n) + ".png");
        ASSERT_TRUE(game.Picture(shot));
        ASSERT_TRUE(d.Step()) << d.Why();
        const std::vector<std::uint8_t> rgb = ReadScreenshot(shot);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u) << n;
        int pale = 0;
        for (int y = 120; y < 300; ++y)
            for (int x = 300; x < 500; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                const int r = p[0], g = p[1], b = p[2];
                pale += r > 150 && g > 150 && b > 110 && std::abs(r - g) < 25 && r - b > 5 && r - b < 70;
            }
        rock.push_back(pale);
    }
    pusher = d.State().Find("pusher");
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(pusher->control, "pusher") << "woken by the hero at the gate";
    // Measured: 1 as the hero stops; 874 to 1,355 from two seconds on, the
    // rock rolling about the hero in between.
    EXPECT_LT(rock[0], 100) << "no rock by the hero as it stops";
    EXPECT_GT(*std::max_element(rock.begin() + 1, rock.end()), 400) << "a rock shoved up to the hero";
    const GameRun run = game.Finish();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
}
// The saved game "flare" the build writes for the tests (the hero carries
// the flare skill in slot 3, selected), put in the run's saves root and
// loaded through Load Game: with the pointer over the ground
// below and left of the hero, a right click throws a flare there, and where
// it lands its light brightens the grass. The same ground just before the
// click, the pointer in the same place, is the measure.
TEST(Tarrowmere, AFlareFromTheFlareGameLightsTheGroundWhereItLands) {
    TempDir dir;
    const std::string saved = GameFolder(dir) + "Data/saves/flare";
    std::filesystem::copy(BinaryPath("tests/skill_games/flare"), saved);
    // Space skips the intro and the splash; Load Game, the only saved game,
    // Load: the game runs from frame 16.
    dir.Write("input.txt", SkipToMenu() + LoadFirstGame(kMenuFrame) + RightClickAt(20, {300, 420}, 4));
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=45", "KEST_FIXED_DT=0.05", ShotsAt({24, 45}, dir),
                                 "KEST_INPUT=" + dir.File("input.txt")},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    double bright[2] = {};
    const int shots[2] = {24, 45};
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::uint8_t> rgb = ShotAt(shots[i], dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
        for (int y = 300; y < 560; ++y)
            for (int x = 60; x < 400; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                bright[i] += p[0] + p[1] + p[2];
            }
        bright[i] /= 260.0 * 340.0 * 3.0;
    }
    EXPECT_GT(bright[1], bright[0] + 10.0) << "before " << bright[0] << ", with the flare " << bright[1];
}

// The whole road through the front end, as a player takes it: a new game
// played for two seconds and left with Escape (answered Yes: the save
// folder holds the save), Back to the menu, Load Game, that game chosen and
// loaded and played, Escape again, Back, Mirel (the level editor, left by
// its quit button at the bottom right), Options and Back (the globals
// written to the run's own Data/var), and Quit, which ends the program: an
// F12 scripted after it would show the action dump. Exit code 0 and no box
// but the two questions. The frame drawn while the editor is open shows the
// editor's toolbar and its red quit button.
TEST(Tarrowmere, TheFrontEndLeadsToAGameASavedGameTheEditorTheOptionsAndTheEnd) {
    TempDir dir;
    // The options write the globals into path_var: a folder of the run's own.
    const std::string var = GameFolder(dir) + "Data/var";
    std::filesystem::remove(var);
    std::filesystem::copy(SourcePath("Data/var"), var);
    std::filesystem::remove(var + "/kest_globals_test.qel");
    const auto click = [](int frame, Spot spot) { return ClickAt(kGameStart + frame, spot); };
    const std::string tour = HoldKey(kGameStart + 40, "Esc", kGameStart + 42) + // quit the new game
                             click(44, kQuitButton) +                            // Back
                             click(48, kLoadGameButton) + click(52, kFirstSavedGame) + click(55, kLoadButton) +
                             HoldKey(kGameStart + 95, "Esc", kGameStart + 97) + // quit the resumed game
                             click(100, kQuitButton) +                           // Back
                             click(104, kMirelButton) + click(130, kEditorQuit) +
                             click(135, kOptionsButton) + click(139, kQuitButton) + // Back
                             click(143, kQuitButton) +                               // Quit
                             KeyDown(kGameStart + 150, "0x7b");                      // F12
    const int inEditor = kGameStart + 125;
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 170), "KEST_FIXED_DT=0.05",
                                 ShotsAt({inEditor}, dir), "KEST_MESSAGE_ANSWERS=Yes,Yes", MenuGameInput(dir, tour)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::uint8_t> rgb = ShotAt(inEditor, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int quitRed = 0, plates = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            if (x >= 760 && y >= 560) quitRed += p[0] > 170 && p[1] < 90 && p[2] < 90;
            // The toolbar's slate-blue plates along the top edge.
            if (y < 40 && x < 320) plates += p[2] > p[0] + 15 && p[2] > 100 && p[2] < 170 && p[1] > 90;
        }
    // Measured: 204 red and 4,078 plate pixels.
    EXPECT_GT(quitRed, 60) << "the editor's quit button";
    EXPECT_GT(plates, 1500) << "the editor's toolbar";

    const std::string question = "MessageBox [Kest] Are you sure you want to quit?";
    const std::size_t first = run.errors.find(question);
    ASSERT_NE(first, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), first) << run.errors;
    const std::size_t second = run.errors.find(question, first + question.size());
    ASSERT_NE(second, std::string::npos) << "the loaded game was not left: " << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox", first + question.size()), second) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox", second + question.size()), std::string::npos)
        << "no box after the second question, and no action dump: Quit ended the program" << run.errors;
    EXPECT_GT(TempDir::Read(GameFolder(dir) + "Data/saves/Tobrin/lump.sav").size(), 20u);
    EXPECT_GT(TempDir::Read(var + "/kest_globals_test.qel").size(), 20u) << "Options and Back";
}
