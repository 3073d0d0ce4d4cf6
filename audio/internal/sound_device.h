// The sound device: an OpenAL device and its context, through which every
// sound of the game plays. It creates sounds from wave files, owns
// the 3D listener and commits the deferred 3D settings of every buffer.
//
// Three outputs exist. The system output is the real sound card. A loopback
// output mixes only when asked (RenderSamples), which is how the tests hear
// the game. A silent output is a loopback device the game drains and throws
// away, so that a machine without a sound card still runs, with every sound
// call working and every sound ending when it would have ended. When an
// unattended run names a wave file for its sound (KEST_AUDIO_FILE), the
// system output is a silent one that writes what it drains into that file,
// so the run's sound follows its frames, never the wall clock.
#pragma once

#include "audio/internal/audio_result.h"
#include "core/handle_list.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The output rates a device mixes at.
constexpr int kMinMixRate = 8000;
constexpr int kMaxMixRate = 192000;

class CSound;
class SoundBuffer;
class SoundListener;

// Cooperative level the manager opens the device with.
constexpr unsigned DSSCL_PRIORITY = 2;

// Capabilities a sound's buffers are made with.
constexpr std::uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr std::uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr std::uint32_t DSBCAPS_CTRLFX = 0x200;
constexpr std::uint32_t DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;

// How a 3D sound is placed; OpenAL pans both kinds the same way.
enum class Sound3DAlgorithm { Default, NoVirtualization };

// Which device Initialize opens. Tests choose the loopback, or pretend that
// the machine has no sound card.
enum class SoundOutput { System, Loopback, Unavailable };
void SetSoundOutput(SoundOutput output);
SoundOutput GetSoundOutput();

class SoundDevice {
public:
    SoundDevice();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the output chosen by SetSoundOutput (the system output being the
    // recording one when a wave file is named for it). DSERR_NODRIVER when
    // no device can be opened, E_FAIL when the wave file cannot be made. The window and level meant something to the old
    // device only; OpenAL needs neither.
    AudioResult Initialize(void* window, unsigned level);
    // Opens the silent output (see above).
    AudioResult InitializeSilent();
    // The mixing format: channels, rate and bits of the output; the rate
    // between kMinMixRate and kMaxMixRate.
    AudioResult SetPrimaryBufferFormat(int channels, int samplesPerSec, int bits);
    AudioResult Get3DListener(SoundListener** listener);
    // Loads a wave file into count buffers that share its data.
    AudioResult CreateSound(CSound** sound, const std::string& path, std::uint32_t flags,
                            Sound3DAlgorithm algorithm, std::uint32_t count);

    bool IsOpen() const { return m_context != nullptr; }
    bool IsLoopback() const { return m_kind != Kind::System; }
    bool IsSilent() const { return m_kind == Kind::Silent; }
    bool IsRecording() const { return m_record.is_open(); }
    int Frequency() const { return m_frequency; }
    int Channels() const { return m_channels; }

    // Mixes frames of 16-bit samples (interleaved when stereo) on a loopback
    // output. False on the system output.
    bool RenderSamples(std::int16_t* out, int frames);
    // Mixes what plays in the given time on the silent output, writing it to
    // the wave file when recording and discarding it otherwise.
    void Drain(double seconds);

    // Applies the deferred 3D settings of the listener and every buffer at once.
    void CommitDeferred();
    THandleList<SoundBuffer>& Buffers() { return m_buffers; }

private:
    enum class Kind { None, System, Loopback, Silent };
    AudioResult OpenLoopback(Kind kind);
    AudioResult OpenRecording(const std::string& path);
    // The wave file's header, for the frames written so far.
    void WriteRecordHeader();
    AudioResult CreateContext();
    std::vector<ALCint> Attributes() const;
    void Release();

    Kind m_kind = Kind::None;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    int m_frequency = 22050;
    int m_channels = 2;
    double m_drainFrames = 0.0;
    std::vector<std::int16_t> m_scratch;
    std::ofstream m_record;            // the wave file being recorded, if any
    std::uint32_t m_recordedBytes = 0; // of sample data in it
    std::unique_ptr<SoundListener> m_listener;
    THandleList<SoundBuffer> m_buffers; // every buffer alive on this device
};
