#include "audio/internal/music_decoder.h"

#include "audio/internal/midi_file.h"
#include "audio/internal/wave_file.h"
#include "platform/read_file.h"

#include <fluidsynth.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

const char* const kMidiSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2", nullptr};

namespace {

// ---- wave files -------------------------------------------------------------

// Wave data up to this size is held in memory once read: a short piece that
// loops rewinds once per pass, and a piece of a few frames rewinds thousands
// of times for every buffer of music.
constexpr std::uint32_t kHeldWaveBytes = 1u << 20;

class WaveMusic final : public MusicDecoder {
public:
    bool Open(const std::string& path) {
        if (AudioFailed(m_file.Open(path)) || !m_file.Format()) return false;
        const WaveFormat& f = *m_file.Format();
        if (!f.IsPcm() || (f.channels != 1 && f.channels != 2) ||
            (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.blockAlign != f.channels * f.bitsPerSample / 8 ||
            f.samplesPerSec == 0 || m_file.GetSize() < f.blockAlign)
            return false;
        if (m_file.GetSize() <= kHeldWaveBytes) {
            // A file cut short since it was opened holds what it still has.
            m_held.resize(m_file.GetSize());
            std::uint32_t got = 0;
            if (AudioFailed(m_file.Read(m_held.data(), m_file.GetSize(), &got))) return false;
            m_held.resize(got - got % f.blockAlign);
            if (m_held.empty()) return false;
        }
        return true;
    }
    int Channels() const override { return m_file.Format()->channels; }
    int BitsPerSample() const override { return m_file.Format()->bitsPerSample; }
    int Rate() const override { return static_cast<int>(m_file.Format()->samplesPerSec); }

    bool Restart(bool loop) override {
        m_loop = loop;
        m_heldAt = 0;
        return !m_held.empty() || AudioSucceeded(m_file.ResetFile());
    }

    std::size_t Read(std::uint8_t* out, std::size_t bytes) override {
        bytes -= bytes % static_cast<std::size_t>(FrameBytes());
        if (!m_held.empty()) return ReadHeld(out, bytes);
        std::size_t done = 0;
        bool rewound = false;
        while (done < bytes) {
            std::uint32_t got = 0;
            if (AudioFailed(m_file.Read(out + done, static_cast<std::uint32_t>(bytes - done), &got))) break;
            done += got;
            if (got > 0) rewound = false;
            if (done < bytes) {
                // At the end: loop round, unless a whole pass gave nothing.
                if (!m_loop || rewound || AudioFailed(m_file.ResetFile())) break;
                rewound = true;
            }
        }
        return done - done % static_cast<std::size_t>(FrameBytes());
    }

private:
    std::size_t ReadHeld(std::uint8_t* out, std::size_t bytes) {
        std::size_t done = 0;
        while (done < bytes) {
            if (m_heldAt == m_held.size()) {
                if (!m_loop) break;
                m_heldAt = 0;
            }
            const std::size_t n = std::min(bytes - done, m_held.size() - m_heldAt);
            std::memcpy(out + done, m_held.data() + m_heldAt, n);
            m_heldAt += n;
            done += n;
        }
        return done;
    }

    WaveFile m_file;
    std::vector<std::uint8_t> m_held; // the whole data of a short piece
    std::size_t m_heldAt = 0;
    bool m_loop = false;
};

// ---- Ogg Vorbis -------------------------------------------------------------

class VorbisMusic final : public MusicDecoder {
public:
    ~VorbisMusic() override {
        if (m_open) ov_clear(&m_vf);
    }
    bool Open(const std::string& path) {
        if (ov_fopen(path.c_str(), &m_vf) != 0) return false;
        m_open = true;
        const vorbis_info* info = ov_info(&m_vf, -1);
        // A rate no device plays would size the stream's buffers by it.
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < static_cast<long>(kMinSampleRate) ||
            info->rate > static_cast<long>(kMaxSampleRate))
            return false;
        m_channels = info->channels;
        m_rate = static_cast<int>(info->rate);
        return true;
    }
    int Channels() const override { return m_channels; }
    int BitsPerSample() const override { return 16; }
    int Rate() const override { return m_rate; }

    bool Restart(bool loop) override {
        m_loop = loop;
        return ov_pcm_seek(&m_vf, 0) == 0;
    }

    std::size_t Read(std::uint8_t* out, std::size_t bytes) override {
        const std::size_t frame = static_cast<std::size_t>(FrameBytes());
        bytes -= bytes % frame;
        std::size_t done = 0;
        bool rewound = false;
        while (done < bytes) {
            int section = 0;
            const int want = static_cast<int>(std::min<std::size_t>(bytes - done, 1 << 16));
            const long got = ov_read(&m_vf, reinterpret_cast<char*>(out + done), want, 0, 2, 1, &section);
            const vorbis_info* info = ov_info(&m_vf, section);
            if (got == OV_HOLE) continue;
            if (got > 0 && info && info->channels != m_channels) break; // a chained stream that changes shape
            if (got > 0) {
                done += static_cast<std::size_t>(got);
                rewound = false;
                continue;
            }
            if (got < 0 || !m_loop || rewound || ov_pcm_seek(&m_vf, 0) != 0) break;
            rewound = true;
        }
        return done - done % frame;
    }

private:
    OggVorbis_File m_vf{};
    bool m_open = false;
    bool m_loop = false;
    int m_channels = 2;
    int m_rate = 44100;
};

// ---- standard MIDI files ----------------------------------------------------

void QuietFluidSynth() {
    static bool done = false;
    if (done) return;
    done = true;
    // The synthesizer's chatter is not the player's business.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
}

// The settings every synthesizer of ours is made with.
fluid_settings_t* NewSynthSettings(int rate) {
    QuietFluidSynth();
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    // The player's clock is the samples we render, not the wall clock.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    return settings;
}

// Whether the synthesizer's player loads the file and finds music in it.
// Asked to loop a file it cannot load, or one that ends before it begins,
// the player tries it again and again without ever returning, so such a
// file is refused here. Tried once, on a synthesizer without instruments:
// nothing is heard and no SoundFont is read.
bool PlayerAccepts(const std::vector<std::uint8_t>& bytes, int rate) {
    fluid_settings_t* settings = NewSynthSettings(rate);
    fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
    fluid_player_t* player = synth ? new_fluid_player(synth) : nullptr;
    bool accepted = false;
    if (player && fluid_player_add_mem(player, bytes.data(), bytes.size()) == FLUID_OK &&
        fluid_player_set_loop(player, 1) == FLUID_OK && fluid_player_play(player) == FLUID_OK) {
        // The player reads the file on the first block it is rendered for.
        std::int16_t block[2 * 64];
        fluid_synth_write_s16(synth, 64, block, 0, 2, block, 1, 2);
        accepted = fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
                   fluid_player_get_total_ticks(player) > 0;
        fluid_player_stop(player);
    }
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
    return accepted;
}

// The SoundFont, read once for the program's life: a synthesizer of its own
// holds it and lends it to each piece's synthesizer, which takes it back off
// its stack before it goes, so the piece's end never frees it. Reading the
// General MIDI font is the dearest part of starting a piece, and the front
// end and every level start one. The samples and presets a piece plays are
// the font's, whichever synthesizer read it. Null while no font reads (it
// is tried again at the next piece).
fluid_sfont_t* SharedSoundFont(int rate) {
    static fluid_sfont_t* font = nullptr;
    if (font) return font;
    fluid_settings_t* settings = NewSynthSettings(rate);
    fluid_synth_t* holder = settings ? new_fluid_synth(settings) : nullptr;
    for (const char* const* file = kMidiSoundFonts; holder && *file; ++file) {
        if (!std::ifstream(*file).good()) continue;
        const int id = fluid_synth_sfload(holder, *file, 0);
        if (id != FLUID_FAILED) {
            font = fluid_synth_get_sfont_by_id(holder, id);
            if (font) return font; // the holder stays, with its settings
        }
    }
    if (holder) delete_fluid_synth(holder);
    if (settings) delete_fluid_settings(settings);
    return nullptr;
}

class MidiMusic final : public MusicDecoder {
public:
    MidiMusic(std::vector<std::uint8_t> bytes, int rate) : m_bytes(std::move(bytes)), m_rate(rate) {}
    ~MidiMusic() override {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        if (m_font) fluid_synth_remove_sfont(m_synth, m_font); // lent, not ours to free
        if (m_synth) delete_fluid_synth(m_synth);
        if (m_settings) delete_fluid_settings(m_settings);
    }
    int Channels() const override { return 2; }
    int BitsPerSample() const override { return 16; }
    int Rate() const override { return m_rate; }

    bool Restart(bool loop) override {
        if (!m_synth && !MakeSynth()) return false;
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
            m_player = nullptr;
        }
        fluid_synth_system_reset(m_synth);
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add_mem(m_player, m_bytes.data(), m_bytes.size()) != FLUID_OK) return false;
        fluid_player_set_loop(m_player, loop ? -1 : 1);
        m_loop = loop;
        m_tailFrames = 0;
        return fluid_player_play(m_player) == FLUID_OK;
    }

    std::size_t Read(std::uint8_t* out, std::size_t bytes) override {
        if (!m_player) return 0;
        const int frames = static_cast<int>(bytes / 4);
        // The player lingers for a while after the last event; the piece is
        // over once its last tick has passed (a looping piece never is).
        const int total = fluid_player_get_total_ticks(m_player);
        const bool over = fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING ||
                          (!m_loop && total > 0 && fluid_player_get_current_tick(m_player) >= total);
        if (over) {
            // The notes still sounding ring out, for two seconds at most.
            if (fluid_synth_get_active_voice_count(m_synth) == 0 || m_tailFrames >= 2 * m_rate) return 0;
            m_tailFrames += frames;
        }
        if (fluid_synth_write_s16(m_synth, frames, out, 0, 2, out, 1, 2) != FLUID_OK) return 0;
        return static_cast<std::size_t>(frames) * 4;
    }

private:
    bool MakeSynth() {
        m_settings = NewSynthSettings(m_rate);
        if (!m_settings) return false;
        m_synth = new_fluid_synth(m_settings);
        if (!m_synth) return false;
        fluid_sfont_t* font = SharedSoundFont(m_rate);
        if (!font || fluid_synth_add_sfont(m_synth, font) == FLUID_FAILED) return false;
        m_font = font;
        return true;
    }

    std::vector<std::uint8_t> m_bytes;
    int m_rate;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    fluid_sfont_t* m_font = nullptr; // the shared SoundFont, on m_synth's stack
    bool m_loop = false;
    int m_tailFrames = 0;
};

} // namespace

std::unique_ptr<MusicDecoder> OpenMusicDecoder(const std::string& path, int outputRate) {
    if (!PlatformIsRegularFile(path)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    if (!in.read(magic, 4)) return nullptr;
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        auto wave = std::make_unique<WaveMusic>();
        if (wave->Open(path)) return wave;
        return nullptr;
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        in.close();
        auto ogg = std::make_unique<VorbisMusic>();
        if (ogg->Open(path)) return ogg;
        return nullptr;
    }
    if (std::memcmp(magic, "MThd", 4) == 0) {
        in.close();
        std::string file;
        if (!PlatformReadFile(path, file)) return nullptr;
        std::vector<std::uint8_t> bytes(file.begin(), file.end());
        if (!LooksLikeStandardMidi(bytes.data(), bytes.size()) || outputRate <= 0) return nullptr;
        // Merged tracks and statuses written out where the player would
        // misread the piece.
        bytes = RewriteMidiForPlayer(std::move(bytes));
        if (!PlayerAccepts(bytes, outputRate)) return nullptr;
        return std::make_unique<MidiMusic>(std::move(bytes), outputRate);
    }
    return nullptr;
}
