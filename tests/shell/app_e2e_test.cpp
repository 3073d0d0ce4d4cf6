// The real program, started as a player would start it (in the repository
// root, on the bundled data) and run unattended for a few frames.
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string errors; // standard error: the logged message boxes
};

// Runs the program in workDir (the repository root, on the bundled data, unless given).
GameRun RunGame(const std::vector<std::string>& settings, const std::string& errorFile,
                const std::string& workDir = KEST_SOURCE_DIR) {
    GameRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        setenv("KEST_MESSAGE_BOXES", "log", 1);
        for (const std::string& s : settings) putenv(const_cast<char*>(s.c_str()));
        execl(KEST_BINARY_DIR "/tarrowmere", "tarrowmere", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.errors = TempDir::Read(errorFile);
    return run;
}

// The last frame of a run of that many frames of 0.05 s, as RGB rows; empty
// (after the failure) when the run failed.
std::vector<std::uint8_t> FrameAfter(int frames, const TempDir& dir) {
    const std::string shot = dir.File("frame" + std::to_string(frames) + ".png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(frames), "KEST_FIXED_DT=0.05",
                                 "KEST_SCREENSHOT=" + shot},
                                dir.File("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    if (run.exitCode != 0) return {};
    return DecodeRgb(TempDir::Read(shot), 800, 600);
}

// The gem's violet pixels in front of the figure, and elsewhere.
struct GemCount {
    int near = 0, elsewhere = 0;
};
GemCount GemPixels(const std::vector<std::uint8_t>& rgb) {
    GemCount n;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            // Violet, or violet under a glint: the gem sparkles at every step,
            // and where the glints fall follows the game's random source.
            if (!(p[0] > p[1] + 30 && p[2] > p[1] + 30)) continue;
            if (x >= 480 && x < 600 && y >= 330 && y < 430) ++n.near;
            else ++n.elsewhere;
        }
    return n;
}

} // namespace

TEST(Tarrowmere, StartsShowsTheIntroSceneAndShutsDownInOrder) {
    TempDir dir;
    const std::string shot = dir.File("last.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=10", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot},
                                dir.File("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The bundled data has everything start-up and the first frames read.
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::string png = TempDir::Read(shot);
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, width, height)) << "no frame was drawn";
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);

    // The intro's scene: the models lit and textured on the painted ground
    // of a new level, shadowed and outlined as the bundled options ask. The
    // camera mirrors x: the crate stands on the left of the frame, the
    // figure on the right. Count the crate's lit wood (red over green over
    // blue), the figure's tunic (green, with about as much blue as red
    // under the intro's warm light, unlike the grass), the lit grass-green
    // ground, the dark ground around the models'
    // feet (the shadows fall there), the near-black ink in the band of
    // the models (the outlines, and the gaps between grass splats) and, in
    // the near right, the warm pool of the lamp the intro's script makes
    // with light_make.
    const std::vector<std::uint8_t> rgb = DecodeRgb(png, 800, 600);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int wood = 0, tunic = 0, ground = 0, shadow = 0, ink = 0, pool = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            const int sum = p[0] + p[1] + p[2];
            if (x < 400 && p[0] > 90 && p[0] > p[1] + 20 && p[1] > p[2] + 10) ++wood;
            if (x >= 400 && p[1] > 60 && p[1] > p[0] + 30 && p[2] > p[0] - 5) ++tunic;
            if (p[1] > 90 && p[1] > p[0] + 8 && p[1] > p[2] + 25) ++ground;
            if (x >= 160 && x < 520 && y >= 255 && y < 370 && p[1] <= 65 && p[0] <= 60 && p[2] <= 50 &&
                sum >= 20 && sum <= 130)
                ++shadow;
            if (y >= 180 && y <= 370 && p[0] < 25 && p[1] < 25 && p[2] < 25) ++ink;
            if (x >= 520 && y >= 370 && p[0] > 100 && p[0] > p[2] + 50) ++pool;
        }
    EXPECT_GT(wood, 9000);
    EXPECT_GT(tunic, 300); // side-on: it turns to the pointer, at the window's corner
    EXPECT_GT(ground, 60000);
    EXPECT_GT(shadow, 14000); // about 11,000 with the shadows off
    EXPECT_GT(ink, 17000);    // about 13,000 with the outlines off
    EXPECT_GT(pool, 6000);    // none without the level script's lamp
}

// The first screen is also a front-end screen: behind the scene lies the
// animated backdrop under its veil, with the banner's version line and a
// "Quit" menu button. The intro's ground covers the lower part of the
// window; the backdrop shows above its far edge.
TEST(Tarrowmere, ShowsTheFrontEndBackdropWithItsBannerAndQuitButton) {
    TempDir dir;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int count : {5, 40}) {
        frames.push_back(FrameAfter(count, dir)); // the menu pictures load without a box
        ASSERT_EQ(frames.back().size(), 800u * 600u * 3u);
    }

    struct Box {
        int x0, y0, x1, y1;
        bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    const Box text{18, 18, 600, 92};     // the version line, 64 high from (20, 20)
    const Box button{18, 448, 100, 496}; // "Quit" at (20, 450)
    // The top corners, below the screen effects' bar (24 rows).
    const Box corners[] = {{0, 24, 18, 60}, {740, 24, 800, 60}};
    for (const std::vector<std::uint8_t>& frame : frames) {
        int textPixels = 0, buttonPixels = 0, veiled = 0, cornersUnveiled = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * 800 + x) * 3];
                const bool bright = p[0] > 180 && p[1] > 180;
                // The veil (0.125, 0.125, 0.25 at 0.6) over the gradient and
                // the pictures, under the banner's panels: never black, never
                // brighter than 0.4 of white beneath it.
                const bool underVeil = p[0] >= 15 && p[1] >= 15 && p[2] >= 15 && p[0] <= 124 && p[1] <= 124 &&
                                       p[2] <= 143;
                if (text.Holds(x, y)) textPixels += bright;
                else if (button.Holds(x, y)) buttonPixels += bright;
                else if (y < 180) veiled += underVeil;
                for (const Box& corner : corners) cornersUnveiled += corner.Holds(x, y) && !underVeil;
            }
        }
        EXPECT_GT(textPixels, 1000) << "the banner's text";
        EXPECT_GT(buttonPixels, 500) << "the Quit button's face";
        EXPECT_EQ(cornersUnveiled, 0) << "the backdrop fills the window's top";
        // Less the screen effects' top bar (19,200 pixels).
        EXPECT_GT(veiled, 70000) << "above the ground's far edge";
    }
    // The intro's screen effects: letter-box bars of 24 rows fading in over
    // 1.5 s, half way in after 5 frames, black by 40.
    const auto blackPixels = [](const std::vector<std::uint8_t>& frame, std::initializer_list<int> rows) {
        int count = 0;
        for (int y : rows)
            for (int x = 0; x < 800; ++x) {
                const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * 800 + x) * 3];
                count += p[0] <= 4 && p[1] <= 4 && p[2] <= 4;
            }
        return count;
    };
    EXPECT_LT(blackPixels(frames[0], {0, 12, 23, 576, 588, 599}), 100) << "not black yet";
    EXPECT_EQ(blackPixels(frames[1], {0, 12, 23, 576, 588, 599}), 6 * 800) << "the bars";
    EXPECT_EQ(blackPixels(frames[1], {24, 575}), 0) << "bars 24 rows high";

    // 35 frames of 0.05 s later the pictures have moved on.
    int changed = 0;
    for (std::size_t i = 0; i < frames[0].size(); i += 3) changed += frames[0][i + 2] != frames[1][i + 2];
    EXPECT_GT(changed, 5000);
}

// The intro opens in the screen effects' glow: the blurred picture added
// over itself lifts the backdrop above what its veil lets through, and it
// has cleared a few frames later.
TEST(Tarrowmere, OpensInAGlowThatClears) {
    TempDir dir;
    std::vector<int> lifted;
    double brightness[2] = {};
    for (int count : {2, 5}) {
        const std::vector<std::uint8_t> frame = FrameAfter(count, dir);
        ASSERT_EQ(frame.size(), 800u * 600u * 3u);
        // Above the ground, below the bars, away from the banner's text.
        int above = 0;
        double sum = 0.0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * 800 + x) * 3];
                sum += p[0] + p[1] + p[2];
                const bool text = x >= 18 && x < 600 && y >= 18 && y < 92;
                if (y >= 24 && y < 180 && !text) above += p[0] > 124 || p[1] > 124 || p[2] > 143;
            }
        lifted.push_back(above);
        brightness[lifted.size() - 1] = sum / (800.0 * 600.0 * 3.0);
    }
    // About 26,500 lifted and a mean channel of 85 against 60.
    EXPECT_GT(lifted[0], 10000) << "the glow";
    EXPECT_EQ(lifted[1], 0) << "cleared";
    EXPECT_GT(brightness[0], brightness[1] + 15.0);
}

// The intro's land script shapes its world: after five seconds the valley
// behind the figure has dropped the ground's far edge on the right of the
// frame (the backdrop shows where the flat level's ground stood), and the
// pond poured into the bowl beside the crate lies grey with the reflected
// sky at the left.
TEST(Tarrowmere, TheIntrosLandScriptCutsAValleyAndFillsAPond) {
    TempDir dir;
    const std::vector<std::uint8_t> rgb = FrameAfter(100, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int backdrop = 0, water = 0;
    for (int y = 200; y < 430; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            const int r = p[0], g = p[1], b = p[2];
            if (x >= 700 && y < 260 && b > r + 15) ++backdrop;
            const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
            if (x < 250 && y >= 280 && lo >= 60 && hi <= 130 && hi - lo <= 15) ++water;
        }
    EXPECT_GT(backdrop, 3000) << "the valley"; // about 5,300; none on a flat level
    // The water's spread and the ground under it follow the game's random
    // source (the flow's refill, the changed ground's splats), which every
    // sparkle also draws from: the grey anywhere over the bowl counts.
    // Measured 3,200 to 10,300 as the draws fall; about 100 unpoured.
    EXPECT_GT(water, 1500) << "the pond";
}

// The intro's world keeps the time of day: its clock stands at the bottom
// centre over the scene (a framed window, light inside, the time in black),
// the name a script floated over the figure has faded in above it, and so
// has the indicator a script set over the crate. The player, made from its
// character file Data/characters/player.npc, took a blow of 50 at 1.5 s:
// its number, half red half green (olive), rises past the figure's head.
TEST(Tarrowmere, TheIntroWorldShowsItsClockAFloatingTextAndAnIndicator) {
    TempDir dir;
    const std::vector<std::uint8_t> rgb = FrameAfter(40, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    const auto at = [&rgb](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3]; };

    // The clock: 105 × 30 from (347, 534).
    int light = 0, ink = 0;
    for (int y = 536; y < 562; ++y)
        for (int x = 349; x < 450; ++x) {
            const std::uint8_t* p = at(x, y);
            light += p[0] > 200 && p[1] > 200 && p[2] > 200;
            ink += p[0] < 100 && p[1] < 100 && p[2] < 100;
        }
    EXPECT_GT(light, 1500) << "the clock's face";
    EXPECT_GT(ink, 60) << "the time written on it";
    // Its frame, a grey edge round the face.
    const std::uint8_t* edge = at(347, 550);
    EXPECT_NEAR(edge[0], edge[2], 12);
    EXPECT_LT(edge[0], 200);

    // The floating name: warm letters over the figure's side of the frame
    // (the camera mirrors x), above its head, where the backdrop is bluish
    // (about 400 such pixels once faded in, none at the fifth frame).
    int name = 0;
    for (int y = 90; y < 180; ++y)
        for (int x = 400; x < 700; ++x) {
            const std::uint8_t* p = at(x, y);
            name += p[0] >= 150 && p[0] > p[2] + 25 && p[1] > p[2] + 15;
        }
    EXPECT_GT(name, 150) << "the floating text";

    // The indicator over the crate's lid (on the left of the frame): its
    // golden arrow pointing down at the lid, and above the arrow the cream
    // face of the bundled mark icon. Measured: about 680 golden and 150
    // cream pixels; none of either at the fifth frame, with the indicator
    // still fading in.
    int arrow = 0, icon = 0;
    for (int y = 160; y < 240; ++y)
        for (int x = 240; x < 350; ++x) {
            const std::uint8_t* p = at(x, y);
            arrow += p[0] > 200 && p[1] >= 140 && p[1] <= 215 && p[2] < 90;
            icon += p[0] > 230 && p[1] > 220 && p[2] > 170 && p[2] < 235;
        }
    EXPECT_GT(arrow, 400) << "the indicator's arrow";
    EXPECT_GT(icon, 60) << "the indicator's icon";

    // The player's damage number: about 540 olive pixels; 7 in the same box
    // two frames before the blow.
    int number = 0;
    for (int y = 60; y < 300; ++y)
        for (int x = 360; x < 640; ++x) {
            const std::uint8_t* p = at(x, y);
            number += p[0] >= 90 && p[0] <= 170 && p[1] >= 90 && p[1] <= 170 && p[2] < 60 && std::abs(p[0] - p[1]) < 20;
        }
    EXPECT_GT(number, 250) << "the player's damage number";
}

// The ground holds the intro's crate under the shipped gravity, and the
// crate tossed at 3 s is seen in the air 0.6 s later: its lit wood stands
// well above where it rested. Start-up read the splash list without a box.
TEST(Tarrowmere, TheIntroCrateRestsOnTheGroundAndIsTossedUp) {
    TempDir dir;
    double woodY[2] = {0.0, 0.0};
    const int frames[2] = {50, 72};
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::uint8_t> rgb = FrameAfter(frames[i], dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
        double sumY = 0.0;
        int wood = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 400; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                if (p[0] > 90 && p[0] > p[1] + 20 && p[1] > p[2] + 10) {
                    ++wood;
                    sumY += y;
                }
            }
        ASSERT_GT(wood, 5000) << "frame " << frames[i];
        woodY[i] = sumY / wood;
    }
    EXPECT_LT(woodY[1], woodY[0] - 40.0) << "rested at row " << woodY[0] << ", tossed at row " << woodY[1];
}

// Behind the figure, on the right of the frame, stands the grey boulder
// the intro's level script made with obs_make and set in place with
// obs_move_to.
TEST(Tarrowmere, TheIntroScriptsBoulderStandsBehindTheFigure) {
    TempDir dir;
    const std::vector<std::uint8_t> rgb = FrameAfter(50, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int stone = 0;
    for (int y = 160; y < 255; ++y)
        for (int x = 555; x < 690; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
            stone += lo > 110 && hi - lo < 45;
        }
    EXPECT_GT(stone, 900); // about 1,300 with the boulder, 300 without
}

// The intro leaves paint on its ground: a scorch mark its script text
// stamps in front of the crate (at the left edge of the frame), then the
// figure's flat imprint in front of the crate and a swirl twisting the
// grass and the scorch's rim between them. The fifth frame comes before any of it;
// by the twelfth all three are painted into the ground's tiles.
TEST(Tarrowmere, TheIntroPaintsAScorchAnImprintAndASwirl) {
    struct Region {
        int x0, y0, x1, y1;
    };
    const Region scorch{95, 385, 215, 445}, imprint{310, 430, 410, 480}, swirl{200, 405, 300, 470};
    struct Counts {
        int ash = 0;   // dark, red above green: the scorch
        int body = 0;  // red well above green: the printed skin and clothes, not grass
        std::vector<std::uint8_t> swirl; // the swirl's region as it is
    };
    Counts counts[2];
    const int frames[2] = {5, 12};
    TempDir dir;
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::uint8_t> rgb = FrameAfter(frames[k], dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
        auto pixel = [&rgb](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3]; };
        for (int y = scorch.y0; y < scorch.y1; ++y)
            for (int x = scorch.x0; x < scorch.x1; ++x) {
                const std::uint8_t* p = pixel(x, y);
                if (p[0] + p[1] + p[2] < 240 && p[0] > p[1] + 4) ++counts[k].ash;
            }
        for (int y = imprint.y0; y < imprint.y1; ++y)
            for (int x = imprint.x0; x < imprint.x1; ++x) {
                const std::uint8_t* p = pixel(x, y);
                if (p[0] > p[1] + 15) ++counts[k].body;
            }
        for (int y = swirl.y0; y < swirl.y1; ++y)
            for (int x = swirl.x0; x < swirl.x1; ++x) counts[k].swirl.insert(counts[k].swirl.end(), pixel(x, y), pixel(x, y) + 3);
    }
    int changed = 0;
    for (std::size_t i = 0; i < counts[0].swirl.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(counts[0].swirl[i + c]) - int(counts[1].swirl[i + c]));
        if (d > 40) ++changed;
    }
    // Measured: ash 0 then 1230, body 0 then 448, 1364 of 6500 swirl pixels changed.
    EXPECT_LT(counts[0].ash, 200);
    EXPECT_GT(counts[1].ash, 600) << "the scorch";
    EXPECT_LT(counts[0].body, 50);
    EXPECT_GT(counts[1].body, 200) << "the imprint";
    EXPECT_GT(changed, 600) << "the swirl";
}

// The intro's land script lays items on the ground with item_make: a violet
// gem in front of the figure (right of the frame, the camera mirrors x),
// lying on the ground (the flat level stands at 20, item_make places at 0)
// and drawn with its bundled model, tinted by its description's colour.
TEST(Tarrowmere, TheIntroLaysAGemOnTheGround) {
    TempDir dir;
    const std::vector<std::uint8_t> rgb = FrameAfter(60, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    const GemCount gem = GemPixels(rgb);
    EXPECT_GT(gem.near, 150) << "the gem"; // 220 to 330 as the glints fall
    EXPECT_LT(gem.elsewhere, gem.near / 4); // none
}

// The intro's land script finds the player by name with char_get_x and
// char_get_y and lays the gem a step in front of it, then puts two pebbles
// in its pockets with char_item_make. With a character file that names the
// player otherwise, the script finds no "player": the gem goes to the
// origin, off the level, and none lies in front of the figure.
TEST(Tarrowmere, TheIntroLaysTheGemInFrontOfThePlayerItFindsByName) {
    TempDir dir;
    const std::string data = dir.File("game/Data/");
    std::filesystem::create_directories(data + "characters");
    for (const auto& entry : std::filesystem::directory_iterator(KEST_SOURCE_DIR "/Data"))
        if (entry.path().filename() != "characters")
            std::filesystem::create_directory_symlink(entry.path(), data + entry.path().filename().string());
    std::string npc = TempDir::Read(KEST_SOURCE_DIR "/Data/characters/player.npc");
    const std::size_t at = npc.find("*name = \"player\";");
    ASSERT_NE(at, std::string::npos);
    dir.Write("game/Data/characters/player.npc", npc.replace(at, 17, "*name = \"painter\";"));
    const std::string shot = dir.File("renamed.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=60", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot},
                                dir.File("stderr.txt"), dir.File("game"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> rgb = DecodeRgb(TempDir::Read(shot), 800, 600);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    EXPECT_LT(GemPixels(rgb).near, 20) << "no gem in front of the figure"; // 220 to 330 with the player found
}

// The gem lies within the player's reach: its interaction detector finds it
// at every step and it sparkles, golden glints over the violet crystal.
TEST(Tarrowmere, TheIntroPlayerFindsTheGemBesideItAndItSparkles) {
    TempDir dir;
    const std::vector<std::uint8_t> rgb = FrameAfter(60, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    const auto glints = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                n += p[0] > 200 && p[1] > 160 && p[2] < 170 && p[0] > p[2] + 70;
            }
        return n;
    };
    const int onGem = glints(450, 320, 620, 450);
    EXPECT_GT(onGem, 200) << "golden sparkles on the gem"; // about 760
    EXPECT_LT(glints(600, 430, 780, 560), onGem / 10) << "bare ground beside it";
}

// 5.5 s in, the intro's script requests the bundled event "intro" and the
// world shows it in its dialogue window, 740 × 285 at (30, 285): the
// prompt's letters on the text box's pale face, and below it the answers,
// the first highlighted white. The dialogue holds the scene (the crate and
// the figure stand still) until it is answered, and the run still ends
// after its frames.
TEST(Tarrowmere, TheIntroGreetsWithADialogueThatHoldsTheScene) {
    TempDir dir;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int count : {116, 128}) {
        frames.push_back(FrameAfter(count, dir));
        ASSERT_EQ(frames.back().size(), 800u * 600u * 3u);
    }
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
        // Measured: 34,249 face, 2,844 ink and 7,196 highlight pixels.
        EXPECT_GT(face, 25000) << "the text box";
        EXPECT_GT(ink, 1500) << "the prompt";
        EXPECT_GT(highlight, 5000) << "the first answer";
    }
    int moved = 0;
    for (int y = 200; y < 285; ++y)
        for (int x = 200; x < 560; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(frames[0][i + c]) - int(frames[1][i + c])));
            moved += d > 24;
        }
    EXPECT_LT(moved, 50) << "the scene above the window stands still"; // about 8,000 while it runs
}

// The key C opens the character screen's panels over the intro: the
// player's figure in its own view at (40, 60), 260 × 340, and the pebble in
// the item preview at (320, 60) beside it; pressed again, it closes them.
TEST(Tarrowmere, TheKeyCOpensTheCharacterPanelsOverTheIntroAndClosesThem) {
    TempDir dir;
    std::vector<std::vector<std::uint8_t>> frames;
    for (const char* keys : {"20:C", "20:C,40:C"}) {
        const std::string shot = dir.File("panels.png");
        const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=60", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot,
                                     std::string("KEST_PRESS_KEYS=") + keys},
                                    dir.File("stderr.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
        frames.push_back(DecodeRgb(TempDir::Read(shot), 800, 600));
        ASSERT_EQ(frames.back().size(), 800u * 600u * 3u);
    }
    struct Counts {
        int tunic = 0, face = 0, pebble = 0;
    };
    Counts counts[2];
    for (int i = 0; i < 2; ++i) {
        const auto at = [&rgb = frames[i]](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3]; };
        for (int y = 82; y < 398; ++y)
            for (int x = 42; x < 298; ++x) {
                const std::uint8_t* p = at(x, y);
                // The tunic under the view's light has about as much blue as
                // red; the intro's grass, which shows here once the panels
                // close, has far less blue than red. Its amount there depends
                // on the ground the land script's changers scatter from the
                // game's random source, so it must not count.
                counts[i].tunic += p[1] > p[0] + 30 && p[1] > p[2] + 30 && p[1] < 200 && p[2] > p[0] - 5;
                counts[i].face += p[0] > 215 && p[1] > 215 && p[2] > 215;
            }
        for (int y = 82; y < 258; ++y)
            for (int x = 322; x < 518; ++x) {
                const std::uint8_t* p = at(x, y);
                counts[i].pebble += std::abs(p[0] - p[1]) < 20 && std::abs(p[1] - p[2]) < 20 && p[0] < 150;
            }
    }
    // Measured: open, 4,223 tunic pixels on 69,861 of the view's pale
    // background, and 155 of the pebble's on the preview's; closed again,
    // none and 15, the scene showing where the panels stood.
    EXPECT_GT(counts[0].tunic, 2500) << "the figure";
    EXPECT_GT(counts[0].face, 50000) << "the view's background";
    EXPECT_GT(counts[0].pebble, 60) << "the pebble";
    EXPECT_LT(counts[0].pebble, 1000) << "the preview's background";
    EXPECT_LT(counts[1].tunic, 100) << "the figure gone";
    EXPECT_LT(counts[1].face, 1000) << "the view gone";
}

// The intro's world is read from the bundled level Data/levels/intro.lvl:
// a boulder, an obstacle only the level holds, stands in front of the
// figure on the right of the frame. With that file cut in half the program
// says so (the reader's box, then the intro's), goes on in an empty new
// level and shows no boulder.
TEST(Tarrowmere, TheIntroReadsItsWorldFromItsLevelFile) {
    // The boulder's grey stone in the lower right.
    const auto stone = [](const std::vector<std::uint8_t>& rgb) {
        int n = 0;
        for (int y = 360; y < 500; ++y)
            for (int x = 580; x < 760; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
                n += lo > 110 && hi - lo < 45;
            }
        return n;
    };
    TempDir dir;
    const std::vector<std::uint8_t> shipped = FrameAfter(10, dir);
    ASSERT_EQ(shipped.size(), 800u * 600u * 3u);
    EXPECT_GT(stone(shipped), 1000) << "the level's boulder"; // about 1,700

    // The same data but for the damaged level.
    const std::string data = dir.File("game/Data/");
    std::filesystem::create_directories(data + "levels");
    for (const auto& entry : std::filesystem::directory_iterator(KEST_SOURCE_DIR "/Data"))
        if (entry.path().filename() != "levels")
            std::filesystem::create_directory_symlink(entry.path(), data + entry.path().filename().string());
    const std::string level = TempDir::Read(KEST_SOURCE_DIR "/Data/levels/intro.lvl");
    ASSERT_GT(level.size(), 100u);
    dir.Write("game/Data/levels/intro.lvl", level.substr(0, level.size() / 2));
    const std::string shot = dir.File("damaged.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=10", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot},
                                dir.File("stderr.txt"), dir.File("game"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("MessageBox [LevelIO Error] The level\\n  intro\\ncould not be opened because its file "
                              "is damaged."),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("MessageBox [Level Loading Errror!] Failed Loading Starting Level: intro"),
              std::string::npos)
        << run.errors;
    const std::vector<std::uint8_t> damaged = DecodeRgb(TempDir::Read(shot), 800, 600);
    ASSERT_EQ(damaged.size(), 800u * 600u * 3u);
    EXPECT_LT(stone(damaged), 100); // none
}

// The intro's player stands in the gate region of the level: stepping in,
// it is greeted once by its region file's action (Data/regions/
// intro_gate.drd): a burst of sparkles and rising wisps right of the figure
// in the frame, and a warm "Welcome, traveller" beside it (counted clear
// of the figure's face as it turns). By 3.5 s both
// are gone: the action ran once, not again each frame or second the player
// stands there.
TEST(Tarrowmere, TheIntrosGateRegionGreetsThePlayerOnce) {
    TempDir dir;
    const int frames[2] = {12, 70};
    int burst[2] = {}, welcome[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::uint8_t> rgb = FrameAfter(frames[k], dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
        for (int y = 195; y < 300; ++y)
            for (int x = 490; x < 710; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                if (y >= 235 && x >= 540 && x < 680) burst[k] += p[0] >= 200 && p[1] >= 200 && p[2] >= 150;
                if (y < 230 && x >= 535) welcome[k] += p[0] >= 190 && p[1] >= 160 && p[2] <= 150 && p[0] - p[2] >= 70;
            }
    }
    // Measured: burst 566 then 0, welcome 395 then 0.
    EXPECT_GT(burst[0], 150) << "the burst";
    EXPECT_GT(welcome[0], 150) << "the welcome";
    EXPECT_LT(burst[1] + welcome[1], 40) << "gone again";
}

// The player steers the intro's figure: W held through the key table from
// frame 5 to frame 29 walks it towards -y, towards the camera, so its tunic
// shows lower in the window (about 260 pixels down standing, 450 after the
// walk), seen from behind: it has turned to the ground point under the
// pointer, which has not left the window's corner.
TEST(Tarrowmere, WHeldWalksTheIntrosPlayerTowardsTheCamera) {
    TempDir dir;
    const std::string shot = dir.File("walked.png");
    std::string keys = "KEST_PRESS_KEYS=";
    for (int frame = 5; frame < 30; ++frame) keys += std::to_string(frame) + ":W,";
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=40", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot, keys},
                                dir.File("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> rgb = DecodeRgb(TempDir::Read(shot), 800, 600);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    long tunic = 0, rows = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 400; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            // The tunic from behind, in its own shade: greener than the grass's blue allows.
            if (p[1] > 60 && p[1] > p[0] + 20 && p[2] > p[0] - 15) {
                ++tunic;
                rows += y;
            }
        }
    ASSERT_GT(tunic, 2000);
    EXPECT_GT(rows / tunic, 380);
}

// A right click on the ground in front of the intro's player: the click
// triggers the player's selected skill, the interact skill, whose probe finds
// nothing to act on there, and walks the player towards the point (towards
// the camera); no box is shown. Without the click the tunic's rows centre
// near 240.
TEST(Tarrowmere, ARightClickOnTheGroundWalksTheIntrosPlayerThere) {
    TempDir dir;
    const std::string shot = dir.File("clicked.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=40", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot,
                                 "KEST_RIGHT_CLICKS=5:430:470"},
                                dir.File("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> rgb = DecodeRgb(TempDir::Read(shot), 800, 600);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    long tunic = 0, rows = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 400; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            if (p[1] > 60 && p[1] > p[0] + 20 && p[2] > p[0] - 15) {
                ++tunic;
                rows += y;
            }
        }
    ASSERT_GT(tunic, 800);
    EXPECT_GT(rows / tunic, 300); // about 327
}
