/*
 * Routes audio calls to whichever implementation is current. An adapter passes sound loading and
 * music to the sound manager, while the voice calls have defaults that go straight to the source
 * or voice, so a replacement overrides them only to intercept them. Both setters write one shared
 * pointer, so the later call wins, and the getter gives null while no audio is set.
 */
#include "script/script_audio.h"

#include "audio/sound_manager.h"
#include "audio/sound_resource.h"

namespace {

class DirectSoundScriptAudio : public ScriptAudio {
public:
    // The methods below use this unchecked; SetScriptSoundHandler selects the adapter only when it
    // is non-null.
    DirectSoundManager* manager = nullptr;

    bool LoadSound(CSoundSource& source, const std::string& path, std::int32_t buffers, bool is3D) override {
        return manager->LoadSound(&source, path, buffers, is3D);
    }
    std::int16_t LoadMusic(const std::string& path, bool midi) override { return manager->LoadMusic(path, midi); }
    bool UnloadMusic(std::int16_t id) override { return manager->UnloadMusic(id); }
    void PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds) override {
        manager->PlayMusic(id, volume, loop, fadeSeconds);
    }
    void StopMusic(std::int16_t id, float fadeSeconds) override { manager->StopMusic(id, fadeSeconds); }
    bool IsMusicPlaying(std::int16_t id) override { return manager->IsMusicPlaying(id); }
};

DirectSoundScriptAudio g_managerAudio;
ScriptAudio* g_audio = nullptr;

} // namespace

bool ScriptAudio::AttachVoice(CSoundSource& source, CSoundVoice& voice) { return source.AttachVoice(&voice); }
bool ScriptAudio::SetVoicePosition(CSoundVoice& voice, const Vec3& p) { return voice.SetPosition(p); }
bool ScriptAudio::SetVoiceMinDistance(CSoundVoice& voice, float d) { return voice.SetMinDistance(d); }
bool ScriptAudio::SetVoiceMaxDistance(CSoundVoice& voice, float d) { return voice.SetMaxDistance(d); }
bool ScriptAudio::SetVoiceVolume(CSoundVoice& voice, std::int32_t v) { return voice.SetVolume(v); }
bool ScriptAudio::PlayVoice(CSoundVoice& voice, bool loop) { return voice.Play(loop); }
bool ScriptAudio::StopVoice(CSoundVoice& voice) { return voice.Stop(); }
bool ScriptAudio::IsVoicePlaying(const CSoundVoice& voice) { return voice.IsPlaying(); }

void SetScriptSoundHandler(DirectSoundManager* manager) {
    // Null also drops an implementation installed through SetScriptAudio, because g_audio is
    // overwritten either way.
    g_managerAudio.manager = manager;
    g_audio = manager ? &g_managerAudio : nullptr;
}

// The adapter keeps its manager, but g_audio no longer leads to it unless set again.
void SetScriptAudio(ScriptAudio* audio) { g_audio = audio; }

ScriptAudio* GetScriptAudio() { return g_audio; }
