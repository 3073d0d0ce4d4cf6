/*
 * Holds one loaded wave as a single OpenAL data buffer shared by several SoundBuffer sources, so
 * that the same sound can play more than once at a time. The constructor fills the data from the
 * wave file and keeps the result, since it cannot return one. FillBuffer first restores a lost
 * buffer, reads the file into memory, and then swaps the shared data while the sources are
 * detached.
 */
#include "audio/internal/sound.h"

#include "audio/internal/sound_buffer.h"
#include "audio/internal/wave_file.h"
#include "platform/timer.h"

#include <algorithm>
#include <cstring>

CSound::CSound(std::vector<std::unique_ptr<SoundBuffer>> buffers, ALuint data, ALenum alFormat,
               std::uint32_t bufferBytes, std::unique_ptr<WaveFile> waveFile, std::uint32_t creationFlags)
    : m_buffers(std::move(buffers)), m_data(data), m_alFormat(alFormat), m_bufferBytes(bufferBytes),
      m_waveFile(std::move(waveFile)), m_creationFlags(creationFlags) {
    m_fillResult = m_buffers.empty() ? CO_E_NOTINITIALIZED : FillBuffer(m_buffers[0].get(), false);
}

CSound::~CSound() {
    m_buffers.clear(); // sources first: OpenAL keeps a buffer that a source still holds
    if (m_data) alDeleteBuffers(1, &m_data);
}

SoundBuffer* CSound::GetBuffer(std::uint32_t i) const {
    return i < m_buffers.size() ? m_buffers[i].get() : nullptr;
}

AudioResult CSound::RestoreBuffer(SoundBuffer* buffer, bool* restored) {
    if (!buffer) return CO_E_NOTINITIALIZED;
    if (restored) *restored = false;
    std::uint32_t status = 0;
    AudioResult r = buffer->GetStatus(&status);
    if (AudioFailed(r)) return r;
    // S_FALSE is a success code meaning there was nothing to restore, so FillBuffer carries on
    // after it.
    if (!(status & DSBSTATUS_BUFFERLOST)) return S_FALSE;
    // Bounded: a buffer that never comes back must not hang the game.
    for (int i = 0; i < kRestoreBufferTries; ++i) {
        r = buffer->Restore();
        if (r != DSERR_BUFFERLOST) break;
        PlatformSleep(10);
    }
    if (AudioFailed(r)) return r;
    if (restored) *restored = true;
    return S_OK;
}

AudioResult CSound::FillBuffer(SoundBuffer* buffer, bool repeat) {
    if (!buffer) return CO_E_NOTINITIALIZED;
    AudioResult r = RestoreBuffer(buffer, nullptr);
    if (AudioFailed(r)) return r;
    if (!m_waveFile) return CO_E_NOTINITIALIZED;

    std::vector<std::uint8_t> bytes(m_bufferBytes);
    r = m_waveFile->ResetFile();
    if (AudioFailed(r)) return r;
    std::uint32_t got = 0;
    r = m_waveFile->Read(bytes.data(), m_bufferBytes, &got);
    if (AudioFailed(r)) return r;
    // 8-bit PCM is unsigned with its midpoint at 0x80; 16-bit PCM is signed and rests at 0.
    const std::uint8_t silence = buffer->Format().bitsPerSample == 8 ? 0x80 : 0x00;
    if (got == 0) {
        std::fill(bytes.begin(), bytes.end(), silence);
    } else if (got < m_bufferBytes) {
        if (repeat) {
            // With a 10-byte buffer and a 4-byte file the reads give 4, 4 and 2 bytes.
            while (got < m_bufferBytes) {
                r = m_waveFile->ResetFile();
                if (AudioFailed(r)) return r;
                std::uint32_t more = 0;
                r = m_waveFile->Read(bytes.data() + got, m_bufferBytes - got, &more);
                if (AudioFailed(r)) return r;
                // A file that yields nothing after a reset would otherwise keep this loop going
                // for ever.
                if (more == 0) break;
                got += more;
            }
        }
        std::fill(bytes.begin() + got, bytes.end(), silence);
    }

    // The buffers share the data, so every source lets go of it while it changes.
    for (auto& b : m_buffers) b->DetachData();
    const std::uint32_t block = std::max<std::uint32_t>(buffer->Format().blockAlign, 1);
    // OpenAL takes whole frames only: 1003 bytes with a block of 4 become 1000. The floor of 1
    // above prevents a division by zero.
    const std::uint32_t whole = m_bufferBytes / block * block;
    alGetError();
    alBufferData(m_data, m_alFormat, bytes.data(), static_cast<ALsizei>(whole),
                 static_cast<ALsizei>(buffer->Format().samplesPerSec));
    // Read the error before attaching, because AttachData clears the OpenAL error state. The
    // sources get the buffer back even after a failure.
    const bool ok = alGetError() == AL_NO_ERROR;
    for (auto& b : m_buffers) b->AttachData(m_data);
    return ok ? S_OK : E_FAIL;
}
