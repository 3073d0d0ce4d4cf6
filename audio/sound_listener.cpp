/*
 * Keeps the listener's settings in a pending copy and a committed one, where the setters touch
 * only the first and Apply copies it over and sends it to OpenAL.
 */
#include "audio/internal/sound_listener.h"

#include "audio/internal/sound_device.h"

#include <AL/al.h>

AudioResult SoundListener::SetPosition(const Vec3& p) {
    m_pending.position = p;
    return S_OK;
}

AudioResult SoundListener::SetOrientation(const Vec3& front, const Vec3& top) {
    m_pending.front = front;
    m_pending.top = top;
    return S_OK;
}

AudioResult SoundListener::SetVelocity(const Vec3& v) {
    m_pending.velocity = v;
    return S_OK;
}

AudioResult SoundListener::GetAllParameters(SoundListenerParams* params) const {
    if (!params) return E_INVALIDARG;
    *params = m_committed;
    return S_OK;
}

AudioResult SoundListener::CommitDeferredSettings() {
    // Goes through the device, which calls Apply and then commits the 3D buffers against the same
    // listener position.
    if (!m_device.IsOpen()) return CO_E_NOTINITIALIZED;
    m_device.CommitDeferred();
    return S_OK;
}

void SoundListener::Apply() {
    m_committed = m_pending;
    const SoundListenerParams& l = m_committed;
    // Left-handed to right-handed: every z turns over.
    alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
    alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, -l.velocity.z);
    // OpenAL expects the forward vector first and the up vector after it.
    const ALfloat orientation[6] = {l.front.x, l.front.y, -l.front.z, l.top.x, l.top.y, -l.top.z};
    alListenerfv(AL_ORIENTATION, orientation);
}
