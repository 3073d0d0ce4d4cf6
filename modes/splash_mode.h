// The screen after the intro: the title picture fades in over two seconds,
// the picture of the title's text fades in over it from 2.5 s, both fade out
// together over the last 2.5 s, and the splash sound plays from the start.
// After 9.0 s, or at once on a new press of Space, Enter or Escape or a
// release of the left button, the splash asks to be replaced by the main
// menu. It draws in the intro's front-end space (modes/intro_mode.h).
//
// Ownership: the mode owns its sequence, the sequence its voice and source;
// the pictures are the texture library's until Release. Window thread only.
#pragma once

#include "audio/sound_resource.h"
#include "core/updatable.h"
#include "shell/game_mode.h"

#include <string>

class CTexture;
class DirectSoundManager;

class CSplashSequence : public CUpdatable {
public:
    static constexpr float kSplashFadeIn = 2.0f;
    static constexpr float kTextStart = 2.5f;
    static constexpr float kTextFadeIn = 1.5f;
    static constexpr float kLength = 9.0f;
    static constexpr float kFadeOut = 2.5f;
    static constexpr const char* kPictureFiles[2] = {"intro/splash.tga", "intro/splash_text.tga"};
    static constexpr const char* kSoundFile = "intro/splash.wav";

    CSplashSequence() = default;
    ~CSplashSequence() override = default;
    CSplashSequence(const CSplashSequence&) = delete;
    CSplashSequence& operator=(const CSplashSequence&) = delete;

    // The two pictures from path_texture, then the sound from path_sound
    // (one buffer, not 3D), played once at once. A missing folder variable
    // shows the global-variable box and nothing is read through it; no
    // manager, no sound.
    void Load(DirectSoundManager* audio);
    // Drops the pictures that loaded from the texture library.
    void Release();
    void Update(float dt) override { m_elapsed += dt; }
    void Draw() const;

    // The title picture's alpha at t; the text picture's, below 0 while it is
    // not drawn at all (before 2.5 s).
    static float SplashAlpha(float t);
    static float TextAlpha(float t);

    float Elapsed() const { return m_elapsed; }
    const CSoundVoice& Voice() const { return m_voice; }
    CTexture* Picture(int i) const { return m_pictures[i]; }

private:
    CTexture* m_pictures[2] = {};
    std::string m_pictureNames[2];
    CSoundSource m_source;
    CSoundVoice m_voice; // destroyed first: it leaves its source
    float m_elapsed = 0.0f;
};

class CSplashMode : public CGameMode {
public:
    const char* Name() const override { return "splash"; }
    CSplashMode() = default;

    // Loads the sequence with the application's audio manager.
    bool Enter() override;
    // Releases the sequence's pictures.
    bool Leave() override;
    bool Draw() override;
    // The sequence's update; then, when skip is wanted or the time has
    // passed 9.0 s, a main menu is offered to replace this mode.
    bool Update(float dt) override;

    const CSplashSequence& Sequence() const { return m_sequence; }

private:
    CSplashSequence m_sequence;
};
