// The audio manager: the one entry point of sound effects and music. The
// application owns one for the life of the program; scripts, screens,
// characters and the camera reach sound through it.
//
// It runs on OpenAL Soft (audio/internal/sound_device.h), with music decoded
// and streamed by the game's own engine; no DirectSound is involved. The
// class keeps the name DirectSoundManager because the whole game knows it by
// that name: the application, the scripts' sound handler, the screens and the
// camera all hold one, and its messages ("Could not initialize DirectSound
// manager.") are the game's own texts.
#pragma once

#include "core/handle_list.h"
#include "core/vector.h"

#include <cstdint>
#include <memory>
#include <string>

class CSoundResource;
class CSoundSource;
class DMusicEngine;
class SoundDevice;
class SoundListener;

// The listener's parameters as read at start-up.
struct SoundListenerParams;

class DirectSoundManager : public THandleList<CSoundResource> {
public:
    DirectSoundManager();
    virtual ~DirectSoundManager();

    // Opens the sound device and the music engine. A machine with no sound
    // device is told so once and runs on a silent device, every call
    // working; false only when even that cannot be had.
    bool Initialize(void* window = nullptr);
    bool Shutdown();
    // Commits the deferred 3D settings about 30 times a second and keeps
    // music streaming and fading.
    void Update(float dt);

    // Attaches source to the shared resource of a wave file, loading it once.
    bool LoadSound(CSoundSource* source, const std::string& path, std::int32_t bufferCount, bool is3D);
    // Where the player hears from (deferred to the next commit).
    void SetListener(const Vec3& position, const Vec3& front, const Vec3& top,
                     const Vec3& velocity);

    std::int16_t LoadMusic(const std::string& path, bool midi);
    bool UnloadMusic(std::int16_t id);
    void PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds);
    void StopMusic(std::int16_t id, float fadeSeconds);
    bool IsMusicPlaying(std::int16_t id) const;

    bool Initialised() const { return m_initialised; }
    SoundDevice* Device() const { return m_device.get(); }
    DMusicEngine* Music() const { return m_music.get(); }
    SoundListener* Listener() const { return m_listener; }
    // For tests: the listener's parameters as read at start-up (null before
    // it), and the time gathered toward the next commit.
    const SoundListenerParams* ListenerParams() const { return m_listenerParams.get(); }
    float CommitTimer() const { return m_commitTimer; }

private:
    bool m_initialised = false;
    float m_commitTimer = 0.0f;
    std::unique_ptr<SoundDevice> m_device;
    SoundListener* m_listener = nullptr; // belongs to the device
    std::unique_ptr<SoundListenerParams> m_listenerParams;
    std::unique_ptr<DMusicEngine> m_music;
};

// The application's audio manager, handed over at start-up once sound runs
// (and taken back at shut-down), for the session objects that build worlds
// with it: modes sit above the application and never reach it themselves.
// Null when there is none. Not owned.
void SetApplicationAudio(DirectSoundManager* manager);
DirectSoundManager* GetApplicationAudio();
