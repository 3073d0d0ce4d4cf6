// The first game mode, filed by the application at start-up: a short
// animated logo on a pale ground. Three strips of the logo sheet
// "intro/blot.tga" spring into place one after the other (the centre one
// grows, the side ones slide in from the left and the right), two small
// pictures pop in, and three one-shot sounds play at fixed times. After 5.0 s,
// or at once on a new press of Space, Enter or Escape or a release of the
// left button, the intro asks to be replaced by the splash mode.
//
// The intro and the splash draw in the front-end space: one unit wide, x from
// 0 to 1 across the window and y downwards, shifted up by 0.125 so that the
// unit square sits centred on a 4:3 window.
//
// Ownership: the mode owns its sequence; the sequence owns its sound voices
// and sources, and names its pictures in the texture library, which keeps
// them until Release. Window thread only.
#pragma once

#include "audio/sound_resource.h"
#include "core/updatable.h"
#include "shell/game_mode.h"

#include <string>

class CTexture;
class DirectSoundManager;
class KeyboardState;
struct MouseState;

// The projection both front-end sequences draw in, with the model-view
// matrix saved, reset and shifted by -0.125 in y; FrontEndSpaceEnd restores it.
void FrontEndSpaceBegin();
void FrontEndSpaceEnd();

// What skips the intro and the splash: Space, Enter or Escape newly pressed
// in this frame, or the left button let go in this frame. A key or button
// held from before does not count.
bool FrontEndSkipWanted(const KeyboardState& keys, const MouseState& mouse);

class CIntroSequence : public CUpdatable {
public:
    // A value springing towards 1.0 with a force of constant size, damped.
    struct Spring {
        float value = 0.0f;
        float velocity = 1.5f;
    };
    enum SpringIndex { kCentreStrip, kLeftStrip, kRightStrip, kFirstNut, kSecondNut, kSpringCount };
    enum SoundIndex { kWind, kFirstPop, kSecondPop, kSoundCount };

    static constexpr float kFadeIn = 0.75f;
    // When each spring starts and each sound plays, as elapsed seconds.
    static constexpr float kSpringStart[kSpringCount] = {kFadeIn + 0.1f, kFadeIn + 0.25f, kFadeIn + 0.25f,
                                                         kFadeIn + 1.35f, kFadeIn + 2.15f};
    static constexpr float kSoundTime[kSoundCount] = {kFadeIn + 0.05f, kFadeIn + 1.7f, kFadeIn + 2.5f};
    static constexpr const char* kPictureFiles[3] = {"intro/blot.tga", "intro/nut1.tga", "intro/nut2.tga"};
    static constexpr const char* kSoundFiles[kSoundCount] = {"intro/wind.wav", "intro/pop1.wav",
                                                             "intro/pop2.wav"};

    static constexpr float kStripHalfWidth = 0.35125f;
    static constexpr float kStripHalfHeight = 0.35125f / 3.0f;
    static constexpr float kNutHalfSize = 0.08f;
    static constexpr float kTarget = 1.0f;
    static constexpr float kForce = 14.0f;
    static constexpr float kDamping = 5.5f;
    static constexpr float kRest = 0.0011f;
    static constexpr int kSubSteps = 20;
    // The pale ground.
    static constexpr float kGround[3] = {237.0f / 255.0f, 241.0f / 255.0f, 1.0f};

    CIntroSequence();
    ~CIntroSequence() override;
    CIntroSequence(const CIntroSequence&) = delete;
    CIntroSequence& operator=(const CIntroSequence&) = delete;

    // The three pictures from path_texture and the three sounds from
    // path_sound (one buffer each, not 3D), each voice on its source; every
    // sound is then armed, loaded or not. A missing folder variable shows the
    // global-variable box and nothing is read through it; no manager, no
    // sound.
    void Load(DirectSoundManager* audio);
    // Drops the pictures that loaded from the texture library.
    void Release();
    // Twenty sub-steps of every started spring, then each armed sound whose
    // time has passed plays once, then the elapsed time advances. Start and
    // sound times are compared, strictly, with the time before this update.
    void Update(float dt) override;
    void Draw() const;

    // One damped step of length h: a spring within the rest threshold of the
    // target with a velocity below the threshold (negative ones included)
    // stays as it is.
    static void StepSpring(float h, Spring& spring, float force);

    const Spring& SpringAt(int i) const { return m_springs[i]; }
    bool Armed(int sound) const { return m_armed[sound]; }
    const CSoundVoice& Voice(int sound) const { return m_voices[sound]; }
    float Elapsed() const { return m_elapsed; }
    CTexture* Picture(int i) const { return m_pictures[i]; }

private:
    CTexture* m_pictures[3] = {};
    std::string m_pictureNames[3];
    CSoundSource m_sources[kSoundCount];
    CSoundVoice m_voices[kSoundCount]; // destroyed first: each leaves its source
    bool m_armed[kSoundCount] = {};
    Spring m_springs[kSpringCount];
    float m_elapsed = 0.0f;
};

class CIntroMode : public CGameMode {
public:
    const char* Name() const override { return "intro"; }
    static constexpr float kLength = 5.0f;

    CIntroMode() = default;

    // Loads the sequence with the application's audio manager.
    bool Enter() override;
    // Releases the sequence's pictures.
    bool Leave() override;
    bool Draw() override;
    // The sequence's update; then, when skip is wanted or the time has
    // passed 5.0 s, a splash mode is offered to replace this one.
    bool Update(float dt) override;

    const CIntroSequence& Sequence() const { return m_sequence; }

private:
    CIntroSequence m_sequence;
};
