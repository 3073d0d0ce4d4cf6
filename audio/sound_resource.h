// What stands between game code and the buffers of a loaded wave file:
//   CSoundResource  one wave file loaded once, shared by every user of it;
//   CSoundSource    a user's handle on one file, owning the voices that play it;
//   CSoundVoice     one playing instance, holding one of the file's buffers.
// A resource deletes itself when its last source leaves. The buffer count of
// a resource is the number of its voices that can sound at the same time.
#pragma once

#include "core/handle_list.h"
#include "core/vector.h"

#include <cstdint>
#include <memory>
#include <string>

class CSound;
class CSoundResource;
class CSoundSource;
class SoundBuffer;
class SoundDevice;

class CSoundVoice : public THandleListMember {
public:
    CSoundVoice() = default;
    ~CSoundVoice() override;
    CSoundVoice(const CSoundVoice&) = delete;
    CSoundVoice& operator=(const CSoundVoice&) = delete;

    bool AcquireBuffer();
    // Plays from where the voice stands: a voice stopped by Stop resumes, a
    // voice detached and attached again starts at the beginning.
    bool Play(bool loop);
    bool Stop();
    bool Rewind();
    // Hundredths of a decibel: 0 full volume, -10000 silence.
    bool SetVolume(std::int32_t volume);
    // Playback rate in samples per second (0: the file's own rate).
    bool SetFrequency(std::uint32_t samplesPerSec);
    bool IsPlaying() const;
    int GetSampleRate() const;
    // 3D settings, applied at the listener's next commit; false without 3D control.
    bool SetPosition(const Vec3& p);
    bool SetMinDistance(float d);
    bool SetMaxDistance(float d);
    // The buffer when it has 3D control, else nullptr.
    SoundBuffer* Get3DBuffer() const;

    CSoundSource* Source() const;

    SoundBuffer* buffer = nullptr; // borrowed from the resource's CSound
};

class CSoundSource : public THandleList<CSoundVoice>, public THandleListMember {
public:
    CSoundSource() = default;
    ~CSoundSource() override;

    SoundBuffer* GetFreeBuffer() const;
    bool AttachVoice(CSoundVoice* voice);
    bool DetachVoice(CSoundVoice* voice);
    bool Refill(SoundBuffer* buffer);

    CSoundResource* Resource() const;
};

class CSoundResource : public THandleList<CSoundSource>, public THandleListMember {
public:
    CSoundResource();
    ~CSoundResource() override;

    bool Load(const std::string& path, SoundDevice* device, std::int32_t bufferCount, bool is3D);
    bool CheckFormat(const std::string& path, std::uint32_t flags);
    void Release();
    SoundBuffer* GetFreeBuffer() const;
    bool AddSource(CSoundSource* source);
    // May delete this resource (when the last source leaves).
    bool RemoveSource(CSoundSource* source);

    std::string fileName;
    std::unique_ptr<CSound> sound;
    std::int32_t bufferCount = 0;
    bool destroying = false;
};
