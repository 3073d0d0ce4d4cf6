#include "app/application.h"

#include "modes/intro_mode.h"
#include "script/script_audio.h"

#include <new>

CApplication::CApplication() {
    application = this;
    SetFrontEndBackdrop(&backdrop);
    SetFrontEndMusic(&theme);
}

CApplication::~CApplication() {
    // Before the members go: a mode's Leave may still stop its sounds.
    DropAllModes();
    if (m_soundHandedOver) {
        SetScriptSoundHandler(nullptr);
        SetApplicationAudio(nullptr);
    }
    if (GetFrontEndBackdrop() == &backdrop) SetFrontEndBackdrop(nullptr);
    if (GetFrontEndMusic() == &theme) SetFrontEndMusic(nullptr);
}

bool CApplication::StartSound(void* window) { return audio.Initialize(window); }

bool CApplication::Startup(void* window) {
    if (started) return true;
    // The platform needs neither common controls nor COM: sound is OpenAL.
    const bool sound = StartSound(window);
    // Without sound the game still runs silent: scripts get no sound
    // handler, and the audio manager has said why. The intro mode is filed
    // either way, or the screen would stay empty.
    if (sound) {
        SetScriptSoundHandler(&audio);
        SetApplicationAudio(&audio);
        m_soundHandedOver = true;
    }
    CGameMode* intro = new (std::nothrow) CIntroMode();
    if (intro) RequestPush(intro);
    started = true;
    return sound;
}

bool CApplication::Shutdown() {
    if (!started) return false;
    theme.Release();
    // Nothing started later may reach the audio that is shut down here.
    if (m_soundHandedOver) {
        SetScriptSoundHandler(nullptr);
        SetApplicationAudio(nullptr);
        m_soundHandedOver = false;
    }
    audio.Shutdown();
    started = false;
    return true;
}

bool CApplication::Update(float dt) {
    audio.Update(dt);
    return CModeStack::Update(dt);
}

CApplication& TheApplication() {
    static CApplication application;
    return application;
}
