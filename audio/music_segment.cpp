/*
 * Streams one piece of music from its decoder through an OpenAL source, using a few buffers that
 * are refilled in turn. Play rewinds the decoder, fills the buffers and starts the source; from
 * then on Update has to be called often enough to refill the buffers already heard. Two flags keep
 * the ends apart: m_ended says the decoder has no more data, while m_playing stays true until the
 * last queued buffer has sounded.
 */
#include "audio/internal/music_segment.h"

#include <algorithm>

MusicSegment::MusicSegment(std::unique_ptr<MusicDecoder> decoder) : m_decoder(std::move(decoder)) {
    const int c = m_decoder->Channels(), bits = m_decoder->BitsPerSample();
    m_format = c == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                      : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    // A quarter of a second per buffer: a second queued in all, enough to
    // ride out a slow frame.
    const std::size_t frames = static_cast<std::size_t>(std::max(m_decoder->Rate() / 4, 256));
    // At 22050 Hz with 4-byte frames this is 22050 / 4 = 5512 frames, or 22048 bytes. The floor of
    // 256 frames takes over below 1024 Hz.
    m_chunk.resize(frames * static_cast<std::size_t>(m_decoder->FrameBytes()));
}

MusicSegment::~MusicSegment() {
    if (m_source) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(kBuffers, m_buffers.data());
    }
}

// The source is made on the first Play and kept. A non-zero m_source means that the buffers exist
// too, which is why a failure below puts it back to 0.
bool MusicSegment::MakeSource() {
    if (m_source) return true;
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
        return false;
    }
    alGenBuffers(kBuffers, m_buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &m_source);
        m_source = 0;
        return false;
    }
    // Music is not placed in the world: it sounds at the listener, unpanned.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(m_source, AL_GAIN, m_gain);
    return true;
}

void MusicSegment::UnqueueAll() {
    // OpenAL refuses to change AL_BUFFER on a playing or paused source, so the stop has to come
    // first.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0); // drops the whole queue
}

bool MusicSegment::Queue(ALuint buffer) {
    if (m_ended) return false;
    const std::size_t got = m_decoder->Read(m_chunk.data(), m_chunk.size());
    if (got == 0) {
        m_ended = true;
        return false;
    }
    // The last read may be short, so the size passed is what was read and not the size of the
    // chunk.
    alBufferData(buffer, m_format, m_chunk.data(), static_cast<ALsizei>(got), m_decoder->Rate());
    alSourceQueueBuffers(m_source, 1, &buffer);
    return true;
}

AudioResult MusicSegment::Play() {
    if (!MakeSource()) return E_OUTOFMEMORY;
    UnqueueAll();
    m_ended = false;
    m_playing = false;
    // The repeat flag reaches the decoder here, so a SetRepeats call during playback waits for the
    // next Play.
    if (!m_decoder->Restart(m_repeat)) return E_FAIL;
    alGetError();
    int queued = 0;
    // A piece shorter than all the buffers together leaves some of them unqueued; one filled
    // buffer is enough to start.
    for (ALuint b : m_buffers) queued += Queue(b) ? 1 : 0;
    if (queued == 0) return E_FAIL;
    alSourcePlay(m_source);
    if (alGetError() != AL_NO_ERROR) return E_FAIL;
    m_playing = true;
    return S_OK;
}

AudioResult MusicSegment::Stop() {
    if (m_source) UnqueueAll();
    m_playing = false;
    return S_OK;
}

AudioResult MusicSegment::SetRepeats(bool infinite) {
    m_repeat = infinite;
    return S_OK;
}

void MusicSegment::SetGain(float gain) {
    m_gain = gain;
    if (m_source) alSourcef(m_source, AL_GAIN, gain);
}

void MusicSegment::Update() {
    if (!m_playing || !m_source) return;
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(m_source, 1, &b);
        // At the end of the data nothing is queued again, so the queue shrinks to zero over the
        // following updates.
        Queue(b);
    }
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_PLAYING) return;
    if (queued > 0) {
        alSourcePlay(m_source); // it ran dry during a long frame: carry on
    } else {
        m_playing = false;      // everything has been heard
    }
}
