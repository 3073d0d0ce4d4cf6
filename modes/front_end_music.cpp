#include "modes/front_end_music.h"

#include "audio/sound_manager.h"
#include "script/global_var.h"

namespace {

CFrontEndMusic* g_music = nullptr;

} // namespace

void CFrontEndMusic::Play(DirectSoundManager* audio) {
    if (m_playing || m_failed || !audio) return;
    if (audio != m_audio) {
        // Another manager: the slot held was the old one's to free.
        m_audio = audio;
        m_id = -1;
    }
    if (m_id < 0) {
        const std::string* folder = GetGlobalVarString("path_music"); // missing: after the table's box
        if (folder) m_id = audio->LoadMusic(*folder + kFile, true);
        if (m_id < 0) {
            m_failed = true;
            return;
        }
    }
    // A file that could not be loaded left the slot empty: playing it shows
    // the music engine's box, once, as the theme is not tried again.
    audio->PlayMusic(m_id, kVolume, true, kFadeInSeconds);
    if (!audio->IsMusicPlaying(m_id)) {
        audio->UnloadMusic(m_id);
        m_id = -1;
        m_failed = true;
        return;
    }
    m_playing = true;
}

void CFrontEndMusic::FadeOut() {
    if (!m_playing) return;
    m_audio->StopMusic(m_id, kFadeOutSeconds);
    m_playing = false;
}

void CFrontEndMusic::Release() {
    if (m_audio && m_id >= 0) {
        m_audio->StopMusic(m_id, 0.0f);
        m_audio->UnloadMusic(m_id);
    }
    m_id = -1;
    m_playing = false;
}

void SetFrontEndMusic(CFrontEndMusic* music) { g_music = music; }
CFrontEndMusic* GetFrontEndMusic() { return g_music; }

void PlayFrontEndMusic() {
    if (g_music) g_music->Play(GetApplicationAudio());
}

void FadeOutFrontEndMusic() {
    if (g_music) g_music->FadeOut();
}
