// A level made in the real program's level editor with every tool, as a
// designer makes one: from the main menu's Mirel into the editor, a new
// level "tour" of 20 by 20 painted, given a pond, an obstacle, a
// character, a spawn point, a region with its region file (drawn, then
// selected with a band and moved) and a light, its water texture chosen in
// Level Info, and saved; then reopened through Open and saved again to the
// same bytes but for its water depths, which still settle; then, named as
// the start level in the game folder's globals, played as a new game.
// Files are chosen through KEST_FILE_CHOICES.
#include "tests/app/e2e_support.h"
#include "tests/app/saved_level.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The input script of an editor run, built step by step; frames count from
// the editor's opening (EditorAt), each step leaving a frame free after it.
struct EditorScript {
    void Key(const std::string& key) {
        text += EditorAt(frame, "keydown " + key) + EditorAt(frame + 1, "keyup " + key);
        frame += 3;
    }
    void Type(const std::string& letters) {
        for (char c : letters) Key(std::string(1, c));
    }
    void Click(int x, int y) {
        text += EditorAt(frame, "move " + std::to_string(x) + " " + std::to_string(y)) +
                EditorAt(frame, "buttondown left") + EditorAt(frame + 1, "buttonup left");
        frame += 3;
    }
    // The left button held from the first point to the last, a point a frame.
    void Drag(const std::vector<std::pair<int, int>>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            text += EditorAt(frame, "move " + std::to_string(points[i].first) + " " + std::to_string(points[i].second));
            if (i == 0) text += EditorAt(frame, "buttondown left");
            ++frame;
        }
        text += EditorAt(frame, "buttonup left");
        frame += 2;
    }
    // The left button held still at a point for that many frames.
    void Hold(int x, int y, int frames) {
        text += EditorAt(frame, "move " + std::to_string(x) + " " + std::to_string(y)) +
                EditorAt(frame, "buttondown left") + EditorAt(frame + frames, "buttonup left");
        frame += frames + 2;
    }
    void Wait(int frames) { frame += frames; }
    // KEST_QUIT_AFTER_FRAMES for a run that ends a few frames after the script.
    std::string QuitSetting() const { return "KEST_QUIT_AFTER_FRAMES=" + std::to_string(kEditorStart + frame + 4); }

    int frame = 3; // the editor's widgets answer from its third frame
    std::string text;
};

// Window pixels. The toolbar's buttons along the top, the view toggle on
// the left; a level made or opened shows its middle in the middle of the
// window (the tour's is 20 by 20 cells of 1), and the narrow view shows 20
// pixels a world unit.
constexpr int kNewX = 20, kOpenX = 60, kSaveX = 100, kInfoX = 300, kBarY = 20;
constexpr int kViewX = 20, kViewY = 340;
constexpr int kTourLevelSide = 20;
constexpr float kTourSide = kTourLevelSide, kPixelsPerUnit = 20.0f;
int ScreenX(float wx) { return 400 + static_cast<int>((wx - kTourSide * 0.5f) * kPixelsPerUnit); }
int ScreenY(float wy) { return 300 + static_cast<int>((wy - kTourSide * 0.5f) * kPixelsPerUnit); }

// The mode bar's keys, F1 to F6.
const char* const kLandKey = "0x70";
const char* const kWaterKey = "0x71";
const char* const kObstacleKey = "0x72";
const char* const kCharacterKey = "0x73";
const char* const kRegionKey = "0x74";
const char* const kLightKey = "0x75";

// Where the tour puts things, in world units.
constexpr float kRegionLeft = 10.0f, kRegionTop = 3.0f, kRegionSide = 4.0f, kRegionShift = 1.0f;
constexpr float kLightX = 8.0f, kLightY = 9.0f;
constexpr float kSpawnX = 5.0f, kSpawnY = 7.0f;
constexpr float kPondX = 3.0f, kPondY = 12.0f;

// Counts of an editor frame in the boxes of the things placed.
struct EditorCounts {
    int outline = 0; // the region's yellow sides, where the move put them
    int corners = 0; // its corners, green while selected
    int spawn = 0;   // the spawn point's red sphere
    int light = 0;   // the light's pale icon
    int dirt = 0;    // the painted land type
};
EditorCounts CountEditor(const std::vector<std::uint8_t>& rgb) {
    EditorCounts n;
    const auto inBox = [](int x, int y, float wx0, float wy0, float wx1, float wy1) {
        return x >= ScreenX(wx0) && x < ScreenX(wx1) && y >= ScreenY(wy0) && y < ScreenY(wy1);
    };
    for (int y = std::max(40, ScreenY(0.0f)); y < ScreenY(kTourSide); ++y)
        for (int x = ScreenX(0.0f); x < ScreenX(kTourSide); ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            const int r = p[0], g = p[1], b = p[2];
            const float left = kRegionLeft + kRegionShift;
            const float bottom = kRegionTop + kRegionSide;
            for (float side : {left, left + kRegionSide})
                if (inBox(x, y, side - 0.2f, kRegionTop + 0.3f, side + 0.2f, bottom - 0.3f))
                    n.outline += r > 230 && g > 230 && b < 200; // yellow, paler here and there
            if (inBox(x, y, left - 0.3f, kRegionTop - 0.3f, left + kRegionSide + 0.3f, bottom + 0.3f))
                n.corners += g > 150 && r < 80 && b < 80;
            if (inBox(x, y, kSpawnX - 1.5f, kSpawnY - 1.5f, kSpawnX + 1.5f, kSpawnY + 1.5f))
                n.spawn += r > 150 && g < 60 && b < 60;
            if (inBox(x, y, kLightX - 1.5f, kLightY - 2.0f, kLightX + 1.5f, kLightY + 2.0f))
                n.light += r > 220 && g > 220 && b > 220;
            if (inBox(x, y, 1.0f, 1.0f, 8.0f, 3.0f)) n.dirt += r > 100 && r > g + 15 && g > b + 10;
        }
    return n;
}

bool Holds(const std::string& bytes, const std::string& text) {
    return bytes.find(text + std::string(1, '\0')) != std::string::npos;
}

// Whether the level holds the tour's terrain of 20 by 20 cells.
bool HoldsTourTerrain(const e2e::SavedLevel& level) {
    return level.terrain.width == kTourLevelSide && level.terrain.height == kTourLevelSide;
}
bool HoldsTourTerrain(const std::string& bytes) {
    e2e::SavedLevel level;
    return e2e::ReadSavedLevel(bytes, level) && HoldsTourTerrain(level);
}
// Its cells under water; none when the file holds no such terrain.
int WetCells(const std::string& bytes) {
    e2e::SavedLevel level;
    if (!e2e::ReadSavedLevel(bytes, level) || !HoldsTourTerrain(level)) return 0;
    int wet = 0;
    for (const TerrainRecordCell& cell : level.terrain.cells) wet += cell.depth > 0;
    return wet;
}

} // namespace

TEST(EditorTour, ALevelMadeWithEveryToolIsSavedReopenedUnchangedAndPlayed) {
    TempDir dir;
    const std::string game = GameFolder(dir, true);
    const std::string level = game + "Data/levels/tour.lvl";

    // ---- made and saved
    EditorScript make;
    make.Click(kNewX, kBarY); // "New Level": the name typed, 20 by 20 kept
    make.Wait(2);
    make.Click(440, 270);
    make.Type("TOUR");
    make.Click(468, 368); // OK
    make.Wait(3);
    make.Click(kViewX, kViewY); // the narrow view, straight down
    make.Key(kLandKey);
    make.Click(372, 32); // the first picker opened, its second land type chosen
    make.Click(435, 32);
    make.Drag({{ScreenX(2), ScreenY(2)}, {ScreenX(3), ScreenY(2)}, {ScreenX(4), ScreenY(2)}, {ScreenX(5), ScreenY(2)},
               {ScreenX(6), ScreenY(2)}});
    // A pond: the ground lowered with the water panel's Land tool held
    // still, then water painted into the hollow (a fresh level's ground
    // stands above the highest water surface).
    make.Key(kWaterKey);
    make.Key("L");
    make.Hold(ScreenX(kPondX), ScreenY(kPondY), 10);
    make.Key("P");
    make.Drag({{ScreenX(kPondX - 0.5f), ScreenY(kPondY)}, {ScreenX(kPondX), ScreenY(kPondY)},
               {ScreenX(kPondX + 0.5f), ScreenY(kPondY)}, {ScreenX(kPondX), ScreenY(kPondY)}});
    make.Key(kObstacleKey);
    make.Click(ScreenX(16), ScreenY(12));
    make.Key(kCharacterKey);
    make.Click(ScreenX(7), ScreenY(6)); // the elder, chosen in the Open dialog
    make.Key("2");
    make.Click(ScreenX(kSpawnX), ScreenY(kSpawnY));
    make.Key(kRegionKey);
    const float right = kRegionLeft + kRegionSide, bottom = kRegionTop + kRegionSide;
    for (const auto& corner : std::vector<std::pair<float, float>>{
             {kRegionLeft, kRegionTop}, {right, kRegionTop}, {right, bottom}, {kRegionLeft, bottom}})
        make.Click(ScreenX(corner.first), ScreenY(corner.second));
    make.Click(ScreenX(kRegionLeft) + 2, ScreenY(kRegionTop) + 2); // closed on its first vertex
    make.Key("2");
    make.Drag({{ScreenX(kRegionLeft - 0.5f), ScreenY(kRegionTop - 0.5f)},
               {ScreenX(right), ScreenY(bottom)},
               {ScreenX(right + 0.6f), ScreenY(bottom + 0.6f)}});
    make.Drag({{ScreenX(kRegionLeft), ScreenY(kRegionTop)},
               {ScreenX(kRegionLeft + kRegionShift * 0.5f), ScreenY(kRegionTop)},
               {ScreenX(kRegionLeft + kRegionShift), ScreenY(kRegionTop)}});
    make.Key("3");
    make.Click(ScreenX(kRegionLeft + kRegionShift + 2.0f), ScreenY(kRegionTop + 2.0f)); // its region file
    make.Key(kLightKey);
    make.Click(ScreenX(kLightX), ScreenY(kLightY));
    make.Click(kInfoX, kBarY); // Level Info: the water texture chosen, OK
    make.Wait(2);
    make.Click(390, 347);
    make.Wait(1);
    make.Click(418, 393);
    make.Wait(2);
    make.Click(kSaveX, kBarY);
    make.Wait(2);

    const std::string choices = "KEST_FILE_CHOICES=Data/characters/elder.npc,Data/regions/greeting.drd,"
                                "Data/textures/water_ripple.tga";
    const std::string made = dir.File("made.png");
    const GameRun first = RunGame({make.QuitSetting(), "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + made, choices,
                                   MenuEditorInput(dir, make.text)},
                                  dir);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.errors.find("MessageBox"), std::string::npos) << first.errors;
    const std::string saved = TempDir::Read(level);
    ASSERT_FALSE(saved.empty()) << "the level was not saved as tour";
    ASSERT_TRUE(HoldsTourTerrain(saved)) << "no terrain of 20 by 20";
    EXPECT_GT(WetCells(saved), 0) << "the pond";
    for (const char* name : {"dirt", "rock", "elder", "greeting", "water_ripple.tga"})
        EXPECT_TRUE(Holds(saved, name)) << name;
    const EditorCounts madeCounts = CountEditor(ReadScreenshot(made));
    // Measured: 255 side, 144 corner, 928 spawn, 1,126 light and 1,889 dirt pixels.
    EXPECT_GT(madeCounts.outline, 120) << "the region's sides, moved";
    EXPECT_GT(madeCounts.corners, 30) << "its corners, selected by the band";
    EXPECT_GT(madeCounts.spawn, 400) << "the spawn point";
    EXPECT_GT(madeCounts.light, 400) << "the light";
    EXPECT_GT(madeCounts.dirt, 800) << "the painted land";

    // ---- reopened and saved again
    std::filesystem::last_write_time(level, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = std::filesystem::last_write_time(level);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(game + "Data/levels"))
        if (entry.path().extension() == ".lvl") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    const int row = static_cast<int>(std::find(names.begin(), names.end(), "tour") - names.begin());
    EditorScript reopen;
    reopen.Click(kOpenX, kBarY);
    reopen.Wait(2);
    reopen.Click(200, 167 + 27 * row); // the list's row of "tour"
    reopen.Click(525, 475);            // Open
    reopen.Wait(2);
    reopen.Click(kViewX, kViewY);
    reopen.Click(kSaveX, kBarY);
    reopen.Wait(2);
    const std::string reopened = dir.File("reopened.png");
    const GameRun second = RunGame({reopen.QuitSetting(), "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + reopened,
                                    MenuEditorInput(dir, reopen.text)},
                                   dir);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.errors.find("MessageBox"), std::string::npos) << second.errors;
    EXPECT_GT(std::filesystem::last_write_time(level), before) << "saved again";
    const std::string savedAgain = TempDir::Read(level);
    EXPECT_GT(WetCells(savedAgain), 0) << "the pond";
    EXPECT_TRUE(e2e::WithoutWaterDepths(savedAgain) == e2e::WithoutWaterDepths(saved))
        << "the reopened level saved to other bytes than its water's";
    const EditorCounts again = CountEditor(ReadScreenshot(reopened));
    EXPECT_GT(again.outline, 120);
    EXPECT_GT(again.corners, 30) << "the selection is kept with the level";
    EXPECT_GT(again.spawn, 400);
    EXPECT_GT(again.light, 400);

    // ---- played: the game folder's globals name it as the start level
    const std::string globals = game + "Data/global_vars";
    std::filesystem::remove(globals);
    std::filesystem::copy(SourcePath("Data/global_vars"), globals);
    std::string text = TempDir::Read(globals + "/kest_globals.qel");
    const std::string line = "add_var( \"sp_start_level\", \"string\", \"demo\" );";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << "the bundled start level";
    text.replace(at, line.size(), "add_var( \"sp_start_level\", \"string\", \"tour\" );");
    std::ofstream(globals + "/kest_globals.qel", std::ios::binary | std::ios::trunc) << text;

    const std::string played = dir.File("played.png");
    const GameRun third = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 20), "KEST_FIXED_DT=0.05",
                                   "KEST_SCREENSHOT=" + played, MenuGameInput(dir)},
                                  dir);
    ASSERT_EQ(third.exitCode, 0) << third.errors;
    EXPECT_EQ(third.errors.find("MessageBox"), std::string::npos) << third.errors;
    const std::vector<std::uint8_t> rgb = ReadScreenshot(played);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int robe = 0, dirt = 0, rock = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            const int r = p[0], g = p[1], b = p[2];
            robe += r > 60 && r > g + 20 && b > g + 10;
            dirt += r > 120 && r > g + 15 && g > b + 15;
            rock += r > 150 && std::abs(r - g) < 12 && std::abs(g - b) < 12 && std::abs(r - b) < 12;
        }
    // Measured: 640 robe, 5,112 dirt and 3,234 rock pixels.
    EXPECT_GT(robe, 300) << "the elder";
    EXPECT_GT(dirt, 2500) << "the painted land";
    EXPECT_GT(rock, 1500) << "the obstacle";
    EXPECT_GT(TempDir::Read(game + "Data/saves/Tobrin/lump.sav").size(), 20u) << "the game was played and saved";
}
