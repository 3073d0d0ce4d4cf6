/*
 * Ties the sound device, the listener, the shared sound resources and the music engine into one
 * lifetime. Initialize opens the device first because the others depend on it, and Shutdown takes
 * them down in the opposite direction. Between the two, Update has to run each frame to commit 3D
 * changes, stream music and move a silent device on. Calls made outside that span mostly do
 * nothing or return a failure value.
 */
#include "audio/sound_manager.h"

#include "audio/internal/audio_result.h"
#include "audio/internal/music_engine.h"
#include "audio/internal/sound_device.h"
#include "audio/internal/sound_listener.h"
#include "audio/sound_resource.h"
#include "platform/msgbox.h"

namespace {

constexpr float kCommitInterval = 0.0333f;

// Said once a run: the player need not hear about it at every start.
void ReportNoSoundDevice() {
    static bool told = false;
    if (told) return;
    told = true;
    ShowMessageBox("No sound device could be opened. The game runs without sound.", "Audio Error",
                   MB_OK | MB_ICONWARNING);
}

} // namespace

DirectSoundManager::DirectSoundManager() = default;

DirectSoundManager::~DirectSoundManager() { Shutdown(); }

bool DirectSoundManager::Initialize(void* window) {
    if (m_initialised) return true;
    m_device = std::make_unique<SoundDevice>();
    AudioResult r = m_device->Initialize(window, DSSCL_PRIORITY);
    if (AudioSucceeded(r)) r = m_device->SetPrimaryBufferFormat(2, 22050, 16);
    if (AudioFailed(r)) {
        ReportNoSoundDevice();
        // Initialize on the device may have succeeded and only the format failed; InitializeSilent
        // releases whatever is open before it starts.
        r = m_device->InitializeSilent();
        if (AudioSucceeded(r)) r = m_device->SetPrimaryBufferFormat(2, 22050, 16);
    }
    if (AudioFailed(r)) {
        m_device.reset();
        ShowAudioError("Could not initialize DirectSound manager.");
        return false;
    }
    if (AudioFailed(m_device->Get3DListener(&m_listener)) || !m_listener) {
        m_listener = nullptr;
        m_device.reset();
        ShowAudioError("Could not get 3DListenerInterface from DirectSound manager.");
        return false;
    }
    m_listenerParams = std::make_unique<SoundListenerParams>();
    m_listener->GetAllParameters(m_listenerParams.get());
    // Asked for after the format is set, because the device may have chosen a rate other than
    // 22050.
    m_music = std::make_unique<DMusicEngine>(window, m_device->Frequency());
    m_commitTimer = 0.0f;
    m_initialised = true;
    return true;
}

// Sounds go first, while the context that holds their sources still exists. The loop ends only if
// deleting a resource also takes it off this list.
bool DirectSoundManager::Shutdown() {
    if (!m_initialised) return true;
    while (!Empty()) delete At(0);
    // Music plays on the device's context, so it goes before the device.
    if (m_music) m_music->Shutdown();
    m_music.reset();
    m_listener = nullptr;
    m_device.reset();
    m_initialised = false;
    return true;
}

void DirectSoundManager::Update(float dt) {
    if (!m_initialised) return;
    m_commitTimer += dt;
    // The timer goes back to zero and the excess is dropped, so commits fall on whole frames: with
    // 0.016 s frames the sum passes the limit at 0.048, on every third frame.
    if (m_commitTimer > kCommitInterval) {
        if (m_listener) m_listener->CommitDeferredSettings();
        m_commitTimer = 0.0f;
    }
    if (m_music) m_music->Update(dt);
    // After the music update, so that buffers just queued are there to be rendered. It has an
    // effect only on a silent device.
    m_device->Drain(dt);
}

bool DirectSoundManager::LoadSound(CSoundSource* source, const std::string& path, std::int32_t bufferCount,
                                   bool is3D) {
    for (CSoundResource* r : *this) {
        // A path already loaded keeps its first settings: bufferCount and is3D are ignored for
        // later sources.
        if (r->fileName == path) return r->AddSource(source);
    }
    auto* made = new CSoundResource();
    // The order matters: a resource joins the list only once loaded, and a failure at any of the
    // three steps deletes it.
    if (made->Load(path, m_device.get(), bufferCount, is3D) && Add(made) && made->AddSource(source)) return true;
    delete made;
    return false;
}

void DirectSoundManager::SetListener(const Vec3& position, const Vec3& front, const Vec3& top,
                                     const Vec3& velocity) {
    if (!m_initialised || !m_listener) return;
    m_listener->SetPosition(position);
    m_listener->SetOrientation(front, top);
    m_listener->SetVelocity(velocity);
}

std::int16_t DirectSoundManager::LoadMusic(const std::string& path, bool midi) {
    // -1 stands for no music, as when the engine does not exist.
    return m_music ? m_music->Load(path, midi) : static_cast<std::int16_t>(-1);
}

bool DirectSoundManager::UnloadMusic(std::int16_t id) {
    if (!m_music) return false;
    m_music->Unload(id);
    return true;
}

// Without an engine, before Initialize or after Shutdown, this and StopMusic quietly do nothing.
void DirectSoundManager::PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds) {
    if (m_music) m_music->Play(id, volume, loop, fadeSeconds);
}

void DirectSoundManager::StopMusic(std::int16_t id, float fadeSeconds) {
    if (m_music) m_music->Stop(id, fadeSeconds);
}

bool DirectSoundManager::IsMusicPlaying(std::int16_t id) const { return m_music && m_music->IsPlaying(id); }

namespace {

DirectSoundManager* g_applicationAudio = nullptr;

} // namespace

void SetApplicationAudio(DirectSoundManager* manager) { g_applicationAudio = manager; }

DirectSoundManager* GetApplicationAudio() { return g_applicationAudio; }
