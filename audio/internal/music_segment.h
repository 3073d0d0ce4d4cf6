// One loaded piece of music, streamed into an OpenAL source that plays
// relative to the listener: a few short buffers are kept queued and refilled
// from the reader as they finish.
#pragma once

#include "audio/internal/audio_result.h"
#include "audio/internal/music_decoder.h"

#include <AL/al.h>

#include <array>
#include <memory>
#include <vector>

class MusicSegment {
public:
    explicit MusicSegment(std::unique_ptr<MusicDecoder> decoder);
    virtual ~MusicSegment();
    MusicSegment(const MusicSegment&) = delete;
    MusicSegment& operator=(const MusicSegment&) = delete;

    // Plays from the beginning (a piece already playing starts over).
    AudioResult Play();
    AudioResult Stop();
    // With repeats the piece runs on without end, from the next Play on.
    AudioResult SetRepeats(bool infinite);
    bool Repeats() const { return m_repeat; }
    bool IsPlaying() const { return m_playing; }
    void SetGain(float gain);

    // Refills finished buffers, restarts the source after it ran dry, and
    // notices the end of the piece.
    void Update();

private:
    bool MakeSource();
    // Fills and queues one buffer; false when the piece has no more to give.
    bool Queue(ALuint buffer);
    void UnqueueAll();

    static constexpr int kBuffers = 4;
    std::unique_ptr<MusicDecoder> m_decoder;
    ALuint m_source = 0;
    std::array<ALuint, kBuffers> m_buffers{};
    std::vector<std::uint8_t> m_chunk;
    ALenum m_format = AL_NONE;
    float m_gain = 1.0f;
    bool m_repeat = false;
    bool m_playing = false;
    bool m_ended = false; // the reader has given everything
};
