/*
 * Lends the buffers of a loaded wave file to voices through two nested lists: a resource lists its
 * sources and a source lists its voices. No separate record of free buffers is kept, since a
 * buffer counts as taken while a listed voice points at it. The working order is Load, AddSource,
 * AttachVoice, then Play. Voices climb the owner links back to the resource when a buffer has to
 * be found or filled again. Destructors unlink through the same detach calls, so a buffer is
 * stopped and rewound before it returns to the pool.
 */
#include "audio/sound_resource.h"

#include "audio/internal/audio_result.h"
#include "audio/internal/sound.h"
#include "audio/internal/sound_buffer.h"
#include "audio/internal/sound_device.h"
#include "audio/internal/wave_file.h"
#include "platform/timer.h"

// ---- CSoundResource --------------------------------------------------------

CSoundResource::CSoundResource() = default;

CSoundResource::~CSoundResource() {
    // Set first, because removing the last source would otherwise make RemoveSource delete an
    // object already being destroyed.
    destroying = true;
    while (!Empty()) RemoveSource(At(0));
    // Comes after the sources have gone: the voices borrow their buffers from the CSound, and
    // Release does not clear those pointers.
    Release();
}

void CSoundResource::Release() {
    sound.reset();
    bufferCount = 0;
    fileName.clear();
}

bool CSoundResource::CheckFormat(const std::string& path, std::uint32_t flags) {
    WaveFile file;
    const AudioResult r = file.Open(path);
    // The format is read through the open file, so it is used only while that local object lives.
    const WaveFormat* format = AudioSucceeded(r) ? file.Format() : nullptr;
    if (!format) {
        ShowAudioError(path + "\nInvalid wave file format.");
        return false;
    }
    if (flags & DSBCAPS_CTRL3D) {
        if (format->channels > 1) {
            ShowAudioError(path + "\nMust be mono for 3D playback.");
            return false;
        }
        if (format->formatTag != WAVE_FORMAT_PCM) {
            ShowAudioError(path + "\nMust PCM format for 3D playback.");
            return false;
        }
    }
    return true;
}

// The old sound is released before anything is checked, so a failed load leaves the resource empty
// rather than with its former sound.
bool CSoundResource::Load(const std::string& path, SoundDevice* device, std::int32_t count, bool is3D) {
    Release();
    std::uint32_t flags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
    if (is3D) flags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    if (!CheckFormat(path, flags)) {
        ShowAudioError(path + "\ninvalid format.");
        return false;
    }
    bufferCount = count;
    CSound* made = nullptr;
    // A null device or a count of zero or less becomes E_INVALIDARG here, so a negative count
    // never reaches the unsigned cast.
    const AudioResult r =
        device && count > 0
            ? device->CreateSound(&made, path, flags,
                                  is3D ? Sound3DAlgorithm::NoVirtualization : Sound3DAlgorithm::Default,
                                  static_cast<std::uint32_t>(count))
            : E_INVALIDARG;
    if (AudioFailed(r) || !made) {
        bufferCount = 0;
        ShowAudioError("Could not create CSound object for\n" + path);
        return false;
    }
    sound.reset(made);
    fileName = path;
    return true;
}

// Returns the lowest-numbered buffer that no voice of any source holds. Holding is what counts,
// not playing: with a bufferCount of 2 and two attached but stopped voices, the result is nullptr.
SoundBuffer* CSoundResource::GetFreeBuffer() const {
    if (!sound) return nullptr;
    for (std::int32_t i = 0; i < bufferCount; ++i) {
        SoundBuffer* b = sound->GetBuffer(static_cast<std::uint32_t>(i));
        if (!b) continue;
        bool held = false;
        for (CSoundSource* s : *this) {
            for (CSoundVoice* v : *s) held = held || v->buffer == b;
        }
        if (!held) return b;
    }
    return nullptr;
}

bool CSoundResource::AddSource(CSoundSource* source) {
    if (!source) return false;
    CSoundResource* current = source->Resource();
    if (current == this) return true;
    // This may delete the source's former resource, so current must not be used afterwards. The
    // source also arrives without voices, as RemoveSource detaches them.
    if (current && !current->RemoveSource(source)) return false;
    Add(source);
    return true;
}

bool CSoundResource::RemoveSource(CSoundSource* source) {
    if (!Remove(source)) return false;
    while (!source->Empty()) source->DetachVoice(source->At(0));
    // Must stay the last use of the object, and it requires a resource made with new. Callers
    // cannot touch the resource after a removal that empties it.
    if (Empty() && !destroying) delete this;
    return true;
}

// ---- CSoundSource ----------------------------------------------------------

CSoundSource::~CSoundSource() {
    while (!Empty()) DetachVoice(At(0));
    if (CSoundResource* r = Resource()) r->RemoveSource(this);
}

// A null owner or one of another type gives nullptr, which the callers here treat as not attached.
CSoundResource* CSoundSource::Resource() const { return dynamic_cast<CSoundResource*>(owner); }

SoundBuffer* CSoundSource::GetFreeBuffer() const {
    const CSoundResource* r = Resource();
    return r ? r->GetFreeBuffer() : nullptr;
}

bool CSoundSource::AttachVoice(CSoundVoice* voice) {
    if (!Resource() || !voice) return false;
    // Chosen before the voice leaves its previous source, so a failure leaves it there with its
    // old buffer. That old buffer still counts as held: with a bufferCount of 1, attaching a voice
    // again to its own source returns false.
    SoundBuffer* b = GetFreeBuffer();
    if (!b) return false;
    if (CSoundSource* previous = voice->Source()) {
        if (!previous->DetachVoice(voice)) return false;
    }
    Add(voice);
    voice->buffer = b;
    return true;
}

bool CSoundSource::DetachVoice(CSoundVoice* voice) {
    if (!voice || !Remove(voice)) return false;
    if (voice->buffer) {
        // Stopped and rewound while the pointer is still known, so the next voice to get this
        // buffer starts at the beginning.
        voice->buffer->Stop();
        voice->buffer->SetCurrentPosition(0);
    }
    voice->buffer = nullptr;
    return true;
}

bool CSoundSource::Refill(SoundBuffer* buffer) {
    CSoundResource* r = Resource();
    if (!r || !r->sound || !buffer) return false;
    if (AudioFailed(r->sound->FillBuffer(buffer, false))) {
        ShowAudioError("Could not fill sound buffer with sound.");
        return false;
    }
    return true;
}

// ---- CSoundVoice -----------------------------------------------------------

CSoundVoice::~CSoundVoice() {
    if (CSoundSource* s = Source()) s->DetachVoice(this);
}

CSoundSource* CSoundVoice::Source() const { return dynamic_cast<CSoundSource*>(owner); }

bool CSoundVoice::AcquireBuffer() {
    if (buffer) return true;
    CSoundSource* s = Source();
    if (!s) return false;
    buffer = s->GetFreeBuffer();
    return buffer != nullptr;
}

// Borrows a buffer if the voice has none, and restores and refills a lost one before starting it.
bool CSoundVoice::Play(bool loop) {
    if (!AcquireBuffer()) return false;
    std::uint32_t status = 0;
    if (AudioFailed(buffer->GetStatus(&status))) {
        ShowAudioError("Sound buffer GetStatus error.");
        return false;
    }
    if (status & DSBSTATUS_BUFFERLOST) {
        constexpr int kTries = 200;
        // Starts as lost so that the loop makes its first attempt. If all 200 tries fail, the 5 ms
        // sleeps block the caller for about a second.
        AudioResult r = DSERR_BUFFERLOST;
        for (int i = 0; i < kTries && r == DSERR_BUFFERLOST; ++i) {
            r = buffer->Restore();
            if (r == DSERR_BUFFERLOST) PlatformSleep(5);
        }
        if (r == DSERR_BUFFERLOST) {
            ShowAudioError("Could not restore sound buffer.");
            return false;
        }
        // Restoring brings back the buffer's memory but not its samples, so they are written again
        // from the wave file before playing.
        CSoundSource* s = Source();
        if (!s || !s->Refill(buffer)) return false;
    }
    if (AudioFailed(buffer->Play(loop))) {
        ShowAudioError("Error playing sound.");
        return false;
    }
    return true;
}

// Unlike Play, this and the setters below do not borrow a buffer; without one they return false.
// Stopping keeps both the buffer and its position.
bool CSoundVoice::Stop() { return buffer && AudioSucceeded(buffer->Stop()); }

bool CSoundVoice::Rewind() { return buffer && AudioSucceeded(buffer->SetCurrentPosition(0)); }

bool CSoundVoice::SetVolume(std::int32_t volume) { return buffer && AudioSucceeded(buffer->SetVolume(volume)); }

bool CSoundVoice::SetFrequency(std::uint32_t hz) { return buffer && AudioSucceeded(buffer->SetFrequency(hz)); }

bool CSoundVoice::IsPlaying() const {
    std::uint32_t status = 0;
    return buffer && AudioSucceeded(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

// A result of 0 means that no rate is available, either for want of a buffer or because the format
// record is longer than 18 bytes.
int CSoundVoice::GetSampleRate() const {
    // Only a plain format record (no extra bytes) is read.
    if (!buffer || buffer->Format().RecordSize() > 18) return 0;
    return static_cast<int>(buffer->Format().samplesPerSec);
}

// The 3D setters go through this check, so they return false both without a buffer and on a sound
// loaded without is3D.
SoundBuffer* CSoundVoice::Get3DBuffer() const {
    return buffer && (buffer->Flags() & DSBCAPS_CTRL3D) ? buffer : nullptr;
}

bool CSoundVoice::SetPosition(const Vec3& p) {
    SoundBuffer* b = Get3DBuffer();
    return b && AudioSucceeded(b->SetPosition(p));
}

bool CSoundVoice::SetMinDistance(float d) {
    SoundBuffer* b = Get3DBuffer();
    return b && AudioSucceeded(b->SetMinDistance(d));
}

bool CSoundVoice::SetMaxDistance(float d) {
    SoundBuffer* b = Get3DBuffer();
    return b && AudioSucceeded(b->SetMaxDistance(d));
}
