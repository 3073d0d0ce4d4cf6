// The front end's theme: one piece of music that plays, looping, while the
// front-end screens (main menu, new game, load game, options) show. It fades
// in when they come up, fades out when a game starts or the level editor
// opens, and fades in again from its beginning when the player comes back
// to the menus. The file is "theme.mid" under path_music, loaded once.
//
// The application owns the one theme of the run and hands it to the screens
// with SetFrontEndMusic, as it does the backdrop; the audio manager owns the
// music slot, which the theme only borrows and gives back in Release. Every
// front-end screen's update asks for it (UpdateFrontEndScreen); the modes
// that leave the front end fade it out (FadeOutFrontEndMusic). Window thread
// only.
#pragma once

#include <cstdint>

class DirectSoundManager;

class CFrontEndMusic {
public:
    static constexpr const char* kFile = "theme.mid";
    static constexpr float kFadeInSeconds = 2.0f;
    static constexpr float kFadeOutSeconds = 1.5f;
    static constexpr std::int16_t kVolume = -200; // hundredths of a decibel

    CFrontEndMusic() = default;
    CFrontEndMusic(const CFrontEndMusic&) = delete;
    CFrontEndMusic& operator=(const CFrontEndMusic&) = delete;

    // Starts the theme, fading in and looping, unless it plays already.
    // A theme that cannot be played has been reported once (a missing
    // path_music, a missing or unplayable file, no free music slot) and is
    // not tried again. Nothing without an audio manager.
    void Play(DirectSoundManager* audio);
    // Fades the theme out; it stops once faded.
    void FadeOut();
    // Stops the theme at once and gives its music slot back; before the
    // audio manager shuts down.
    void Release();

    bool Playing() const { return m_playing; }
    // The music id the theme holds, -1 when none.
    std::int16_t MusicId() const { return m_id; }

private:
    DirectSoundManager* m_audio = nullptr; // the manager whose slot m_id is
    std::int16_t m_id = -1;
    bool m_playing = false;
    bool m_failed = false;
};

// The theme the front-end screens play; the application hands its own at
// construction and takes it back at destruction. Null while none is handed.
void SetFrontEndMusic(CFrontEndMusic* music);
CFrontEndMusic* GetFrontEndMusic();

// What a front-end screen's update does for the music: the handed theme
// plays through the application's audio manager.
void PlayFrontEndMusic();
// What a mode that leaves the front end does: the handed theme fades out.
void FadeOutFrontEndMusic();
