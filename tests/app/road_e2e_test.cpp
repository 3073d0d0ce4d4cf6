// The demo level's road played end to end by the real program, steered
// closed loop as a first-time player reads the screen (tests/app/road_steps.h):
// from New Game to the closing at the shrine, then each of its four answers
// and 600 frames after it, every frame checked (the hero inside the middle
// three fifths of the window while in hand, nothing out of view hurting
// the hero; tests/app/play_driver.h). One road serves the four: "The end."
// and "Walk the road again." in turn, then the game's own save at the
// shrine, loaded from the front end, for "Take me home to the village."
// and "Save and leave the game.". And the road's order: the hero walked north
// from the elder's gift, W held, does not reach the shrine's stage.
#include "tests/app/e2e_support.h"
#include "tests/app/heard.h"
#include "tests/app/play_driver.h"
#include "tests/app/road_steps.h"
#include "tests/app/steered_game.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Frames the closing's answers are watched after each is chosen.
constexpr int kAfterAnswer = 600;

// The share of the window between a letter box's bars (rows 80 to 520)
// that is black: ground beyond the level's edge, or nothing drawn.
double Unseen(const std::vector<std::uint8_t>& rgb) {
    int black = 0, samples = 0;
    for (int y = 80; y < 520; y += 4)
        for (int x = 0; x < 800; x += 4, ++samples) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            black += p[0] < 6 && p[1] < 6 && p[2] < 6;
        }
    return static_cast<double>(black) / samples;
}

// The rows of the top 70 that are black across the window: a letter box's
// bar (the ground beyond the level's rim never fills a whole row).
int BarRows(const std::vector<std::uint8_t>& rgb) {
    int rows = 0;
    for (int y = 0; y < 70; ++y) {
        bool black = true;
        for (int x = 0; x < 800 && black; x += 4) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            black = p[0] < 8 && p[1] < 8 && p[2] < 8;
        }
        rows += black;
    }
    return rows;
}

// The HUD's clock, a white box at the bottom of the window: its white pixels.
int ClockPixels(const std::vector<std::uint8_t>& rgb) {
    int white = 0;
    for (int y = 575; y < 596; ++y)
        for (int x = 352; x < 448; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    return white;
}

// The mean brightness of the scene over the upper half of the window.
double SceneBrightness(const std::vector<std::uint8_t>& rgb) {
    double sum = 0.0;
    for (int y = 0; y < 280; ++y)
        for (int x = 40; x < 800; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            sum += p[0] + p[1] + p[2];
        }
    return sum / (280.0 * 760.0 * 3.0);
}

// The resident memory of a running program, in kB (0 when gone).
long ResidentKb(int pid) {
    std::istringstream status(TempDir::Read("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The value of an action variable in the last Action Dump (F12) of a run's
// log, as the dump prints it ("name: value,"); "(none)" without one.
std::string LastDumpedValue(const std::string& errors, const std::string& name) {
    const std::size_t at = errors.rfind("[Action Dump]");
    if (at == std::string::npos) return "(no dump)";
    const std::string line = errors.substr(at, errors.find('\n', at) - at);
    // Each entry follows a blank, the first the dump's "\n" written out.
    std::size_t key = line.find(name + ": ");
    while (key != std::string::npos && key > 0 && line[key - 1] != ' ' && line[key - 1] != 'n')
        key = line.find(name + ": ", key + 1);
    if (key == std::string::npos) return "(none)";
    const std::size_t value = key + name.size() + 2;
    return line.substr(value, line.find(',', value) - value);
}

// The driver's faults from the index on, one a line (the first 30).
std::string FaultsFrom(const PlayDriver& d, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < d.Faults().size() && i < from + 30; ++i) text += d.Faults()[i] + "\n";
    if (d.Faults().size() > from + 30) text += "... " + std::to_string(d.Faults().size() - from - 30) + " more\n";
    return text;
}

// The frames at which the road reached its stages.
std::string Stages(const RoadFrames& at) {
    std::ostringstream out;
    out << "the gift at frame " << at.gift << ", the sluice " << at.sluice << ", the lamp walk " << at.lampWalk
        << ", the marksman " << at.marksman << ", the stones " << at.stones << ", the pass " << at.pass
        << ", the shrine " << at.shrine << "; the bomb on the pass's open ground went off " << at.openGroundBomb
        << " frames after its click";
    return out.str();
}

// A picture of the next frame, read back (empty when none was written).
std::vector<std::uint8_t> Picture(PlayDriver& d, const TempDir& dir, const std::string& name) {
    const std::string path = dir.File(name + ".png");
    if (!d.Game().Picture(path) || !d.Step()) return {};
    return ReadScreenshot(path);
}

// The frames after an answer up to `frames` from `chosen`, each checked.
bool StepTo(PlayDriver& d, long long frame) {
    while (d.Frame() < frame)
        if (!d.Step()) return false;
    return true;
}

// Whether a screen of the front end shows: its buttons (the screen that
// started the game stays a frame after it, showing none).
bool FrontEndShows(const GameState& s) { return !s.inGame && !s.buttons.empty(); }

// Back on each front-end screen up to the main menu.
bool BackToMainMenu(PlayDriver& d) {
    if (!d.WaitUntil(FrontEndShows, 20, "the front end")) return false;
    for (int screens = 0; screens < 4 && d.State().mode != "main menu"; ++screens) {
        const std::string mode = d.State().mode;
        if (!d.ClickButton("Back") ||
            !d.WaitUntil([&](const GameState& s) { return s.mode != mode && FrontEndShows(s); }, 20,
                         "the screen behind " + mode))
            return false;
    }
    return d.State().mode == "main menu" || d.Fail("the main menu did not come back");
}

// Escape, the quit question answered Yes (the logged box's own answer),
// the game left and saved, then back to the main menu.
bool LeaveToMainMenu(PlayDriver& d) {
    return d.Press("Esc") && BackToMainMenu(d);
}

void CopyFolder(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// How much the resident memory may grow between two loads of the shrine's
// save, its answers showing, in thousandths of the first: between them the
// hero is taken home, 600 frames are played and the game is left. The
// address checker's allocator keeps the pages of freed blocks
// (allocator_release_to_os_interval_ms=-1), so a process under it holds the
// most its blocks have needed, size class by size class; once the road and
// a load have been played that grows little: 0.65 MB (0.17 %) in the road's
// run, and 1.7, 0.2 and 0.35 MB from one load to the next when the same
// home and leaving were repeated after the first load (measured). A leak of
// 6 kB a frame adds some 5 MB of the checker's pages over the 620 frames
// between the loads (2.9 kB of pages for 2 kB of blocks, measured before),
// past the allowance, 1 %.
constexpr long kHeldGrowthPerMille = 10;

// The memory measured with the address checker keeping no freed blocks
// aside.
std::string MemorySetting() {
    const char* checker = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (checker ? checker : "") + ":quarantine_size_mb=0";
}

} // namespace

// New Game, the welcome, the elder's gift and the road to the closing at
// the shrine: the opening's flight over the level, the fanfare at the
// closing and no lament, the game saved there with the road finished. Then:
// "The end." and 600 frames (the letter box gone, the HUD and its clock
// shown, dusk fallen since the morning); the shrine examined and "Walk the
// road again.": the money and health of a new game, the elder's gift to be
// had again, and 600 frames; the shrine's save loaded from the front end and "Take me
// home to the village.": the elder's talk about the road opens, and 600
// frames; the save loaded again and "Save and leave the game.": the game
// saved, whole and finished, and the program ended, exit code 0; started
// again, it loads the save at the shrine. The hero inside the window's middle
// three fifths and nothing out of view hurting it, every frame in hand.
TEST(Road, ANewGameIsPlayedToEachOfTheShrinesAnswers) {
    TempDir dir;
    const std::string wave = dir.File("heard.wav");
    const std::string saves = GameFolder(dir) + "Data/saves/";
    std::filesystem::remove_all(saves + "Tobrin");
    SteeredGame game(dir, {"KEST_FIXED_DT=0.05", "KEST_AUDIO_FILE=" + wave, MemorySetting()});
    ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
    PlayDriver d(game);
    ASSERT_TRUE(d.ToMainMenu()) << d.Why();
    ASSERT_TRUE(d.NewGame()) << d.Why();
    const long long start = d.Frame();

    // The opening's flight under its letter box stays over the level.
    ASSERT_TRUE(StepTo(d, start + 19));
    const std::vector<std::uint8_t> opening = Picture(d, dir, "opening");
    ASSERT_EQ(opening.size(), 800u * 600u * 3u);
    EXPECT_LT(Unseen(opening), 0.05) << "the opening over the level";

    ASSERT_TRUE(Welcome(d)) << d.Why();
    d.Watch(true);
    const GameCharacter* hero = d.State().Hero();
    ASSERT_TRUE(hero);
    const double newHealth = hero->Left();
    const int newMoney = d.State().money;
    EXPECT_EQ(d.State().health, 1.0) << "a new game's hero unhurt";
    ASSERT_TRUE(ElderGift(d)) << d.Why();
    const std::vector<std::uint8_t> morning = Picture(d, dir, "morning");

    RoadFrames at;
    const bool walked = WalkTheRoad(d, at);
    ASSERT_TRUE(walked) << d.Why() << "\n" << Stages(at) << "\n" << FaultsFrom(d, 0);
    d.CloseStretch();
    const std::size_t roadFaults = d.Faults().size();
    EXPECT_EQ(roadFaults, 0u) << "on the road, New Game at frame " << start << ", " << Stages(at) << ":\n"
                              << FaultsFrom(d, 0);
    const long long closing = d.Frame();
    const long heldAtClosing = ResidentKb(game.Pid());
    // The closing saved the game, the road finished: kept for the answers
    // taken from the save.
    EXPECT_EQ(Occurrences(TempDir::Read(saves + "Tobrin/lump.sav"), "finished"), 1);
    CopyFolder(saves + "Tobrin", dir.File("shrine_save"));

    // "The end.": the closing goes, the hero stays at the shrine.
    {
        SCOPED_TRACE("The end.");
        const std::size_t from = d.Faults().size();
        ASSERT_TRUE(d.Choose(kTheEnd)) << d.Why();
        const long long chosen = d.Frame();
        ASSERT_TRUE(StepTo(d, chosen + kAfterAnswer - 1)) << d.Why();
        const std::vector<std::uint8_t> after = Picture(d, dir, "the_end");
        ASSERT_EQ(after.size(), 800u * 600u * 3u);
        EXPECT_EQ(BarRows(after), 0) << "the letter box gone";
        EXPECT_GT(ClockPixels(after), 500) << "the HUD's clock";
        EXPECT_TRUE(d.State().hudShown);
        EXPECT_FALSE(d.State().dialogue);
        ASSERT_EQ(morning.size(), 800u * 600u * 3u);
        EXPECT_LT(SceneBrightness(after), SceneBrightness(morning) - 15.0) << "dusk at the shrine";
        EXPECT_GT(d.State().money, newMoney) << "the road's coins";
        d.CloseStretch();
        EXPECT_EQ(d.Faults().size(), from) << "from frame " << chosen << ":\n" << FaultsFrom(d, from);
    }

    // "Walk the road again.": a new game on the level.
    {
        SCOPED_TRACE("Walk the road again.");
        const std::size_t from = d.Faults().size();
        ASSERT_TRUE(ExamineShrine(d)) << d.Why();
        ASSERT_TRUE(d.Choose(kAgain)) << d.Why();
        const long long chosen = d.Frame();
        ASSERT_TRUE(Welcome(d)) << d.Why();
        hero = d.State().Hero();
        ASSERT_TRUE(hero);
        EXPECT_EQ(d.State().money, newMoney) << "a new game's money";
        EXPECT_EQ(hero->Left(), newHealth) << "a new game's health";
        EXPECT_EQ(d.State().health, 1.0) << "a new game's health in the HUD";
        // The elder's gift is to be had again.
        ASSERT_TRUE(d.TalkTo("elder")) << d.Why();
        EXPECT_TRUE(d.State().AnswerHolding("Teach me")) << "the gift again";
        ASSERT_TRUE(d.Choose("Teach me")) << d.Why();
        ASSERT_TRUE(d.Choose("I will try")) << d.Why();
        ASSERT_TRUE(StepTo(d, chosen + kAfterAnswer)) << d.Why();
        d.CloseStretch();
        EXPECT_EQ(d.Faults().size(), from) << "from frame " << chosen << ":\n" << FaultsFrom(d, from);
        ASSERT_TRUE(LeaveToMainMenu(d)) << d.Why();
    }

    // The shrine's save, loaded: "Take me home to the village.".
    long heldAtLoads[2] = {};
    {
        SCOPED_TRACE("Take me home to the village.");
        CopyFolder(dir.File("shrine_save"), saves + "Tobrin");
        ASSERT_TRUE(d.LoadFirstGame()) << d.Why();
        ASSERT_TRUE(ShrineAnswers(d)) << d.Why();
        heldAtLoads[0] = ResidentKb(game.Pid());
        const std::size_t from = d.Faults().size();
        ASSERT_TRUE(d.Choose(kHome)) << d.Why();
        const long long chosen = d.Frame();
        // The elder's talk about the road.
        const bool talked = d.TalkTo("elder");
        EXPECT_TRUE(talked) << d.Why();
        if (talked) {
            EXPECT_TRUE(d.Choose("I walked the whole road")) << d.Why();
            EXPECT_NE(d.State().prompt.find("So says the shrine's stone"), std::string::npos) << d.State().prompt;
            while (d.State().dialogue && !d.State().answers.empty() && d.Choose(d.State().answers[0].text)) {
            }
        }
        ASSERT_TRUE(StepTo(d, chosen + kAfterAnswer)) << d.Why();
        d.CloseStretch();
        EXPECT_EQ(d.Faults().size(), from) << "from frame " << chosen << ":\n" << FaultsFrom(d, from);
        ASSERT_TRUE(LeaveToMainMenu(d)) << d.Why();
    }

    // The shrine's save, loaded again: "Save and leave the game." saves and
    // ends the program, exit code 0; started again, the program loads that
    // save, which answers at the shrine as it did.
    {
        SCOPED_TRACE("Save and leave the game.");
        CopyFolder(dir.File("shrine_save"), saves + "Tobrin");
        const auto restored = std::filesystem::last_write_time(saves + "Tobrin/lump.sav");
        ASSERT_TRUE(d.LoadFirstGame()) << d.Why();
        ASSERT_TRUE(ShrineAnswers(d)) << d.Why();
        heldAtLoads[1] = ResidentKb(game.Pid());
        const long long chosen = d.Frame();
        static_cast<void>(d.Choose(kLeave)); // the program may end within the click
        const bool ended = !d.WaitUntil([](const GameState&) { return false; }, 20, "the program's end");
        EXPECT_TRUE(ended && !d.Running()) << "the program still runs 20 frames after the answer at frame " << chosen
                                           << ", mode \"" << d.State().mode << "\"";
        const GameRun run = game.Finish();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // The boxes are the two quit questions of the games left by Escape.
        EXPECT_EQ(Occurrences(run.errors, "MessageBox"), 2) << run.errors;
        EXPECT_GT(std::filesystem::last_write_time(saves + "Tobrin/lump.sav"), restored) << "saved as it was left";
        EXPECT_EQ(Occurrences(TempDir::Read(saves + "Tobrin/lump.sav"), "finished"), 1);

        SteeredGame again(dir, {"KEST_FIXED_DT=0.05", MemorySetting()}, "", "stderr_again.txt");
        ASSERT_TRUE(again.Steering()) << TempDir::Read(dir.File("stderr_again.txt"));
        PlayDriver a(again);
        ASSERT_TRUE(a.ToMainMenu()) << a.Why();
        ASSERT_TRUE(a.LoadFirstGame()) << a.Why();
        ASSERT_TRUE(ShrineAnswers(a)) << a.Why();
        EXPECT_TRUE(a.State().AnswerHolding(kHome) && a.State().AnswerHolding(kAgain));
        static_cast<void>(a.Choose(kLeave));
        EXPECT_FALSE(a.WaitUntil([](const GameState&) { return false; }, 20, "the program's end"));
        const GameRun second = again.Finish();
        EXPECT_EQ(second.exitCode, 0) << second.errors;
    }

    // The fanfare heard once the music of play has faded after the closing.
    EXPECT_GT(Likeness(wave, "victory.mid", static_cast<int>(closing) - 80, static_cast<int>(closing) + 20, 0.05), 0.8);
    EXPECT_LT(Likeness(wave, "defeat.mid", static_cast<int>(closing) - 80, static_cast<int>(closing) + 20, 0.05), 0.5)
        << "no lament";
    // The memory held: the shrine's save loaded twice, its answers showing.
    ASSERT_GT(heldAtLoads[0], 0);
    EXPECT_LT((heldAtLoads[1] - heldAtLoads[0]) * 1000, heldAtLoads[0] * kHeldGrowthPerMille)
        << "memory at the closing " << heldAtClosing << " kB, at the shrine's save loaded " << heldAtLoads[0] << " and "
        << heldAtLoads[1] << " kB";
    for (const std::string& note : d.Notes()) std::cout << "note: " << note << "\n";
}

// The road's order: the hero walked north from the elder's gift, W held
// for 600 frames, meets the road's stages in their order and does not come
// to the shrine's (the Action Dump's "reached" below 5, no closing).
TEST(Road, HoldingWFromTheGiftDoesNotReachTheShrine) {
    TempDir dir;
    std::filesystem::remove_all(GameFolder(dir) + "Data/saves/Tobrin");
    SteeredGame game(dir, {"KEST_FIXED_DT=0.05"});
    ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
    PlayDriver d(game);
    ASSERT_TRUE(NewGameWelcomed(d)) << d.Why();
    ASSERT_TRUE(ElderGift(d)) << d.Why();
    const long long gift = d.Frame();
    long long closingAt = -1;
    ASSERT_TRUE(game.Input("keydown W"));
    while (d.Frame() < gift + kAfterAnswer) {
        ASSERT_TRUE(d.Step()) << d.Why();
        if (closingAt < 0 && ClosingShows(d.State())) closingAt = d.Frame();
    }
    ASSERT_TRUE(game.Input("keyup W"));
    ASSERT_TRUE(d.Press("0x7B")) << d.Why(); // the Action Dump
    const std::string errors = TempDir::Read(dir.File("stderr.txt"));
    const GameCharacter* hero = d.State().Hero();
    ASSERT_TRUE(hero);
    const std::string reached = LastDumpedValue(errors, "reached");
    EXPECT_TRUE(reached == "(none)" || std::stoi(reached) < 5)
        << "reached " << reached << ", the hero at (" << hero->at.x << ", " << hero->at.y << ") at frame "
        << d.Frame() << ", the gift at " << gift;
    EXPECT_EQ(closingAt, -1) << "the closing showed at frame " << closingAt;
    const GameRun run = game.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

// The level's rims are no trap: the hero walked from the village to the
// south rim, then along it to the east rim and over to the west one, each
// key held until he stands at the rim, walks back in with the opposite key.
TEST(Road, TheHeroWalksBackInFromTheLevelsRims) {
    TempDir dir;
    std::filesystem::remove_all(GameFolder(dir) + "Data/saves/Tobrin");
    SteeredGame game(dir, {"KEST_FIXED_DT=0.05"});
    ASSERT_TRUE(game.Steering()) << TempDir::Read(dir.File("stderr.txt"));
    PlayDriver d(game);
    ASSERT_TRUE(NewGameWelcomed(d)) << d.Why();
    constexpr int kStill = 10;  // frames the hero stands before he is at the rim
    constexpr int kBack = 30;   // frames of the key back in
    const struct {
        const char* out;
        const char* back;
        double dx, dy; // the way out
    } rims[] = {{"S", "W", 0.0, 1.0}, {"D", "A", 1.0, 0.0}, {"A", "D", -1.0, 0.0}};
    for (const auto& rim : rims) {
        SCOPED_TRACE(rim.out);
        ASSERT_TRUE(game.Input(std::string("keydown ") + rim.out));
        Point2 last{-1.0e9, -1.0e9};
        int still = 0;
        for (int i = 0; i < 600 && still < kStill; ++i) {
            ASSERT_TRUE(d.Step()) << d.Why();
            Point2 at;
            ASSERT_TRUE(d.HeroAt(at));
            still = GroundDistance(at, last) < 0.01 ? still + 1 : 0;
            last = at;
        }
        ASSERT_TRUE(game.Input(std::string("keyup ") + rim.out));
        ASSERT_EQ(still, kStill) << "the hero never came to a stand, at (" << last.x << ", " << last.y << ")";
        ASSERT_TRUE(d.Hold(rim.back, kBack)) << d.Why();
        Point2 in;
        ASSERT_TRUE(d.HeroAt(in));
        const double back = (last.x - in.x) * rim.dx + (last.y - in.y) * rim.dy;
        EXPECT_GT(back, 2.0) << "at the rim (" << last.x << ", " << last.y << "), after " << kBack << " frames of "
                             << rim.back << " at (" << in.x << ", " << in.y << ")";
    }
    const GameRun run = game.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}
