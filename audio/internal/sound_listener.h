// The 3D listener: where the player hears from. Every change waits until
// CommitDeferredSettings, which applies it together with the deferred
// settings of every sound buffer. Positions and directions of the sound
// layer are in the left-handed space the game's sound was written for (+z
// ahead of a listener that has not turned); OpenAL's space is right-handed,
// so every z turns over on the way to it.
#pragma once

#include "audio/internal/audio_result.h"
#include "core/vector.h"

class SoundDevice;

// The listener's parameters, with the defaults of a listener that has not moved.
struct SoundListenerParams {
    Vec3 position;
    Vec3 velocity;
    Vec3 front{0.0f, 0.0f, 1.0f};
    Vec3 top{0.0f, 1.0f, 0.0f};
    float distanceFactor = 1.0f;
    float rolloffFactor = 1.0f;
    float dopplerFactor = 1.0f;
};

class SoundListener {
public:
    explicit SoundListener(SoundDevice& device) : m_device(device) {}

    AudioResult SetPosition(const Vec3& p);
    AudioResult SetOrientation(const Vec3& front, const Vec3& top);
    AudioResult SetVelocity(const Vec3& v);
    // The parameters in effect (those committed last).
    AudioResult GetAllParameters(SoundListenerParams* params) const;
    AudioResult CommitDeferredSettings();

    // Called by the device inside its commit: sends the pending values to OpenAL.
    void Apply();
    const SoundListenerParams& Committed() const { return m_committed; }

private:
    SoundDevice& m_device;
    SoundListenerParams m_pending;
    SoundListenerParams m_committed;
};
