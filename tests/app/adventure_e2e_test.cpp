// The demo level's adventure played end to end by the real program at a
// fixed step of 0.1 s, its input scripted (KEST_INPUT): the road north from
// the opening over the road to the closing at the shrine, and the hero's
// death in the old kiln's embers, after which its death script loads the
// last save; the closing's fanfare and the death's lament heard in the
// run's recorded sound.
#include "audio/internal/music_decoder.h"
#include "audio/internal/wave_file.h"
#include "platform/binstream.h"
#include "render/resource_list.h"
#include "terrain/terrain.h"
#include "terrain/terrain_record.h"
#include "tests/common/source_dir.h"
#include "tests/app/e2e_support.h"
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"
#include "world/level_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The dialogue window's pale text boxes over the lower half of the window
// (sampled), the mean brightness of the scene above them, the share of the
// top 70 rows that is black (a letter box's bar), and round the middle of
// the window, where the camera keeps the walking hero: the pixels of the
// hero's madder-red tunic and those of dark ink (the outlines; the grass
// between its clover leaves is a darker green, never ink); and the white
// pixels of the HUD's money line right of "$:" and a first digit (none for
// a sum under 10).
struct Look {
    int dialogue = 0;
    double scene = 0.0;
    double bars = 0.0;
    int tunic = 0;
    int ink = 0;
    int money = 0;
};
Look LookAt(const std::vector<std::uint8_t>& rgb) {
    Look look;
    for (int y = 330; y < 440; y += 4)
        for (int x = 60; x < 740; x += 8) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            look.dialogue += p[0] > 170 && p[1] > 170 && p[2] > 180;
        }
    for (int y = 0; y < 280; ++y)
        for (int x = 40; x < 800; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            look.scene += p[0] + p[1] + p[2];
        }
    look.scene /= 280.0 * 760.0 * 3.0;
    int black = 0, samples = 0;
    for (int y = 0; y < 70; y += 2)
        for (int x = 0; x < 800; x += 4, ++samples) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            black += p[0] < 8 && p[1] < 8 && p[2] < 8;
        }
    look.bars = static_cast<double>(black) / samples;
    for (int y = 150; y < 300; ++y)
        for (int x = 340; x < 460; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            look.tunic += p[0] > 90 && p[0] > 1.6 * p[1] && p[0] > 1.6 * p[2];
            look.ink += p[0] < 24 && p[1] < 24 && p[2] < 24 && p[2] >= p[1];
        }
    for (int y = 250; y < 295; ++y)
        for (int x = 40; x < 80; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            look.money += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    return look;
}

// The mean brightness (0 to 255 a channel) of the square of half side r
// round (x, y) in a screenshot.
double Brightness(const std::vector<std::uint8_t>& rgb, int x, int y, int r) {
    double sum = 0.0;
    for (int v = y - r; v < y + r; ++v)
        for (int u = x - r; u < x + r; ++u) {
            const std::uint8_t* p = PixelAt(rgb, u, v);
            sum += p[0] + p[1] + p[2];
        }
    return sum / (4.0 * r * r * 3.0);
}

// How closely the recording of a run (KEST_AUDIO_FILE, 22,050 frames a
// second, stereo) follows the bundled piece `music` begun with some frame
// from `first` up to `last` (each frame mixes its 0.1 s step), at best: a
// tenth of a second of the piece 2.2 s in, where any music it followed has
// faded, made by the game's own music reader, against the recording there
// (the normalised correlation; 0 after a failure).
double Likeness(const std::string& wave, const std::string& music, int first, int last) {
    constexpr int kRate = 22050;
    constexpr std::size_t kFrameSamples = kRate / 10;
    WaveFile file;
    if (AudioFailed(file.Open(wave)) || !file.Format() || file.Format()->channels != 2 ||
        file.Format()->samplesPerSec != kRate || file.Format()->bitsPerSample != 16) {
        ADD_FAILURE() << "no recording";
        return 0.0;
    }
    std::vector<std::int16_t> stereo(file.GetSize() / 2);
    std::uint32_t got = 0;
    if (AudioFailed(file.Read(stereo.data(), file.GetSize(), &got))) return 0.0;
    stereo.resize(got / 2);
    std::vector<double> heard;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) heard.push_back(double(stereo[i]) + stereo[i + 1]);

    const std::unique_ptr<MusicDecoder> piece = OpenMusicDecoder(SourcePath("Data/music/" + music), kRate);
    if (!piece || piece->Channels() != 2 || piece->BitsPerSample() != 16 || !piece->Restart(false)) {
        ADD_FAILURE() << music << " does not play";
        return 0.0;
    }
    const std::size_t offset = 22 * kFrameSamples, length = kFrameSamples;
    std::vector<std::int16_t> opening((offset + length) * 2);
    std::size_t read = 0;
    while (read < opening.size() * 2) {
        const std::size_t n = piece->Read(reinterpret_cast<std::uint8_t*>(opening.data()) + read, opening.size() * 2 - read);
        if (n == 0) break;
        read += n;
    }
    std::vector<double> tune;
    for (std::size_t i = offset; i < offset + length; ++i) tune.push_back(double(opening[2 * i]) + opening[2 * i + 1]);

    double best = 0.0;
    for (int frame = first; frame <= last; ++frame)
        for (int lag = -2; lag <= 2; ++lag) {
            const std::ptrdiff_t at = std::ptrdiff_t(frame - 1) * std::ptrdiff_t(kFrameSamples) + std::ptrdiff_t(offset) + lag;
            if (at < 0 || std::size_t(at) + length > heard.size()) continue;
            double dot = 0.0, xx = 0.0, tt = 0.0;
            for (std::size_t i = 0; i < length; ++i) {
                dot += heard[std::size_t(at) + i] * tune[i];
                xx += heard[std::size_t(at) + i] * heard[std::size_t(at) + i];
                tt += tune[i] * tune[i];
            }
            if (xx > 0.0 && tt > 0.0) best = std::max(best, dot / std::sqrt(xx * tt));
        }
    return best;
}

// The water of the pond by the sluice in the level file at `path`: the
// spring's (west of column 12) and the basin's (east of it, to column 22),
// in world units of depth summed over the cells of rows 6 to 19; both -1
// when the file's terrain does not read.
struct Pond {
    double spring = -1.0, basin = -1.0;
};
Pond PondIn(const std::string& path) {
    std::istringstream in(TempDir::Read(path));
    LevelFileHeader header;
    ResourceList needs;
    std::string name, script;
    TerrainRecord terrain;
    Pond pond;
    if (!ReadLevelHeader(in, header) || !needs.Load(in) || !bin::ReadString(in, name) ||
        !bin::ReadString(in, script) || !ReadTerrainRecord(in, terrain) || terrain.width < 22 || terrain.height < 20)
        return pond;
    pond.spring = pond.basin = 0.0;
    for (int row = 6; row < 20; ++row)
        for (int col = 0; col < 22; ++col)
            (col < 12 ? pond.spring : pond.basin) +=
                terrain.cells[static_cast<std::size_t>(col + row * terrain.width)].depth / kRawPerWorld;
    return pond;
}

// The intro and the splash skipped, New Game and Play: the game starts in
// frame 12; then `lines`.
std::string NewGameInput(const TempDir& dir, const std::string& lines) {
    const std::string script = "1 keydown Space\n3 keyup Space\n5 keydown Space\n7 keyup Space\n" +
                               ClickAt(8, 60, 265) + ClickAt(11, 45, 415) + lines;
    dir.Write("input.txt", script);
    return "KEST_INPUT=" + dir.File("input.txt");
}

constexpr const char* kFixedStepSetting = "KEST_FIXED_DT=0.1";

} // namespace

// The opening (frame 25): the camera flies down the road from the shrine
// under a letter box, the black bars over the top and the bottom of the
// window. Three seconds in (frame 42) the welcome shows and is answered.
// The pointer over the elder and a right click: the hero walks up and
// speaks; the first answers ask to learn, and the elder hands over the
// boom skill (frame 64: his dialogue). The hero steps onto the road and
// walks north holding W, its red tunic and straw hair clear against the
// grass (frame 106, on the road): past the gem, the old
// gate and its coins, a dropped purse (the HUD's money from 0 to 25), the sluice (the spring's skill; the spring west of the road runs
// into the dry basin beside it and fills the pond: the game saved as it
// ends holds the basin's water), the greeting at the lamp walk (answered)
// and the flare pouch. It stops on the lamp walk as dusk falls (frame 147,
// darker than the morning) and throws a flare at the foot of the left lamp
// post, whose light shows round the post while the rest of the view stays
// dark (frame 150); then it walks on: the falling rocks of the high pass
// stun the hero and the world sways (frame 187); the shrine's wall stops
// the walk and the closing dialogue shows (frame 212), while the music of
// play fades for the fanfare, and the gem picked up on the way is laid on
// the shrine: the character screen then lists the two tonics of the
// welcome alone (frame 231). No box.
TEST(Adventure, TheRoadIsPlayedFromNewGameToTheClosingAtTheShrine) {
    TempDir dir;
    // The foot of the left lamp post where the hero stops, in the window.
    constexpr int kPostX = 290, kPostY = 210;
    const std::string road = ClickAt(44, 130, 469) + "48 move 515 315\n50 buttondown right\n51 buttonup right\n" +
                             ClickAt(66, 130, 469) + ClickAt(72, 130, 469) + "76 keydown A\n82 keyup A\n" +
                             "86 keydown W\n" + ClickAt(133, 130, 469) + "140 keyup W\n" + "147 move " +
                             std::to_string(kPostX) + " " + std::to_string(kPostY) +
                             "\n147 buttondown right\n148 buttonup right\n151 keydown W\n" +
                             "223 keydown C\n224 keyup C\n";
    const std::vector<int> shots = {25, 64, 106, 147, 150, 187, 212, 231};
    const std::string wave = dir.File("heard.wav");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=237", kFixedStepSetting, "KEST_AUDIO_FILE=" + wave, ShotsAt(shots, dir),
                                 NewGameInput(dir, road)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    std::vector<Look> looks;
    for (int shot : shots) {
        const std::vector<std::uint8_t> rgb = ShotAt(shot, dir);
        ASSERT_EQ(rgb.size(), 800u * 600u * 3u) << shot;
        looks.push_back(LookAt(rgb));
    }
    EXPECT_GT(looks[0].bars, 0.95) << "the opening's letter box";
    EXPECT_LT(looks[1].bars, 0.05) << "the letter box gone after the opening";
    // Measured: 2,221 dialogue samples under the elder's prompt, none on
    // the road, 1,960 under the closing; the scene 81 bright in the morning,
    // 62 at dusk with the wisp's pool of light ahead of the hero (70 while
    // the wisp was a point light, which lit the whole view).
    EXPECT_GT(looks[1].dialogue, 1200) << "the elder's gift";
    EXPECT_LT(looks[2].dialogue, 100) << "on the road";
    // The hero reads against the grass. Measured on the road: 238 tunic
    // pixels and 1,014 of ink; 0 and 1,568 while the hero wore green under
    // a wide ink outline.
    EXPECT_GT(looks[2].tunic, 120) << "the hero's tunic seen";
    EXPECT_LT(looks[2].ink, 1300) << "the hero not lost in ink";
    EXPECT_LT(looks[3].scene, looks[2].scene - 15.0) << "dusk on the lamp walk";
    // The flare's light round the post's foot, against a corner of the
    // view away from it (measured: 80 to 94 round the post, 62 to 58 in the
    // corner, where dusk goes on falling).
    const std::vector<std::uint8_t> dusk = ShotAt(147, dir), flare = ShotAt(150, dir);
    const double lit = Brightness(flare, kPostX, kPostY, 60) - Brightness(dusk, kPostX, kPostY, 60);
    const double corner = Brightness(flare, 600, 450, 100) - Brightness(dusk, 600, 450, 100);
    EXPECT_GT(lit, 8.0) << "the flare's light at the lamp post";
    EXPECT_GT(lit, corner + 10.0) << "lit round the post, not everywhere";
    // The purse north of the old gate picked up on the way: "$:0" on the
    // road by the gem, "$:25" at the closing (measured: 0 and 40 pixels
    // right of the first digit).
    EXPECT_LT(looks[2].money, 5) << "no money yet";
    EXPECT_GT(looks[6].money, 20) << "the purse's coins in the HUD's money";
    EXPECT_LT(looks[5].dialogue, 100) << "the high pass";
    EXPECT_GT(looks[6].dialogue, 1200) << "the closing at the shrine";
    // The character screen's item list: a 150 × 30 slate entry each from
    // row 290 (measured: about 4,400 entry pixels an entry); the gem found
    // on the road is laid on the shrine at the closing (measured: no third
    // entry; 4,400 while the hero kept it).
    int entries[3] = {0, 0, 0};
    const std::vector<std::uint8_t> items = ShotAt(shots.back(), dir);
    for (int y = 290; y < 380; ++y)
        for (int x = 2; x < 152; ++x) entries[(y - 290) / 30] += IsItemEntryPixel(PixelAt(items, x, y));
    EXPECT_GT(entries[0], 3500) << "a tonic";
    EXPECT_GT(entries[1], 3500) << "a tonic";
    EXPECT_LT(entries[2], 500) << "the gem from the road laid on the shrine";
    // The bundled level's spring and dry basin, and the saved game's level:
    // measured 127 of water in the spring and none in the basin, then 137
    // and 12.
    const Pond bundled = PondIn(SourcePath("Data/levels/demo.lvl"));
    const Pond played = PondIn(GameFolder(dir) + "Data/saves/Tobrin/demo.lvl");
    EXPECT_GT(bundled.spring, 100.0);
    EXPECT_EQ(bundled.basin, 0.0);
    EXPECT_GT(played.basin, 5.0) << "the pond filled";
    EXPECT_GT(played.spring, 100.0) << "the spring still full";
    // The fanfare heard once the music of play has faded (2 s) after the
    // closing began.
    EXPECT_GT(Likeness(wave, "victory.mid", 160, 212), 0.8);
    EXPECT_LT(Likeness(wave, "defeat.mid", 160, 212), 0.5) << "no lament";
}

// After the welcome the hero walks east, past the elder, then south-east
// into the old kiln's embers and stands there: they burn it (frame 150) until it dies; the music of
// play fades and the lament plays; three seconds later its death script
// loads the game saved as the welcome showed, and the welcome shows again
// with the hero back by the elder (frame 210). No box.
TEST(Adventure, TheHeroDiesInTheEmbersAndIsTakenBackToTheLastSave) {
    TempDir dir;
    const std::string walk = ClickAt(44, 130, 469) + "48 keydown D\n54 keydown S\n110 keyup S\n110 keyup D\n";
    const std::string wave = dir.File("heard.wav");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=210", kFixedStepSetting, "KEST_AUDIO_FILE=" + wave,
                                 ShotsAt({150, 210}, dir), NewGameInput(dir, walk)},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> burning = ShotAt(150, dir), back = ShotAt(210, dir);
    ASSERT_EQ(burning.size(), 800u * 600u * 3u);
    ASSERT_EQ(back.size(), 800u * 600u * 3u);
    EXPECT_LT(LookAt(burning).dialogue, 100) << "burning in the embers";
    EXPECT_GT(LookAt(back).dialogue, 1200) << "the welcome again, from the last save";
    // The lament heard once the music of play has faded (1 s) after the death.
    EXPECT_GT(Likeness(wave, "defeat.mid", 120, 200), 0.8);
    EXPECT_LT(Likeness(wave, "victory.mid", 120, 200), 0.5) << "no fanfare";
}
