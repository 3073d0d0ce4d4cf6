// The level editor in the real program, as a level designer uses it: from
// the main menu's Mirel, its panels and dialogs driven by scripted input
// (KEST_INPUT), its Open file dialogs answered by KEST_FILE_CHOICES; what
// it saves is read back from the level file, and the level opened again.
#include "tests/app/e2e_support.h"
#include "tests/app/saved_level.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The editor's pointer lines: to (x, y) in frame n, the left (or right)
// button down there a frame later and up the frame after. The toolkit's
// windows test the pointer's place before the press, so it moves first.
std::string Click(int n, int x, int y, const char* button = "left") {
    return EditorAt(n, "move " + std::to_string(x) + " " + std::to_string(y)) +
           EditorAt(n + 1, std::string("buttondown ") + button) + EditorAt(n + 2, std::string("buttonup ") + button);
}

// Letters typed into the focused field, one key a frame from frame n.
std::string Type(int n, const std::string& letters) {
    std::string lines;
    for (char c : letters) {
        const std::string key(1, c);
        lines += EditorAt(n, "keydown " + key) + EditorAt(n + 1, "keyup " + key);
        ++n;
    }
    return lines;
}

// The fresh level's size and its cells' ground (raw) as the editor makes them.
constexpr int kLevelSide = 80;
constexpr std::int16_t kFreshGround = 10000;

// The terrain's cells of a saved level of the fresh level's size; none when
// the file holds no such terrain.
std::vector<TerrainRecordCell> LevelCells(const std::string& bytes) {
    e2e::SavedLevel level;
    if (!e2e::ReadSavedLevel(bytes, level) || level.terrain.width != kLevelSide || level.terrain.height != kLevelSide)
        return {};
    return level.terrain.cells;
}

using e2e::WithoutWaterDepths;

// Opens the level "default" through the toolbar's Open and its list (the
// first row), then saves it again with the toolbar's Save: lines from frame n.
std::string OpenAndSaveDefault(int n) {
    return Click(n, 60, 20) +      // Open
           Click(n + 4, 200, 167) + // the row "default"
           Click(n + 8, 525, 475) + // Open
           Click(n + 12, 100, 20);  // Save
}

} // namespace

// Land, water and an obstacle, then saved, as a designer makes a pond by
// a path: the land panel's first picker opened and its second land type
// (dirt) chosen, a stroke painted across the ground below the view's
// centre (one cell a frame); the water panel's Land tool dragged with the
// left button (the ground lowered toward its basin), the fresh ground's
// height picked with Alt, and Flush's right click flooding the map to that
// level, which fills the hollow; the obstacle panel's Place putting the
// first description (a rock) on the ground, its Properties tool opening
// the obstacle's dialog, the name "boulder" typed and OK. The toolbar's
// Save writes Data/levels/default.lvl: painted cells of another land type,
// lowered cells under water, the obstacle under its name. A second run
// opens that level from the Open list and shows the dirt and the pond where
// they were made under the cursor, and saving it again gives the same bytes
// (the named rock among them) but for the water's depths, which still
// settle. A spawn point
// added with the character panel lets a new game start on the level.
TEST(LevelEditorRun, LandWaterAndANamedObstacleAreSavedAndOpenAgain) {
    TempDir dir;
    const std::string lines = Click(1, 370, 30) +            // the first land picker opens
                              Click(5, 437, 33) +            // its second entry, dirt
                              EditorAt(9, "move 480 450") +  // a stroke to the right
                              EditorAt(10, "buttondown left") + EditorAt(11, "move 520 450") +
                              EditorAt(12, "move 560 450") + EditorAt(13, "move 600 450") +
                              EditorAt(14, "move 640 450") + EditorAt(15, "move 680 450") +
                              EditorAt(16, "buttonup left") +
                              Click(18, 20, 120) +           // the water mode
                              EditorAt(22, "keydown L") + EditorAt(23, "keyup L") + // the Land tool
                              EditorAt(24, "move 500 420") + EditorAt(25, "buttondown left") +
                              EditorAt(35, "buttonup left") +
                              EditorAt(36, "keydown 0x12") + Click(37, 700, 520) + // Alt: the fresh ground's
                              EditorAt(40, "keyup 0x12") +                           // height picked
                              EditorAt(41, "keydown F") + EditorAt(42, "keyup F") + // Flush
                              Click(43, 650, 300, "right") + // the map flooded to that level
                              Click(47, 20, 160) +           // the obstacle mode
                              Click(51, 720, 350) +          // Place
                              Click(55, 622, 20) +           // the Properties tool
                              Click(59, 720, 350) +          // the obstacle's dialog
                              Type(63, "BOULDER") + Click(72, 410, 326) + // its name, OK
                              Click(76, 20, 200) +           // the character mode
                              EditorAt(80, "keydown 2") + EditorAt(81, "keyup 2") + // its spawn points
                              Click(82, 740, 420) +          // a spawn point
                              Click(86, 100, 20);            // Save
    const GameRun made = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kEditorStart + 91), "KEST_FIXED_DT=0.05",
                                  MenuEditorInput(dir, lines)},
                                 dir);
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    EXPECT_EQ(made.errors.find("MessageBox"), std::string::npos) << made.errors;
    const std::string levelFile = GameFolder(dir) + "Data/levels/default.lvl";
    const std::string saved = TempDir::Read(levelFile);
    const std::vector<TerrainRecordCell> cells = LevelCells(saved);
    ASSERT_FALSE(cells.empty()) << "no terrain of 80 by 80 in the saved level";
    int painted = 0, wet = 0, lowered = 0;
    for (int r = 0; r < kLevelSide; ++r)
        for (int c = 0; c < kLevelSide; ++c) {
            const TerrainRecordCell& cell = cells[static_cast<std::size_t>(r * kLevelSide + c)];
            painted += cell.landType != cells[0].landType;
            wet += cell.depth > 0;
            lowered += cell.ground < kFreshGround;
        }
    EXPECT_GE(painted, 3) << "the dirt stroke";
    EXPECT_LE(painted, 8) << "one cell a frame";
    EXPECT_GT(wet, 0) << "the water filled";
    EXPECT_GT(lowered, 0) << "the ground lowered";
    EXPECT_NE(saved.find("boulder"), std::string::npos) << "the obstacle's name";

    const std::string shot = dir.File("opened.png");
    const GameRun opened = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kEditorStart + 20), "KEST_FIXED_DT=0.05",
                                    "KEST_SCREENSHOT=" + shot, MenuEditorInput(dir, OpenAndSaveDefault(1))},
                                   dir);
    ASSERT_EQ(opened.exitCode, 0) << opened.errors;
    EXPECT_EQ(opened.errors.find("MessageBox"), std::string::npos) << opened.errors;
    EXPECT_TRUE(WithoutWaterDepths(TempDir::Read(levelFile)) == WithoutWaterDepths(saved))
        << "saved again unchanged but for the water, which still settles";
    const std::vector<std::uint8_t> rgb = ReadScreenshot(shot);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    // The stroke and the hollow were made under the same pixels of the
    // same view, the level's middle. Measured: 2,591 dirt and 5,187 water
    // pixels, none of either beside them.
    int dirt = 0, water = 0;
    for (int y = 330; y < 460; ++y)
        for (int x = 405; x < 700; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            const int r = p[0], g = p[1], b = p[2];
            if (x >= 520 && y >= 415) dirt += r > g + 10 && g > b;
            if (x < 560) water += b > r + 25 && b > g + 5;
        }
    EXPECT_GT(dirt, 1000) << "the dirt stroke under the cursor's path";
    EXPECT_GT(water, 2500) << "the flooded hollow where the ground was lowered";

    // A new game started on it, the globals of a scratch copy naming it the
    // start level: it starts at the spawn point without a box, and the game
    // saved as the program ends holds the level.
    const std::string globals = GameFolder(dir) + "Data/global_vars";
    std::filesystem::remove(globals);
    std::filesystem::create_directory(globals);
    std::string text = TempDir::Read(SourcePath("Data/global_vars/kest_globals.qel"));
    const std::string start = "add_var( \"sp_start_level\", \"string\", \"demo\" );";
    const std::size_t at = text.find(start);
    ASSERT_NE(at, std::string::npos) << "the bundled globals name the start level";
    text.replace(at, start.size(), "add_var( \"sp_start_level\", \"string\", \"default\" );");
    dir.Write("game/Data/global_vars/kest_globals.qel", text);
    const GameRun played = RunGame(
        {"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kGameStart + 20), "KEST_FIXED_DT=0.05", MenuGameInput(dir)}, dir);
    ASSERT_EQ(played.exitCode, 0) << played.errors;
    EXPECT_EQ(played.errors.find("MessageBox"), std::string::npos) << played.errors;
    EXPECT_GT(TempDir::Read(GameFolder(dir) + "Data/saves/Tobrin/default.lvl").size(), 20u) << "the game on the level";
}

// Lights and the level's settings, then saved: the light panel places a
// light, its move tool's right release on it opens "Light Properties",
// where the name "dusk" is typed and a click on the "Range:" slider moves
// it, and OK; the sun button opens the ambient light dialog, where a short
// drag in the colour field picks a red, and OK; the toolbar's info button opens
// "Level Info", where the maximum of players becomes 8 and the On Load
// button's Open dialog, answered by KEST_FILE_CHOICES, chooses the game's
// main script, and OK. The saved level holds the counts 2 and 8 at the
// head, the script's name, the light's name, and the red ambient in place
// of the fresh level's grey. A second run opens it from the Open list and
// saves it again: the same bytes, and the ground tinted by the red ambient.
TEST(LevelEditorRun, LightsAndTheLevelsSettingsAreSavedAndOpenAgain) {
    TempDir dir;
    const std::string lines = Click(1, 20, 280) +                 // the light mode
                              Click(5, 450, 480) +                // a light placed
                              Click(9, 400, 20) +                 // the move tool
                              Click(13, 450, 480, "right") +      // its properties
                              Type(17, "DUSK") +                  // into the focused name
                              Click(23, 560, 345) +               // the range slider
                              Click(27, 510, 438) +               // OK
                              Click(31, 500, 20) +                // the sun button
                              EditorAt(35, "move 478 258") + EditorAt(36, "buttondown left") + // a red dragged
                              EditorAt(37, "move 480 260") + EditorAt(38, "buttonup left") +   // in the colour field
                              Click(39, 438, 491) +               // OK
                              Click(43, 300, 20) +                // the info button
                              Click(47, 456, 286) +               // the maximum's field
                              EditorAt(50, "keydown 0x23") + EditorAt(51, "keyup 0x23") + // End
                              EditorAt(52, "keydown Back") + EditorAt(53, "keyup Back") +
                              EditorAt(54, "keydown Back") + EditorAt(55, "keyup Back") + Type(56, "8") +
                              Click(59, 368, 318) +               // On Load: the Open dialog
                              Click(63, 418, 393) +               // OK
                              Click(67, 100, 20);                 // Save
    const GameRun made = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kEditorStart + 72), "KEST_FIXED_DT=0.05",
                                  "KEST_FILE_CHOICES=Data/scripts/main.gus", MenuEditorInput(dir, lines)},
                                 dir);
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    EXPECT_EQ(made.errors.find("MessageBox"), std::string::npos) << made.errors;
    const std::string levelFile = GameFolder(dir) + "Data/levels/default.lvl";
    const std::string saved = TempDir::Read(levelFile);
    e2e::SavedLevel level;
    ASSERT_TRUE(e2e::ReadSavedLevel(saved, level));
    EXPECT_EQ(level.header.minPlayers, 2) << "the minimum of players";
    EXPECT_EQ(level.header.maxPlayers, 8) << "the maximum of players";
    EXPECT_EQ(level.onLoadScript, "main");
    EXPECT_NE(saved.find(std::string("dusk\0", 5)), std::string::npos) << "the light's name";
    const float grey = 0.6f;
    std::string greyAmbient(12, '\0');
    for (int i = 0; i < 3; ++i) std::memcpy(&greyAmbient[4 * i], &grey, 4);
    EXPECT_EQ(saved.find(greyAmbient), std::string::npos) << "the fresh level's grey ambient is gone";

    const std::string shot = dir.File("opened.png");
    const GameRun opened = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(kEditorStart + 20), "KEST_FIXED_DT=0.05",
                                    "KEST_SCREENSHOT=" + shot, MenuEditorInput(dir, OpenAndSaveDefault(1))},
                                   dir);
    ASSERT_EQ(opened.exitCode, 0) << opened.errors;
    EXPECT_EQ(opened.errors.find("MessageBox"), std::string::npos) << opened.errors;
    EXPECT_TRUE(TempDir::Read(levelFile) == saved) << "saved again unchanged";
    const std::vector<std::uint8_t> rgb = ReadScreenshot(shot);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    // The grass under the red ambient (the view's lower right quarter): lit pixels
    // with nearly as much red as green, every other one counted. Measured:
    // 21,534 of 28,275; 1,140 on a level under the fresh grey.
    int tinted = 0;
    for (int y = 306; y < 596; y += 2)
        for (int x = 406; x < 796; x += 2) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            tinted += p[1] > 40 && p[0] > 0.75 * p[1];
        }
    EXPECT_GT(tinted, 12000) << "the ground under the red ambient";
}

// The editor opens on the middle of its fresh level, the ground filling
// the view (it used to look at the level's corner, three quarters of the
// view black), and the land panel's marker under the pointer stands on the
// ground there: with the pointer moved away, nothing but the marker's own
// place changes (its bands used to reach from the ground down to height 0,
// a long dark line drawn through the level from the pointer).
TEST(LevelEditorRun, TheEditorOpensOnTheLevelsMiddleAndItsMarkerStandsOnTheGround) {
    TempDir dir;
    // The ground's light has come up fully after a second and a half.
    const int over = kEditorStart + 30, away = kEditorStart + 33;
    const int pointers[2][2] = {{500, 350}, {700, 200}};
    const std::string lines = EditorAt(29, "move 500 350") + EditorAt(32, "move 700 200");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(away), "KEST_FIXED_DT=0.05",
                                 ShotsAt({over, away}, dir), MenuEditorInput(dir, lines)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> a = ShotAt(over, dir), b = ShotAt(away, dir);
    ASSERT_EQ(a.size(), 800u * 600u * 3u);
    ASSERT_EQ(b.size(), a.size());
    // The view right of the mode bar and below the toolbar.
    int black = 0, changed = 0;
    for (int y = 70; y < 560; ++y)
        for (int x = 60; x < 800; ++x) {
            const std::uint8_t* p = PixelAt(a, x, y);
            const std::uint8_t* q = PixelAt(b, x, y);
            black += p[0] + p[1] + p[2] < 12;
            bool nearPointer = false;
            for (const auto& at : pointers) {
                const int dx = x - at[0], dy = y - at[1];
                nearPointer |= dx * dx + dy * dy < 40 * 40;
            }
            if (!nearPointer)
                changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 6;
        }
    // Measured: 16,657 black pixels (the ground's own shadows) and none
    // changed; from the corner, 264,552 black, and 1,927 changed along
    // the line.
    EXPECT_LT(black, 60000) << "the ground fills the view";
    EXPECT_LT(changed, 100) << "the marker reaches no further than its place";
}
