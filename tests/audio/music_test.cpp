// The music engine heard on the loopback device: slots and ids, the missing
// id box, volume, fades, looping, and each kind of music file.
#include "audio/internal/midi_file.h"
#include "audio/internal/music_decoder.h"
#include "audio/internal/music_engine.h"
#include "audio/internal/music_segment.h"
#include "tests/audio/audio_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using namespace audiotest;

namespace {

class Music : public LoopbackTest {
protected:
    std::int16_t LoadTone(double hz, double seconds, const std::string& name = "music.wav") {
        return manager.LoadMusic(File(name, ToneWave(hz, seconds)), false);
    }
    DMusicEngine& Engine() { return *manager.Music(); }
    // The level of each tenth of a second of what was heard.
    static std::vector<double> Envelope(const Samples& s, int rate) {
        std::vector<double> out;
        const std::size_t step = static_cast<std::size_t>(rate / 10);
        for (std::size_t at = 0; at + step <= s.size() / 2; at += step) out.push_back(Rms(s, at, step).Mean());
        return out;
    }
    const std::string kMissingBox =
        "DMusicEngine Error|Could not play given musicID, because musicID does not exist.";
};

// A variable-length quantity.
std::string VarLength(std::uint32_t v) {
    std::string b(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) b.insert(b.begin(), static_cast<char>((v & 0x7F) | 0x80));
    return b;
}

// A format 1 file of the given track bodies (their end of track added),
// 480 ticks a beat.
std::string MidiOfTracks(const std::vector<std::string>& bodies) {
    std::string s = "MThd";
    PutBE32(s, 6);
    s += std::string("\x00\x01", 2);
    s += static_cast<char>(bodies.size() >> 8);
    s += static_cast<char>(bodies.size() & 0xFF);
    s += std::string("\x01\xE0", 2);
    for (const std::string& body : bodies) {
        s += "MTrk";
        const std::string track = body + std::string("\x00\xFF\x2F\x00", 4);
        PutBE32(s, static_cast<std::uint32_t>(track.size()));
        s += track;
    }
    return s;
}

// The track bodies of a file, their ends of track included.
std::vector<std::string> TracksOf(const std::vector<std::uint8_t>& file) {
    std::vector<std::string> tracks;
    for (std::size_t at = 14; at + 8 <= file.size();) {
        const std::size_t size = static_cast<std::size_t>(file[at + 4]) << 24 | file[at + 5] << 16 |
                                 file[at + 6] << 8 | file[at + 7];
        tracks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        at += 8 + size;
    }
    return tracks;
}

} // namespace

TEST_F(Music, TheTwoHundredAndFiftySixthLoadFindsNoSlot) {
    const std::string path = File("m.wav", ToneWave(440, 0.05));
    for (int i = 0; i < kMusicSlots; ++i) ASSERT_EQ(manager.LoadMusic(path, false), i);
    EXPECT_EQ(manager.LoadMusic(path, false), -1);
    // An unloaded slot is the next one taken.
    EXPECT_TRUE(manager.UnloadMusic(17));
    EXPECT_EQ(Engine().GetSegment(17), nullptr);
    EXPECT_EQ(manager.LoadMusic(path, true), 17);
    EXPECT_EQ(manager.LoadMusic(path, false), -1);
}

TEST_F(Music, PlayingAnIdWithoutMusicShowsTheBox) {
    const std::int16_t loaded = LoadTone(440, 0.5);
    ASSERT_EQ(loaded, 0);
    manager.UnloadMusic(loaded);
    const std::int16_t failed = manager.LoadMusic(dir.File("missing.mid"), true);
    for (std::int16_t id : {std::int16_t(-1), std::int16_t(255), std::int16_t(1000), loaded, failed}) {
        ClearMessageBoxJournal();
        manager.PlayMusic(id, 0, false, 0.0f);
        EXPECT_EQ(Boxes(), std::vector<std::string>{kMissingBox}) << id;
        EXPECT_EQ(MessageBoxJournal()[0].flags, MB_OK);
        // Stopping, unloading and asking about such an id say nothing.
        manager.StopMusic(id, 1.0f);
        manager.UnloadMusic(id);
        EXPECT_FALSE(manager.IsMusicPlaying(id));
        EXPECT_EQ(Boxes().size(), 1u);
    }
    EXPECT_LT(Rms(Run(0.2)).Mean(), 1.0);
}

TEST_F(Music, AFailedLoadAnswersItsIdAndKeepsNothing) {
    Fmt adpcm;
    adpcm.tag = 2;
    adpcm.extra = std::string(32, '\0');
    std::string badMidi = MidiNote(60, 1.0);
    badMidi[21] = 0x7F; // the track chunk claims more bytes than the file has
    // Files whose chunks all fit but which the synthesizer's player cannot
    // load, or finds no music in: looped, it would retry them forever.
    std::string badEvents = MidiNote(60, 1.0);
    std::fill(badEvents.begin() + 22, badEvents.end(), '\xFF'); // no delta time ends
    std::string format5 = MidiNote(60, 1.0);
    format5[9] = 5;
    std::string smpte = MidiNote(60, 1.0);
    smpte[12] = '\xE7'; // 25 frames a second, 40 ticks a frame
    smpte[13] = 40;
    std::string silent = "MThd";
    PutBE32(silent, 6);
    silent += std::string("\x00\x00\x00\x01\x01\xE0", 6);
    silent += "MTrk";
    PutBE32(silent, 4);
    silent += std::string("\x00\xFF\x2F\x00", 4); // only the end of the track
    // Headers that declare what no device plays: the stream's buffers would
    // be sized by them (a 52-byte wave file asked for a gigabyte).
    Fmt absurd;
    absurd.rate = 4000000000u;
    std::filesystem::create_directory(dir.File("folder.mid"));
    const std::string cases[] = {
        dir.File("missing.ogg"),
        dir.File("folder.mid"),
        File("absurd.wav", Wave(absurd, std::string(8, '\0'))),
        File("slow.wav", ToneWave(20, 0.5, 16, 1, 99)),
        File("absurd.ogg", VorbisTone(440, 0.2, 22050, 4000000000u)),
        File("segment.sgt", Riff("DMSG", Chunk("segh", std::string(12, '\0')))),
        File("noise.mid", "this is not music"),
        File("bad.mid", badMidi),
        File("events.mid", badEvents),
        File("format5.mid", format5),
        File("smpte.mid", smpte),
        File("silent.mid", silent),
        File("bad.ogg", "OggS and then nothing of use"),
        File("adpcm.wav", Wave(adpcm, std::string(64, '\0'))),
        dir.Path() + std::string(300, 'x') + ".wav",
    };
    for (const std::string& path : cases) {
        EXPECT_EQ(manager.LoadMusic(path, true), 0) << path;
        EXPECT_EQ(Engine().GetSegment(0), nullptr) << path;
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(Music, VolumeIsInHundredthsOfADecibelAndHeardInBothEars) {
    const std::int16_t id = LoadTone(440, 2.0);
    manager.PlayMusic(id, 0, true, 0.0f);
    const Level full = Hear();
    EXPECT_GT(full.Mean(), 1000.0);
    EXPECT_NEAR(full.left / full.right, 1.0, 0.01);
    manager.PlayMusic(id, -600, true, 0.0f);
    EXPECT_NEAR(Hear().Mean() / full.Mean(), 0.5012, 0.015);
    manager.PlayMusic(id, -2000, true, 0.0f);
    EXPECT_NEAR(Hear().Mean() / full.Mean(), 0.1, 0.005);
}

TEST_F(Music, APieceEndsUnlessItLoopsAndALoopStaysSet) {
    const std::int16_t id = LoadTone(440, 0.3);
    manager.PlayMusic(id, 0, false, 0.0f);
    EXPECT_TRUE(manager.IsMusicPlaying(id));
    Run(0.2);
    EXPECT_TRUE(manager.IsMusicPlaying(id));
    Run(0.3);
    EXPECT_FALSE(manager.IsMusicPlaying(id));
    EXPECT_LT(Rms(Run(0.1)).Mean(), 1.0);

    manager.PlayMusic(id, 0, true, 0.0f);
    Run(1.5);
    EXPECT_TRUE(manager.IsMusicPlaying(id));
    EXPECT_GT(Rms(Run(0.2)).Mean(), 1000.0);
    // Played again without the loop flag, it still loops.
    manager.PlayMusic(id, 0, false, 0.0f);
    Run(1.0);
    EXPECT_TRUE(manager.IsMusicPlaying(id));
    manager.StopMusic(id, 0.0f);
    EXPECT_FALSE(manager.IsMusicPlaying(id));
    EXPECT_LT(Rms(Run(0.1)).Mean(), 1.0);
}

TEST_F(Music, ALongFrameDoesNotEndTheMusic) {
    const std::int16_t id = LoadTone(440, 0.5);
    manager.PlayMusic(id, 0, true, 0.0f);
    Run(3.0, 3.0); // the queue runs dry long before this frame ends
    EXPECT_TRUE(manager.IsMusicPlaying(id));
    Run(0.05);
    EXPECT_GT(Rms(Run(0.2)).Mean(), 1000.0);
}

TEST_F(Music, AFadeInRisesAlongItsCurve) {
    const std::int16_t id = LoadTone(440, 2.0);
    manager.PlayMusic(id, 0, true, 0.0f);
    const double full = Hear().Mean();
    manager.StopMusic(id, 0.0f);

    manager.PlayMusic(id, 0, true, 0.5f);
    EXPECT_EQ(Engine().LastCurveTicks(id), 768);
    manager.PlayMusic(id, 0, true, 1.0f);
    EXPECT_EQ(Engine().LastCurveTicks(id), 1536);
    const std::vector<double> env = Envelope(Run(1.2), rate);
    ASSERT_EQ(env.size(), 12u);
    EXPECT_LT(env[0], 0.02 * full);
    for (std::size_t i = 1; i < 10; ++i) EXPECT_GT(env[i], env[i - 1]) << i;
    // Halfway the controller is at half, heard at a quarter.
    EXPECT_NEAR((env[4] + env[5]) / 2 / full, 0.25, 0.06);
    EXPECT_NEAR(Engine().ControllerLevel(id), 1.0f, 1e-6f);
    EXPECT_NEAR(env[11] / full, 1.0, 0.02);
}

TEST_F(Music, AFadeOutFallsAndThenStops) {
    const std::int16_t id = LoadTone(440, 1.0);
    manager.PlayMusic(id, 0, true, 0.0f);
    const double full = Hear().Mean();
    manager.StopMusic(id, 2.0f);
    EXPECT_EQ(Engine().LastCurveTicks(id), 3072);
    const std::vector<double> env = Envelope(Run(1.95), rate);
    ASSERT_EQ(env.size(), 19u);
    for (std::size_t i = 1; i < 16; ++i) EXPECT_LT(env[i], env[i - 1]) << i;
    EXPECT_NEAR((env[9] + env[10]) / 2 / full, 0.25, 0.06);
    EXPECT_TRUE(manager.IsMusicPlaying(id)) << "still fading";
    Run(0.1);
    EXPECT_FALSE(manager.IsMusicPlaying(id));
    EXPECT_LT(Rms(Run(0.2)).Mean(), 1.0);
    // Played again without a fade, it is heard at full volume.
    manager.PlayMusic(id, 0, true, 0.0f);
    EXPECT_NEAR(Hear().Mean() / full, 1.0, 0.02);
}

TEST_F(Music, ANewPieceTakesOverUnlessTheOldOneIsFadingOut) {
    const std::int16_t a = LoadTone(440, 1.0, "a.wav");
    const std::int16_t b = LoadTone(660, 1.0, "b.wav");
    manager.PlayMusic(a, 0, true, 0.0f);
    Run(0.1);
    manager.PlayMusic(b, 0, true, 0.0f);
    EXPECT_FALSE(manager.IsMusicPlaying(a));
    Samples s = Run(0.3);
    EXPECT_LT(ToneStrength(s, 440, rate), 0.01 * ToneStrength(s, 660, rate));

    // A fading piece finishes its fade under the new one.
    manager.StopMusic(b, 1.0f);
    manager.PlayMusic(a, 0, true, 1.0f);
    Run(0.5);
    EXPECT_TRUE(manager.IsMusicPlaying(a));
    EXPECT_TRUE(manager.IsMusicPlaying(b));
    s = Run(0.2);
    EXPECT_GT(ToneStrength(s, 440, rate), 100.0);
    EXPECT_GT(ToneStrength(s, 660, rate), 100.0);
    Run(0.4);
    EXPECT_FALSE(manager.IsMusicPlaying(b));
    EXPECT_TRUE(manager.IsMusicPlaying(a));
}

TEST_F(Music, MidiFilesPlayThroughTheSynthesizer) {
    // A4 for half a second: the synthesizer's piano, then its release.
    const std::int16_t id = manager.LoadMusic(File("a4.mid", MidiNote(69, 0.5)), true);
    ASSERT_NE(Engine().GetSegment(id), nullptr);
    manager.PlayMusic(id, 0, false, 0.0f);
    const Samples s = Run(0.4);
    EXPECT_GT(Rms(s).Mean(), 300.0);
    EXPECT_GT(ToneStrength(s, 440, rate), 10 * ToneStrength(s, 1000, rate));
    // Over once the note has rung out, not seconds later.
    Run(1.5);
    EXPECT_FALSE(manager.IsMusicPlaying(id));
}

// Every piece's synthesizer plays with the one SoundFont the program reads:
// pieces side by side, and one started after the others have gone (their
// synthesizers with them), render the same note byte for byte.
TEST(MidiSoundFont, EveryPieceSoundsTheSameWithTheOneFont) {
    TempDir dir;
    const std::string path = dir.Write("a4.mid", MidiNote(69, 0.5));
    auto render = [](MusicDecoder& piece) {
        std::vector<std::uint8_t> pcm(22050 * 4 / 2); // half a second of 16-bit stereo
        EXPECT_TRUE(piece.Restart(false));
        pcm.resize(piece.Read(pcm.data(), pcm.size()));
        return pcm;
    };
    std::unique_ptr<MusicDecoder> first = OpenMusicDecoder(path, 22050);
    std::unique_ptr<MusicDecoder> second = OpenMusicDecoder(path, 22050);
    ASSERT_TRUE(first && second);
    const std::vector<std::uint8_t> heard = render(*first);
    ASSERT_EQ(heard.size(), 22050u * 2u);
    EXPECT_NE(std::count(heard.begin(), heard.end(), 0), static_cast<std::ptrdiff_t>(heard.size())) << "silent";
    EXPECT_EQ(render(*second), heard);
    first.reset();
    second.reset();
    std::unique_ptr<MusicDecoder> later = OpenMusicDecoder(path, 22050);
    ASSERT_TRUE(later);
    EXPECT_EQ(render(*later), heard);
}

TEST_F(Music, OggVorbisFilesPlay) {
    const std::string ogg = VorbisTone(330, 1.0);
    ASSERT_EQ(ogg.substr(0, 4), "OggS");
    // Named .wav, as a script might: the first bytes decide.
    const std::int16_t id = manager.LoadMusic(File("tune.wav", ogg), false);
    ASSERT_NE(Engine().GetSegment(id), nullptr);
    manager.PlayMusic(id, 0, false, 0.0f);
    const Samples s = Run(0.5);
    EXPECT_GT(Rms(s).Mean(), 1000.0);
    EXPECT_GT(ToneStrength(s, 330, rate), 10 * ToneStrength(s, 660, rate));
    Run(0.7);
    EXPECT_FALSE(manager.IsMusicPlaying(id));
}

TEST(MidiFileCheck, EveryEventMustLieInsideItsTrack) {
    // A 33-byte file whose one text event claims 256 MB: the synthesizer
    // would allocate that much before finding the file short.
    std::string huge = "MThd";
    PutBE32(huge, 6);
    huge += std::string("\x00\x00\x00\x01\x01\xE0", 6);
    huge += "MTrk";
    PutBE32(huge, 11);
    huge += std::string("\x00\xFF\x01\xFF\xFF\xFF\x7F", 7) + "abcd";
    ASSERT_EQ(huge.size(), 33u);
    auto check = [](const std::string& b) {
        return LooksLikeStandardMidi(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    };
    EXPECT_FALSE(check(huge));

    const std::string good = MidiNote(60, 1.0);
    EXPECT_TRUE(check(good));
    std::string sysex = good; // a system-exclusive event's length runs past the track
    sysex.replace(22, 4, std::string("\x00\xF0\x20\x01", 4));
    EXPECT_FALSE(check(sysex));
    std::string cut = good; // the last event ends outside its track
    cut.pop_back();
    std::string size;
    PutBE32(size, static_cast<std::uint32_t>(cut.size() - 22));
    cut.replace(18, 4, size);
    EXPECT_FALSE(check(cut));
    std::string running = good; // data with no status byte before it
    running[23] = 0x3C;
    EXPECT_FALSE(check(running));
}

TEST(MidiFileCheck, TracksBeyondWhatThePlayerReadsAreMergedIntoItsLast) {
    // 130 tracks: the player reads 127, so 126 to 129 become one. Their
    // events interleave in time, one with running status, and the latest
    // ends after the others' ends.
    std::vector<std::string> bodies(130, std::string("\x00\xC0\x05", 3)); // a program change each
    bodies[126] = VarLength(100) + std::string("\x90\x40\x64", 3) + VarLength(200) + std::string("\x40\x00", 2);
    bodies[127] = VarLength(150) + std::string("\x91\x41\x64", 3) + VarLength(400) + std::string("\x81\x41\x00", 3);
    bodies[128] = VarLength(100) + std::string("\xFF\x51\x03\x07\xA1\x20", 6); // tempo at tick 100
    bodies[129] = "";
    const std::string file = MidiOfTracks(bodies);
    const auto bytes = [](const std::string& b) { return std::vector<std::uint8_t>(b.begin(), b.end()); };

    const std::vector<std::uint8_t> merged = RewriteMidiForPlayer(bytes(file));
    ASSERT_TRUE(LooksLikeStandardMidi(merged.data(), merged.size()));
    EXPECT_EQ(merged[10], 0);
    EXPECT_EQ(merged[11], 127);
    const std::vector<std::string> tracks = TracksOf(merged);
    ASSERT_EQ(tracks.size(), 127u);
    // The tracks the player reads anyway are as they were.
    const std::vector<std::string> before = TracksOf(bytes(file));
    for (std::size_t t = 0; t < 126; ++t) EXPECT_EQ(tracks[t], before[t]) << t;
    // Ticks 100 (track 126's note, then track 128's tempo), 150, 300 (the
    // running status written out) and 550, and the end of track there.
    const std::string expected = VarLength(100) + std::string("\x90\x40\x64", 3) +
                                 VarLength(0) + std::string("\xFF\x51\x03\x07\xA1\x20", 6) +
                                 VarLength(50) + std::string("\x91\x41\x64", 3) +
                                 VarLength(150) + std::string("\x90\x40\x00", 3) +
                                 VarLength(250) + std::string("\x81\x41\x00", 3) +
                                 VarLength(0) + std::string("\xFF\x2F\x00", 3);
    EXPECT_EQ(tracks[126], expected);

    // A file the player reads whole is handed on as it is.
    bodies.resize(127);
    const std::string fits = MidiOfTracks(bodies);
    EXPECT_EQ(RewriteMidiForPlayer(bytes(fits)), bytes(fits));
}

// A running status carried on past a meta or system-exclusive event: the
// notes after it are the channel message's before it, as the widely used
// readers take them, and the player is handed the track with its statuses
// written out. A track whose running status runs only between channel
// messages, and a file of such tracks, are handed on as they are; data with
// no channel status before it is refused still.
TEST(MidiFileCheck, ARunningStatusCarriedPastAMetaOrSystemEventIsWrittenOut) {
    const auto bytes = [](const std::string& b) { return std::vector<std::uint8_t>(b.begin(), b.end()); };
    const auto check = [](const std::string& b) {
        return LooksLikeStandardMidi(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    };
    const std::string carried = VarLength(0) + std::string("\x90\x45\x64", 3) + VarLength(0) +
                                std::string("\xFF\x01\x00", 3) + VarLength(10) + std::string("\x47\x64", 2) +
                                VarLength(0) + std::string("\xF0\x01\xF7", 3) + VarLength(470) +
                                std::string("\x45\x00", 2) + VarLength(0) + std::string("\xC1\x05", 2) +
                                VarLength(0) + std::string("\x06", 1);
    const std::string plain = VarLength(0) + std::string("\x91\x40\x64", 3) + VarLength(5) + std::string("\x40\x00", 2);
    const std::string file = MidiOfTracks({carried, plain});
    ASSERT_TRUE(check(file));

    const std::vector<std::uint8_t> rewritten = RewriteMidiForPlayer(bytes(file));
    ASSERT_TRUE(LooksLikeStandardMidi(rewritten.data(), rewritten.size()));
    const std::vector<std::string> tracks = TracksOf(rewritten);
    ASSERT_EQ(tracks.size(), 2u);
    const std::string expected = VarLength(0) + std::string("\x90\x45\x64", 3) + VarLength(0) +
                                 std::string("\xFF\x01\x00", 3) + VarLength(10) + std::string("\x90\x47\x64", 3) +
                                 VarLength(0) + std::string("\xF0\x01\xF7", 3) + VarLength(470) +
                                 std::string("\x90\x45\x00", 3) + VarLength(0) + std::string("\xC1\x05", 2) +
                                 VarLength(0) + std::string("\xC1\x06", 2) + VarLength(0) +
                                 std::string("\xFF\x2F\x00", 3);
    EXPECT_EQ(tracks[0], expected);
    EXPECT_EQ(tracks[1], TracksOf(bytes(file))[1]);
    EXPECT_EQ(rewritten.size(), file.size() + 3) << "the header and the plain track as they were";
    EXPECT_EQ(RewriteMidiForPlayer(rewritten), rewritten);
    EXPECT_EQ(RewriteMidiForPlayer(bytes(MidiOfTracks({plain}))), bytes(MidiOfTracks({plain})));

    // Data after a meta event with no channel message before it.
    EXPECT_FALSE(check(MidiOfTracks({VarLength(0) + std::string("\xFF\x01\x00", 3) + VarLength(0) +
                                     std::string("\x45\x64", 2)})));
}

// Such a piece plays: A4, then E5 and the end of both by running status
// after an empty text event.
TEST_F(Music, APieceCarryingARunningStatusPastATextEventPlaysItsNotes) {
    const std::string body = std::string("\x00\xC0\x00", 3) + VarLength(0) + std::string("\x90\x45\x64", 3) +
                             VarLength(0) + std::string("\xFF\x01\x00", 3) + VarLength(0) +
                             std::string("\x4C\x64", 2) + VarLength(480) + std::string("\x45\x00", 2) +
                             VarLength(0) + std::string("\x4C\x00", 2);
    const std::int16_t id = manager.LoadMusic(File("text.mid", MidiOfTracks({body})), true);
    ASSERT_NE(Engine().GetSegment(id), nullptr);
    manager.PlayMusic(id, 0, false, 0.0f);
    const Samples s = Run(0.4);
    EXPECT_GT(ToneStrength(s, 440.0, rate), 10 * ToneStrength(s, 1000.0, rate));
    EXPECT_GT(ToneStrength(s, 659.26, rate), 10 * ToneStrength(s, 1000.0, rate));
    Run(1.5);
    EXPECT_FALSE(manager.IsMusicPlaying(id)) << "both notes ended";
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(Music, APieceOfMoreTracksThanTheSynthesizerReadsStillPlays) {
    // 380 tracks, the note in the last: merged into the 127th, it is heard.
    std::vector<std::string> bodies(380);
    bodies[379] = std::string("\x00\xC0\x00", 3) + VarLength(0) + std::string("\x90\x45\x64", 3) +
                  VarLength(480) + std::string("\x80\x45\x40", 3);
    const std::int16_t id = manager.LoadMusic(File("many.mid", MidiOfTracks(bodies)), true);
    ASSERT_NE(Engine().GetSegment(id), nullptr);
    manager.PlayMusic(id, 0, false, 0.0f);
    const Samples s = Run(0.4);
    EXPECT_GT(Rms(s).Mean(), 300.0);
    EXPECT_GT(ToneStrength(s, 440, rate), 10 * ToneStrength(s, 1000, rate));
    EXPECT_TRUE(MessageBoxJournal().empty());
}
