// One wave file held in a number of sound buffers that share its data (one
// OpenAL buffer, one OpenAL source per sound buffer), so several voices of
// the same file can sound at once. The file stays open for refilling.
#pragma once

#include "audio/internal/audio_result.h"

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <vector>

class SoundBuffer;
class WaveFile;

// How many times RestoreBuffer asks a lost buffer to come back, 10 ms apart.
constexpr int kRestoreBufferTries = 50;

class CSound {
public:
    // Takes the buffers, the shared OpenAL buffer and the open file, and
    // fills the data from the file (FillResult tells how that went).
    CSound(std::vector<std::unique_ptr<SoundBuffer>> buffers, ALuint data, ALenum alFormat,
           std::uint32_t bufferBytes, std::unique_ptr<WaveFile> waveFile, std::uint32_t creationFlags);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Buffer i, or nullptr when i is not below the count.
    SoundBuffer* GetBuffer(std::uint32_t i) const;
    // Reads the whole file into the data the buffers share; the rest after a
    // short read is the file again (repeat) or silence.
    AudioResult FillBuffer(SoundBuffer* buffer, bool repeat);
    // Brings back a lost buffer. S_FALSE when it was not lost.
    AudioResult RestoreBuffer(SoundBuffer* buffer, bool* restored);

    std::uint32_t BufferCount() const { return static_cast<std::uint32_t>(m_buffers.size()); }
    std::uint32_t BufferBytes() const { return m_bufferBytes; }
    std::uint32_t CreationFlags() const { return m_creationFlags; }
    AudioResult FillResult() const { return m_fillResult; }

private:
    std::vector<std::unique_ptr<SoundBuffer>> m_buffers;
    ALuint m_data = 0;
    ALenum m_alFormat = AL_NONE;
    std::uint32_t m_bufferBytes = 0;
    std::unique_ptr<WaveFile> m_waveFile;
    std::uint32_t m_creationFlags = 0;
    AudioResult m_fillResult = S_OK;
};
