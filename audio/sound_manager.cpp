#include "audio/sound_manager.h"

#include "audio/audio_error.h"
#include "audio/music_engine.h"
#include "audio/sound_device.h"
#include "audio/sound_listener.h"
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
    if (initialised) return true;
    device = std::make_unique<SoundDevice>();
    AudioResult r = device->Initialize(window, DSSCL_PRIORITY);
    if (AudioSucceeded(r)) r = device->SetPrimaryBufferFormat(2, 22050, 16);
    if (AudioFailed(r)) {
        ReportNoSoundDevice();
        r = device->InitializeSilent();
        if (AudioSucceeded(r)) r = device->SetPrimaryBufferFormat(2, 22050, 16);
    }
    if (AudioFailed(r)) {
        device.reset();
        ShowAudioError("Could not initialize DirectSound manager.");
        return false;
    }
    if (AudioFailed(device->Get3DListener(&listener)) || !listener) {
        listener = nullptr;
        device.reset();
        ShowAudioError("Could not get 3DListenerInterface from DirectSound manager.");
        return false;
    }
    listenerParams = std::make_unique<SoundListenerParams>();
    listener->GetAllParameters(listenerParams.get());
    music = std::make_unique<DMusicEngine>(window, device->Frequency());
    commitTimer = 0.0f;
    initialised = true;
    return true;
}

bool DirectSoundManager::Shutdown() {
    if (!initialised) return true;
    while (!Empty()) delete At(0);
    // Music plays on the device's context, so it goes before the device.
    if (music) music->Shutdown();
    music.reset();
    listener = nullptr;
    device.reset();
    initialised = false;
    return true;
}

void DirectSoundManager::Update(float dt) {
    if (!initialised) return;
    commitTimer += dt;
    if (commitTimer > kCommitInterval) {
        if (listener) listener->CommitDeferredSettings();
        commitTimer = 0.0f;
    }
    if (music) music->Update(dt);
    device->Drain(dt);
}

bool DirectSoundManager::LoadSound(CSoundSource* source, const std::string& path, std::int32_t bufferCount,
                                   bool is3D) {
    for (CSoundResource* r : *this) {
        if (r->fileName == path) return r->AddSource(source);
    }
    auto* made = new CSoundResource();
    if (made->Load(path, device.get(), bufferCount, is3D) && Add(made) && made->AddSource(source)) return true;
    delete made;
    return false;
}

void DirectSoundManager::SetListener(const Vec3& position, const Vec3& front, const Vec3& top,
                                     const Vec3& velocity) {
    if (!initialised || !listener) return;
    listener->SetPosition(position);
    listener->SetOrientation(front, top);
    listener->SetVelocity(velocity);
}

std::int16_t DirectSoundManager::LoadMusic(const std::string& path, bool midi) {
    return music ? music->Load(path, midi) : static_cast<std::int16_t>(-1);
}

bool DirectSoundManager::UnloadMusic(std::int16_t id) {
    if (!music) return false;
    music->Unload(id);
    return true;
}

void DirectSoundManager::PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds) {
    if (music) music->Play(id, volume, loop, fadeSeconds);
}

void DirectSoundManager::StopMusic(std::int16_t id, float fadeSeconds) {
    if (music) music->Stop(id, fadeSeconds);
}

bool DirectSoundManager::IsMusicPlaying(std::int16_t id) const { return music && music->IsPlaying(id); }
