// The look of a frame of play, held still while the drawing gets cheaper: the
// real program plays a new game on a level of the test's own for a fixed
// number of frames of a fixed step and its last frame is compared with a
// reference frame the program made, pixel by pixel.
//
// The level (data/frame_look/look.lvl) is the demo level as the build wrote
// it when the test was made, kept as it is so that later work on the demo
// level leaves this test alone: the ground of grass with its paint tiles,
// the sun light with its shadows and its shine, the village's characters
// and rocks with their outlines. The test's own main script
// (data/frame_look/main.gus) sets the morning and lays two decals on the
// ground by the start, one of them shining. Everything else is the bundled
// data (models, textures, land types, the globals with their default
// graphics options), so a change there that shows changes the reference:
// remake it by running this test with KEST_LOOK_REFERENCE set to the
// reference's path (tests/app/data/frame_look/frame.png), which writes the
// frame there instead of comparing, and look at it.
#include "tests/app/e2e_support.h"
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kData = SourcePath("tests/app/data/frame_look/");
// Two seconds of play at 0.05 s a frame: the hunters on their way, the
// decals painted, the welcome not yet shown.
constexpr int kFrames = 40;

// The game folder of GameFolder, with the look level beside the bundled
// ones, the bundled globals starting new games on it, and the bundled
// scripts with the test's own main script.
std::string LookGameFolder(const TempDir& dir) {
    const std::string game = GameFolder(dir, true);
    const std::string data = game + "Data/";
    fs::copy_file(kData + "look.lvl", data + "levels/look.lvl");

    fs::remove(data + "global_vars");
    fs::create_directory(data + "global_vars");
    std::string globals = TempDir::Read(SourcePath("Data/global_vars/kest_globals.qel"));
    const std::string start = "add_var( \"sp_start_level\", \"string\", \"demo\" );";
    const std::size_t at = globals.find(start);
    EXPECT_NE(at, std::string::npos) << "the bundled globals name the demo level the start level";
    if (at != std::string::npos)
        globals.replace(at, start.size(), "add_var( \"sp_start_level\", \"string\", \"look\" );");
    std::ofstream(data + "global_vars/kest_globals.qel", std::ios::binary) << globals;

    OwnScripts(dir, {{"main.gus", TempDir::Read(kData + "main.gus")}});
    return game;
}

} // namespace

// Every channel of every pixel within 3 of the reference (of 255). The
// frame is made of passes added and blended in the frame buffer, each
// rounded to 8 bits; drawing the same light in fewer passes rounds once
// where it rounded twice, which moves a channel by 1 or 2. Anything the
// passes draw differently (a missing shine, shadow or outline, a stale
// highlight map or tile) moves whole areas by far more.
TEST(FrameLookTest, AFrameOfPlayLooksAsItsReference) {
    TempDir dir;
    LookGameFolder(dir);
    const std::string shot = dir.File("frame.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + kFrames),
                                 "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot, MenuGameInput(dir)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> frame = ReadScreenshot(shot);
    ASSERT_EQ(frame.size(), 800u * 600u * 3u);

    if (const char* remake = std::getenv("KEST_LOOK_REFERENCE")) {
        fs::copy_file(shot, remake, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "the reference was written to " << remake;
    }
    const std::vector<std::uint8_t> reference = ReadScreenshot(kData + "frame.png");
    ASSERT_EQ(reference.size(), frame.size());
    constexpr int kTolerance = 3;
    int off = 0, worst = 0, firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const int d = std::abs(static_cast<int>(frame[i]) - static_cast<int>(reference[i]));
        if (d > worst) worst = d;
        if (d <= kTolerance) continue;
        if (off++ == 0) {
            firstX = static_cast<int>(i / 3 % 800);
            firstY = static_cast<int>(i / 3 / 800);
        }
    }
    EXPECT_EQ(off, 0) << off << " channels differ by more than " << kTolerance << ", the first at (" << firstX
                      << ", " << firstY << "), the worst by " << worst;
}
