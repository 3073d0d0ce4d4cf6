/*
 * Wraps one OpenAL source in the behaviour of a DirectSound buffer, including its capability
 * flags, result codes and simulated loss. Volume and pitch go to the source at once, but the 3D
 * settings collect in m_pending until the device calls Commit with the listener's position. The
 * sample data belongs to CSound, which uses DetachData and AttachData as a pair around each change
 * of it. A source that could not be created leaves m_source at 0, and the methods that need one
 * check for that.
 */
#include "audio/internal/sound_buffer.h"

#include "audio/internal/sound_device.h"

#include <cmath>

float VolumeToGain(std::int32_t hundredthsDb) {
    if (hundredthsDb <= DSBVOLUME_MIN) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    // Gain is 10^(dB / 20), and the input is in hundredths of a dB, hence 2000. For example, -2000
    // (-20 dB) gives 0.1 and -600 gives about 0.5.
    return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

SoundBuffer::SoundBuffer(SoundDevice& device, const WaveFormat& format, std::uint32_t flags, std::uint32_t bytes)
    : m_device(device), m_format(format), m_flags(flags), m_bytes(bytes) {
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
        return;
    }
    if (m_flags & DSBCAPS_CTRL3D) {
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(m_source, AL_REFERENCE_DISTANCE, DS3D_DEFAULTMINDISTANCE);
        alSourcef(m_source, AL_MAX_DISTANCE, DS3D_DEFAULTMAXDISTANCE);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // A sound without 3D control plays where the listener stands, unpanned.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // Registering lets the device's CommitDeferred reach this buffer; one without a source never
    // gets this far.
    m_device.Buffers().Add(this);
}

SoundBuffer::~SoundBuffer() {
    if (m_source) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
    }
}

AudioResult SoundBuffer::Play(bool loop) {
    if (!m_source) return CO_E_NOTINITIALIZED;
    if (m_lost) return DSERR_BUFFERLOST;
    alGetError();
    // Set even when the source is already playing, so a second Play can switch looping on or off
    // without a restart.
    alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // Playing a playing source would start it over; the old buffer just went on.
    if (state != AL_PLAYING) alSourcePlay(m_source);
    return alGetError() == AL_NO_ERROR ? S_OK : E_FAIL;
}

AudioResult SoundBuffer::Stop() {
    if (!m_source) return CO_E_NOTINITIALIZED;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // Pausing keeps the position, so the next Play resumes from it. Going back to the start takes
    // SetCurrentPosition(0).
    if (state == AL_PLAYING) alSourcePause(m_source);
    return S_OK;
}

AudioResult SoundBuffer::SetCurrentPosition(std::uint32_t byteOffset) {
    if (!m_source) return CO_E_NOTINITIALIZED;
    if (m_format.blockAlign == 0) return E_FAIL;
    // Bytes become whole frames and the remainder is dropped: offset 1001 with a block of 2 is
    // frame 500.
    const ALint frame = static_cast<ALint>(byteOffset / m_format.blockAlign);
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && frame == 0) {
        // A sound that ran to its end starts from the beginning anyway.
        alSourceRewind(m_source);
        return S_OK;
    }
    alGetError();
    // On a source that is not playing OpenAL keeps the offset for the next play.
    alSourcei(m_source, AL_SAMPLE_OFFSET, frame);
    // OpenAL reports an error for an offset past the end of the data.
    return alGetError() == AL_NO_ERROR ? S_OK : DSERR_INVALIDPARAM;
}

AudioResult SoundBuffer::GetStatus(std::uint32_t* status) const {
    if (!status) return E_INVALIDARG;
    if (!m_source) return CO_E_NOTINITIALIZED;
    *status = 0;
    if (m_lost) {
        *status = DSBSTATUS_BUFFERLOST;
        return S_OK;
    }
    ALint state = AL_INITIAL;
    ALint looping = AL_FALSE;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetSourcei(m_source, AL_LOOPING, &looping);
    if (state == AL_PLAYING) *status = DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0);
    return S_OK;
}

AudioResult SoundBuffer::Restore() {
    if (!m_lost) return S_OK;
    // A positive count fails that many calls and then lets one succeed: with 2, the third call
    // restores. A negative count is never used up, so the buffer stays lost.
    if (m_failingRestores != 0) {
        if (m_failingRestores > 0) --m_failingRestores;
        return DSERR_BUFFERLOST;
    }
    m_lost = false;
    return S_OK;
}

void SoundBuffer::SimulateLoss(int failingRestores) {
    if (m_source) alSourceStop(m_source);
    m_lost = true;
    m_failingRestores = failingRestores;
}

AudioResult SoundBuffer::SetVolume(std::int32_t hundredthsDb) {
    if (!m_source) return CO_E_NOTINITIALIZED;
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (hundredthsDb < DSBVOLUME_MIN || hundredthsDb > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    m_volume = hundredthsDb;
    ApplyGain();
    return S_OK;
}

AudioResult SoundBuffer::SetFrequency(std::uint32_t samplesPerSec) {
    if (!m_source) return CO_E_NOTINITIALIZED;
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // DSBFREQUENCY_ORIGINAL skips the range test and means pitch 1. A format with rate 0 is
    // refused because it is the divisor below; playing a 22050 Hz sound at 44100 gives pitch 2.
    if (samplesPerSec != DSBFREQUENCY_ORIGINAL &&
        (samplesPerSec < DSBFREQUENCY_MIN || samplesPerSec > DSBFREQUENCY_MAX || m_format.samplesPerSec == 0))
        return DSERR_INVALIDPARAM;
    const float pitch = samplesPerSec == DSBFREQUENCY_ORIGINAL
                            ? 1.0f
                            : static_cast<float>(samplesPerSec) / static_cast<float>(m_format.samplesPerSec);
    alSourcef(m_source, AL_PITCH, pitch);
    return S_OK;
}

AudioResult SoundBuffer::SetPosition(const Vec3& p) {
    if (!(m_flags & DSBCAPS_CTRL3D)) return DSERR_CONTROLUNAVAIL;
    m_pending.position = p;
    return S_OK;
}

AudioResult SoundBuffer::SetMinDistance(float d) {
    if (!(m_flags & DSBCAPS_CTRL3D)) return DSERR_CONTROLUNAVAIL;
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(d > 0.0f)) return DSERR_INVALIDPARAM;
    m_pending.minDistance = d;
    return S_OK;
}

AudioResult SoundBuffer::SetMaxDistance(float d) {
    if (!(m_flags & DSBCAPS_CTRL3D)) return DSERR_CONTROLUNAVAIL;
    if (!(d > 0.0f)) return DSERR_INVALIDPARAM;
    m_pending.maxDistance = d;
    return S_OK;
}

// Called for every registered buffer, so those without 3D control are passed over here. The
// listener position is in the game's own coordinates, like m_pending.
void SoundBuffer::Commit(const Vec3& listener) {
    if (!m_source || !(m_flags & DSBCAPS_CTRL3D)) return;
    m_committed = m_pending;
    const Vec3& p = m_committed.position;
    // The game's sound space is left-handed, OpenAL's right-handed: z turns over.
    alSource3f(m_source, AL_POSITION, p.x, p.y, -p.z);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, m_committed.minDistance);
    alSourcef(m_source, AL_MAX_DISTANCE, m_committed.maxDistance);
    bool muted = false;
    if (m_flags & DSBCAPS_MUTE3DATMAXDISTANCE) {
        const double dx = p.x - listener.x, dy = p.y - listener.y, dz = p.z - listener.z;
        // Both points still have their z unflipped, so the distance is right. A sound exactly at
        // the maximum distance is still heard. Without this flag a distant sound keeps the gain it
        // had at the maximum, as the clamped distance model has it.
        muted = std::sqrt(dx * dx + dy * dy + dz * dz) > m_committed.maxDistance;
    }
    if (muted != m_muted) {
        m_muted = muted;
        ApplyGain();
    }
}

// The mute overrides the volume without changing it, so SetVolume on a muted sound takes effect
// when the sound comes back into range.
void SoundBuffer::ApplyGain() {
    if (m_source) alSourcef(m_source, AL_GAIN, m_muted ? 0.0f : VolumeToGain(m_volume));
}

void SoundBuffer::DetachData() {
    if (!m_source) return;
    m_savedState = AL_INITIAL;
    m_savedOffset = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &m_savedState);
    // State and offset must be read before the stop, which loses both.
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &m_savedOffset);
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
}

void SoundBuffer::AttachData(ALuint data) {
    if (!m_source) return;
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(data));
    if (m_savedState == AL_PLAYING || m_savedState == AL_PAUSED) {
        // A paused source is not paused again: it gets its offset back and starts from there at
        // the next Play. Sources that were idle or finished need nothing more.
        alSourcei(m_source, AL_SAMPLE_OFFSET, m_savedOffset);
        if (m_savedState == AL_PLAYING) alSourcePlay(m_source);
    }
    // The saved offset may lie beyond the new data; the error is dropped here so that a later
    // check does not take it for its own.
    alGetError();
}
