// One playable copy of a loaded wave file: an OpenAL source on the file's
// shared OpenAL buffer, in place of a DirectSound secondary buffer. It keeps
// the old buffer's manners: Stop pauses and Play resumes, volume is in
// hundredths of a decibel, 3D settings wait for the listener's commit, and a
// 3D buffer falls silent beyond its maximum distance.
#pragma once

#include "audio/internal/audio_result.h"
#include "audio/internal/wave_file.h"
#include "core/handle_list.h"
#include "core/vector.h"

#include <AL/al.h>

#include <cstdint>

class SoundDevice;

// Status bits of GetStatus.
constexpr std::uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr std::uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr std::uint32_t DSBSTATUS_LOOPING = 0x4;

constexpr std::int32_t DSBVOLUME_MIN = -10000;
constexpr std::int32_t DSBVOLUME_MAX = 0;
constexpr std::uint32_t DSBFREQUENCY_ORIGINAL = 0;
constexpr std::uint32_t DSBFREQUENCY_MIN = 100;
constexpr std::uint32_t DSBFREQUENCY_MAX = 200000;
constexpr float DS3D_DEFAULTMINDISTANCE = 1.0f;
constexpr float DS3D_DEFAULTMAXDISTANCE = 1000000000.0f;

// Volume in hundredths of a decibel (0 full, -10000 silent) as a linear gain.
float VolumeToGain(std::int32_t hundredthsDb);

class SoundBuffer : public THandleListMember {
public:
    SoundBuffer(SoundDevice& device, const WaveFormat& format, std::uint32_t flags, std::uint32_t bytes);
    ~SoundBuffer() override;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // False when OpenAL gave no source.
    bool Valid() const { return m_source != 0; }
    ALuint Source() const { return m_source; }
    std::uint32_t Flags() const { return m_flags; }
    const WaveFormat& Format() const { return m_format; }
    std::uint32_t Bytes() const { return m_bytes; }

    // Plays from where the buffer stands; a buffer already playing only takes the loop flag.
    AudioResult Play(bool loop);
    // Pauses: the next Play resumes here.
    AudioResult Stop();
    AudioResult SetCurrentPosition(std::uint32_t byteOffset);
    AudioResult GetStatus(std::uint32_t* status) const;
    AudioResult Restore();

    AudioResult SetVolume(std::int32_t hundredthsDb);
    AudioResult SetFrequency(std::uint32_t samplesPerSec);

    // Deferred 3D settings (DSERR_CONTROLUNAVAIL without 3D control).
    AudioResult SetPosition(const Vec3& p);
    AudioResult SetMinDistance(float d);
    AudioResult SetMaxDistance(float d);
    // Applies the deferred 3D settings, and silence beyond the maximum
    // distance, for a listener standing at the given place.
    void Commit(const Vec3& listenerPosition);

    // Moves the shared data in and out of the source around a refill,
    // keeping where the source stood and whether it played.
    void DetachData();
    void AttachData(ALuint data);

    // Makes the buffer report itself lost; the given number of Restore calls
    // fail before one succeeds (a negative number: it never comes back).
    // OpenAL never loses data, so only tests call this.
    void SimulateLoss(int failingRestores);

private:
    void ApplyGain();

    SoundDevice& m_device;
    ALuint m_source = 0;
    WaveFormat m_format;
    std::uint32_t m_flags = 0;
    std::uint32_t m_bytes = 0;
    std::int32_t m_volume = 0;
    bool m_muted = false;
    bool m_lost = false;
    int m_failingRestores = 0;

    struct Placement {
        Vec3 position;
        float minDistance = DS3D_DEFAULTMINDISTANCE;
        float maxDistance = DS3D_DEFAULTMAXDISTANCE;
    };
    Placement m_pending;
    Placement m_committed;

    // Kept while the data is detached for a refill.
    ALint m_savedState = AL_INITIAL;
    ALint m_savedOffset = 0;
};
