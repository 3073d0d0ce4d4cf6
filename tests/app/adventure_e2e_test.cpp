// The demo level's adventure played end to end by the real program, its
// input scripted (KEST_INPUT): the road from the opening through its
// encounters to the closing at the shrine and each of the shrine's answers,
// the road walked again, and the memory held; walking and talking by right
// click in the village, which hurts nobody; and the hero's death in the old
// kiln's embers, after which its death script loads the last save. The
// closing's fanfare and the death's lament are heard in the runs' recorded
// sound.
#include "audio/internal/music_decoder.h"
#include "audio/internal/wave_file.h"
#include "core/math_constants.h"
#include "tests/common/source_dir.h"
#include "tests/app/e2e_support.h"
#include "tests/app/road_player.h"
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// How closely the recording of a run (KEST_AUDIO_FILE, 22,050 frames a
// second, stereo) follows the bundled piece `music` begun with some frame
// from `first` up to `last` (each frame mixes its step, 0.1 s unless
// given), at best: a tenth of a second of the piece 2.2 s in, where any
// music it followed has faded, made by the game's own music reader, against
// the recording there (the normalised correlation; 0 after a failure).
double Likeness(const std::string& wave, const std::string& music, int first, int last, double step = 0.1) {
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
            const std::ptrdiff_t at = std::ptrdiff_t(std::lround((frame - 1) * step * kRate)) + std::ptrdiff_t(offset) + lag;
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

constexpr const char* kFixedStepSetting = "KEST_FIXED_DT=0.1";

} // namespace

namespace {

// The share of the window between the letter box's bars (rows 80 to 520)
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

// The pixels of the hero's madder-red tunic, dimmed by the night, in the
// middle columns of the window from near its top (the camera held at the
// level's north rim shows the hero high in the view) to its middle.
int TunicPixels(const std::vector<std::uint8_t>& rgb) {
    int tunic = 0;
    for (int y = 40; y < 300; ++y)
        for (int x = 340; x < 460; ++x) {
            const std::uint8_t* p = PixelAt(rgb, x, y);
            tunic += p[0] > 45 && p[0] > 1.6 * p[1] && p[0] > 1.6 * p[2];
        }
    return tunic;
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

// The values of the action variables in the last Action Dump (F12) of a
// run's log that holds `name`, as the dump prints them ("name: value,").
std::string DumpedValue(const std::string& errors, std::size_t dump, const std::string& name) {
    std::size_t at = 0;
    for (std::size_t n = 0; n <= dump; ++n) {
        at = errors.find("[Action Dump]", n ? at + 1 : 0);
        if (at == std::string::npos) return "(no dump)";
    }
    const std::size_t end = errors.find('\n', at);
    const std::string line = errors.substr(at, end - at);
    // Each entry follows a blank, the first the dump's "\n" written out.
    std::size_t key = line.find(name + ": ");
    while (key != std::string::npos && key > 0 && line[key - 1] != ' ' && line[key - 1] != 'n')
        key = line.find(name + ": ", key + 1);
    if (key == std::string::npos) return "(none)";
    const std::size_t value = key + name.size() + 2;
    return line.substr(value, line.find(',', value) - value);
}

// What a character of the name has been hurt by (its record's hurt total)
// in a saved level or lump file, read back from its name: the record runs
// ... hurt total f32, squash fade f32, death state i16, 2 reserved bytes,
// the slot count i32, the slots (a byte, 1 and a name when filled), the
// selected slot i32, then the name. -1 when no record of the name reads.
float HurtIn(const std::string& bytes, const std::string& name) {
    const std::string key = std::string(1, '\0') + name + std::string(1, '\0');
    for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const std::size_t selected = at + 1 - 4;
        for (std::size_t slots = selected - 4; slots + 200 > selected && slots >= 12; --slots) {
            std::int32_t count = 0;
            std::memcpy(&count, bytes.data() + slots, 4);
            if (count < 1 || count > 8) continue;
            std::size_t q = slots + 4;
            bool read = true;
            for (int i = 0; i < count && read && q < selected; ++i) {
                const char filled = bytes[q++];
                if (filled == 1) q = bytes.find('\0', q) + 1;
                else read = filled == 0;
            }
            if (!read || q != selected) continue;
            float hurt = 0.0f;
            std::memcpy(&hurt, bytes.data() + slots - 12, 4);
            return hurt;
        }
    }
    return -1.0f;
}

// How much the resident memory of the road's run may grow from a moment of
// the first road to the same moment of the second, in thousandths of the
// first. The address checker's allocator keeps the pages of freed blocks
// (allocator_release_to_os_interval_ms=-1), so what a process under it holds
// is the most its blocks, with their red zones and shadow, have ever needed,
// size class by size class. Through the second road the program's own
// blocks stand some 7 MB above the first road's at the same moments (the
// checker's own count: +8 MB at the welcome, +7 MB at the shrine, no more
// as the road is played); once they pass the first road's most, late on the
// second road, the checker's kept pages grow by 16.9 to 19.5 MB (4.4 % to
// 5.1 % in five runs), in its heap and shadow and the mappings of large
// blocks, the program's code and libraries unchanged. The release build
// holds the same at both closings (227.0 and 227.2 MB). A leak of 2 kB a
// frame adds 2.9 kB of the checker's pages a frame (block, red zone, size
// class and shadow: 578 kB in 200 frames, measured), 10 MB over the 3,486
// frames between the moments: the allowance under the checker, 6.5 %, is
// 1.4 points over the most growth seen, and such a leak outgrows it even
// from the least.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRoadRunChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRoadRunChecked = true;
#else
constexpr bool kRoadRunChecked = false;
#endif
#else
constexpr bool kRoadRunChecked = false;
#endif
constexpr long kHeldGrowthPerMille = kRoadRunChecked ? 65 : 50;

// The resident memory of a running program, in kB (0 when gone).
long ResidentKb(int pid) {
    std::istringstream status(TempDir::Read("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

} // namespace

// The road played by a player who knows it, at a fixed step of 0.05 s, to
// the shrine's answers, in one run of the program: the opening, the elder's
// gift, the road walked and fought through (RoadWalk) to the closing at the
// shrine; "The end."; the shrine examined again and "Walk the road again",
// a new game on the same level; the whole road again to the closing and
// "Take me home to the village.". Each answer leaves the letter box gone,
// the HUD shown and the hero in view 600 frames on; the memory held at the
// second closing is that of the first. The boxes are the Action Dumps (F12)
// the run asks for.
TEST(Adventure, TheRoadIsPlayedToTheShrinesAnswersAndAgain) {
    TempDir dir;
    RoadPlayer p;
    WelcomeAndGift(p);
    const int gift = p.Frame();
    const RoadStages first = RoadWalk(p);
    p.Answer(0); // The end.
    const int theEnd = p.Frame();
    p.Wait(31.0);
    // On to the shrine's back wall, and the stone right clicked.
    p.Hold("W", 2.0);
    p.Place(24, 4.1);
    p.RightClick({24, 3});
    p.Wait(3.0);
    p.Answer(1); // Walk the road again.
    const int again = p.Frame();
    p.Place(24, 24);
    WelcomeAndGift(p);
    const RoadStages second = RoadWalk(p);
    p.Answer(1); // Take me home to the village.
    const int home = p.Frame();
    p.Place(24, 25.5);

    std::string lines = p.Lines();
    // Action Dumps: on the road, at the closing, on the new game's road
    // before the gift and at its sluice.
    const int dumps[] = {first.sluice, first.shrine + 70, again + 40, second.sluice + 10};
    for (int f : dumps) lines += PressKey(f, "0x7B");
    const int opening = kGameStart + 20, morning = gift + 40, lampWalk = first.lampWalk + 5;
    const int closing = first.shrine + 60, endAfter = theEnd + 600, againAfter = again + 600;
    const int closing2 = second.shrine + 60, homeAfter = home + 600;
    const std::vector<int> shots = {opening, gift - 6, morning, lampWalk, closing, endAfter, againAfter, closing2, homeAfter};
    const std::string wave = dir.File("heard.wav");
    // The memory the program holds is measured with the address checker
    // keeping no freed blocks aside.
    const char* checker = std::getenv("ASAN_OPTIONS");
    const std::string memory = std::string("ASAN_OPTIONS=") + (checker ? checker : "") + ":quarantine_size_mb=0";
    // The memory held at two moments of each road, matched: the hero come
    // to the shrine and the closing drawn, each sampled once its picture is
    // written.
    const int moments[2][2] = {{first.shrine + 3, closing}, {second.shrine + 3, closing2}};
    std::vector<int> pictures = shots;
    pictures.insert(pictures.end(), {moments[0][0], moments[1][0]});
    GameProcess game = StartGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(homeAfter + 10), "KEST_FIXED_DT=0.05",
                                  "KEST_AUDIO_FILE=" + wave, ShotsAt(pictures, dir), memory, MenuGameInput(dir, lines)},
                                 dir);
    long held[2][2] = {};
    while (!GameEnded(game)) {
        for (int road = 0; road < 2; ++road)
            for (int m = 0; m < 2; ++m)
                if (!held[road][m] && std::filesystem::exists(dir.File("shot" + std::to_string(moments[road][m]) + ".png")))
                    held[road][m] = ResidentKb(game.pid);
        usleep(200000);
    }
    const GameRun run = FinishGame(game);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Occurrences(run.errors, "MessageBox"), Occurrences(run.errors, "MessageBox [Action Dump]")) << run.errors;
    EXPECT_EQ(Occurrences(run.errors, "MessageBox [Action Dump]"), 4);

    // The road's stages, read from the action variables.
    EXPECT_EQ(DumpedValue(run.errors, 0, "reached"), "2") << "the sluice";
    EXPECT_EQ(DumpedValue(run.errors, 1, "finished"), "1") << "the closing";
    EXPECT_EQ(DumpedValue(run.errors, 2, "gift"), "(none)") << "the gift to be had again";
    EXPECT_EQ(DumpedValue(run.errors, 2, "finished"), "(none)") << "the road not walked in the new game";
    EXPECT_EQ(DumpedValue(run.errors, 3, "gift"), "1") << "the gift again";
    EXPECT_EQ(DumpedValue(run.errors, 3, "reached"), "2") << "the sluice reached again";

    std::vector<std::vector<std::uint8_t>> frames;
    for (int shot : shots) frames.push_back(ShotAt(shot, dir));
    for (std::size_t i = 0; i < shots.size(); ++i) ASSERT_EQ(frames[i].size(), 800u * 600u * 3u) << shots[i];
    // The opening's flight under its letter box stays over the level
    // (measured: 0.4 of the view black where it flew past the level's edge).
    EXPECT_GT(LookAt(frames[0]).bars, 0.95) << "the opening's letter box";
    EXPECT_LT(Unseen(frames[0]), 0.05) << "the opening over the level";
    EXPECT_GT(LookAt(frames[1]).dialogue, 1200) << "the elder's gift";
    const Look dawn = LookAt(frames[2]), lamps = LookAt(frames[3]), shrine = LookAt(frames[4]);
    EXPECT_LT(dawn.dialogue, 100) << "on the road";
    EXPECT_LT(lamps.dialogue, 100) << "the lamp walk holds no dialogue";
    EXPECT_LT(lamps.scene, dawn.scene - 15.0) << "dusk on the lamp walk";
    EXPECT_GT(shrine.dialogue, 1200) << "the closing at the shrine";
    // Each answer 600 frames on: no bars, the HUD (its clock and money),
    // the hero's tunic in the middle of the view.
    for (std::size_t i : {5u, 6u, 8u}) {
        const Look look = LookAt(frames[i]);
        EXPECT_EQ(BarRows(frames[i]), 0) << shots[i];
        EXPECT_LT(look.dialogue, 100) << shots[i];
        EXPECT_GT(ClockPixels(frames[i]), 500) << shots[i];
        EXPECT_GT(TunicPixels(frames[i]), 60) << shots[i];
    }
    EXPECT_GT(LookAt(frames[5]).money, 20) << "the purse's coins in the HUD's money";
    // The dusk at the shrine is darker than the morning (measured before:
    // 87 at the shrine, 84 in the morning).
    EXPECT_LT(LookAt(frames[5]).scene, dawn.scene - 15.0) << "dusk at the shrine";
    EXPECT_GT(LookAt(frames[7]).dialogue, 1200) << "the second closing";
    // The memory held grows from the first road to the second by no more
    // than the allowance: the smaller growth of the two moments is taken, as
    // a leak raises both and a block held for a moment as one is sampled
    // raises one.
    for (const auto& road : held)
        for (long kb : road) ASSERT_GT(kb, 0);
    const long growth = std::min(held[1][0] - held[0][0], held[1][1] - held[0][1]);
    EXPECT_LT(growth * 1000, held[0][1] * kHeldGrowthPerMille)
        << "memory at the shrine: " << held[0][0] << " and " << held[1][0] << " kB, at the closings: " << held[0][1]
        << " and " << held[1][1] << " kB";
    // The fanfare heard once the music of play has faded after the closing.
    EXPECT_GT(Likeness(wave, "victory.mid", first.shrine - 80, first.shrine + 20, 0.05), 0.8);
    EXPECT_LT(Likeness(wave, "defeat.mid", first.shrine - 80, first.shrine + 20, 0.05), 0.5) << "no lament";
}

// After the elder's gift the hero walks up the marker's line to the old
// gate, then about the village by right click for 1,500 frames, round the
// elder and past him, and talks to him again: nobody is hurt, the elder
// answers, and the gem beside the marker's line is carried.
TEST(Adventure, RightClicksInTheVillageWalkAndTalkAndHurtNobody) {
    TempDir dir;
    RoadPlayer p;
    WelcomeAndGift(p);
    p.Wait(1.0);
    p.Hold("W", 1.8, 0, -1);
    p.Place(24, 19.5);
    p.Wait(0.5);
    p.WalkTo({24, 24});
    const int walk = p.Frame();
    const RoadPlayer::Point points[] = {{22, 24}, {24, 26.5}, {27, 25}, {25, 22},   {23, 24.5},
                                        {26, 26.5}, {24.5, 23}, {22.5, 26}, {26.5, 24}, {24, 24}};
    for (int k = 0; p.Frame() < walk + 1500; ++k) {
        p.RightClick(points[k % 10]);
        p.Place(points[k % 10].x, points[k % 10].y);
        p.Wait(1.6);
    }
    p.WalkTo({25.2, 25.6}, 0.5);
    p.RightClick({26, 25.6});
    p.Wait(2.0);
    const int talk = p.Frame();
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(talk + 4), "KEST_FIXED_DT=0.05",
                                 ShotsAt({talk}, dir), MenuGameInput(dir, p.Lines())},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> talking = ShotAt(talk, dir);
    ASSERT_EQ(talking.size(), 800u * 600u * 3u);
    EXPECT_GT(LookAt(talking).dialogue, 1200) << "the elder talks";
    // The game saved as the program ended: the elder in the level, the hero
    // in lump.sav (measured before: the elder hurt 25 a blast of the bombs
    // every walk click dropped).
    const std::string saved = GameFolder(dir) + "Data/saves/Tobrin/";
    EXPECT_EQ(HurtIn(TempDir::Read(saved + "demo.lvl"), "elder"), 0.0f);
    EXPECT_EQ(HurtIn(TempDir::Read(saved + "lump.sav"), "player"), 0.0f);
    // The gem, a step off the marker's line, among the hero's items (its
    // file's name in the item's record); walked past without it before.
    EXPECT_EQ(Occurrences(TempDir::Read(saved + "lump.sav"), std::string("\0gem\0", 5)), 1) << "the gem carried";
}

// After the welcome the hero walks east, past the elder, then south-east
// into the old kiln's embers and stands there: they burn it (frame 150) until it dies; the music of
// play fades and the lament plays; three seconds later its death script
// loads the game saved as the welcome showed, and the welcome shows again
// with the hero back by the elder (frame 210). No box.
TEST(Adventure, TheHeroDiesInTheEmbersAndIsTakenBackToTheLastSave) {
    TempDir dir;
    const std::string walk = Answer(44) + KeyDown(48, "D") + KeyDown(54, "S") + KeyUp(110, "S") + KeyUp(110, "D");
    const std::string wave = dir.File("heard.wav");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=210", kFixedStepSetting, "KEST_AUDIO_FILE=" + wave,
                                 ShotsAt({150, 210}, dir), MenuGameInput(dir, walk)},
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
