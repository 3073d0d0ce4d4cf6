// The one application object: the mode stack of game screens, the audio
// manager and the front-end backdrop and theme the menu modes share. It lives with the
// program, at the top of the house, because it makes the first mode and owns
// services of several subsystems; nothing below app/ includes it.
#pragma once

#include "audio/sound_manager.h"
#include "modes/front_end_backdrop.h"
#include "modes/front_end_music.h"
#include "shell/mode_stack.h"

class CApplication : public CModeStack {
public:
    // Hands its backdrop and theme to the front-end screens
    // (SetFrontEndBackdrop, SetFrontEndMusic).
    CApplication();
    // The modes leave while sound is still there; then the audio manager
    // goes, then the backdrop.
    ~CApplication() override;

    // Starts sound, hands the audio manager to the script runtime and to the
    // session objects (SetApplicationAudio), and files
    // the intro mode, which becomes top in the first update. Without sound
    // the game still starts: the intro mode is filed and no sound handler is
    // handed over. True when it all started; a second call does nothing and
    // answers true.
    bool Startup(void* window);
    // Stops sound, the theme's music first. False (and nothing done) when
    // not started.
    bool Shutdown();
    // The audio manager, then the mode stack.
    bool Update(float dt) override;

    CFrontEndBackdrop backdrop;
    CFrontEndMusic theme;
    DirectSoundManager audio;
    bool started = false;

protected:
    // Opens the sound device; a separate step so tests can refuse it.
    virtual bool StartSound(void* window);

private:
    bool m_soundHandedOver = false; // the script runtime plays through our audio manager
};

// The program's application object, made on first use and destroyed after
// the program entry returned.
CApplication& TheApplication();
