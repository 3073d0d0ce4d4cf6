#include "audio/internal/wave_file.h"
#include "tests/audio/audio_fixtures.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

std::string ReadAll(WaveFile& f) {
    std::string out(f.GetSize() + 16, '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(f.Read(out.data(), static_cast<std::uint32_t>(out.size()), &got), S_OK);
    out.resize(got);
    return out;
}

Fmt Rate(std::uint32_t rate) {
    Fmt f;
    f.rate = rate;
    return f;
}

} // namespace

TEST(WaveFile, ReadsFormatAndDataPastOtherChunks) {
    TempDir dir;
    const std::string data = Tone(440, 0.01, 11025, 8, 1);
    Fmt f;
    f.rate = 11025;
    f.bits = 8;
    // An odd-sized chunk before the format and another between format and
    // data: both are skipped with their pad byte.
    const std::string bytes = Riff("WAVE", Chunk("LIST", "abc") + Chunk("fmt ", FmtPayload(f)) +
                                               Chunk("fact", std::string(4, '\x01')) + Chunk("data", data));
    WaveFile w;
    ASSERT_EQ(w.Open(dir.Write("a.wav", bytes)), S_OK);
    ASSERT_NE(w.Format(), nullptr);
    EXPECT_EQ(w.Format()->formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(w.Format()->channels, 1);
    EXPECT_EQ(w.Format()->samplesPerSec, 11025u);
    EXPECT_EQ(w.Format()->bitsPerSample, 8);
    EXPECT_EQ(w.Format()->cbSize, 0);
    EXPECT_EQ(w.Format()->RecordSize(), 18u);
    EXPECT_EQ(w.GetSize(), data.size());
    EXPECT_EQ(ReadAll(w), data);
    // Nothing is left until the file is rewound.
    EXPECT_EQ(ReadAll(w), "");
    ASSERT_EQ(w.ResetFile(), S_OK);
    EXPECT_EQ(ReadAll(w), data);
}

TEST(WaveFile, NonPcmFormatKeepsItsExtraBytes) {
    TempDir dir;
    Fmt adpcm;
    adpcm.tag = 2;
    adpcm.bits = 4;
    adpcm.extra = std::string("\xF4\x01\x07\x00", 4) + std::string(28, '\x11');
    WaveFile w;
    ASSERT_EQ(w.Open(dir.Write("adpcm.wav", Wave(adpcm, std::string(64, '\0')))), S_OK);
    EXPECT_EQ(w.Format()->formatTag, 2);
    EXPECT_EQ(w.Format()->cbSize, 32);
    EXPECT_EQ(w.Format()->RecordSize(), 50u);
    EXPECT_EQ(std::string(w.Format()->extra.begin(), w.Format()->extra.end()), adpcm.extra);
    EXPECT_FALSE(w.Format()->IsPcm());
}

TEST(WaveFile, RefusesMalformedFiles) {
    const std::string fmt = Chunk("fmt ", FmtPayload(Fmt{}));
    const std::string data = Chunk("data", std::string(100, '\0'));
    Fmt longExtra;
    longExtra.tag = 2;
    longExtra.extra = "xy";
    std::string extraTooLong = FmtPayload(longExtra);
    extraTooLong[16] = 40; // claims 40 extra bytes, the chunk holds 2

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not RIFF", "RIFX" + Riff("WAVE", fmt + data).substr(4)},
        {"a DirectMusic segment", Riff("DMSG", Chunk("segh", std::string(12, '\0')))},
        {"no format chunk", Riff("WAVE", data)},
        {"a 14-byte format chunk", Riff("WAVE", Chunk("fmt ", FmtPayload(Fmt{}).substr(0, 14)) + data)},
        {"format chunk running past the file", Riff("WAVE", Chunk("fmt ", FmtPayload(Fmt{}), 4000))},
        {"data chunk running past the file", Riff("WAVE", fmt + Chunk("data", std::string(10, '\0'), 100000))},
        {"no data chunk", Riff("WAVE", fmt)},
        {"extra format bytes beyond the chunk", Riff("WAVE", Chunk("fmt ", extraTooLong) + data)},
        {"truncated header", Riff("WAVE", fmt + data).substr(0, 10)},
        {"no rate", Wave(Rate(0), std::string(8, '\0'))},
        {"a rate below 100 Hz", Wave(Rate(99), std::string(8, '\0'))},
        {"a rate above 200 kHz", Wave(Rate(200001), std::string(8, '\0'))},
        {"an absurd rate", Wave(Rate(4000000000u), std::string(8, '\0'))},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WaveFile w;
        EXPECT_EQ(w.Open(dir.Write("bad.wav", c.bytes)), E_FAIL) << c.what;
    }
    WaveFile w;
    EXPECT_EQ(w.Open(dir.File("missing.wav")), E_FAIL);
    EXPECT_EQ(w.Open(dir.Path()), E_FAIL); // a folder opens like a file on Linux
    // Every rate a sound buffer plays: real game sounds at 4,143 and 5,564 Hz.
    for (std::uint32_t rate : {100u, 4143u, 5564u, 8000u, 192000u, 200000u}) {
        ASSERT_EQ(w.Open(dir.Write("edge.wav", Wave(Rate(rate), "ab"))), S_OK) << rate;
        EXPECT_EQ(w.Format()->samplesPerSec, rate);
    }
}

TEST(WaveFile, ReadsWhatLiesInTheFileWhateverTheRiffSizeSays) {
    // The shapes real files have: an odd data chunk whose pad byte the
    // writer counted in the RIFF size but never wrote, and RIFF sizes that
    // cover the header only (the form type, or the header before the data).
    // The data is read as far as the file goes; a chunk past the file's end
    // is still refused.
    const std::string fmt = Chunk("fmt ", FmtPayload(Fmt{}));
    const std::string odd = "0123456"; // 7 bytes: a pad byte follows
    std::string padCounted = Riff("WAVE", fmt + Chunk("data", odd));
    ASSERT_EQ(padCounted.size() % 2, 0u);
    padCounted.pop_back();
    std::string formOnly = Riff("WAVE", fmt + Chunk("data", odd), 4);
    std::string headerOnly = Riff("WAVE", fmt + Chunk("data", "abcdefgh"), 36);
    std::string dataAfterJunk = Riff("WAVE", fmt + Chunk("LIST", "xyz") + Chunk("data", odd), 4);
    dataAfterJunk.pop_back();
    const struct {
        const char* what;
        std::string bytes;
        std::string data;
    } cases[] = {
        {"the last pad byte missing", padCounted, odd},
        {"a RIFF size of the form type only", formOnly, odd},
        {"a RIFF size of the header only", headerOnly, "abcdefgh"},
        {"both, past another odd chunk", dataAfterJunk, odd},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WaveFile w;
        ASSERT_EQ(w.Open(dir.Write("real.wav", c.bytes)), S_OK) << c.what;
        EXPECT_EQ(ReadAll(w), c.data) << c.what;
    }
    std::string cut = padCounted;
    cut.pop_back(); // now the data chunk itself runs past the end
    WaveFile w;
    EXPECT_EQ(w.Open(dir.Write("cut.wav", cut)), E_FAIL);
}

TEST(WaveFile, ARewindSeeksToTheDataFoundWhenTheFileOpened) {
    // A looping piece rewinds once per pass: the chunks before the data are
    // not walked again. Spoiling them after the file opened shows it.
    TempDir dir;
    const std::string junk = Chunk("junk", std::string(64, 'j'));
    const std::string bytes = Riff("WAVE", Chunk("fmt ", FmtPayload(Fmt{})) + junk + Chunk("data", "0123456789"));
    const std::string path = dir.Write("loop.wav", bytes);
    WaveFile w;
    ASSERT_EQ(w.Open(path), S_OK);
    std::string spoiled = bytes;
    spoiled.replace(bytes.find("junk") + 4, 4, "\xFF\xFF\xFF\x7F"); // the junk chunk now runs past the file
    dir.Write("loop.wav", spoiled);
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(w.ResetFile(), S_OK);
        EXPECT_EQ(ReadAll(w), "0123456789");
    }
}

TEST(WaveFile, ReadsNeedAnOpenFileAndArguments) {
    WaveFile w;
    char buf[4];
    std::uint32_t got = 7;
    EXPECT_EQ(w.Read(buf, 4, &got), CO_E_NOTINITIALIZED);
    EXPECT_EQ(w.ResetFile(), CO_E_NOTINITIALIZED);
    TempDir dir;
    ASSERT_EQ(w.Open(dir.Write("a.wav", ToneWave(440, 0.01))), S_OK);
    EXPECT_EQ(w.Read(nullptr, 4, &got), E_INVALIDARG);
    EXPECT_EQ(w.Read(buf, 4, nullptr), E_INVALIDARG);
}

TEST(WaveFile, FileCutShortAfterOpeningGivesWhatIsLeft) {
    TempDir dir;
    const std::string bytes = ToneWave(440, 0.01);
    const std::string path = dir.Write("a.wav", bytes);
    WaveFile w;
    ASSERT_EQ(w.Open(path), S_OK);
    dir.Write("a.wav", bytes.substr(0, 44 + 20));
    ASSERT_EQ(w.ResetFile(), S_OK);
    EXPECT_EQ(ReadAll(w), bytes.substr(44, 20));
}
