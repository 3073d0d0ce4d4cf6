/*
 * Plays a timed picture and sound sequence and hands over to the main menu when it ends or is
 * skipped. Elapsed time, advanced in Update, is the one clock that both the fades and the
 * hand-over follow.
 */
#include "modes/splash_mode.h"

#include "audio/sound_manager.h"
#include "modes/internal/front_end_chain.h"
#include "modes/intro_mode.h"
#include "modes/main_menu_mode.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"

#include <new>

void CSplashSequence::Load(DirectSoundManager* audio) {
    if (const auto* folder = static_cast<const std::string*>(GetGlobalVar("path_texture", GVT_STRING)))
        for (int i = 0; i < 2; ++i) {
            // The full name is kept because Release gives the picture back by name.
            m_pictureNames[i] = *folder + kPictureFiles[i];
            m_pictures[i] = GetTexture(m_pictureNames[i]);
        }
    if (const auto* folder = static_cast<const std::string*>(GetGlobalVar("path_sound", GVT_STRING)); folder && audio)
        audio->LoadSound(&m_source, *folder + kSoundFile, 1, false);
    if (m_source.AttachVoice(&m_voice)) m_voice.Play(false);
}

void CSplashSequence::Release() {
    for (int i = 0; i < 2; ++i)
        if (m_pictures[i]) ReleaseTexture(m_pictureNames[i]);
}

// At 1.0 s this gives 0.5; the fade-out starts at 6.5 s and is back at 0.5 at 7.75 s.
float CSplashSequence::SplashAlpha(float t) {
    if (t < kSplashFadeIn) return t / kSplashFadeIn;
    if (t > kLength - kFadeOut) return (kLength - t) / kFadeOut;
    return 1.0f;
}

float CSplashSequence::TextAlpha(float t) {
    if (t < kTextStart) return -1.0f;
    const float f = t - kTextStart;
    // The text is fully in at 4.0 s, well before 6.5 s, so the two fades never overlap.
    if (f < kTextFadeIn) return f / kTextFadeIn;
    if (t > kLength - kFadeOut) return (kLength - t) / kFadeOut;
    return 1.0f;
}

bool CSplashMode::Enter() {
    m_sequence.Load(GetApplicationAudio());
    return true;
}

bool CSplashMode::Leave() {
    m_sequence.Release();
    return true;
}

bool CSplashMode::Draw() {
    FrontEndSpaceBegin();
    m_sequence.Draw();
    FrontEndSpaceEnd();
    return true;
}

bool CSplashMode::Update(float dt) {
    m_sequence.Update(dt);
    // Still true on later updates, so a new menu is offered each time until this mode is replaced.
    if (FrontEndSkipWanted(g_Keyboard, g_Mouse) || m_sequence.Elapsed() > CSplashSequence::kLength)
        OfferFrontEndReplacement(owner, new (std::nothrow) CMainMenuMode(owner));
    return true;
}
