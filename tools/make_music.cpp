// Makes the game's music under Data/music/: standard MIDI files, which the
// game's music engine plays through the General MIDI SoundFont (scripts
// start them with music_play, under path_music).
//   theme.mid    the front end's theme: harp, strings and a flute in D minor,
//                sixteen bars at 76 beats a minute (about 50 s), looping.
//   explore.mid  the music of play: a nylon guitar, strings, a recorder and
//                then an oboe in G major, twenty-four bars at 88 (about 65 s),
//                looping.
//   victory.mid  a fanfare for a goal reached: brass, trumpet, timpani and a
//                harp's rising chord, C major, five bars at 100
//                (12 s), played once.
//   defeat.mid   a lament for a fall: strings, cello and an English horn
//                sinking to D minor, three bars at 60 (12 s),
//                played once.
// A looping piece ends exactly on its last bar line, so it comes round
// without a gap. A run gives the same bytes every time. The build runs it
// (the top-level CMakeLists.txt lists what it writes).
#include "platform/atomic_save.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint32_t kQuarter = 480;           // ticks of a quarter note
constexpr std::uint32_t kEighth = kQuarter / 2;
constexpr std::uint32_t kBar = 4 * kQuarter;      // every piece is in 4/4

// ---- the file ----------------------------------------------------------------

void PutVarLength(std::string& out, std::uint32_t value) {
    char bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out += static_cast<char>(bytes[--n] | 0x80);
    out += bytes[0];
}

void PutBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One track of a file, playing on one channel (the conductor's plays none):
// its events in any order, sorted when written. At one tick the set-up comes
// first, then the notes that end, then those that begin.
class Track {
public:
    explicit Track(int channel = 0) : m_channel(channel) {}

    void Event(std::uint32_t tick, int order, const std::string& bytes) { m_events.push_back({tick, order, bytes}); }
    void Meta(std::uint32_t tick, int type, const std::string& data) {
        std::string bytes = {static_cast<char>(0xFF), static_cast<char>(type)};
        PutVarLength(bytes, static_cast<std::uint32_t>(data.size()));
        Event(tick, 0, bytes + data);
    }
    void Control(int controller, int value) {
        Event(0, 0, {static_cast<char>(0xB0 | m_channel), static_cast<char>(controller), static_cast<char>(value)});
    }
    void Note(std::uint32_t tick, std::uint32_t length, int key, int velocity) {
        Event(tick, 2, {static_cast<char>(0x90 | m_channel), static_cast<char>(key), static_cast<char>(velocity)});
        Event(tick + length, 1, {static_cast<char>(0x80 | m_channel), static_cast<char>(key), 0});
    }

    // The chunk, ended at `end` (or at its last event when that is later).
    std::string Chunk(std::uint32_t end) const {
        std::vector<Entry> events = m_events;
        std::stable_sort(events.begin(), events.end(), [](const Entry& a, const Entry& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::string body;
        std::uint32_t at = 0;
        for (const Entry& e : events) {
            PutVarLength(body, e.tick - at);
            body += e.bytes;
            at = e.tick;
        }
        PutVarLength(body, end > at ? end - at : 0);
        body += "\xFF\x2F";
        body += '\0';
        std::string chunk = "MTrk";
        PutBig(chunk, static_cast<std::uint32_t>(body.size()), 4);
        return chunk + body;
    }

private:
    struct Entry {
        std::uint32_t tick;
        int order;
        std::string bytes;
    };
    int m_channel;
    std::vector<Entry> m_events;
};

// An instrument of a piece: its General MIDI program, volume, pan and reverb.
struct Voice {
    int program, volume, pan, reverb;
};

// A track for each voice, voice i on channel i.
std::vector<Track> Band(std::initializer_list<Voice> voices) {
    std::vector<Track> band;
    for (const Voice& v : voices) {
        Track& t = band.emplace_back(static_cast<int>(band.size()));
        t.Event(0, 0, {static_cast<char>(0xC0 | (band.size() - 1)), static_cast<char>(v.program)});
        t.Control(7, v.volume);
        t.Control(10, v.pan);
        t.Control(91, v.reverb);
    }
    return band;
}

// ---- writing music down ---------------------------------------------------

// A key from its name: a letter, then # or b, then the octave ("C#5"; C4 is 60).
int Key(const std::string& name) {
    static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    int key = kLetters[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') ++key, ++at;
    else if (name[at] == 'b') --key, ++at;
    return key + 12 * (std::stoi(name.substr(at)) + 1);
}

// A line of music: notes "key:eighths" and rests "r:eighths", with bar lines
// "|" for the reader. Each note is held to just short of the next.
void Line(Track& track, std::uint32_t start, const std::string& text, int velocity) {
    std::istringstream words(text);
    std::string word;
    std::uint32_t at = start;
    int count = 0;
    while (words >> word) {
        if (word == "|") continue;
        const std::size_t colon = word.find(':');
        const std::uint32_t length = static_cast<std::uint32_t>(std::stoi(word.substr(colon + 1))) * kEighth;
        if (word[0] != 'r') {
            // A lilt: the first note of each pair a little louder.
            const int accent = (count++ % 2 == 0) ? 6 : 0;
            track.Note(at, length - length / 16, Key(word.substr(0, colon)), velocity + accent);
        }
        at += length;
    }
}

// A bar's chord: its root (0 C to 11 B) and whether it is minor.
struct Chord {
    int root;
    bool minor;
};

// Chords by name, a bar each: "Dm Bb C A".
std::vector<Chord> Chords(const std::string& text) {
    std::istringstream words(text);
    std::vector<Chord> chords;
    std::string word;
    while (words >> word) {
        const int root = Key(word.substr(0, word.find('m') == std::string::npos ? word.size() : word.find('m')) + "4") % 12;
        chords.push_back({root, word.find('m') != std::string::npos});
    }
    return chords;
}

int Third(const Chord& c) { return c.minor ? 3 : 4; }

// A key of pitch class pc in [low, low + 12).
int Place(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

// A held chord a bar long, its three notes between G3 and F#4.
void Pad(Track& track, const std::vector<Chord>& chords, int first, int last, int velocity) {
    for (int bar = first; bar <= last; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        for (const int pc : {c.root, c.root + Third(c), c.root + 7})
            track.Note(static_cast<std::uint32_t>(bar) * kBar, kBar - 8, Place(pc % 12, 55), velocity);
    }
}

// Broken chords in eighths from the root between C3 and B3: the pattern
// picks from root, fifth, octave, tenth, twelfth and double octave, and each
// note rings for a quarter.
void Arpeggio(Track& track, const std::vector<Chord>& chords, const int (&pattern)[8], int velocity) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        const int root = Place(c.root, 48);
        const int tones[] = {root, root + 7, root + 12, root + 12 + Third(c), root + 19, root + 24};
        for (int i = 0; i < 8; ++i) {
            const int accent = i == 0 ? 10 : (i == 4 ? 5 : 0);
            track.Note(static_cast<std::uint32_t>(bar) * kBar + static_cast<std::uint32_t>(i) * kEighth, kQuarter,
                       tones[pattern[i]], velocity + accent);
        }
    }
}

// The bass: the root between E2 and D#3 on the first beat and the fifth
// below or above on the third, each a half note (plucked: a quarter).
void Bass(Track& track, const std::vector<Chord>& chords, std::uint32_t length, int velocity) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const int root = Place(chords[bar].root, 40);
        const int fifth = root + 7 > 52 ? root - 5 : root + 7;
        track.Note(static_cast<std::uint32_t>(bar) * kBar, length, root, velocity + 6);
        track.Note(static_cast<std::uint32_t>(bar) * kBar + 2 * kQuarter, length, fifth, velocity);
    }
}

// The first track: the piece's name, tempo and metre.
Track Conductor(const std::string& name, int beatsPerMinute) {
    Track t;
    t.Meta(0, 0x03, name);
    std::string tempo;
    PutBig(tempo, 60000000u / static_cast<std::uint32_t>(beatsPerMinute), 3);
    t.Meta(0, 0x51, tempo);
    t.Meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));
    return t;
}

// The file: the conductor's track and the band's, every track ending at `end`.
std::string File(const Track& conductor, const std::vector<Track>& band, std::uint32_t end) {
    std::string file = "MThd";
    PutBig(file, 6, 4);
    PutBig(file, 1, 2); // tracks played together
    PutBig(file, static_cast<std::uint32_t>(band.size() + 1), 2);
    PutBig(file, kQuarter, 2);
    file += conductor.Chunk(end);
    for (const Track& t : band) file += t.Chunk(end);
    return file;
}

// ---- the pieces -------------------------------------------------------------

constexpr int kRising[8] = {0, 1, 2, 3, 4, 3, 2, 1};
constexpr int kRolling[8] = {0, 2, 1, 3, 2, 4, 3, 1};

std::string Theme() {
    const std::vector<Chord> chords = Chords("Dm Bb C A  Dm Bb F C  Gm Dm Bb A  Dm Bb Gm A");
    enum { kStrings, kHarp, kFlute, kHorn, kCello };
    std::vector<Track> band = Band({{48, 72, 84, 70}, {46, 96, 44, 70}, {73, 104, 64, 60}, {60, 70, 70, 70},
                                    {42, 88, 60, 50}});
    Pad(band[kStrings], chords, 0, 15, 52);
    Arpeggio(band[kHarp], chords, kRising, 62);
    Line(band[kFlute], 4 * kBar,
         "A4:2 D5:2 F5:3 E5:1 | D5:4 C5:2 D5:2 | A4:2 C5:2 F5:3 G5:1 | E5:6 r:2 | "
         "D5:2 G5:2 Bb5:3 A5:1 | F5:4 E5:2 D5:2 | D5:2 F5:2 D5:2 Bb4:2 | C#5:6 E5:2 | "
         "F5:3 E5:1 D5:2 A4:2 | Bb4:2 D5:2 F5:2 G5:2 | A5:3 G5:1 F5:2 E5:2 | A4:2 C#5:2 E5:4",
         84);
    // The horn holds the chords' thirds under the second half of the tune.
    for (int bar = 8; bar < 16; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        band[kHorn].Note(static_cast<std::uint32_t>(bar) * kBar, kBar - 8, Place((c.root + Third(c)) % 12, 53), 56);
    }
    Bass(band[kCello], chords, 2 * kQuarter - 16, 64);
    return File(Conductor("Tarrowmere", 76), band, 16 * kBar);
}

std::string Explore() {
    const std::vector<Chord> chords =
        Chords("G Em C D  G Em C D  Am Em C G  Am D G D  C G Am Em  C G Am D");
    enum { kGuitar, kStrings, kRecorder, kOboe, kPizzicato };
    std::vector<Track> band = Band({{24, 100, 48, 50}, {49, 62, 84, 70}, {74, 100, 68, 60}, {68, 90, 60, 60},
                                    {45, 92, 64, 40}});
    Arpeggio(band[kGuitar], chords, kRolling, 60);
    Pad(band[kStrings], chords, 0, 23, 44);
    Line(band[kRecorder], 4 * kBar,
         "D5:3 B4:1 D5:2 G5:2 | E5:4 B4:2 E5:2 | C5:2 E5:2 G5:3 E5:1 | F#5:4 D5:2 A4:2 | "
         "A4:2 C5:2 E5:3 D5:1 | B4:4 G4:2 B4:2 | C5:2 E5:2 G5:2 E5:2 | D5:6 r:2 | "
         "E5:2 A5:2 G5:2 E5:2 | F#5:2 A5:2 F#5:2 D5:2 | G5:3 F#5:1 E5:2 D5:2 | D5:2 C5:2 A4:4",
         80);
    Line(band[kOboe], 16 * kBar,
         "E5:4 G5:4 | D5:8 | C5:4 E5:4 | B4:8 | G4:2 C5:2 E5:4 | D5:4 B4:4 | A4:2 C5:2 E5:2 D5:2 | F#4:2 A4:2 D5:4",
         74);
    Bass(band[kPizzicato], chords, kQuarter, 70);
    return File(Conductor("Open country", 88), band, 24 * kBar);
}

std::string Victory() {
    const std::vector<Chord> chords = Chords("C F G C");
    enum { kBrass, kTrumpet, kTimpani, kHarp, kBass };
    std::vector<Track> band = Band({{61, 96, 70, 60}, {56, 112, 58, 60}, {47, 100, 64, 50}, {46, 100, 40, 70},
                                    {43, 90, 64, 50}});
    Pad(band[kBrass], chords, 0, 2, 80);
    for (const int pc : {0, 4, 7}) band[kBrass].Note(3 * kBar, 2 * kBar, Place(pc, 55), 84);
    Line(band[kTrumpet], 0, "G4:1 C5:1 E5:1 G5:5 | A5:3 G5:1 F5:2 A5:2 | G5:3 F5:1 D5:2 B4:2 | C6:16", 96);
    // Bar, eighth and key of each stroke of the drums.
    const int kHits[][3] = {{0, 0, 36}, {0, 6, 43}, {1, 0, 41}, {2, 0, 43}, {2, 6, 43}, {2, 7, 43}, {3, 0, 36}};
    for (const auto& hit : kHits)
        band[kTimpani].Note(static_cast<std::uint32_t>(hit[0]) * kBar + static_cast<std::uint32_t>(hit[1]) * kEighth,
                            kEighth, hit[2], 104);
    // The harp sweeps up the last chord in sixteenths.
    for (int i = 0; i < 12; ++i) {
        const int kSteps[] = {0, 4, 7};
        band[kHarp].Note(3 * kBar + static_cast<std::uint32_t>(i) * kEighth / 2, kBar, 48 + 12 * (i / 3) + kSteps[i % 3],
                         70 + 2 * i);
    }
    for (int bar = 0; bar < 3; ++bar)
        band[kBass].Note(static_cast<std::uint32_t>(bar) * kBar, kBar - 8,
                         Place(chords[static_cast<std::size_t>(bar)].root, 36), 90);
    band[kBass].Note(3 * kBar, 2 * kBar, 36, 90);
    return File(Conductor("Goal reached", 100), band, 5 * kBar);
}

std::string Defeat() {
    enum { kStrings, kCello, kEnglishHorn };
    std::vector<Track> band = Band({{48, 84, 72, 80}, {42, 96, 56, 70}, {69, 96, 64, 70}});
    // Dm, Bb, Gm, A a half bar each, then D minor held.
    Line(band[kStrings], 0, "A4:4 F4:4 | G4:4 E4:4 | F4:8", 56);
    Line(band[kStrings], 0, "F4:4 D4:4 | D4:4 C#4:4 | D4:8", 52);
    Line(band[kStrings], 0, "D4:4 Bb3:4 | Bb3:4 A3:4 | A3:8", 52);
    Line(band[kCello], 0, "D3:4 Bb2:4 | G2:4 A2:4 | D2:8", 72);
    Line(band[kEnglishHorn], 0, "A4:3 F4:1 F4:2 D4:2 | Bb4:3 G4:1 E4:2 C#4:2 | D4:8", 78);
    return File(Conductor("Fallen", 60), band, 3 * kBar);
}

bool Write(const std::string& path, const std::string& bytes) {
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (AtomicSaveBytes(path, bytes)) return true;
    std::fprintf(stderr, "make_music: write to %s failed\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = "Data/music/";
    if (argc > 1) folder = argv[1];
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_music [output folder]\n");
        return 2;
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    bool ok = Write(folder + "theme.mid", Theme());
    ok = Write(folder + "explore.mid", Explore()) && ok;
    ok = Write(folder + "victory.mid", Victory()) && ok;
    ok = Write(folder + "defeat.mid", Defeat()) && ok;
    return ok ? 0 : 1;
}
