/*
 * Owns the OpenAL device and context, and offers them as a system output or as a loopback that
 * renders only when asked. Initialize picks the kind, and each path ends in CreateContext, which
 * builds its attributes from m_kind, so the kind must be set first. CreateSound turns a wave file
 * into a CSound, CommitDeferred publishes the listener and 3D settings together, and Drain moves a
 * silent device forward in time. A silent device can also write what it renders to a WAV file,
 * whose header is completed in Release.
 */
#include "audio/internal/sound_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include "audio/internal/sound.h"
#include "audio/internal/sound_buffer.h"
#include "audio/internal/sound_listener.h"
#include "audio/internal/wave_file.h"
#include "platform/automation.h"

#include <algorithm>

namespace {

// Read only when a device is initialised; changing it does not affect one that is already open.
SoundOutput g_output = SoundOutput::System;

// Enough sources for every buffer of every loaded sound and every piece of
// music; OpenAL's default of 256 in all is too few for a level's worth.
constexpr ALCint kMonoSources = 1024;
constexpr ALCint kStereoSources = 256;

ALenum AlFormat(const WaveFormat& f) {
    // The block size must match the samples exactly, 4 bytes for 16-bit stereo, because the OpenAL
    // formats below have no room for padding.
    if (!f.IsPcm() || f.blockAlign != f.channels * (f.bitsPerSample / 8)) return AL_NONE;
    if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
    if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
    if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
    return AL_NONE;
}

} // namespace

void SetSoundOutput(SoundOutput output) { g_output = output; }
SoundOutput GetSoundOutput() { return g_output; }

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() { Release(); }

// Takes things down in dependency order: a context must not be current when destroyed, and a
// device cannot be closed while it has contexts. It copes with a half-opened device, so the
// failure path of CreateContext uses it too.
void SoundDevice::Release() {
    m_listener.reset();
    if (m_context) {
        if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    if (m_record.is_open()) {
        WriteRecordHeader();
        m_record.close();
    }
    m_recordedBytes = 0;
    m_kind = Kind::None;
    m_drainFrames = 0.0;
}

std::vector<ALCint> SoundDevice::Attributes() const {
    std::vector<ALCint> a = {ALC_FREQUENCY, m_frequency, ALC_MONO_SOURCES, kMonoSources,
                             ALC_STEREO_SOURCES, kStereoSources, ALC_HRTF_SOFT, ALC_FALSE};
    // A loopback device has no hardware to take a format from, so channels and sample type must be
    // given. The list is made of key and value pairs closed by a single 0.
    if (m_kind != Kind::System) {
        a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, m_channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                           ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                           // Levels are measured on the loopback: nothing may squeeze them.
                           ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    a.push_back(0);
    return a;
}

AudioResult SoundDevice::CreateContext() {
    const std::vector<ALCint> attributes = Attributes();
    m_context = alcCreateContext(m_device, attributes.data());
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        Release();
        return E_FAIL;
    }
    // The old device's distance law: full volume inside the minimum distance,
    // halving with every doubling beyond it, no further fall past the maximum.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m_listener = std::make_unique<SoundListener>(*this);
    // Puts the listener's starting values into OpenAL now, without waiting for the first commit.
    m_listener->Apply();
    return S_OK;
}

AudioResult SoundDevice::Initialize(void* /*window*/, unsigned /*level*/) {
    Release();
    switch (g_output) {
    case SoundOutput::Unavailable: return DSERR_NODRIVER;
    case SoundOutput::Loopback: return OpenLoopback(Kind::Loopback);
    case SoundOutput::System: break;
    }
    if (!Automation().audioFile.empty()) return OpenRecording(Automation().audioFile);
    m_device = alcOpenDevice(nullptr);
    if (!m_device) return DSERR_NODRIVER;
    m_kind = Kind::System;
    return CreateContext();
}

AudioResult SoundDevice::InitializeSilent() {
    Release();
    return OpenLoopback(Kind::Silent);
}

AudioResult SoundDevice::OpenLoopback(Kind kind) {
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!m_device) return DSERR_NODRIVER;
    m_kind = kind;
    return CreateContext();
}

AudioResult SoundDevice::OpenRecording(const std::string& path) {
    m_record.open(path, std::ios::binary | std::ios::trunc);
    if (!m_record) return E_FAIL;
    WriteRecordHeader(); // a place for it, rewritten when the device closes
    // The Silent kind is what makes Drain render, and so what feeds the file.
    const AudioResult r = OpenLoopback(Kind::Silent);
    if (AudioFailed(r)) m_record.close();
    return r;
}

void SoundDevice::WriteRecordHeader() {
    const auto put = [this](std::uint32_t v, int bytes) {
        // Lowest byte first, as RIFF requires, whatever the byte order of the machine.
        for (int i = 0; i < bytes; ++i) m_record.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto channels = static_cast<std::uint32_t>(m_channels);
    const auto rate = static_cast<std::uint32_t>(m_frequency);
    m_record.seekp(0);
    m_record.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte start: of the 44 header bytes 36 remain, plus the
    // samples.
    put(36 + m_recordedBytes, 4);
    m_record.write("WAVEfmt ", 8);
    put(16, 4);
    put(WAVE_FORMAT_PCM, 2);
    put(channels, 2);
    put(rate, 4);
    // Samples are always written as 16 bits: 22050 Hz stereo gives 22050 * 2 * 2 = 88200 bytes a
    // second and, below, 4 bytes a frame.
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    m_record.write("data", 4);
    put(m_recordedBytes, 4);
    // Back to the end, so that the samples Drain writes follow the header.
    m_record.seekp(0, std::ios::end);
}

AudioResult SoundDevice::SetPrimaryBufferFormat(int channels, int samplesPerSec, int bits) {
    if (!m_context) return CO_E_NOTINITIALIZED;
    if (channels < 1 || channels > 2 || samplesPerSec < kMinMixRate || samplesPerSec > kMaxMixRate || (bits != 8 && bits != 16))
        return DSERR_INVALIDPARAM;
    m_channels = channels;
    m_frequency = samplesPerSec;
    const std::vector<ALCint> attributes = Attributes();
    // A reset keeps the context and its sources, where opening the device again would lose them.
    if (!alcResetDeviceSOFT(m_device, attributes.data())) return E_FAIL;
    ALCint frequency = 0;
    alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &frequency);
    // The device may settle on another rate. Drain and the WAV header count with m_frequency, so
    // it has to hold the real one.
    if (frequency > 0) m_frequency = frequency;
    return S_OK;
}

AudioResult SoundDevice::Get3DListener(SoundListener** listener) {
    if (!listener) return E_INVALIDARG;
    if (!m_listener) return CO_E_NOTINITIALIZED;
    *listener = m_listener.get();
    return S_OK;
}

// Builds a sound with count sources over one data buffer. On success the caller owns *sound; on
// failure *sound is left untouched.
AudioResult SoundDevice::CreateSound(CSound** sound, const std::string& path, std::uint32_t flags,
                                     Sound3DAlgorithm /*algorithm*/, std::uint32_t count) {
    if (!m_context) return CO_E_NOTINITIALIZED;
    if (!sound || path.empty() || count == 0) return E_INVALIDARG;
    auto file = std::make_unique<WaveFile>();
    AudioResult r = file->Open(path);
    if (AudioFailed(r)) return r;
    const WaveFormat& format = *file->Format();
    const std::uint32_t bytes = file->GetSize();
    const ALenum alFormat = AlFormat(format);
    if (bytes < std::max<std::uint32_t>(format.blockAlign, 1)) return E_FAIL;
    // OpenAL does not position stereo data in space, so a 3D sound has to be mono.
    if (alFormat == AL_NONE || ((flags & DSBCAPS_CTRL3D) && format.channels != 1)) return DSERR_BADFORMAT;

    alGetError();
    ALuint data = 0;
    alGenBuffers(1, &data);
    // From here on each early return has to give the data buffer back, until CSound takes it over.
    if (alGetError() != AL_NO_ERROR) return DSERR_OUTOFMEMORY;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto b = std::make_unique<SoundBuffer>(*this, format, flags, bytes);
        if (!b->Valid()) {
            buffers.clear();
            alDeleteBuffers(1, &data);
            return DSERR_OUTOFMEMORY;
        }
        buffers.push_back(std::move(b));
    }
    auto made = std::make_unique<CSound>(std::move(buffers), data, alFormat, bytes, std::move(file), flags);
    r = made->FillResult();
    // The CSound destructor frees the sources and the data on this path.
    if (AudioFailed(r)) return r;
    *sound = made.release();
    return S_OK;
}

// For loopback and silent devices only, since a system device does its own rendering. out must
// have room for frames times the channel count.
bool SoundDevice::RenderSamples(std::int16_t* out, int frames) {
    if (!m_device || m_kind == Kind::System || !out || frames < 0) return false;
    alcRenderSamplesSOFT(m_device, out, frames);
    return true;
}

// Nothing pulls samples from a silent device, so elapsed time does; without this its sources would
// never advance or finish.
void SoundDevice::Drain(double seconds) {
    if (m_kind != Kind::Silent || !(seconds > 0.0)) return;
    // A long stall (a level loading) is not caught up beyond one second.
    m_drainFrames = std::min(m_drainFrames + seconds * m_frequency, static_cast<double>(m_frequency));
    const int frames = static_cast<int>(m_drainFrames);
    if (frames <= 0) return;
    // The fraction is carried over: 0.0333 s at 22050 Hz is 734.265 frames, so 734 are rendered
    // and 0.265 waits for the next call.
    m_drainFrames -= frames;
    m_scratch.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_channels));
    alcRenderSamplesSOFT(m_device, m_scratch.data(), frames);
    if (m_record.is_open()) {
        const std::size_t bytes = m_scratch.size() * sizeof(std::int16_t);
        for (const std::int16_t sample : m_scratch) {
            const auto v = static_cast<std::uint16_t>(sample);
            m_record.put(static_cast<char>(v & 0xFF));
            m_record.put(static_cast<char>(v >> 8));
        }
        m_recordedBytes += static_cast<std::uint32_t>(bytes);
    }
}

// Deferring makes the listener and all the sources change in one step. The listener goes first
// because the buffers measure their mute distance from its committed position.
void SoundDevice::CommitDeferred() {
    if (!m_context || !m_listener) return;
    alDeferUpdatesSOFT();
    m_listener->Apply();
    const Vec3 at = m_listener->Committed().position;
    for (SoundBuffer* b : m_buffers) b->Commit(at);
    alProcessUpdatesSOFT();
}
