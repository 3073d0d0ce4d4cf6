// Byte builders for the audio tests (wave, MIDI and Ogg files made on the
// spot) and a loopback harness that runs the audio manager and hears what it
// mixes, with no real time passing.
#pragma once

#include "audio/internal/sound_device.h"
#include "audio/sound_manager.h"
#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

inline void PutU16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}
inline void PutBE32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk: id, 32-bit size, payload, pad byte when odd. sizeOverride
// replaces the size written (for lying headers).
inline std::string Chunk(const std::string& id, const std::string& payload, std::int64_t sizeOverride = -1) {
    std::string s = id;
    PutU32(s, sizeOverride >= 0 ? static_cast<std::uint32_t>(sizeOverride) : static_cast<std::uint32_t>(payload.size()));
    s += payload;
    if (payload.size() & 1) s += '\0';
    return s;
}
inline std::string Riff(const std::string& form, const std::string& chunks, std::int64_t sizeOverride = -1) {
    return Chunk("RIFF", form + chunks, sizeOverride);
}

struct Fmt {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::string extra;        // written after cbSize for non-PCM formats
    bool withCbSize = false;  // write cbSize (always for non-PCM)
};
inline std::string FmtPayload(const Fmt& f) {
    std::string s;
    const std::uint16_t align = static_cast<std::uint16_t>(f.channels * f.bits / 8);
    PutU16(s, f.tag);
    PutU16(s, f.channels);
    PutU32(s, f.rate);
    PutU32(s, f.rate * align);
    PutU16(s, align);
    PutU16(s, f.bits);
    if (f.tag != 1 || f.withCbSize) {
        PutU16(s, static_cast<std::uint32_t>(f.extra.size()));
        s += f.extra;
    }
    return s;
}
inline std::string Wave(const Fmt& f, const std::string& data) {
    return Riff("WAVE", Chunk("fmt ", FmtPayload(f)) + Chunk("data", data));
}

// A sine tone as PCM data (8-bit unsigned or 16-bit signed, channels copies).
inline std::string Tone(double hz, double seconds, std::uint32_t rate = 22050, std::uint16_t bits = 16,
                        std::uint16_t channels = 1, double amplitude = 0.5) {
    std::string s;
    const int n = static_cast<int>(seconds * rate);
    for (int i = 0; i < n; ++i) {
        const double v = amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) s += static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + 127 * v)));
            else PutU16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * v))));
        }
    }
    return s;
}
inline std::string ToneWave(double hz, double seconds, std::uint16_t bits = 16, std::uint16_t channels = 1,
                            std::uint32_t rate = 22050) {
    Fmt f;
    f.bits = bits;
    f.channels = channels;
    f.rate = rate;
    return Wave(f, Tone(hz, seconds, rate, bits, channels));
}

// A standard MIDI file of one track: a note of the given length at 120
// beats a minute (480 ticks a beat).
inline std::string MidiNote(int note, double seconds, int program = 0) {
    std::string track;
    auto var = [&](std::uint32_t v) {
        std::string b(1, static_cast<char>(v & 0x7F));
        while (v >>= 7) b.insert(b.begin(), static_cast<char>((v & 0x7F) | 0x80));
        track += b;
    };
    var(0); track += "\xC0"; track += static_cast<char>(program);
    var(0); track += "\x90"; track += static_cast<char>(note); track += '\x64';
    var(static_cast<std::uint32_t>(seconds * 960)); track += "\x80"; track += static_cast<char>(note); track += '\x40';
    var(0); track += std::string("\xFF\x2F\x00", 3);
    std::string s = "MThd";
    PutBE32(s, 6);
    s += std::string("\x00\x00\x00\x01\x01\xE0", 6); // format 0, one track, 480 ticks a beat
    s += "MTrk";
    PutBE32(s, static_cast<std::uint32_t>(track.size()));
    return s + track;
}

// An Ogg Vorbis file of a sine tone (made with the Vorbis encoder); a
// declared rate other than 0 replaces the rate its header states.
std::string VorbisTone(double hz, double seconds, int rate = 22050, std::uint32_t declaredRate = 0);

// ---- hearing ----------------------------------------------------------------

struct Level {
    double left = 0.0;
    double right = 0.0;
    double Mean() const { return (left + right) / 2.0; }
};

// Interleaved stereo 16-bit samples.
using Samples = std::vector<std::int16_t>;

inline Level Rms(const Samples& s, std::size_t firstFrame = 0, std::size_t frames = SIZE_MAX) {
    Level l;
    const std::size_t total = s.size() / 2;
    const std::size_t end = frames == SIZE_MAX ? total : std::min(total, firstFrame + frames);
    if (end <= firstFrame) return l;
    for (std::size_t i = firstFrame; i < end; ++i) {
        l.left += double(s[2 * i]) * s[2 * i];
        l.right += double(s[2 * i + 1]) * s[2 * i + 1];
    }
    const double n = double(end - firstFrame);
    l.left = std::sqrt(l.left / n);
    l.right = std::sqrt(l.right / n);
    return l;
}

// Strength of one frequency in the left+right sum (Goertzel).
inline double ToneStrength(const Samples& s, double hz, int rate) {
    const std::size_t n = s.size() / 2;
    const double k = 2.0 * std::cos(2.0 * 3.14159265358979323846 * hz / rate);
    double a = 0, b = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = (double(s[2 * i]) + s[2 * i + 1]) / 2.0;
        const double c = x + k * a - b;
        b = a;
        a = c;
    }
    return std::sqrt(std::max(0.0, a * a + b * b - k * a * b)) / (n ? double(n) : 1.0);
}

// A manager on the loopback device: time passes only when the test says so.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSoundOutput(SoundOutput::Loopback);
        ClearMessageBoxJournal();
        ASSERT_TRUE(manager.Initialize());
        ASSERT_TRUE(manager.Device()->IsLoopback());
        rate = manager.Device()->Frequency();
    }
    void TearDown() override {
        manager.Shutdown();
        SetSoundOutput(SoundOutput::System);
    }

    // Runs the game for the given time in frames of step seconds: the
    // manager's Update, then the frame's worth of mixing.
    Samples Run(double seconds, double step = 1.0 / 60.0) {
        Samples out;
        double done = 0.0;
        long long framesDone = 0;
        while (done < seconds - 1e-9) {
            const double dt = std::min(step, seconds - done);
            manager.Update(static_cast<float>(dt));
            done += dt;
            const long long target = std::llround(done * rate);
            const int frames = static_cast<int>(target - framesDone);
            framesDone = target;
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(frames) * 2);
            manager.Device()->RenderSamples(out.data() + at, frames);
        }
        return out;
    }
    // The level of a steady sound after the mixer has settled on it.
    Level Hear(double settle = 0.1, double measure = 0.2) {
        Run(settle);
        return Rms(Run(measure));
    }
    std::string File(const std::string& name, const std::string& bytes) { return dir.Write(name, bytes); }
    // Every box shown since the test began, as "caption|text" lines.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> v;
        for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
        return v;
    }

    TempDir dir;
    DirectSoundManager manager;
    int rate = 0;
};

} // namespace audiotest
