// What the script runtime and the sound and music commands ask of the audio
// manager, gathered in one place. In the game it is the application's
// DirectSoundManager (handed over with SetScriptSoundHandler); a test puts a
// recorder in its place with SetScriptAudio.
#pragma once

#include "core/vector.h"

#include <cstdint>
#include <string>

class CSoundSource;
class CSoundVoice;
class DirectSoundManager;

class ScriptAudio {
public:
    virtual ~ScriptAudio() = default;

    virtual bool LoadSound(CSoundSource& source, const std::string& path, std::int32_t buffers, bool is3D) = 0;
    virtual std::int16_t LoadMusic(const std::string& path, bool midi) = 0;
    virtual bool UnloadMusic(std::int16_t id) = 0;
    virtual void PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds) = 0;
    virtual void StopMusic(std::int16_t id, float fadeSeconds) = 0;
    virtual bool IsMusicPlaying(std::int16_t id) = 0;

    // A voice of a loaded source; these go to the voice itself.
    virtual bool AttachVoice(CSoundSource& source, CSoundVoice& voice);
    virtual bool SetVoicePosition(CSoundVoice& voice, const Vec3& position);
    virtual bool SetVoiceMinDistance(CSoundVoice& voice, float distance);
    virtual bool SetVoiceMaxDistance(CSoundVoice& voice, float distance);
    virtual bool SetVoiceVolume(CSoundVoice& voice, std::int32_t hundredthsDb);
    virtual bool PlayVoice(CSoundVoice& voice, bool loop);
    virtual bool StopVoice(CSoundVoice& voice);
    virtual bool IsVoicePlaying(const CSoundVoice& voice);
};

// The runtime's audio: the application's manager (null takes it away), or
// any other implementation. Neither is owned.
void SetScriptSoundHandler(DirectSoundManager* manager);
void SetScriptAudio(ScriptAudio* audio);
ScriptAudio* GetScriptAudio();

// Plays a positioned sound for a game object, as sound_play does (minimum
// distance 24), through the runtime's audio. The sound handle, or 0.0 when
// the sound could not be played (its box has been shown) or, without a box,
// when there is no audio: the game runs silent.
double PlayScriptSound(const std::string& name, const Vec3& position, bool loop, float volume);
// Plays a sound everywhere at once, as sound_play with the name as its one
// argument does (not looped, full volume). The handle, or 0.0 when it could
// not be played (its box has been shown) or there is no audio (no box).
double PlayPlainScriptSound(const std::string& name);
